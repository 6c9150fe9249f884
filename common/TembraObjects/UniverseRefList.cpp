/*
 * Keeps an ordered list of universe pointers that may repeat, a parallel list of each entry's
 * wxObject identity, and a map from identity to one watched record with its entry count. Append
 * and RemoveFirst maintain the count: m_Watch is registered on a universe at its first entry and
 * unregistered at its last. The deletion event then strips every entry of that universe in one
 * pass.
 */
#include "common/TembraObjects/UniverseRefList.h"

#include "Library/Object/ObjectWithReference.h"
#include "common/TembraObjects/Universe.h"

#include <algorithm>

tbUniverseRefList::tbUniverseRefList()
{
    // Bound before any Append, so every reference added later already reaches OnUniverseDeleted.
    m_Watch.Bind(pqEVT_OBJECT_DELETED, &tbUniverseRefList::OnUniverseDeleted, this);
}

tbUniverseRefList::tbUniverseRefList(const tbUniverseRefList& other) : tbUniverseRefList()
{
    for (tbUniverse* u : other.m_Items)
        Append(u);
}

tbUniverseRefList& tbUniverseRefList::operator=(const tbUniverseRefList& other)
{
    if (this == &other)
        return *this;
    // A copy first: other may share universes with this list.
    const std::vector<tbUniverse*> items = other.m_Items;
    Clear();
    for (tbUniverse* u : items)
        Append(u);
    return *this;
}

tbUniverseRefList::~tbUniverseRefList() { Clear(); }

void tbUniverseRefList::Append(tbUniverse* universe)
{
    if (!universe)
        return;
    const wxObject* key = universe;
    Watched& w = m_Watched[key];
    // Only the first entry of a universe registers m_Watch: appending U twice gives a count of 2
    // and one AddReference.
    if (w.m_Count++ == 0)
    {
        w.m_Universe = universe;
        universe->AddReference(&m_Watch);
    }
    m_Items.push_back(universe);
    m_Keys.push_back(key);
}

bool tbUniverseRefList::Contains(const tbUniverse* universe) const
{
    return std::find(m_Items.begin(), m_Items.end(), universe) != m_Items.end();
}

bool tbUniverseRefList::RemoveFirst(const tbUniverse* universe)
{
    const auto found = std::find(m_Items.begin(), m_Items.end(), universe);
    if (found == m_Items.end())
        return false;
    const size_t index = (size_t)(found - m_Items.begin());
    const wxObject* key = m_Keys[index];
    m_Items.erase(found);
    m_Keys.erase(m_Keys.begin() + (std::ptrdiff_t)index);
    const auto watched = m_Watched.find(key);
    // The reference goes only with the last entry: with [A, B, A], removing A once leaves [B, A]
    // and A still watched.
    if (watched != m_Watched.end() && --watched->second.m_Count == 0)
    {
        watched->second.m_Universe->RemoveReference(&m_Watch);
        m_Watched.erase(watched);
    }
    return true;
}

void tbUniverseRefList::Clear()
{
    // Every universe still watched is alive: its deletion takes it out.
    for (const auto& entry : m_Watched)
        entry.second.m_Universe->RemoveReference(&m_Watch);
    m_Watched.clear();
    m_Items.clear();
    m_Keys.clear();
}

void tbUniverseRefList::OnUniverseDeleted(wxCommandEvent& event)
{
    // The universe is half destroyed: only its identity is compared.
    const wxObject* gone = event.GetEventObject();
    // An event from a universe this list no longer watches leaves the entries untouched.
    if (m_Watched.erase(gone) == 0)
        return;
    // Compacts in place by comparing keys rather than items, and keeps the order: [A, B, A] loses
    // both A entries and becomes [B].
    size_t kept = 0;
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Keys[i] != gone)
        {
            m_Items[kept] = m_Items[i];
            m_Keys[kept] = m_Keys[i];
            ++kept;
        }
    m_Items.resize(kept);
    m_Keys.resize(kept);
}
