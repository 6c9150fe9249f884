#pragma once
#include <wx/string.h>

// The developers' trace: writes the text unchanged to standard output as UTF-8
// (no time stamp, no line end added, no flush). Returns the number of
// characters written, negative on an error.
int DebugPrint(const wxString& text);
