#pragma once
// Replacing a file as one step: the new content goes to a temporary file
// beside the target, is flushed to disk and renamed over the target, so the
// target is either the old file or the new one, never a half-written mix.
#include <wx/string.h>

#include <functional>
#include <string>
#include <sys/types.h>

class tbAtomicFile
{
public:
    // Writes the bytes to the path. False with the reason in error (the
    // system's text) when any step fails; the old file is then untouched and
    // no temporary file is left behind.
    static bool Write(const wxString& path, const std::string& bytes, wxString& error);

    // Makes a new file, exclusively, in the open folder dir (or AT_FDCWD)
    // under a short hidden name of its own (".tembra-<pid>-<n>.tmp"), with
    // mode less the umask. The name's length does not depend on the target's,
    // so a target of the longest name still gets a temporary file beside it
    // (in the same folder, so the rename stays atomic). The descriptor and the
    // name, or -1 with errno set.
    static int CreateTemporary(int dir, mode_t mode, std::string& name);

    // Called with the descriptor of each temporary file as soon as it exists
    // (tests look at its mode there); empty otherwise.
    static std::function<void(int fd)> ms_CreatedHook;
};
