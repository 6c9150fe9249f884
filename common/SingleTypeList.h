#pragma once
#include "Library/Object/Pool.h"
#include "common/Socket/WakeSignal.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <thread>
#include <unordered_map>
#include <vector>

// The live list of the pool's objects of one type ("GenericDescription" equal
// to the type name), in pool order. It follows the pool's notifications on the
// GUI thread; every change holds its lock, and another thread that walks or
// changes the list holds the same lock while it does.
class tbSingleTypeList : public wxEvtHandler, public pqPoolClearGuard
{
public:
    tbSingleTypeList(const wxString& typeName, pqPool* pool);
    ~tbSingleTypeList() override;

    tbSingleTypeList(const tbSingleTypeList&) = delete;
    tbSingleTypeList& operator=(const tbSingleTypeList&) = delete;

    // Refills the list from the pool under the lock.
    void Rebuild();
    void OnPoolEvent(wxCommandEvent& event);

    // Appends under the lock unless the list holds the object already.
    void Append(pqObjectWithProperties* object);
    // Empties the list under the lock (the show's clear does this directly).
    void Empty();

    // Read under GetLock(); change only through the methods above.
    pqObjectWithPropertiesPool& GetList() { return m_List; }
    wxMutex& GetLock() { return m_Lock; }
    const wxString& GetTypeName() const { return m_TypeName; }
    bool IsSuspended() const { return m_Suspended; }
    // True on the thread whose pool clear is deleting the list's objects:
    // the list may hold deleted objects until the clear ends.
    bool IsClearingHere() const { return HeldByClearHere(); }
    // Changes with every change of the list (GUI thread): an index built
    // over the list is good while it stays the same.
    unsigned long GetRevision() const { return m_Revision; }
    pqPool* GetPool() const { return m_Pool; }
    // How often the list was refilled from a walk of the whole pool.
    unsigned long GetRefillCount() const { return m_Refills; }
    // Notified after every change of the list (a thread resting until the
    // list changes); the signal outlives the list.
    void SetChangeSignal(tbWakeSignal* signal) { m_ChangeSignal = signal; }

    void BeginPoolClear(pqPool* pool) override;
    void EndPoolClear(pqPool* pool, bool objectsDeleted) override;
    // True while this thread's clear of the pool runs: the list may still
    // name objects the clear has deleted.
    bool IsBeingClearedHere() const { return HeldByClearHere(); }

    // Holds the lock around a change that a walker of the list must not
    // see half done (a node's port list), unless this thread's pool clear
    // holds it already.
    class ChangeLock
    {
    public:
        explicit ChangeLock(tbSingleTypeList* list) : m_List(list), m_Unlock(list && list->LockUnlessHeldHere()) {}
        ~ChangeLock()
        {
            if (m_Unlock)
                m_List->m_Lock.Unlock();
        }
        ChangeLock(const ChangeLock&) = delete;
        ChangeLock& operator=(const ChangeLock&) = delete;

    private:
        tbSingleTypeList* m_List;
        bool m_Unlock;
    };

private:
    // Takes the lock; on failure writes "Lock Error.." and returns false, and
    // the caller goes on without releasing it.
    bool TakeLock();
    // True on the thread whose pool clear holds the lock; every other thread
    // still has to take it.
    bool HeldByClearHere() const { return m_ClearOwner.load() == std::this_thread::get_id(); }
    // Takes the lock unless this thread's clear holds it; true when the
    // caller must release it.
    bool LockUnlessHeldHere();
    // Under the lock: the list's own changes, keeping the index beside it.
    void AppendLocked(pqObjectWithProperties* object);
    void RemoveFirstLocked(pqObjectWithProperties* object);
    void EmptyLocked();
    // Refills the lists (all of one pool) from one walk of the pool.
    static void Refill(const std::vector<tbSingleTypeList*>& lists);
    // The end of a bulk change: the list and the lists of its pool that are
    // told right after it are refilled, unless one before filled this one.
    void EndBulkChange();
    // At the end of a bulk change that only appended entries at the end of
    // the pool, while the list itself stayed as it was: takes in the matching
    // ones of those, as a refill would, and is true; false when anything else
    // changed or nothing was added (a refill is due then).
    bool TakeInAppended();

    pqObjectWithPropertiesPool m_List;
    wxMutex m_Lock;
    wxString m_TypeName;
    bool m_Suspended = false;
    pqPool* m_Pool;
    std::unordered_map<pqObjectWithProperties*, int> m_Entries;
    // The thread whose pool clear holds the lock (none: a default id).
    std::atomic<std::thread::id> m_ClearOwner{};
    bool m_ClearTookLock = false;
    unsigned long m_Revision = 0;  // see NextRevision
    // Refilled at the end of a bulk change by the list told before it, at
    // these revisions of the pool and of the list.
    bool m_FilledAhead = false;
    unsigned long m_FilledAtPoolRevision = 0;
    unsigned long m_FilledAtRevision = 0;
    tbWakeSignal* m_ChangeSignal = nullptr;
    // The pool as the bulk change found it: revision, count, last entry; and
    // the list's own revision then.
    unsigned long m_BulkPoolRevision = 0;
    unsigned long m_BulkListRevision = 0;
    size_t m_BulkPoolCount = 0;
    pqObjectWithPropertiesPool::compatibility_iterator m_BulkPoolLast;
    unsigned long m_Refills = 0;
    void Changed();

    wxDECLARE_EVENT_TABLE();
};

// The show's live lists of universes and network items, made by the main frame.
extern tbSingleTypeList* g_UniverseList;
extern tbSingleTypeList* g_NetworkItemList;

// Appends the pool's objects of the type to out, in pool order: a copy of the
// live list when it follows that pool and is up to date (a walk of the few),
// else the pool filtered (a walk of every object). GUI thread.
void tbGetObjectsOfType(tbSingleTypeList* live, pqPool* pool, const wxString& typeName, pqObjectWithPropertiesPool& out);
// Appends what pool->GetFiltered gives for "GenericDescription == typeName",
// in pool order, with one cheap comparison per object. GUI thread.
void tbAppendObjectsOfType(pqPool* pool, const wxString& typeName, pqObjectWithPropertiesPool& out);
