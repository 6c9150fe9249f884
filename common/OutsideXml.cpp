#include "common/OutsideXml.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

// The library is built with DTD support; its header declares the limits of
// entity expansion only under this name.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace
{
// The parser hands over valid UTF-8. Names and values are nearly always
// short ASCII, which is widened here directly: the general conversion costs
// about as much as the parse itself.
wxString Text(const char* s, size_t length)
{
    wchar_t wide[128];
    if (length <= sizeof wide / sizeof wide[0])
    {
        size_t i = 0;
        for (; i < length && (unsigned char)s[i] < 0x80; ++i)
            wide[i] = wchar_t(s[i]);
        if (i == length)
            return wxString(wide, length);
    }
    return wxString::FromUTF8Unchecked(s, length);
}

wxString Text(const char* s)
{
    return s ? Text(s, std::strlen(s)) : wxString();
}

wxString Text(const char* s, int length)
{
    return Text(s, size_t(length));
}

bool WhiteOnly(const char* s, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (s[i] != ' ' && s[i] != '\t' && s[i] != '\n' && s[i] != '\r')
            return false;
    return true;
}

// The tree under construction. `m_Node` is the open element (the document
// node at the top), `m_LastChild` its last child so far, `m_LastText` that
// child when it is text that further character data joins; its pieces are
// gathered in `m_Pending` and become its content once, when the text ends.
struct Builder
{
    XML_Parser m_Parser = nullptr;
    std::unique_ptr<wxXmlNode> m_Document{new wxXmlNode(wxXML_DOCUMENT_NODE, wxString())};
    wxXmlNode* m_Node = nullptr;
    wxXmlNode* m_LastChild = nullptr;
    wxXmlNode* m_LastText = nullptr;
    std::string m_Pending;
    int m_Depth = 0;
    size_t m_Left = 0;  // of what the input may build
    bool m_TooDeep = false;
    bool m_TooLarge = false;
    wxString m_Encoding = wxT("UTF-8");  // unless the declaration names one
    wxString m_Version;
    wxXmlDoctype m_Doctype;

    int Line() const { return int(XML_GetCurrentLineNumber(m_Parser)); }

    bool Stopped() const { return m_TooDeep || m_TooLarge; }

    // Takes the cost of what is about to be built from what is left; past
    // the bound the parse stops and nothing more is built.
    bool Spend(size_t cost)
    {
        if (cost > m_Left)
        {
            m_TooLarge = true;
            XML_StopParser(m_Parser, XML_FALSE);
            return false;
        }
        m_Left -= cost;
        return true;
    }

    void Append(wxXmlNode* child)
    {
        m_Node->InsertChildAfter(child, m_LastChild);
        m_LastChild = child;
    }

    // The text being gathered, if any, ends here.
    void EndText()
    {
        if (m_LastText && !m_Pending.empty())
            m_LastText->SetContent(Text(m_Pending.data(), m_Pending.size()));
        m_Pending.clear();
        m_LastText = nullptr;
    }
};

Builder& Of(void* data)
{
    return *static_cast<Builder*>(data);
}

// The parser may still report the end of an empty element after it was
// stopped in that element's start: nothing is built once the bound is met.
void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Builder& b = Of(data);
    if (b.Stopped())
        return;
    b.EndText();
    if (++b.m_Depth > tbOutsideXml::kMaxDepth)
    {
        b.m_TooDeep = true;
        XML_StopParser(b.m_Parser, XML_FALSE);
        return;
    }
    // Declared defaults are among the attributes: the whole element is paid
    // for before any of it is built.
    size_t cost = tbOutsideXml::kItemCost + std::strlen(name);
    for (const XML_Char** a = attributes; *a; a += 2)
        cost += tbOutsideXml::kItemCost + std::strlen(a[0]) + std::strlen(a[1]);
    if (!b.Spend(cost))
        return;
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, Text(name), wxString(), b.Line());
    // Linked in order here: the node's own append walks the list each time.
    wxXmlAttribute* last = nullptr;
    for (const XML_Char** a = attributes; *a; a += 2)
    {
        auto* attribute = new wxXmlAttribute(Text(a[0]), Text(a[1]));
        if (last)
            last->SetNext(attribute);
        else
            element->SetAttributes(attribute);
        last = attribute;
    }
    b.Append(element);
    b.m_Node = element;
    b.m_LastChild = nullptr;
}

