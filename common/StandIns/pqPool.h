/*
 * Holds the show's objects in one list with a capacity limit. Add and Clear report to every
 * listening handler through pqEVT_POOL_CHANGED, with the code in the event's int and the added
 * object, or null, in its client data. GetFiltered copies the objects matching a simple condition
 * into a caller's list.
 */
#pragma once
// Stand-in: the container of the show's objects (the subset of its calls the
// shell makes, with the same signatures).
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

class pqPool;
extern pqPool* g_Pool;

wxDECLARE_EVENT(pqEVT_POOL_CHANGED, wxCommandEvent);

enum pqPoolCode : int
{
    pqPOOL_OBJECT_ADDED = 6002,
    pqPOOL_CLEARED = 6005,
};

class pqPool : public pqObjectWithReference
{
public:
    // The default capacity is the largest int.
    explicit pqPool(int capacity = 2147483647) : m_Capacity(capacity) {}
    ~pqPool() override { m_Objects.Clear(); }

    bool Add(pqObjectWithProperties* object, bool notify = true, bool allowDuplicates = false)
    {
        // A null object or a full pool is refused with false; the count is widened to long long
        // before the comparison.
        if (!object || (long long)m_Objects.GetCount() >= m_Capacity)
            return false;
        // An existing entry for the same object is dropped first, so a re-added object ends up at
        // the end of the list.
        if (!allowDuplicates)
            m_Objects.DeleteObject(object);
        m_Objects.Append(object);
        if (notify)
            NotifyListeners(pqEVT_POOL_CHANGED, object, pqPOOL_OBJECT_ADDED, wxEmptyString);
        return true;
    }
    void Clear(bool notify = true, bool deleteObjects = false, bool deselect = false)
    {
        (void)deselect;
        // The pointers are copied out first, so the pool's list is already empty while the objects
        // are deleted.
        pqObjectWithPropertiesPool doomed;
        for (pqObjectWithProperties* o : m_Objects)
            doomed.Append(o);
        m_Objects.Clear();
        if (deleteObjects)
            for (pqObjectWithProperties* o : doomed)
                delete o;
        if (notify)
            NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_CLEARED, wxEmptyString);
    }
    // Only "Name==Value" conditions are understood here.
    void GetFiltered(pqObjectWithPropertiesPool* list, const wxString& text)
    {
        const wxString name = text.BeforeFirst('=');
        // Taking AfterFirst twice skips both '=' signs: "Type==Fixture" gives the name "Type" and
        // the value "Fixture".
        const wxString value = text.AfterFirst('=').AfterFirst('=');
        for (pqObjectWithProperties* o : m_Objects)
            if (text.empty() || o->GetValueText(name) == value)
                list->Append(o);
    }
    pqObjectWithPropertiesPool& GetList() { return m_Objects; }
    size_t GetCount() const { return m_Objects.GetCount(); }

private:
    long long m_Capacity;
    pqObjectWithPropertiesPool m_Objects;
};
