#pragma once
// Replacing a file as one step: the new content goes to a temporary file
// beside the target, is flushed to disk and renamed over the target, so the
// target is either the old file or the new one, never a half-written mix.
#include <wx/string.h>

#include <string>

class tbAtomicFile
{
public:
    // Writes the bytes to the path. False with the reason in error (the
    // system's text) when any step fails; the old file is then untouched and
    // no temporary file is left behind.
    static bool Write(const wxString& path, const std::string& bytes, wxString& error);
};
