#pragma once
// Pending verify differences: a node and a property key each, listed for the
// user until the node is programmed, read or leaves the show.
#include <wx/string.h>

#include <cstddef>
#include <vector>

class pqObjectWithProperties;
class tbUpdatePropList;
extern tbUpdatePropList* g_UpdatePropList;

class tbUpdatePropList
{
public:
    struct Entry
    {
        pqObjectWithProperties* node;  // not owned; the node drops its entries when it goes
        wxString property;
    };

    void Add(pqObjectWithProperties* node, const wxString& property) { m_Entries.push_back(Entry{node, property}); }
    // Drops every entry of the node.
    void RemoveObject(const pqObjectWithProperties* node);
    size_t CountOf(const pqObjectWithProperties* node) const;

    std::vector<Entry> m_Entries;
};
