#pragma once
// XML read from outside (shows, layouts, templates, partial files, profiles,
// adjustment and PID definition files) is loaded here into the toolkit's
// document. The toolkit frees a document recursively, one stack frame per
// level, also the half-built tree of a failed load, so a file nested a
// million deep would overflow the stack whatever its content. The reader
// that builds the tree therefore counts the depth itself and stops at
// kMaxDepth: there is no separate scan whose decoding could disagree with
// the load, and every file is parsed once.
//
// The tree is the one the toolkit's own load builds from the same bytes (the
// same node types, names, contents, attributes in order, line numbers,
// version, encoding and doctype; whitespace-only text dropped; the
// document's own entities not expanded), with one difference: a byte that
// an 8-bit encoding does not define is an error, where the toolkit's load
// took a stale character for it.
#include <wx/string.h>

#include <cstddef>
#include <string>

class wxXmlDocument;
struct XML_ParserStruct;

namespace tbOutsideXml
{
// Far deeper than anything the program writes; shallow enough that any
// recursion over a loaded tree stays small.
constexpr int kMaxDepth = 256;

enum class Load
{
    Loaded,
    NotXml,   // not well-formed (logged as the toolkit logs it), or no root
    TooDeep   // elements nested deeper than kMaxDepth
};

// Loads the bytes into the document; nothing deeper than kMaxDepth is ever
// built. An empty input is NotXml. On a refusal the document is unchanged.
Load Parse(wxXmlDocument& document, const char* data, size_t size);
inline Load Parse(wxXmlDocument& document, const std::string& bytes)
{
    return Parse(document, bytes.data(), bytes.size());
}

// Has the parser read 8-bit encodings it does not know itself through the
// toolkit's converters, a byte the encoding does not define being malformed;
// an encoding the converters do not know, or a multi-byte one, is refused.
void ReadEightBitEncodings(XML_ParserStruct* parser);

// The reader's words for a refusal of TooDeep.
wxString TooDeepText();
}  // namespace tbOutsideXml
