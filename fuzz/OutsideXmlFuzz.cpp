// Loads arbitrary bytes through the reader of XML from outside, which every
// show, layout, template, profile and definition file passes. No tree it
// loads is deeper than the bound or larger than its size allows. Where the toolkit's own load decodes alike
// (no encoding named, so no byte table of the toolkit's is involved) and
// reads the input in one piece, both build the same tree, or both refuse. A
// toolkit assertion counts as a failure.
#include "common/OutsideXml.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

int Depth(const wxXmlNode* node)
{
    int deepest = 0;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            deepest = std::max(deepest, 1 + Depth(child));
    return deepest;
}

size_t Utf8(const wxString& text)
{
    return text.empty() ? 0 : text.utf8_str().length();
}

// What the tree holds, counted as the reader counts what it builds.
size_t Built(const wxXmlNode* node)
{
    size_t built = 0;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        built += tbOutsideXml::kItemCost + Utf8(child->GetContent()) + Built(child);
        if (child->GetType() == wxXML_ELEMENT_NODE || child->GetType() == wxXML_PI_NODE)
            built += Utf8(child->GetName());
        for (const wxXmlAttribute* a = child->GetAttributes(); a; a = a->GetNext())
            built += tbOutsideXml::kItemCost + Utf8(a->GetName()) + Utf8(a->GetValue());
    }
    return built;
}

bool Contains(const char* bytes, size_t size, const char* word, size_t length)
{
    return std::search(bytes, bytes + size, word, word + length) != bytes + size;
}

bool Same(const wxXmlNode* a, const wxXmlNode* b)
{
    for (; a && b; a = a->GetNext(), b = b->GetNext())
    {
        if (a->GetType() != b->GetType() || a->GetName() != b->GetName() || a->GetContent() != b->GetContent() ||
            a->GetLineNumber() != b->GetLineNumber())
            return false;
        const wxXmlAttribute* x = a->GetAttributes();
        const wxXmlAttribute* y = b->GetAttributes();
        for (; x && y; x = x->GetNext(), y = y->GetNext())
            if (x->GetName() != y->GetName() || x->GetValue() != y->GetValue())
                return false;
        if (x || y || !Same(a->GetChildren(), b->GetChildren()))
            return false;
    }
    return !a && !b;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const char* bytes = reinterpret_cast<const char*>(data);
    wxXmlDocument ours;
    const tbOutsideXml::Load load = tbOutsideXml::Parse(ours, bytes, size);
    if (load == tbOutsideXml::Load::Loaded && (Depth(ours.GetDocumentNode()) > tbOutsideXml::kMaxDepth ||
                                               Built(ours.GetDocumentNode()) > tbOutsideXml::BuildBound(size)))
        __builtin_trap();
    if (load != tbOutsideXml::Load::Loaded && ours.GetDocumentNode())
        __builtin_trap();
    // The toolkit reads 1 KiB at a time and its tree can depend on where the
    // pieces end; it maps an encoding's undefined bytes to stale characters;
    // it builds whatever the declarations ask for.
    if (load == tbOutsideXml::Load::TooDeep || load == tbOutsideXml::Load::TooLarge || size == 0 || size > 1023 || Contains(bytes, size, "encoding", 8) ||
        Contains(bytes, size, "e\0n\0c\0o\0d\0i\0n\0g", 15))
        return 0;
    wxXmlDocument theirs;
    wxMemoryInputStream in(bytes, size);
    const bool loaded = theirs.Load(in) && theirs.GetRoot();
    if (loaded != (load == tbOutsideXml::Load::Loaded))
        __builtin_trap();
    if (loaded && (!Same(ours.GetDocumentNode(), theirs.GetDocumentNode()) || ours.GetVersion() != theirs.GetVersion() ||
                   ours.GetFileEncoding() != theirs.GetFileEncoding()))
        __builtin_trap();
    return 0;
}
