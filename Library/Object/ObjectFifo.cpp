/*
 * Implements the bounded object queue and the process-wide label list. The queue appends at the
 * back, takes from the front and refuses a push once it holds capacity entries. The label list
 * stores each distinct text once and keeps a hash map from the text's wide form to the stored
 * string, so a repeated text gets the same pointer back without walking the list.
 */
#include "Library/Object/ObjectFifo.h"

#include "Library/Object/DebugPrint.h"

#include <wx/listimpl.cpp>

WX_DEFINE_LIST(pqLabelListBase);

pqLabelList g_LabelList;

pqObjectFifo::pqObjectFifo(int capacity) : m_Capacity(capacity)
{
}

pqObjectFifo::~pqObjectFifo()
{
    m_Queue.Clear();
}

bool pqObjectFifo::Push(pqObject* object)
{
    // The count is widened to long long so the comparison with the signed capacity stays signed; a
    // capacity of zero or below refuses every push.
    if (static_cast<long long>(m_Queue.GetCount()) >= m_Capacity)
    {
        DebugPrint(wxT("FiFo is Full!\n"));
        return false;
    }
    m_Queue.Append(object);
    return true;
}

pqObject* pqObjectFifo::Pop()
{
    auto node = m_Queue.GetFirst();
    if (!node)
        return nullptr;
    pqObject* object = node->GetData();
    m_Queue.Erase(node);
    return object;
}

void pqObjectFifo::Remove(pqObject* object, bool all)
{
    auto node = m_Queue.GetFirst();
    while (node)
    {
        // The next node is taken before a possible Erase, because the erased node must not be read
        // afterwards.
        auto next = node->GetNext();
        if (node->GetData() == object)
        {
            m_Queue.Erase(node);
            if (!all)
                return;
        }
        node = next;
    }
}

// ---------------------------------------------------------------------------

pqLabelList::pqLabelList()
{
    // With DeleteContents set, Clear and Erase delete the stored strings, so the list owns them.
    DeleteContents(true);
}

pqLabelList::~pqLabelList()
{
    // The index is emptied before Clear deletes the strings, so the map holds no freed pointers.
    m_Index.clear();
    Clear();
}

wxString* pqLabelList::GetOrAdd(const wxString& text)
{
    const std::wstring key = text.ToStdWstring();
    auto it = m_Index.find(key);
    if (it != m_Index.end())
        return it->second;
    wxString* stored = new wxString(text);
    Append(stored);
    m_Index.emplace(key, stored);
    return stored;
}
