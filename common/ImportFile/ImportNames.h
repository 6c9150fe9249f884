#pragma once
// Names shared by the import runs and the pick dialogs: the matched mark in
// front of an imported name whose pick stands, and an index that finds the
// first place of a text in a name list without walking it.
#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <unordered_map>

// "§": the imported name it stands before is matched.
const wxChar tbMATCHED_MARK = wxChar(0xA7);

inline bool tbIsMatched(const wxString& name)
{
    return !name.empty() && name[0] == tbMATCHED_MARK;
}

inline wxString tbWithoutMark(const wxString& name)
{
    return tbIsMatched(name) ? name.Mid(1) : name;
}

// The first index of each text in a list; the owner adds as the list grows.
class tbFirstIndex
{
public:
    void Clear() { m_Index.clear(); }
    void Build(const wxArrayString& list)
    {
        m_Index.clear();
        for (size_t i = 0; i < list.size(); ++i)
            Add(list[i], i);
    }
    // Keeps an earlier index of the same text.
    void Add(const wxString& text, size_t index) { m_Index.emplace(text, index); }
    int Find(const wxString& text) const
    {
        const auto it = m_Index.find(text);
        return it == m_Index.end() ? -1 : int(it->second);
    }

private:
    std::unordered_map<wxString, size_t, wxStringHash, wxStringEqual> m_Index;
};
