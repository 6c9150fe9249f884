#include "common/ImportFile/CsvTable.h"

#include <string>

namespace
{
// Strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF)
// appended to out; false at the first byte that does not fit.
bool DecodeUtf8(const unsigned char* p, size_t n, std::wstring& out)
{
    for (size_t i = 0; i < n;)
    {
        const unsigned c = p[i];
        if (c < 0x80)
        {
            out += wchar_t(c);
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp, least;
        if ((c & 0xE0) == 0xC0)
            len = 2, cp = c & 0x1F, least = 0x80;
        else if ((c & 0xF0) == 0xE0)
            len = 3, cp = c & 0x0F, least = 0x800;
        else if ((c & 0xF8) == 0xF0)
            len = 4, cp = c & 0x07, least = 0x10000;
        else
            return false;
        if (len > n - i)
            return false;
        for (size_t k = 1; k < len; ++k)
        {
            const unsigned d = p[i + k];
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out += wchar_t(cp);
        i += len;
    }
    return true;
}

// A field's bytes appended to the text: UTF-8 when they are, else Latin-1
// (the byte is the code point).
void Decode(const char* bytes, size_t size, std::wstring& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < size && p[i] < 0x80)
        ++i;
    const size_t start = text.size();
    if (i < size && DecodeUtf8(p, size, text))
        return;
    text.resize(start);
    text.append(p, p + size);
}
}  // namespace

void tbCsvTable::Clear()
{
    m_Text.clear();
    m_Cells.clear();
    m_RowStart.assign(2, 0);
    m_Columns = 1;
}

void tbCsvTable::Read(const char* data, size_t size, char separator)
{
    m_Text.clear();
    m_Cells.clear();
    m_RowStart.assign(1, 0);
    m_Columns = 1;
    if (!data)
        size = 0;
    m_Text.reserve(size);

    const char quote = '"';
    const bool quoting = separator != quote;
    // A field is a slice of the bytes unless it holds a quoted part; then its
    // text is gathered in the buffer.
    std::string buffer;
    bool buffered = false;
    size_t fieldBegin = 0;
    // The cells of the current row are m_Cells from m_RowStart.back() on;
    // a cell is written at its column, the ones before it left empty.
    auto write = [&](size_t column, size_t fieldEnd) {
        const char* text = buffered ? buffer.data() : data + fieldBegin;
        const size_t length = buffered ? buffer.size() : fieldEnd - fieldBegin;
        if (length > 0)
        {
            const size_t have = m_Cells.size() - m_RowStart.back();
            if (column >= have)
                m_Cells.resize(m_Cells.size() + (column - have) + 1);
            Span& span = m_Cells[m_RowStart.back() + column];
            span.offset = m_Text.size();
            Decode(text, length, m_Text);
            span.length = m_Text.size() - span.offset;
        }
        buffered = false;
        buffer.clear();
    };

    size_t i = 0;
    int emptyLines = 0;
    while (true)
    {
        size_t column = 0;
        bool lineEmpty = true;
        bool fieldStart = true;
        bool lineEnd = false;
        fieldBegin = i;
        while (i < size)
        {
            const char c = data[i++];
            if (c == '\r' || c == '\n')
            {
                lineEnd = true;
                break;
            }
            if (c == separator)
            {
                write(column, i - 1);
                ++column;
                if (column >= size_t(m_Columns))
                    m_Columns = int(column + 1);
                fieldStart = true;
                fieldBegin = i;
                continue;
            }
            if (quoting && fieldStart && c == quote)
            {
                // Up to the closing quote everything is text; "" is one quote.
                buffered = true;
                while (i < size)
                {
                    const char q = data[i++];
                    if (q == quote)
                    {
                        if (i < size && data[i] == quote)
                            ++i;
                        else
                            break;
                    }
                    buffer += q;
                    lineEmpty = false;
                }
                fieldStart = false;
                continue;
            }
            if (buffered)
                buffer += c;
            lineEmpty = false;
            fieldStart = false;
        }
        write(column, lineEnd ? i - 1 : i);
        m_RowStart.push_back(m_Cells.size());
        if (!lineEnd)
            return;
        emptyLines = lineEmpty ? emptyLines + 1 : 0;
        if (emptyLines >= kMaxEmptyLines)
        {
            // The row after the last line end stays, empty.
            m_RowStart.push_back(m_Cells.size());
            return;
        }
    }
}
