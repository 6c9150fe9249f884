#include "Library/Object/Pool.h"

#include <vector>

wxDEFINE_EVENT(pqEVT_POOL_CHANGED, wxCommandEvent);

pqPool* g_Pool = nullptr;

pqPool::pqPool(int capacity) : m_Filter(new pqObjectFilter(&m_Objects)), m_Capacity(capacity)
{
}

pqPool::~pqPool()
{
    m_Objects.Clear();
    m_Entries.Clear();
    delete m_Filter;
    m_Filter = nullptr;
}

void pqPool::Notify(int code, pqObjectWithProperties* object)
{
    NotifyListeners(pqEVT_POOL_CHANGED, object, code, wxEmptyString);
}

void pqPool::IndexAdded(pqObjectWithProperties* object, Node node, pqPointerCounts::Where where)
{
    m_Entries.Increment(object, node, where);
}

void pqPool::IndexRemoved(pqObjectWithProperties* object, Node node)
{
    m_Entries.Decrement(object, node);
}

pqPool::Node pqPool::FirstNode(pqObjectWithProperties* object)
{
    if (IndexCount(object) == 0)
        return Node();
    if (void* known = m_Entries.First(object))
        return Node(static_cast<pqObjectWithPropertiesPool::Node*>(known));
    // Only an object held more than once can lose track of its first entry.
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        if (node->GetData() == object)
        {
            m_Entries.SetFirst(object, node);
            return node;
        }
    return Node();
}

void pqPool::EraseEntry(Node node)
{
    pqObjectWithProperties* object = node->GetData();
    IndexRemoved(object, node);
    m_Objects.Erase(node);
    ++m_Revision;
    if (ms_ChangeHook)
        ms_ChangeHook(this);
}

int pqPool::IndexCount(pqObjectWithProperties* object) const
{
    return m_Entries.Count(object);
}

bool pqPool::Contains(pqObjectWithProperties* object) const
{
    return IndexCount(object) > 0;
}

const std::vector<pqObjectWithProperties*>& pqPool::GetSnapshot()
{
    if (!m_SnapshotMade || m_SnapshotRevision != m_Revision || m_Snapshot.size() != m_Objects.GetCount())
    {
        m_Snapshot.clear();
        m_Snapshot.reserve(m_Objects.GetCount());
        for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
            m_Snapshot.push_back(node->GetData());
        m_SnapshotRevision = m_Revision;
        m_SnapshotMade = true;
    }
    return m_Snapshot;
}

// ---------------------------------------------------------------------------
// Adding and removing

bool pqPool::Insert(pqObjectWithProperties* object, bool notify, bool allowDuplicates, bool atFront)
{
    if (!object)
        return false;
    // The capacity test comes first: re-adding to a full pool fails too.
    if (static_cast<long long>(m_Objects.GetCount()) >= m_Capacity)
        return false;
    // An object whose one entry stands where it would go already keeps its
    // entry: taking it out and putting it back would leave the same list
    // (a universe's users re-add a fixture at each edit of its patch).
    Node end = atFront ? m_Objects.GetFirst() : m_Objects.GetLast();
    if (!allowDuplicates && end && end->GetData() == object && IndexCount(object) == 1)
    {
        ++m_Revision;
        if (ms_ChangeHook)
            ms_ChangeHook(this);
        ++m_AddRevision;
        if (notify)
            Notify(pqPOOL_OBJECT_ADDED, object);
        return true;
    }
    if (!allowDuplicates)
        while (Node node = FirstNode(object))
            EraseEntry(node);
    if (atFront)
        IndexAdded(object, m_Objects.Insert(object), pqPointerCounts::AtFront);
    else
        IndexAdded(object, m_Objects.Append(object), pqPointerCounts::AtBack);
    ++m_Revision;
    if (ms_ChangeHook)
        ms_ChangeHook(this);
    ++m_AddRevision;
    if (notify)
        Notify(pqPOOL_OBJECT_ADDED, object);
    return true;
}

bool pqPool::Add(pqObjectWithProperties* object, bool notify, bool allowDuplicates)
{
    return Insert(object, notify, allowDuplicates, false);
}

bool pqPool::AddFirst(pqObjectWithProperties* object, bool notify, bool allowDuplicates)
{
    return Insert(object, notify, allowDuplicates, true);
}

void pqPool::Remove(pqObjectWithProperties* object, bool notify, bool firstOnly, bool deleteObject)
{
    // A listener of 6003 may change the list: no entry is kept across a
    // notification, the next one is looked up afresh, and at most as many
    // entries go as the object had when the removal began.
    bool removed = false;
    for (int entries = IndexCount(object); entries > 0; --entries)
    {
        Node node = FirstNode(object);
        if (!node)
            break;
        EraseEntry(node);
        removed = true;
        if (notify)
            Notify(pqPOOL_OBJECT_REMOVED, object);
        if (firstOnly)
            break;
    }
    if (deleteObject && removed)
        delete object;
}

