#pragma once
#include "Library/Object/ObjectFilter.h"
#include "Library/Object/ObjectWithReference.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

// Change notification of a pool; the integer is the code, the client data the object.
wxDECLARE_EVENT(pqEVT_POOL_CHANGED, wxCommandEvent);

enum pqPoolCode : int
{
    pqPOOL_ADDED = 6002,
    pqPOOL_REMOVED = 6003,
    pqPOOL_CHANGED = 6004,
    pqPOOL_CLEARED = 6005,
    pqPOOL_BULK_BEGIN = 6006,
    pqPOOL_BULK_END = 6007,
    pqPOOL_REBUILD = 6008,
};

// An ordered collection of show objects that tells its listeners about changes.
class pqPool : public pqObjectWithReference
{
public:
    explicit pqPool(int capacity = 2147483647);
    ~pqPool() override;

    bool Add(pqObjectWithProperties* object, bool notify = true, bool allowDuplicates = false);
    bool AddFirst(pqObjectWithProperties* object, bool notify = true, bool allowDuplicates = false);
    void Remove(pqObjectWithProperties* object, bool notify = true, bool firstOnly = true, bool deleteObject = false);
    virtual void Clear(bool notify = true, bool deleteObjects = false, bool deselect = true);
    void NotifyChanged(pqObjectWithProperties* object);
    void BeginUpdate();
    void EndUpdate();

    pqObjectWithPropertiesPool* GetList() { return &m_Objects; }
    bool Contains(pqObjectWithProperties* object) const;
    pqObjectWithPropertiesPool& Filter(const wxString& text);
    void GetFiltered(pqObjectWithPropertiesPool* list, const wxString& text);
    void GetSelected(pqObjectWithPropertiesPool* list, const wxString& text);

private:
    pqObjectFilter* m_Filter;
    int m_Capacity;
    pqObjectWithPropertiesPool m_Objects;
};