void XMLCALL OnEnd(void* data, const XML_Char*)
{
    Builder& b = Of(data);
    if (b.Stopped())
        return;
    b.EndText();
    --b.m_Depth;
    b.m_LastChild = b.m_Node;
    b.m_Node = b.m_Node->GetParent();
}

// Character data comes in pieces (at line ends, references and the end of
// the input); pieces join the text node they follow, gathered until the text
// ends, so that a text costs its length whatever the number of its pieces. A
// piece of white space that would start a text node is dropped, as the
// toolkit drops it.
void XMLCALL OnText(void* data, const XML_Char* s, int length)
{
    Builder& b = Of(data);
    if (b.Stopped())
        return;
    const size_t n = size_t(length);
    if (b.m_LastText)
    {
        if (b.Spend(n))
            b.m_Pending.append(s, n);
        return;
    }
    if (WhiteOnly(s, n) || !b.Spend(tbOutsideXml::kItemCost + n))
        return;
    auto* node = new wxXmlNode(wxXML_TEXT_NODE, wxT("text"), wxString(), b.Line());
    b.Append(node);
    b.m_LastText = node;
    b.m_Pending.assign(s, n);
}

void XMLCALL OnCdataStart(void* data)
{
    Builder& b = Of(data);
    if (b.Stopped())
        return;
    b.EndText();
    if (!b.Spend(tbOutsideXml::kItemCost))
        return;
    auto* node = new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxT("cdata"), wxString(), b.Line());
    b.Append(node);
    b.m_LastText = node;
}

void XMLCALL OnCdataEnd(void* data)
{
    Builder& b = Of(data);
    if (!b.Stopped())
        b.EndText();
}

void XMLCALL OnComment(void* data, const XML_Char* text)
{
    Builder& b = Of(data);
    if (b.Stopped())
        return;
    b.EndText();
    const size_t length = std::strlen(text);
    if (!b.Spend(tbOutsideXml::kItemCost + length))
        return;
    b.Append(new wxXmlNode(wxXML_COMMENT_NODE, wxT("comment"), Text(text, length), b.Line()));
}

void XMLCALL OnInstruction(void* data, const XML_Char* target, const XML_Char* text)
{
    Builder& b = Of(data);
    if (b.Stopped())
        return;
    b.EndText();
    const size_t targetLength = std::strlen(target), length = std::strlen(text);
    if (!b.Spend(tbOutsideXml::kItemCost + targetLength + length))
        return;
    b.Append(new wxXmlNode(wxXML_PI_NODE, Text(target, targetLength), Text(text, length), b.Line()));
}

void XMLCALL OnDoctype(void* data, const XML_Char* name, const XML_Char* systemId, const XML_Char* publicId, int)
{
    Of(data).m_Doctype = wxXmlDoctype(Text(name), Text(systemId), Text(publicId));
}

void XMLCALL OnDoctypeEnd(void*) {}

// Everything else arrives here; having this handler keeps the parser from
// expanding the document's own entities. The version and encoding are read
// off the declaration as the toolkit reads them.
void XMLCALL OnOther(void* data, const XML_Char* s, int length)
{
    if (length <= 6 || std::memcmp(s, "<?xml ", 6) != 0)
        return;
    Builder& b = Of(data);
    const wxString declaration = Text(s, length);
    int at = declaration.Find(wxT("encoding="));
    if (at != wxNOT_FOUND)
        b.m_Encoding = declaration.Mid(size_t(at) + 10).BeforeFirst(declaration[size_t(at) + 9]);
    at = declaration.Find(wxT("version="));
    if (at != wxNOT_FOUND)
        b.m_Version = declaration.Mid(size_t(at) + 9).BeforeFirst(declaration[size_t(at) + 8]);
}

