#pragma once
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"

class pqPool;

// The application's property grid, bound to the show's pool: while the pool
// changes in bulk it ignores selection changes, and when the bulk change ends
// it takes the whole selection from the pool at once.
class tbPropertyGridWithPool : public pqPropertyGrid
{
public:
    tbPropertyGridWithPool();
    tbPropertyGridWithPool(wxWindow* parent, pqPool* pool);
    ~tbPropertyGridWithPool() override;

    void ObjectSelected(pqObjectWithProperties* object) override;
    bool ObjectDeselected(pqObjectWithProperties* object, bool removeReference) override;

    // Enters the suspended state, as the start of a bulk change does.
    void Suspend();
    // Leaves it and shows exactly the pool's selected objects, in pool order.
    void EndBulkChange();
    void OnPoolChanged(wxCommandEvent& event);

    bool IsSuspended() const { return m_Suspended; }
    pqPool* GetPool() const { return m_Pool; }

protected:
    pqPool* m_Pool = nullptr;
    bool m_Suspended = false;

private:
    wxDECLARE_DYNAMIC_CLASS(tbPropertyGridWithPool);
    wxDECLARE_EVENT_TABLE();
};

// The application's one grid, made by the main frame.
extern tbPropertyGridWithPool* g_PropertyGrid;
