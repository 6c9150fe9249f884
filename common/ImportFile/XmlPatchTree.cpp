#include "common/ImportFile/XmlPatchTree.h"

#include "common/Socket/FileSharing.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace
{
bool IsWhiteOnly(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}
}  // namespace

// One parse straight into the items. The parser hands over valid UTF-8.
class tbXmlPatchTree::Reader
{
public:
    explicit Reader(tbXmlPatchTree& tree) : m_Tree(tree) {}

    Load Read(const char* data, size_t size)
    {
        XML_Parser parser = XML_ParserCreate(nullptr);
        if (!parser)
            return Load::NotXml;
        m_Parser = parser;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &Reader::OnStart, &Reader::OnEnd);
        XML_SetCharacterDataHandler(parser, &Reader::OnText);
        XML_SetCdataSectionHandler(parser, &Reader::OnCdataStart, &Reader::OnCdataEnd);
        XML_SetCommentHandler(parser, &Reader::OnComment);
        XML_SetProcessingInstructionHandler(parser, &Reader::OnInstruction);
        // Entities a document declares itself are not expanded: a few bytes
        // of declarations could otherwise grow into gigabytes of text.
        XML_SetDefaultHandler(parser, &Reader::OnOther);
        tbOutsideXml::ReadEightBitEncodings(parser);
        tbOutsideXml::BoundEntityExpansion(parser);
        m_Left = tbOutsideXml::BuildBound(size);
        // In pieces: the parser takes an int length.
        const size_t kPiece = size_t(1) << 24;
        bool ok = true;
        size_t done = 0;
        do
        {
            const size_t n = std::min(kPiece, size - done);
            const bool last = done + n == size;
            ok = XML_Parse(parser, data + done, int(n), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
            done += n;
        } while (ok && done < size);
        const bool expanded = !ok && XML_GetErrorCode(parser) == XML_ERROR_AMPLIFICATION_LIMIT_BREACH;
        XML_ParserFree(parser);
        if (m_TooDeep)
            return Load::TooDeep;
        if (m_TooLarge || expanded)
            return Load::TooLarge;
        return ok && !m_Tree.m_Items.empty() ? Load::Loaded : Load::NotXml;
    }

private:
    struct Open
    {
        int m_Item;          // -1: below an element that shows its text only
        bool m_HasContent;
    };

    static Reader& Of(void* data) { return *static_cast<Reader*>(data); }

    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        Reader& r = Of(data);
        r.FlushText();
        if (r.Stopped())
            return;
        if (int(r.m_Open.size()) >= kMaxDepth)
        {
            r.m_TooDeep = true;
            XML_StopParser(r.m_Parser, XML_FALSE);
            return;
        }
        const bool shown = r.m_Open.empty() || (r.m_Open.back().m_Item >= 0 && !r.m_Open.back().m_HasContent);
        if (shown)
        {
            // Declared defaults are among the attributes: the element and its
            // items are paid for before any of them is built.
            size_t cost = tbOutsideXml::kItemCost + std::strlen(name);
            for (const XML_Char** a = attributes; a[0]; a += 2)
                cost += tbOutsideXml::kItemCost + std::strlen(a[0]) + 2 + std::strlen(a[1]);
            if (!r.Spend(cost))
                return;
        }
        int item = -1;
        if (r.m_Open.empty())
            item = r.m_Tree.Append(-1, ROOT, wxString::FromUTF8Unchecked(name));
        else if (shown)
            item = r.m_Tree.Append(r.m_Open.back().m_Item, ELEMENT, wxString::FromUTF8Unchecked(name));
        if (item >= 0)
            for (const XML_Char** a = attributes; a[0]; a += 2)
            {
                r.m_Buffer.assign(a[0]);
                r.m_Buffer += ": ";
                r.m_Buffer += a[1];
                r.m_Tree.Append(item, ATTRIBUTE, wxString::FromUTF8Unchecked(r.m_Buffer.data(), r.m_Buffer.size()));
            }
        r.m_Open.push_back({item, false});
    }

    static void XMLCALL OnEnd(void* data, const XML_Char*)
    {
        Reader& r = Of(data);
        if (r.Stopped())
            return;
        r.FlushText();
        if (!r.m_Open.empty())
            r.m_Open.pop_back();
    }

    static void XMLCALL OnText(void* data, const XML_Char* text, int length)
    {
        Reader& r = Of(data);
        if (!r.Stopped() && r.TakesContent())
            r.m_Text.append(text, size_t(length));
    }

    static void XMLCALL OnCdataStart(void* data)
    {
        Reader& r = Of(data);
        r.FlushText();
        r.m_InCdata = true;
    }

    static void XMLCALL OnCdataEnd(void* data)
    {
        Reader& r = Of(data);
        r.FlushText();
        r.m_InCdata = false;
    }

    static void XMLCALL OnComment(void* data, const XML_Char*) { Of(data).FlushText(); }
    static void XMLCALL OnInstruction(void* data, const XML_Char*, const XML_Char*) { Of(data).FlushText(); }
    static void XMLCALL OnOther(void*, const XML_Char*, int) {}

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

    // The innermost element is shown below the root and has no text yet.
    bool TakesContent() const
    {
        return m_Open.size() > 1 && m_Open.back().m_Item >= 0 && !m_Open.back().m_HasContent;
    }

    // Text between two pieces of markup: the first that is not all white
    // space (or a CDATA section) is the element's content, and the element
    // then shows only it: what was added below it goes.
    void FlushText()
    {
        if (m_Text.empty() || Stopped())
            return;
        if ((m_InCdata || !IsWhiteOnly(m_Text)) && TakesContent() && Spend(tbOutsideXml::kItemCost + m_Text.size()))
        {
            Open& open = m_Open.back();
            Item& element = m_Tree.m_Items[size_t(open.m_Item)];
            element.m_FirstChild = element.m_LastChild = -1;
            m_Tree.m_Items.resize(size_t(open.m_Item) + 1);
            m_Tree.Append(open.m_Item, CONTENT, wxString::FromUTF8Unchecked(m_Text.data(), m_Text.size()));
            open.m_HasContent = true;
        }
        m_Text.clear();
    }

    tbXmlPatchTree& m_Tree;
    XML_Parser m_Parser = nullptr;
    std::vector<Open> m_Open;
    std::string m_Text;
    std::string m_Buffer;
    size_t m_Left = 0;  // of what the input may build
    bool m_InCdata = false;
    bool m_TooDeep = false;
    bool m_TooLarge = false;
};

