/*
 * Removes and counts a node's pending entries by comparing the stored pointer alone, so a node
 * listed under several properties has every entry matched.
 */
#include "common/UpdatePropList.h"

#include <algorithm>

void tbUpdatePropList::RemoveObject(const pqObjectWithProperties* node)
{
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(), [node](const Entry& e) { return e.node == node; }),
                    m_Entries.end());
}

size_t tbUpdatePropList::CountOf(const pqObjectWithProperties* node) const
{
    return (size_t)std::count_if(m_Entries.begin(), m_Entries.end(), [node](const Entry& e) { return e.node == node; });
}
