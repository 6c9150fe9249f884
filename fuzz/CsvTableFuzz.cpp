// Arbitrary bytes as a CSV patch file (the first byte is the separator), read
// into the import dialog's table and compared with a small reference model:
// the file cut into lines and fields in two plain passes, each field's bytes
// then UTF-8 when they are, else one character per byte.
#include "common/ImportFile/CsvTable.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();  // a toolkit assertion is a failure
}

struct Line
{
    std::vector<std::string> fields;
    bool ended = false;  // a line end closed it
    bool empty = true;   // no text byte in it
};

// Pass one: the lines, a quoted field's line ends kept inside it. Pass two
// happens in the same walk: fields at separators outside quotes.
// separator -1: none (a line end as separator never splits: lines end first).
std::vector<Line> Model(const std::string& bytes, int separator)
{
    std::vector<Line> lines(1);
    std::string field;
    bool inQuotes = false, afterQuote = false, fieldStarted = false;
    const bool quoting = separator != '"';
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const char c = bytes[i];
        Line& line = lines.back();
        if (inQuotes)
        {
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"')
            {
                field += '"';
                line.empty = false;
                ++i;
            }
            else if (c == '"')
                inQuotes = false, afterQuote = true;
            else
                field += c, line.empty = false;
            continue;
        }
        if (c == '\r' || c == '\n')
        {
            line.fields.push_back(field);
            line.ended = true;
            field.clear();
            fieldStarted = afterQuote = false;
            // Reading stops after 101 empty lines in a row.
            int run = 0;
            for (auto it = lines.rbegin(); it != lines.rend() && it->empty; ++it)
                ++run;
            lines.emplace_back();
            if (run >= 101)
                return lines;
            continue;
        }
        if (separator >= 0 && c == char(separator))
        {
            line.fields.push_back(field);
            field.clear();
            fieldStarted = afterQuote = false;
            continue;
        }
        if (quoting && c == '"' && !fieldStarted && !afterQuote)
        {
            inQuotes = true;
            fieldStarted = true;
            continue;
        }
        field += c;
        line.empty = false;
        fieldStarted = true;
    }
    lines.back().fields.push_back(field);
    return lines;
}

bool IsUtf8(const std::string& bytes, wxString& text)
{
    if (bytes.empty())
        return true;
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty())
        return false;
    for (size_t i = 0; i < text.length(); ++i)
    {
        const wxUint32 c = text[i].GetValue();
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    }
    return text.utf8_string() == bytes;
}

wxString Expected(const std::string& bytes)
{
    wxString text;
    if (IsUtf8(bytes, text))
        return text;
    text.clear();
    for (unsigned char c : bytes)
        text += wxUniChar(wxUint32(c));  // Latin-1: the byte is the code point
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    return toolkit.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    if (size < 1)
        return 0;
    const char separator = char(data[0]);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    tbCsvTable table;
    table.Read(bytes.data(), bytes.size(), separator);
    const std::vector<Line> lines = Model(bytes, separator == '\r' || separator == '\n' ? -1 : (unsigned char)separator);
    if (table.GetRowCount() != int(lines.size()))
        __builtin_trap();
    size_t columns = 1;
    for (const Line& line : lines)
        columns = std::max(columns, line.fields.size());
    if (table.GetColumnCount() != int(columns))
        __builtin_trap();
    for (size_t r = 0; r < lines.size(); ++r)
        for (size_t c = 0; c <= columns; ++c)
        {
            const std::string field = c < lines[r].fields.size() ? lines[r].fields[c] : std::string();
            if (table.GetCell(int(r), int(c)) != Expected(field))
                __builtin_trap();
        }
    return 0;
}
