#include "common/ImportFile/XmlPatchTree.h"

#include "common/Socket/FileSharing.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace
{
// How deep the elements of a document go, read without building it.
struct DepthScan
{
    XML_Parser m_Parser = nullptr;
    int m_Depth = 0;
    bool m_TooDeep = false;
};

void XMLCALL DepthStart(void* data, const XML_Char*, const XML_Char**)
{
    auto* scan = static_cast<DepthScan*>(data);
    if (++scan->m_Depth > tbXmlPatchTree::kMaxDepth)
    {
        scan->m_TooDeep = true;
        XML_StopParser(scan->m_Parser, XML_FALSE);
    }
}

void XMLCALL DepthEnd(void* data, const XML_Char*)
{
    --static_cast<DepthScan*>(data)->m_Depth;
}

// Loaded (within the bound), TooDeep or NotXml.
tbXmlPatchTree::Load CheckDepth(const char* data, size_t size)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return tbXmlPatchTree::Load::NotXml;
    DepthScan scan;
    scan.m_Parser = parser;
    XML_SetUserData(parser, &scan);
    XML_SetElementHandler(parser, DepthStart, DepthEnd);
    // Parsed in pieces: XML_Parse takes an int length.
    bool ok = true;
    const size_t kPiece = size_t(1) << 24;
    size_t done = 0;
    do
    {
        const size_t n = std::min(kPiece, size - done);
        const bool last = done + n == size;
        ok = XML_Parse(parser, data + done, int(n), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
        done += n;
    } while (ok && done < size);
    XML_ParserFree(parser);
    if (scan.m_TooDeep)
        return tbXmlPatchTree::Load::TooDeep;
    return ok ? tbXmlPatchTree::Load::Loaded : tbXmlPatchTree::Load::NotXml;
}

// The text of the first text or CDATA child, as the toolkit's content.
wxString ContentOf(const wxXmlNode* node)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    return wxString();
}
}  // namespace

int tbXmlPatchTree::Append(int parent, Kind kind, const wxString& text)
{
    const int index = int(m_Items.size());
    Item item;
    item.m_Text = text;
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
    if (size == 0 || size > size_t(INT_MAX))
        return size == 0 ? Load::NotXml : Load::Unreadable;
    // The toolkit's document frees its nodes recursively: its depth is
    // checked before it exists.
    const Load depth = CheckDepth(data, size);
    if (depth != Load::Loaded)
        return depth;
    wxXmlDocument document;
    {
        wxLogNull quiet;  // the caller tells what went wrong
        wxMemoryInputStream in(data, size);
        if (!document.Load(in, wxT("UTF-8")) || !document.GetRoot())
            return Load::NotXml;
    }
    const wxXmlNode* root = document.GetRoot();
    const int rootItem = Append(-1, ROOT, root->GetName());
    for (const wxXmlAttribute* a = root->GetAttributes(); a; a = a->GetNext())
        Append(rootItem, ATTRIBUTE, a->GetName() + wxT(": ") + a->GetValue());

    // Depth first in document order, with a stack of its own: each entry an
    // element to add and the item to add it below.
    std::vector<std::pair<const wxXmlNode*, int>> stack;
    auto pushChildren = [&stack](const wxXmlNode* parent, int item) {
        const size_t mark = stack.size();
        for (const wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                stack.emplace_back(child, item);
        std::reverse(stack.begin() + std::ptrdiff_t(mark), stack.end());
    };
    pushChildren(root, rootItem);
    while (!stack.empty())
    {
        const auto [node, parent] = stack.back();
        stack.pop_back();
        const int item = Append(parent, ELEMENT, node->GetName());
        const wxString content = ContentOf(node);
        if (!content.empty())
        {
            // An element with text shows only its text.
            Append(item, CONTENT, content);
            continue;
        }
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            Append(item, ATTRIBUTE, a->GetName() + wxT(": ") + a->GetValue());
        pushChildren(node, item);
    }
    return Load::Loaded;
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
    for (int c = m_Items[size_t(parent)].m_FirstChild; c >= 0; c = m_Items[size_t(c)].m_Next)
    {
        const Item& child = m_Items[size_t(c)];
        if (child.m_Kind == ATTRIBUTE ? AttributeName(child.m_Text) == step : child.m_Kind != CONTENT && child.m_Text == step)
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
