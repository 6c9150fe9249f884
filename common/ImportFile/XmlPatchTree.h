#pragma once
// An XML patch file as the XML import shows and reads it: the root element,
// then per element its name, and below it either its text content or its
// attributes ("name: value") and child elements, in document order. The
// dialog shows these items in its tree control; the import run reads the
// fixtures' values from them. No window is needed, so the reading can be
// tested and fuzzed on its own, and a file of many thousand fixtures costs a
// flat array, not a tree control item per attribute.
//
// The file comes from outside: only a regular file is read, it is read in
// one pass straight into the items (no document in between), and a document
// nested deeper than kMaxDepth, or one that would build more than its size
// allows (tbOutsideXml::BuildBound: declared attribute defaults, entities in
// attribute values), is refused as soon as the parser reaches that point.
// Nothing here recurses per level, so no file can exhaust the stack.
#include "common/OutsideXml.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class tbXmlPatchTree
{
public:
    enum Kind : std::uint8_t
    {
        ROOT,
        ELEMENT,    // an element's name (blue in the dialog)
        ATTRIBUTE,  // "name: value" (red)
        CONTENT     // an element's text content (red)
    };
    struct Item
    {
        wxString m_Text;
        int m_Parent = -1;
        int m_FirstChild = -1;
        int m_LastChild = -1;
        int m_Next = -1;
        Kind m_Kind = ELEMENT;
    };
    enum class Load
    {
        NoFile,      // an empty path
        Loaded,
        Unreadable,  // missing, no regular file, too large
        NotXml,      // not well-formed
        TooDeep,     // nested deeper than kMaxDepth
        TooLarge     // would build more than tbOutsideXml::BuildBound of its size
    };
    static const int kMaxDepth = tbOutsideXml::kMaxDepth;

    void Clear() { m_Items.clear(); }
    // Replaces the items by those of the file; empty unless Loaded.
    Load LoadFile(const wxString& path);
    Load LoadBytes(const char* data, size_t size);

    size_t GetCount() const { return m_Items.size(); }
    bool IsEmpty() const { return m_Items.empty(); }
    // The root item is item 0 when there is one.
    int GetRoot() const { return m_Items.empty() ? -1 : 0; }
    const Item& Get(int item) const { return m_Items[size_t(item)]; }
    bool HasChildren(int item) const { return m_Items[size_t(item)].m_FirstChild >= 0; }

    // The location of an item: "~" + the text of each item from the root
    // down to the item's parent, then, for an attribute item, "~" + its
    // name. A content item or a childless element gives its parent's.
    wxString GetItemPath(int item) const;
    // The first child whose name is the step: an element's or root's
    // text, an attribute's name; content items have none. -1 when none.
    int FindChildItem(const wxString& step, int parent) const;
    // The value a location names below item (the location relative to it):
    // an attribute's value, trimmed, or an element's first child's text;
    // empty when it does not resolve.
    wxString GetValueAt(const wxString& location, int item) const;

    // An attribute item's name and value: the text before and after its
    // first ": " (the name may hold a ":" of its own, as "ns:dmx" does).
    static wxString AttributeName(const wxString& text);
    static wxString AttributeValue(const wxString& text);
    // The steps of a location: the texts between its "~", an empty one
    // where two stand together; none for an empty location.
    static wxArrayString SplitLocation(const wxString& location);
    // The non-empty steps only.
    static wxArrayString SplitLocationSkippingEmpty(const wxString& location);

private:
    class Reader;
    int Append(int parent, Kind kind, wxString text);

    std::vector<Item> m_Items;
};