int tbXmlPatchTree::Append(int parent, Kind kind, wxString text)
{
    const int index = int(m_Items.size());
    Item item;
    item.m_Text = std::move(text);
    item.m_Parent = parent;
    item.m_Kind = kind;
    m_Items.push_back(std::move(item));
    if (parent >= 0)
    {
        Item& p = m_Items[size_t(parent)];
        if (p.m_LastChild >= 0)
            m_Items[size_t(p.m_LastChild)].m_Next = index;
        else
            p.m_FirstChild = index;
        p.m_LastChild = index;
    }
    return index;
}

tbXmlPatchTree::Load tbXmlPatchTree::LoadFile(const wxString& path)
{
    Clear();
    if (path.empty())
        return Load::NoFile;
    // Only a regular file of bounded size: a FIFO would block, a folder has no bytes.
    std::vector<uint8_t> data;
    bool complete = false;
    if (!tbFileShare::ReadWholeFile(std::string(path.utf8_str()), data, complete) || !complete)
        return Load::Unreadable;
    return LoadBytes(reinterpret_cast<const char*>(data.data()), data.size());
}

tbXmlPatchTree::Load tbXmlPatchTree::LoadBytes(const char* data, size_t size)
{
    Clear();
    if (size == 0)
        return Load::NotXml;
    const Load result = Reader(*this).Read(data, size);
    if (result != Load::Loaded)
        Clear();
    return result;
}

wxString tbXmlPatchTree::AttributeName(const wxString& text)
{
    const int at = text.Find(wxT(": "));
    return at == wxNOT_FOUND ? text : text.Left(size_t(at));
}

wxString tbXmlPatchTree::AttributeValue(const wxString& text)
{
    const int at = text.Find(wxT(": "));
    return at == wxNOT_FOUND ? wxString() : text.Mid(size_t(at) + 2);
}

wxString tbXmlPatchTree::GetItemPath(int item) const
{
    if (item < 0 || size_t(item) >= m_Items.size())
        return wxString();
    const Item& it = m_Items[size_t(item)];
    wxString path;
    if (it.m_Kind == ATTRIBUTE)
        path = wxT("~") + AttributeName(it.m_Text);
    // The ancestors' texts, gathered upwards and joined once.
    std::vector<const wxString*> names;
    for (int p = it.m_Parent; p >= 0; p = m_Items[size_t(p)].m_Parent)
        names.push_back(&m_Items[size_t(p)].m_Text);
    wxString front;
    for (auto n = names.rbegin(); n != names.rend(); ++n)
        front += wxT("~") + **n;
    return front + path;
}

int tbXmlPatchTree::FindChildItem(const wxString& step, int parent) const
{
    if (parent < 0 || size_t(parent) >= m_Items.size())
        return -1;
    // An attribute's text is its name, ": " and its value, and a name holds
    // no blank: the step is its name when the text starts with the step and
    // ": " (compared in place, as this runs per fixture and role).
    const size_t n = step.length();
    const bool blank = step.find(wxT(' ')) != wxString::npos;
    for (int c = m_Items[size_t(parent)].m_FirstChild; c >= 0; c = m_Items[size_t(c)].m_Next)
    {
        const Item& child = m_Items[size_t(c)];
        const wxString& text = child.m_Text;
        if (child.m_Kind == ATTRIBUTE ? !blank && text.length() >= n + 2 && text[n] == wxT(':') && text[n + 1] == wxT(' ') &&
                                            text.compare(0, n, step) == 0
                                      : child.m_Kind != CONTENT && text == step)
            return c;
    }
    return -1;
}

wxArrayString tbXmlPatchTree::SplitLocation(const wxString& location)
{
    wxArrayString steps;
    if (location.empty())
        return steps;
    steps = wxSplit(location, wxT('~'), wxT('\0'));
    // A location from the root starts with "~": no empty step before it.
    if (location[0] == wxT('~'))
        steps.RemoveAt(0);
    return steps;
}

wxArrayString tbXmlPatchTree::SplitLocationSkippingEmpty(const wxString& location)
{
    wxArrayString steps;
    for (const wxString& step : wxSplit(location, wxT('~'), wxT('\0')))
        if (!step.empty())
            steps.Add(step);
    return steps;
}

wxString tbXmlPatchTree::GetValueAt(const wxString& location, int item) const
{
    int current = item;
    for (const wxString& step : SplitLocation(location))
    {
        current = FindChildItem(step, current);
        if (current < 0)
            return wxString();
    }
    if (current < 0 || size_t(current) >= m_Items.size())
        return wxString();
    const Item& found = m_Items[size_t(current)];
    if (found.m_FirstChild >= 0)
        return m_Items[size_t(found.m_FirstChild)].m_Text;
    wxString value = AttributeValue(found.m_Text);
    value.Trim(true).Trim(false);
    return value;
}
