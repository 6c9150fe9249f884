#pragma once
// Files and folders made below one folder from names that come from outside
// (the entries of an archive): every step goes from the folder's own handle,
// one name at a time, and never follows a symbolic link, so nothing can land
// outside it whatever stands on the disk meanwhile. New folders get 0755 and
// files 0644 (less the umask); a file is written to a temporary file beside
// it and renamed over it, so a failed write leaves the old file whole.
#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

class tbConfinedFolder
{
public:
    enum Result
    {
        Done,
        ThroughLink,  // a part of the path is a symbolic link
        NotAFile,     // something else than a regular file stands at the name
        Failed        // the system refused (the reason in GetError)
    };

    // Opens the folder, making it with every missing parent first (mode 0777
    // less the umask, as the user's own folders are made).
    explicit tbConfinedFolder(const wxString& folder);
    ~tbConfinedFolder();
    tbConfinedFolder(const tbConfinedFolder&) = delete;
    tbConfinedFolder& operator=(const tbConfinedFolder&) = delete;

    bool IsOpen() const { return m_Root >= 0; }
    // The system's text of the last failure.
    const wxString& GetError() const { return m_Error; }

    // Makes the first count parts of the path as folders, each as needed.
    Result MakeFolders(const wxArrayString& parts, size_t count);
    // Opens the regular file at the path for reading (the caller closes the
    // descriptor); -1 with why in result (Done: nothing stands there).
    int OpenFile(const wxArrayString& parts, Result& result);
    // Makes the file at the path anew: fill writes the content to the
    // descriptor it is given and returns false to give up (nothing is then
    // replaced). The folders must exist.
    Result WriteFile(const wxArrayString& parts, const std::function<bool(int fd)>& fill);

private:
    // A descriptor of the folder that holds the path's last part (the root
    // itself or one the caller closes); -1 with why in result.
    int OpenParent(const wxArrayString& parts, size_t count, bool make, Result& result);
    Result Fail(int code);

    int m_Root = -1;
    wxString m_Error;
};
