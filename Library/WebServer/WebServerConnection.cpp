/*
 * Helpers for one owner-facing request: the server's thread uses DecodePercent and GetExtension to
 * route a request target and GetContentType to type a reply, while the GUI thread uses
 * FromUtf8Lenient, FromBytes and SplitQuery to fill the connection before the owner's event. The
 * owner's reply sits in m_Path and m_ReplyText, which the server copies out once the event
 * returns.
 */
#include "Library/WebServer/WebServerConnection.h"

#include <cstring>

void pqWebServerConnection::Reply(const wxString& path, const wxString& text)
{
    m_Path = path;
    m_ReplyText = text;
}

void pqWebServerConnection::ReplyNothing()
{
    m_Path.clear();
    m_ReplyText.clear();
}

namespace
{
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string pqWebServerConnection::DecodePercent(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The check needs two characters after the "%": "a%2Fb" gives "a/b", while "%4" at the end
        // or "%zz" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0)
        {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

wxString pqWebServerConnection::FromUtf8Lenient(const std::string& bytes)
{
    // The toolkit's decoder takes surrogates and gives up on the whole text
    // at the first bad byte: decode sequence by sequence.
    wxString text;
    text.reserve(bytes.size());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;)
    {
        const unsigned char c = b[i];
        size_t length = 0;
        uint32_t code = 0, min = 0;
        // The lead byte fixes the length, its payload bits and the smallest code that length may
        // carry; a stray continuation byte or 0xF8 and above leaves length 0 and fails.
        if (c < 0x80)
            length = 1, code = c;
        else if ((c & 0xE0) == 0xC0)
            length = 2, code = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0)
            length = 3, code = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0)
            length = 4, code = c & 0x07, min = 0x10000;
        bool ok = length > 0 && i + length <= n;
        for (size_t k = 1; ok && k < length; ++k)
        {
            ok = (b[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (b[i + k] & 0x3F);
        }
        // Rejects overlong forms, values above U+10FFFF and surrogates: C0 80 gives code 0 below
        // min 0x80, and ED A0 80 gives 0xD800.
        ok = ok && code >= min && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (ok)
        {
            text += wxUniChar(code);
            i += length;
        }
        else
        {
            text += wxUniChar(0xFFFD);
            // Only one byte is skipped, so C0 80 yields two U+FFFD, one per byte.
            ++i;
        }
    }
    return text;
}

wxString pqWebServerConnection::FromBytes(const std::string& bytes)
{
    wxString text;
    text.reserve(bytes.size());
    for (char c : bytes)
        text += wxUniChar(unsigned((unsigned char)c));
    return text;
}

void pqWebServerConnection::SplitQuery(const std::string& query, wxArrayString& keys, wxArrayString& values)
{
    keys.clear();
    values.clear();
    size_t start = 0;
    // The <= lets the last pair, after the final "&", be read; an empty query runs once and adds
    // nothing, and "a=1&&b" gives keys a, b with values "1" and "".
    while (start <= query.size())
    {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        if (end > start)
        {
            const std::string pair = query.substr(start, end - start);
            const size_t eq = pair.find('=');
            keys.Add(FromBytes(pair.substr(0, eq)));
            values.Add(eq == std::string::npos ? wxString() : FromBytes(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
}

std::string pqWebServerConnection::GetExtension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot in a folder name or leading the last component is no extension: "/d.x/f" and "/.htm"
    // give "", while "/a.tar.xml" gives "xml".
    if (dot == std::string::npos || dot <= nameStart)
        return std::string();
    return path.substr(dot + 1);
}

const char* pqWebServerConnection::GetContentType(const std::string& path)
{
    static const struct
    {
        const char* extension;
        const char* type;
    } kTypes[] = {
        {"htm", "text/html"},  {"txt", "text/plain"}, {"css", "text/css"},   {"js", "text/javascript"}, {"xml", "text/xml"},
        {"gif", "image/gif"},  {"jpg", "image/jpeg"}, {"png", "image/png"},  {"ico", "image/ico"},
    };
    const std::string extension = GetExtension(path);
    // The match is case-sensitive, so "XML" falls through to text/plain, as an empty or unknown
    // extension does.
    for (const auto& t : kTypes)
        if (extension == t.extension)
            return t.type;
    return "text/plain";
}
