#pragma once
// Pending verify differences (a node and a property name each).
#include <wx/string.h>

#include <vector>

class tbUpdatePropList;
extern tbUpdatePropList* g_UpdatePropList;

class tbUpdatePropList
{
public:
    struct Entry
    {
        void* node;
        wxString property;
    };
    std::vector<Entry> m_Entries;
};
