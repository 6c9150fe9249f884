#pragma once
// The steps of the library download, apart from the library object so that
// they can be exercised on their own.

#include <wx/string.h>

class tbLibraryDownload
{
public:
    enum Result
    {
        Ok,
        BadUrl,
        NoFile,        // the archive file could not be created
        NoConnection,  // no answer, or a refusal
        Refused,       // a redirect, or a transfer coding that cannot be read
        TooLarge,      // more than ms_SizeCap bytes
        Broken         // the transfer stalled or broke off
    };

    // Copies the URL's content into the file (a regular file or none). For
    // Refused, answer gets what the server answered.
    static Result Fetch(const wxString& url, const wxString& archivePath, wxString* answer = nullptr);
    // Unpacks every file entry under the last component of its name into the
    // folder (with its separator); the folder's files are replaced only when
    // every entry was written. False on any failure.
    static bool Unpack(const wxString& archivePath, const wxString& folder);
    // The last component of an entry name; empty for "." and "..".
    static wxString EntryFileName(const wxString& entryName);

    static int ms_TimeoutSeconds;
    static unsigned long long ms_SizeCap;
};
