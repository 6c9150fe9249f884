#pragma once
// The patch of a fixture: one or more parts (one per cell of its library
// fixture), each on a universe at an address.
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <vector>

class tbUniverse;

class tbMultiPatchProperty
{
public:
    struct Part
    {
        tbUniverse* universe = nullptr;
        int address = 0;       // 1-based; 0 not patched
        int defaultAlign = 1;  // channel count
    };

    tbMultiPatchProperty() : m_Parts(1), m_Names(1, wxString(wxT("All"))) {}

    // One unpatched part per cell: named after the cell, its channel count as
    // the default align.
    void Create(const wxArrayString& cellNames, const wxArrayInt& channelCounts)
    {
        m_Parts.clear();
        m_Names.clear();
        for (size_t i = 0; i < cellNames.size(); ++i)
        {
            m_Parts.push_back(Part{nullptr, 0, i < channelCounts.size() ? channelCounts[i] : 1});
            m_Names.push_back(cellNames[i]);
        }
    }

    // Patches the parts from a patch text, each part after the same part of
    // previous when one is given. Not built yet: the parts stay unpatched.
    bool SetFromText(const wxString& text, const tbMultiPatchProperty* previous)
    {
        (void)text;
        (void)previous;
        return true;
    }

    // The indexes of the parts patched to that universe with a valid address.
    std::vector<int> GetPartsOnUniverse(const tbUniverse* universe) const
    {
        std::vector<int> parts;
        for (size_t i = 0; i < m_Parts.size(); ++i)
            if (universe && m_Parts[i].universe == universe && m_Parts[i].address >= 1 && m_Parts[i].address <= 512)
                parts.push_back((int)i);
        return parts;
    }
    int GetAddress(int part) const { return InRange(part) ? m_Parts[part].address : 0; }
    int GetDefaultAlign(int part) const { return InRange(part) ? m_Parts[part].defaultAlign : 0; }
    tbUniverse* GetUniverse(int part) const { return InRange(part) ? m_Parts[part].universe : nullptr; }
    size_t GetPartCount() const { return m_Parts.size(); }
    // The part's patch item (its cell's name); empty outside the parts.
    wxString GetPatchItem(int part) const { return InRange(part) ? m_Names[part] : wxString(); }

    std::vector<Part> m_Parts;
    std::vector<wxString> m_Names;  // beside m_Parts

private:
    bool InRange(int part) const { return part >= 0 && (size_t)part < m_Parts.size(); }
};
