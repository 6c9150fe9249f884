#pragma once
#include "Library/Object/ObjectFilter.h"
#include "Library/Object/ObjectWithReference.h"
#include "Library/Object/PointerCounts.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/event.h>

#include <vector>


// The pool's one notification type; the integer carries the code below, the
// client data the object concerned (or null).
wxDECLARE_EVENT(pqEVT_POOL_CHANGED, wxCommandEvent);

enum pqPoolCode : int
{
    pqPOOL_OBJECT_ADDED = 6002,    // after the object is in the list
    pqPOOL_OBJECT_REMOVED = 6003,  // the object still exists
    pqPOOL_OBJECT_CHANGED = 6004,
    pqPOOL_CLEARED = 6005,         // once, after the pool is empty
    pqPOOL_BEGIN_UPDATE = 6006,    // a bulk change begins
    pqPOOL_END_UPDATE = 6007,      // the bulk change ended: rebuild from the pool
    pqPOOL_REBUILD = 6008,         // sent by others through the pool
};

class pqPool;

// A listener of a pool that other threads read from (the live lists) takes
// its lock for the whole of a clear, so no other thread can see an object
// that the clear has already deleted. The pool calls these on those of its
// listeners that implement this interface.
class pqPoolClearGuard
{
public:
    virtual ~pqPoolClearGuard() = default;
    virtual void BeginPoolClear(pqPool* pool) = 0;
    // objectsDeleted: the clear deleted the objects it took out.
    virtual void EndPoolClear(pqPool* pool, bool objectsDeleted) = 0;
};

// Holds objects with properties in order, picks them out with filter texts
// and tells its listeners of every change. Does not own its objects unless a
// caller asks it to delete them. GUI thread only.
class pqPool : public pqObjectWithReference
{
public:
    explicit pqPool(int capacity = 2147483647);
    ~pqPool() override;

    bool Add(pqObjectWithProperties* object, bool notify = true, bool allowDuplicates = false);
    bool AddFirst(pqObjectWithProperties* object, bool notify = true, bool allowDuplicates = false);
    void Remove(pqObjectWithProperties* object, bool notify = true, bool firstOnly = false, bool deleteObject = false);
    void RemoveFirst();
    void RemoveLast();
    virtual void Clear(bool notify = true, bool deleteObjects = false, bool deselect = false);

    void NotifyChanged(pqObjectWithProperties* object);
    void BeginUpdate();
    void EndUpdate();

    // The pool's own list, in order. Read it; change membership only through
    // the pool, which keeps an index beside it.
    pqObjectWithPropertiesPool& GetList() { return m_Objects; }
    size_t GetCount() const { return m_Objects.GetCount(); }
    int GetCapacity() const { return m_Capacity; }
    // Changes whenever the list's membership or order changes.
    unsigned long GetRevision() const { return m_Revision; }
    // Called with the pool after each such change (GUI thread): a timer that
    // rests while no object needs ticks wakes when the show gains one.
    static inline void (*ms_ChangeHook)(pqPool* pool) = nullptr;
    bool Contains(pqObjectWithProperties* object) const;
    // The list's objects in order as one array, made again after the list
    // changed: a walk over a large show without chasing the list's nodes one
    // cache miss at a time. Valid until the pool next changes.
    const std::vector<pqObjectWithProperties*>& GetSnapshot();

    pqObjectWithPropertiesPool& Filter(const wxString& text);
    pqObjectWithPropertiesPool& Filter(const pqFilterQuery& query);
    void GetFiltered(pqObjectWithPropertiesPool* list, const wxString& text);
    void GetFiltered(pqObjectWithPropertiesPool* list, const pqFilterQuery& query);
    pqObjectWithProperties* GetFilteredItem(int index, const wxString& text);
    pqObjectWithPropertiesPool& FilterSelected(const wxString& text);
    void GetSelected(pqObjectWithPropertiesPool* list, const wxString& text);
    pqObjectWithProperties* GetFirstSelected(const wxString& text);
    bool Matches(pqObjectWithProperties* object, const wxString& text);
    pqObjectFilter* GetFilter() const { return m_Filter; }

    void DeselectAll(bool notify = true);
    void AddReferenceToAll(wxEvtHandler* handler);
    void RemoveReferenceFromAll(wxEvtHandler* handler);

protected:
    void Notify(int code, pqObjectWithProperties* object);
    using Node = pqObjectWithPropertiesPool::compatibility_iterator;
    // The index beside the list: how often each object stands in it and
    // where its first entry is.
    void IndexAdded(pqObjectWithProperties* object, Node node, pqPointerCounts::Where where);
    void IndexRemoved(pqObjectWithProperties* object, Node node);
    int IndexCount(pqObjectWithProperties* object) const;
    // The object's first entry in list order, or null.
    Node FirstNode(pqObjectWithProperties* object);
    // Takes one entry out of the list and the index.
    void EraseEntry(Node node);

    pqObjectFilter* m_Filter;
    int m_Capacity;
    pqObjectWithPropertiesPool m_Objects;
    pqPointerCounts m_Entries;
    // Raised by every change of the list; objects added by the base pool raise
    // m_AddRevision too (the sorted pool tells from it whether its order holds).
    unsigned long m_Revision = 0;
    unsigned long m_AddRevision = 0;
    std::vector<pqObjectWithProperties*> m_Snapshot;
    unsigned long m_SnapshotRevision = 0;
    bool m_SnapshotMade = false;

private:
    bool Insert(pqObjectWithProperties* object, bool notify, bool allowDuplicates, bool atFront);
};

// The show's pool, made by the main frame.
extern pqPool* g_Pool;
