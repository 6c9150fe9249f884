#pragma once
// Texts written straight into an XML document (where building and saving a
// toolkit tree would cost more than the text itself).
#include <wx/string.h>

#include <string>

// Whether XML 1.0 can carry the character: not even a character reference
// can carry the others (most control characters, U+FFFE, U+FFFF, lone
// surrogates), and a document holding one cannot be read.
bool pqIsXmlChar(wxUniChar c);

// Appends the text to UTF-8 bytes, escaped as the toolkit's XML writer
// escapes an attribute value in double quotes (attribute) or an element's
// text, so both give the same document; characters XML cannot carry are
// left out.
void pqAppendXmlText(std::string& out, const wxString& text, bool attribute);
