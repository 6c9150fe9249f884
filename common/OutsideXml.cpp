#include "common/OutsideXml.h"

#include <wx/intl.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>

namespace
{
struct Scan
{
    XML_Parser m_Parser = nullptr;
    int m_Depth = 0;
    bool m_TooDeep = false;
};

void XMLCALL OnStart(void* data, const XML_Char*, const XML_Char**)
{
    Scan& scan = *static_cast<Scan*>(data);
    if (++scan.m_Depth > tbOutsideXml::kMaxDepth)
    {
        scan.m_TooDeep = true;
        XML_StopParser(scan.m_Parser, XML_FALSE);
    }
}

void XMLCALL OnEnd(void* data, const XML_Char*)
{
    --static_cast<Scan*>(data)->m_Depth;
}

// Everything else goes here. As in the toolkit's load, having this handler
// keeps the parser from expanding the document's own entities.
void XMLCALL OnOther(void*, const XML_Char*, int) {}

// An 8-bit encoding the parser does not know: the toolkit maps each byte
// through its converters; a byte they cannot map is taken as Latin-1 here,
// so that the scan never stops before the toolkit's parser would.
int XMLCALL UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    wxCSConv conv(wxString::FromUTF8(name));
    for (int byte = 0; byte < 256; ++byte)
    {
        const char in = char(byte);
        wchar_t out[2] = {0, 0};
        info->map[byte] = byte;
        if (byte > 0 && conv.IsOk() && conv.ToWChar(out, 2, &in, 1) == 1)
            info->map[byte] = int(out[0]);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}
}  // namespace

bool tbOutsideXml::TooDeep(const char* data, size_t size)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return true;
    Scan scan;
    scan.m_Parser = parser;
    XML_SetUserData(parser, &scan);
    XML_SetElementHandler(parser, &OnStart, &OnEnd);
    XML_SetDefaultHandler(parser, &OnOther);
    XML_SetUnknownEncodingHandler(parser, &UnknownEncoding, nullptr);
    // In pieces: the parser takes an int length.
    const size_t kPiece = size_t(1) << 24;
    size_t done = 0;
    bool ok = true;
    do
    {
        const size_t n = std::min(kPiece, size - done);
        done += n;
        ok = XML_Parse(parser, data + done - n, int(n), done == size ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
    } while (ok && done < size);
    XML_ParserFree(parser);
    return scan.m_TooDeep;
}

tbOutsideXml::Load tbOutsideXml::Parse(wxXmlDocument& document, const char* data, size_t size)
{
    if (size == 0)
        return Load::NotXml;
    if (TooDeep(data, size))
        return Load::TooDeep;
    wxMemoryInputStream in(data, size);
    if (!document.Load(in, wxT("UTF-8")) || !document.GetRoot())
        return Load::NotXml;
    return Load::Loaded;
}

wxString tbOutsideXml::TooDeepText()
{
    return wxString::Format(_("nested deeper than %d levels"), kMaxDepth);
}