void pqPool::RemoveFirst()
{
    if (auto node = m_Objects.GetFirst())
        EraseEntry(node);
}

void pqPool::RemoveLast()
{
    if (auto node = m_Objects.GetLast())
        EraseEntry(node);
}

void pqPool::Clear(bool notify, bool deleteObjects, bool deselect)
{
    // Listeners that other threads read hold their locks for the whole clear,
    // through the 6005 that empties them.
    std::vector<pqPoolClearGuard*> guards;
    for (auto node = m_References.GetFirst(); node; node = node->GetNext())
        if (auto* guard = dynamic_cast<pqPoolClearGuard*>(node->GetData()))
            guards.push_back(guard);
    for (pqPoolClearGuard* guard : guards)
        guard->BeginPoolClear(this);

    while (auto head = m_Objects.GetFirst())
    {
        pqObjectWithProperties* object = head->GetData();
        if (deselect)
        {
            object->SetSelected(false, notify, 0);
            // A deselect listener may have changed the list, even taken this
            // object out and deleted it: look its entry up again.
            Node node = FirstNode(object);
            if (!node)
                continue;
            EraseEntry(node);
        }
        else
            EraseEntry(head);
        // An object that stands in the pool more than once is deleted with
        // its last entry, never twice.
        if (deleteObjects && IndexCount(object) == 0)
            delete object;
    }
    m_Entries.Clear();
    if (notify)
        Notify(pqPOOL_CLEARED, nullptr);

    for (auto it = guards.rbegin(); it != guards.rend(); ++it)
        (*it)->EndPoolClear(this, deleteObjects);
}

void pqPool::NotifyChanged(pqObjectWithProperties* object)
{
    Notify(pqPOOL_OBJECT_CHANGED, object);
}

void pqPool::BeginUpdate()
{
    Notify(pqPOOL_BEGIN_UPDATE, nullptr);
}

void pqPool::EndUpdate()
{
    Notify(pqPOOL_END_UPDATE, nullptr);
}

// ---------------------------------------------------------------------------
// Filtering

pqObjectWithPropertiesPool& pqPool::Filter(const wxString& text)
{
    return m_Filter->Filter(text);
}

pqObjectWithPropertiesPool& pqPool::Filter(const pqFilterQuery& query)
{
    return m_Filter->Filter(query);
}

void pqPool::GetFiltered(pqObjectWithPropertiesPool* list, const wxString& text)
{
    if (!list)
        return;
    for (auto node = m_Filter->Filter(text).GetFirst(); node; node = node->GetNext())
        list->Append(node->GetData());
}

void pqPool::GetFiltered(pqObjectWithPropertiesPool* list, const pqFilterQuery& query)
{
    if (!list)
        return;
    for (auto node = m_Filter->Filter(query).GetFirst(); node; node = node->GetNext())
        list->Append(node->GetData());
}

pqObjectWithProperties* pqPool::GetFilteredItem(int index, const wxString& text)
{
    pqObjectWithPropertiesPool& result = m_Filter->Filter(text);
    if (index < 0 || static_cast<size_t>(index) >= result.GetCount())
        return nullptr;
    return result.Item(index)->GetData();
}

pqObjectWithPropertiesPool& pqPool::FilterSelected(const wxString& text)
{
    pqObjectWithPropertiesPool& result = m_Filter->Filter(text);
    auto node = result.GetFirst();
    while (node)
    {
        auto next = node->GetNext();
        if (!node->GetData()->IsSelected())
            result.Erase(node);
        node = next;
    }
    return result;
}

void pqPool::GetSelected(pqObjectWithPropertiesPool* list, const wxString& text)
{
    if (!list)
        return;
    for (auto node = m_Filter->Filter(text).GetFirst(); node; node = node->GetNext())
        if (node->GetData()->IsSelected())
            list->Append(node->GetData());
}

pqObjectWithProperties* pqPool::GetFirstSelected(const wxString& text)
{
    for (auto node = m_Filter->Filter(text).GetFirst(); node; node = node->GetNext())
        if (node->GetData()->IsSelected())
            return node->GetData();
    return nullptr;
}

bool pqPool::Matches(pqObjectWithProperties* object, const wxString& text)
{
    m_Filter->Parse(text);
    return m_Filter->Match(object);
}

// ---------------------------------------------------------------------------
// Selection and listeners of the objects

void pqPool::DeselectAll(bool notify)
{
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        node->GetData()->SetSelected(false, notify, 0);
}

void pqPool::AddReferenceToAll(wxEvtHandler* handler)
{
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        node->GetData()->AddReference(handler);
}

void pqPool::RemoveReferenceFromAll(wxEvtHandler* handler)
{
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        node->GetData()->RemoveReference(handler);
}
