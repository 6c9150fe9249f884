#pragma once
// Download of one file over HTTP and flat unpacking of a zip archive: free
// functions without state, safe on any thread (they show nothing; the caller
// reports on the GUI thread).

#include <wx/arrstr.h>
#include <wx/string.h>

#include <atomic>
#include <string>

enum class tbDownloadResult
{
    Ok,
    BadUrl,        // not a URL, or no file name at its end
    NoFile,        // the local file could not be created
    NoConnection,  // no answer, or a refusal
    Refused,       // a redirect, or a transfer coding that cannot be read (see answer)
    TooLarge,      // more than the size cap
    Broken,        // the transfer stalled or broke off
    Cancelled
};

struct tbDownloadOptions
{
    // Bounds the whole transfer, name lookup and connecting included, however
    // the server paces its bytes: the caller is held no longer than this.
    int timeoutSeconds = 30;
    unsigned long long sizeCap = 256ull * 1024 * 1024;
    // Looked at between blocks; set from another thread to stop.
    const std::atomic<bool>* cancel = nullptr;
};

// The parts of an http:// URL that a request needs: http://host[:port][path]
// [?query][#fragment], the host a name, an IPv4 address or an IPv6 address in
// brackets.
struct tbHttpUrl
{
    std::string host;        // what is looked up: an IPv6 address without its brackets
    std::string port;        // "80" unless the URL gives one
    std::string hostHeader;  // the host as written, with ":port" when the URL gives one
    std::string path;        // "/" when the URL has none
    std::string target;      // the path and "?query" when there is one
};

// False for anything else: another scheme, no host, a bad IPv6 address or
// port, spaces or control characters.
bool ParseHttpUrl(const wxString& url, tbHttpUrl& parts);

// Copies the content of the http:// URL into the file at path, which must be
// a regular file or nothing (never a link, FIFO or device). For Refused,
// answer (when given) gets what the server answered, ready to be shown.
tbDownloadResult DownloadToFile(const wxString& url, const wxString& path, const tbDownloadOptions& options = {},
                                wxString* answer = nullptr);

// Downloads the URL into the folder part of destination (up to its last
// separator) under the URL's last name component, "%20" read as a blank.
// Returns the local path, or an empty text on failure (why in *result, and
// for Refused what the server answered in *answer). A partial file is removed.
wxString DownloadFile(const wxString& destination, const wxString& url, const tbDownloadOptions& options = {},
                      tbDownloadResult* result = nullptr, wxString* answer = nullptr);

// The local name DownloadFile gives a URL: its last component with "%20" as
// blanks; empty for a URL that names no file ("", ".", "..").
wxString DownloadFileName(const wxString& url);

// Every unpacker reads entry names through these two, so one rule decides
// where an entry may land; "/" and "\" both separate the parts of a name.

// The last component of a zip entry name; empty for "." and "..", so no entry
// can name a place outside the folder.
wxString ZipEntryFileName(const wxString& entryName);

// The folders and the file name of an entry below the folder it is unpacked
// into, in order; empty and "." parts are dropped. Empty when the name is
// absolute ("/x", "\\x", "C:\\x"), holds "..", or names nothing.
wxArrayString ZipEntryRelativePath(const wxString& entryName);

// Unpacks every file entry of the archive flat into the folder part of
// destination, each under the last component of its name (folders only make
// sure the destination exists). A non-empty warning is asked first (OK and
// Cancel; GUI thread only). The unpacked data are capped at sizeCap bytes.
// False on any failure; files already written stay for the caller.
bool UnzipFile(const wxString& destination, const wxString& zipPath, const wxString& warning,
               unsigned long long sizeCap = 256ull * 1024 * 1024, const std::atomic<bool>* cancel = nullptr);
