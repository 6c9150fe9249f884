#include "Library/Object/Pool.h"

wxDEFINE_EVENT(pqEVT_POOL_CHANGED, wxCommandEvent);

pqPool::pqPool(int capacity) : m_Filter(new pqObjectFilter(&m_Objects)), m_Capacity(capacity) {}

pqPool::~pqPool()
{
    m_Objects.Clear();
    delete m_Filter;
}

bool pqPool::Add(pqObjectWithProperties* object, bool notify, bool allowDuplicates)
{
    if (static_cast<long long>(m_Objects.GetCount()) >= m_Capacity)
        return false;
    if (!allowDuplicates)
        while (m_Objects.DeleteObject(object))
        {
        }
    m_Objects.Append(object);
    if (notify)
        NotifyListeners(pqEVT_POOL_CHANGED, object, pqPOOL_ADDED);
    return true;
}

bool pqPool::AddFirst(pqObjectWithProperties* object, bool notify, bool allowDuplicates)
{
    if (static_cast<long long>(m_Objects.GetCount()) >= m_Capacity)
        return false;
    if (!allowDuplicates)
        while (m_Objects.DeleteObject(object))
        {
        }
    m_Objects.Insert(object);
    if (notify)
        NotifyListeners(pqEVT_POOL_CHANGED, object, pqPOOL_ADDED);
    return true;
}

void pqPool::Remove(pqObjectWithProperties* object, bool notify, bool firstOnly, bool deleteObject)
{
    bool removed = false;
    for (auto node = m_Objects.GetFirst(); node;)
    {
        auto next = node->GetNext();
        if (node->GetData() == object)
        {
            m_Objects.DeleteNode(node);
            removed = true;
            if (notify)
                NotifyListeners(pqEVT_POOL_CHANGED, object, pqPOOL_REMOVED);
            if (firstOnly)
                break;
        }
        node = next;
    }
    if (deleteObject && removed)
        delete object;
}

void pqPool::Clear(bool notify, bool deleteObjects, bool deselect)
{
    while (!m_Objects.IsEmpty())
    {
        pqObjectWithProperties* object = m_Objects.GetFirst()->GetData();
        if (deselect)
            object->SetSelected(false, notify, 0);
        m_Objects.DeleteNode(m_Objects.GetFirst());
        if (deleteObjects)
            delete object;
    }
    if (notify)
        NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_CLEARED);
}

void pqPool::NotifyChanged(pqObjectWithProperties* object)
{
    NotifyListeners(pqEVT_POOL_CHANGED, object, pqPOOL_CHANGED);
}

void pqPool::BeginUpdate()
{
    NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_BULK_BEGIN);
}

void pqPool::EndUpdate()
{
    NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_BULK_END);
}

bool pqPool::Contains(pqObjectWithProperties* object) const
{
    return m_Objects.Find(object) != nullptr;
}

pqObjectWithPropertiesPool& pqPool::Filter(const wxString& text)
{
    return m_Filter->Filter(text);
}

void pqPool::GetFiltered(pqObjectWithPropertiesPool* list, const wxString& text)
{
    if (!list)
        return;
    for (auto node = Filter(text).GetFirst(); node; node = node->GetNext())
        list->Append(node->GetData());
}

void pqPool::GetSelected(pqObjectWithPropertiesPool* list, const wxString& text)
{
    if (!list)
        return;
    for (auto node = Filter(text).GetFirst(); node; node = node->GetNext())
        if (node->GetData()->IsSelected())
            list->Append(node->GetData());
}
