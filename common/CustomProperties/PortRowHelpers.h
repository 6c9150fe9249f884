#pragma once
// Small helpers the input and bidirectional ports share for their grid rows
// and show-file numbers.
#include "Library/PropertyGridBaseClasses/NumberText.h"

#include <wx/intl.h>
#include <wx/propgrid/property.h>
#include <wx/propgrid/props.h>

#include <cstdint>

namespace tbPortRows
{
inline wxString UniverseHelp()
{
    return _("Select the Universe") + wxT("\n") + _("Type a 's' before the universe to indicate it is a sACN universe") +
           wxT("\n") + _("Type an 'a' before the universe to indicate it is an Art-Net universe") + wxT("\n") +
           _("Type an 'n' before the universe to indicate it is a Orbalis universe");
}

// A row's value as a number: the choice value, or the text's leading number.
inline long RowLong(wxPGProperty* row)
{
    if (!row || row->IsValueUnspecified())
        return 0;
    const wxVariant v = row->GetValue();
    if (v.GetType() == wxT("long"))
        return v.GetLong();
    std::int64_t n = 0;
    pqReadLeadingInteger(v.GetString(), n);
    if (n > 0x7FFFFFFF)
        return 0x7FFFFFFF;
    if (n < -0x7FFFFFFF)
        return -0x7FFFFFFF;
    return (long)n;
}

// A choice row shows a value only when one of its choices has it.
inline void SetEnumValue(wxPGProperty* row, long value)
{
    if (!row)
        return;
    if (row->GetChoices().Index((int)value) != wxNOT_FOUND)
        row->SetValue(wxVariant(value));
    else
        row->SetValueToUnspecified();
}

inline wxPGProperty* Enum(const wxString& name, const wxPGChoices& choices, long value)
{
    wxPGChoices copy = choices;
    wxPGProperty* row = new wxEnumProperty(name, name, copy);
    SetEnumValue(row, value);
    return row;
}

inline void Show(wxPGProperty* row, bool show)
{
    if (row)
        row->Hide(!show, wxPG_DONT_RECURSE);
}

// A show-file number: the leading decimal number, 0 without one, saturated.
inline int32_t ReadInt(const wxString& text)
{
    std::int64_t v = 0;
    pqReadLeadingInteger(text, v);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return (int32_t)v;
}

inline wxString Dec(long v)
{
    return wxString::Format(wxT("%ld"), v);
}

inline uint16_t Be16(const uint8_t* p)
{
    return (uint16_t)((p[0] << 8) | p[1]);
}

inline void PutBe16(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}

inline uint32_t Be32(const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

inline void PutBe32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}
}  // namespace tbPortRows
