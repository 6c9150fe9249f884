#pragma once
// Outside bytes as the text parsers see them: UTF-8 where the bytes are
// UTF-8, else one character per byte, so that input which is not UTF-8 still
// reaches the parser instead of becoming an empty text first.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

inline wxString FuzzText(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    wxString text = wxString::FromUTF8(bytes, size);
    if (text.empty() && size > 0)
        text = wxString(bytes, wxConvISO8859_1, size);
    return text;
}
