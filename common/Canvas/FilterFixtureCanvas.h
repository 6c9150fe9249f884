#pragma once
// The fixture view tab: the fixtures that match its filter, shown by one
// fixture parameter view. Stand-in of the host: no filter entry yet, only the
// filter text, the list it keeps and the view below.
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/panel.h>
#include <wx/timer.h>

class tbFixtureCanvas;
struct tbTabInfo;

class tbFilterFixtureCanvas : public wxPanel, public pqPoolClearGuard
{
    wxDECLARE_DYNAMIC_CLASS(tbFilterFixtureCanvas);

public:
    tbFilterFixtureCanvas();
    tbFilterFixtureCanvas(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& filter);
    ~tbFilterFixtureCanvas() override;

    // Type, name, filter, then the view's value format in Options.
    void StoreTabInfo(tbTabInfo* description);
    // The filter always keeps the fixture condition.
    void SetFilter(const wxString& filter);
    const wxString& GetFilter() const { return m_Filter; }
    // Before a show is cleared: lets go of the pool and empties the list.
    void DetachObjects();
    // Refills the list from the pool now (the timer does it otherwise).
    void Rebuild();

    tbFixtureCanvas* GetFixtureCanvas() const { return m_Canvas; }
    pqObjectWithPropertiesPool& GetList() { return m_List; }

    // A clear of the pool, with or without notifications, empties the list
    // before any object is deleted.
    void BeginPoolClear(pqPool* pool) override;
    void EndPoolClear(pqPool* pool, bool objectsDeleted) override;

private:
    void OnPoolChanged(wxCommandEvent& event);
    void OnRebuildTimer(wxTimerEvent& event);

    pqPool* m_Pool = nullptr;  // registered with while set
    wxString m_Filter;
    pqObjectWithPropertiesPool m_List;  // lives as long as the view
    tbFixtureCanvas* m_Canvas = nullptr;
    wxTimer m_RebuildTimer;
};
