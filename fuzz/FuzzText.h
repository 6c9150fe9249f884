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
    bool unicode = !text.empty() || size == 0;
    // The toolkit's reader lets through sequences beyond the last code point.
    for (size_t i = 0; unicode && i < text.length(); ++i)
        unicode = text[i].GetValue() <= 0x10FFFF;
    return unicode ? text : wxString(bytes, wxConvISO8859_1, size);
}
