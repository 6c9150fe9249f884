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
// document's own entities not expanded), with two differences: a byte that
// an 8-bit encoding does not define is an error, where the toolkit's load
// took a stale character for it; and a file that would build more than
// BuildBound of its size is refused (see there).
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
    TooDeep,  // elements nested deeper than kMaxDepth
    TooLarge  // would build more than BuildBound of its size
};

// What a reader builds from a file (names, attribute names and values, those
// the document declares as defaults included, text, comments) is bounded in
// proportion to the file: kFreeBuild bytes plus kBuildPerByte per byte of
// input, each node and attribute counting kItemCost besides its text. A
// parser attaches a declared default to every element it names, and expands
// entities inside attribute values, so a few kilobytes could otherwise ask
// for gigabytes. Without such declarations a file counts less than 8 per
// byte (an element and a text node per 5 bytes of an 8-bit encoding, each
// character 3 bytes in UTF-8), the program's own files less than 2.
constexpr size_t kFreeBuild = size_t(8) << 20;
constexpr size_t kBuildPerByte = 8;
constexpr size_t kItemCost = 16;
size_t BuildBound(size_t inputSize);

// Loads the bytes into the document; nothing deeper than kMaxDepth and no
// more than BuildBound is ever built. An empty input is NotXml. On a refusal
// the document is unchanged.
Load Parse(wxXmlDocument& document, const char* data, size_t size);
inline Load Parse(wxXmlDocument& document, const std::string& bytes)
{
    return Parse(document, bytes.data(), bytes.size());
}

// Has the parser read 8-bit encodings it does not know itself through the
// toolkit's converters, a byte the encoding does not define being malformed;
// an encoding the converters do not know, or a multi-byte one, is refused.
void ReadEightBitEncodings(XML_ParserStruct* parser);

// Holds the parser's own expansion of entities (in attribute values and
// declared defaults) to the same proportion of the input as BuildBound; a
// parse it stops is TooLarge too.
void BoundEntityExpansion(XML_ParserStruct* parser);

// The reader's words for a refusal of TooDeep.
wxString TooDeepText();
// The reader's words for a refusal of TooLarge.
wxString TooLargeText();
}  // namespace tbOutsideXml