int XMLCALL UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    wxCSConv conv(wxString::FromUTF8(name));
    if (!conv.IsOk())
        return XML_STATUS_ERROR;
    info->map[0] = 0;
    for (int byte = 1; byte < 256; ++byte)
    {
        // With its terminator, so that a converter that waits for a
        // combining mark gives the character out.
        const char in[2] = {char(byte), 0};
        wchar_t out[3] = {0, 0, 0};
        info->map[byte] = conv.ToWChar(out, 3, in, 2) == 2 ? int(out[0]) : -1;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}
}  // namespace

tbOutsideXml::Load tbOutsideXml::Parse(wxXmlDocument& document, const char* data, size_t size)
{
    if (size == 0)
        return Load::NotXml;
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser)
        return Load::NotXml;
    Builder b;
    b.m_Parser = parser.get();
    b.m_Node = b.m_Document.get();
    b.m_Left = BuildBound(size);
    XML_SetUserData(b.m_Parser, &b);
    XML_SetElementHandler(b.m_Parser, &OnStart, &OnEnd);
    XML_SetCharacterDataHandler(b.m_Parser, &OnText);
    XML_SetCdataSectionHandler(b.m_Parser, &OnCdataStart, &OnCdataEnd);
    XML_SetCommentHandler(b.m_Parser, &OnComment);
    XML_SetProcessingInstructionHandler(b.m_Parser, &OnInstruction);
    XML_SetDoctypeDeclHandler(b.m_Parser, &OnDoctype, &OnDoctypeEnd);
    XML_SetDefaultHandler(b.m_Parser, &OnOther);
    ReadEightBitEncodings(b.m_Parser);
    BoundEntityExpansion(b.m_Parser);
    // In pieces: the parser takes an int length.
    const size_t kPiece = size_t(1) << 24;
    size_t done = 0;
    bool ok = true;
    do
    {
        const size_t n = std::min(kPiece, size - done);
        done += n;
        ok = XML_Parse(b.m_Parser, data + done - n, int(n), done == size ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
    } while (ok && done < size);
    // The partial tree is at most kMaxDepth deep, so freeing it is safe.
    if (b.m_TooDeep)
        return Load::TooDeep;
    if (b.m_TooLarge || (!ok && XML_GetErrorCode(b.m_Parser) == XML_ERROR_AMPLIFICATION_LIMIT_BREACH))
        return Load::TooLarge;
    if (!ok)
    {
        wxLogError(_("XML parsing error: '%s' at line %d"), wxString::FromUTF8(XML_ErrorString(XML_GetErrorCode(b.m_Parser))),
                   int(XML_GetCurrentLineNumber(b.m_Parser)));
        return Load::NotXml;
    }
    b.EndText();
    wxXmlNode* root = b.m_Document->GetChildren();
    while (root && root->GetType() != wxXML_ELEMENT_NODE)
        root = root->GetNext();
    if (!root)
        return Load::NotXml;
    if (!b.m_Version.empty())
        document.SetVersion(b.m_Version);
    if (!b.m_Encoding.empty())
        document.SetFileEncoding(b.m_Encoding);
    document.SetDoctype(b.m_Doctype);
    document.SetDocumentNode(b.m_Document.release());
    return Load::Loaded;
}

void tbOutsideXml::ReadEightBitEncodings(XML_ParserStruct* parser)
{
    XML_SetUnknownEncodingHandler(parser, &UnknownEncoding, nullptr);
}

size_t tbOutsideXml::BuildBound(size_t inputSize)
{
    const size_t most = std::numeric_limits<size_t>::max();
    return inputSize > (most - kFreeBuild) / kBuildPerByte ? most : kFreeBuild + kBuildPerByte * inputSize;
}

void tbOutsideXml::BoundEntityExpansion(XML_ParserStruct* parser)
{
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, float(kBuildPerByte));
}

wxString tbOutsideXml::TooDeepText()
{
    return wxString::Format(_("nested deeper than %d levels"), kMaxDepth);
}

wxString tbOutsideXml::TooLargeText()
{
    return _("declared attribute defaults or entities would grow it to many times its size");
}
