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

void pqPool::IndexAdded(pqObjectWithProperties* object)
{
    m_Entries.Increment(object);
}

void pqPool::IndexRemoved(pqObjectWithProperties* object)
{
    m_Entries.Decrement(object);
}

int pqPool::IndexCount(pqObjectWithProperties* object) const
{
    return m_Entries.Count(object);
}

bool pqPool::Contains(pqObjectWithProperties* object) const
{
    return IndexCount(object) > 0;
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
    if (!allowDuplicates && IndexCount(object) > 0)
    {
        auto node = m_Objects.GetFirst();
        while (node && IndexCount(object) > 0)
        {
            auto next = node->GetNext();
            if (node->GetData() == object)
            {
                m_Objects.Erase(node);
                IndexRemoved(object);
            }
            node = next;
        }
    }
    if (atFront)
        m_Objects.Insert(object);
    else
        m_Objects.Append(object);
    IndexAdded(object);
    ++m_Revision;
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
    if (IndexCount(object) == 0)
        return;
    bool removed = false;
    auto node = m_Objects.GetFirst();
    while (node && IndexCount(object) > 0)
    {
        auto next = node->GetNext();
        if (node->GetData() == object)
        {
            m_Objects.Erase(node);
            IndexRemoved(object);
            ++m_Revision;
            removed = true;
            if (notify)
                Notify(pqPOOL_OBJECT_REMOVED, object);
            if (firstOnly)
                break;
        }
        node = next;
    }
    if (deleteObject && removed)
        delete object;
}

void pqPool::RemoveFirst()
{
    auto node = m_Objects.GetFirst();
    if (!node)
        return;
    IndexRemoved(node->GetData());
    m_Objects.Erase(node);
    ++m_Revision;
}

void pqPool::RemoveLast()
{
    auto node = m_Objects.GetLast();
    if (!node)
        return;
    IndexRemoved(node->GetData());
    m_Objects.Erase(node);
    ++m_Revision;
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

    while (auto node = m_Objects.GetFirst())
    {
        pqObjectWithProperties* object = node->GetData();
        if (deselect)
            object->SetSelected(false, notify, 0);
        m_Objects.Erase(node);
        IndexRemoved(object);
        ++m_Revision;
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
