#pragma once
// XML read from outside (shows, layouts, templates, partial files, profiles,
// adjustment and PID definition files) goes through here before the toolkit
// builds its document. The toolkit frees a document recursively, one stack
// frame per level, also the half-built tree of a failed load, so a file
// nested a million deep would overflow the stack whatever its content. A
// document nested deeper than kMaxDepth is therefore refused by a streaming
// scan as the parser reaches that depth, and the toolkit never sees it.
#include <wx/string.h>

#include <cstddef>
#include <string>

class wxXmlDocument;

namespace tbOutsideXml
{
// Far deeper than anything the program writes; shallow enough that any
// recursion over a loaded tree stays small.
constexpr int kMaxDepth = 256;

enum class Load
{
    Loaded,
    NotXml,   // not well-formed (the toolkit's parser logs why), or no root
    TooDeep   // elements nested deeper than kMaxDepth
};

// True when elements nest deeper than kMaxDepth before the first error,
// counted as the toolkit's parser meets them: comments, CDATA, processing
// instructions and text add no level, entity references are not expanded.
bool TooDeep(const char* data, size_t size);

// The toolkit's load of the bytes into the document, unless they nest too
// deeply; an empty input is NotXml.
Load Parse(wxXmlDocument& document, const char* data, size_t size);
inline Load Parse(wxXmlDocument& document, const std::string& bytes)
{
    return Parse(document, bytes.data(), bytes.size());
}

// The reader's words for a refusal of TooDeep.
wxString TooDeepText();
}  // namespace tbOutsideXml
