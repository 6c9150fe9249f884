// The file downloader: one HTTP transfer with a time-out, a size cap and a
// cancel flag, and a flat zip unpack whose entries cannot name a place outside
// the target folder.

#include "Library/Update/FileDownloader.h"

#include "Library/Dialogs/ModalSeam.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/protocol/http.h>
#include <wx/thread.h>
#include <wx/url.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <chrono>
#include <memory>

namespace
{
// The destination's folder with its separator: everything up to the last one.
wxString FolderPart(const wxString& destination)
{
    const size_t cut = destination.find_last_of(wxT("/"));
    return cut == wxString::npos ? wxString() : destination.substr(0, cut + 1);
}

bool Cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load();
}
}  // namespace

namespace
{
// The parts of an entry name between its separators, empty ones included.
wxArrayString ZipEntryParts(const wxString& entryName)
{
    wxArrayString parts;
    wxString part;
    for (wxUniChar c : entryName)
    {
        if (c == wxT('/') || c == wxT('\\'))
        {
            parts.Add(part);
            part.clear();
        }
        else
            part += c;
    }
    parts.Add(part);
    return parts;
}

// "." and ".." name the folder or its parent, never a file in it.
bool IsFolderReference(const wxString& part)
{
    return part == wxT(".") || part == wxT("..");
}
}  // namespace

wxString ZipEntryFileName(const wxString& entryName)
{
    const wxString name = ZipEntryParts(entryName).Last();
    return IsFolderReference(name) ? wxString() : name;
}

wxArrayString ZipEntryRelativePath(const wxString& entryName)
{
    const wxArrayString parts = ZipEntryParts(entryName);
    // A leading separator, or a drive before the first one.
    const wxString& first = parts[0];
    if (first.empty() ? parts.size() > 1 : (first.size() == 2 && first[1] == wxT(':')))
        return wxArrayString();
    wxArrayString path;
    for (const wxString& part : parts)
    {
        if (part == wxT(".."))
            return wxArrayString();
        if (!part.empty() && part != wxT("."))
            path.Add(part);
    }
    return path;
}

wxString DownloadFileName(const wxString& url)
{
    wxURL address(url);
    if (address.GetError() != wxURL_NOERR)
        return wxString();
    wxString name = address.GetPath().AfterLast(wxT('/'));
    name.Replace(wxT("%20"), wxT(" "));
    // Only "%20" is decoded, so the name holds no separator; "." and ".."
    // would name the folder or its parent.
    if (name.empty() || name == wxT(".") || name == wxT("..") || name.find(wxT('\\')) != wxString::npos)
        return wxString();
    return name;
}

tbDownloadResult DownloadToFile(const wxString& url, const wxString& path, const tbDownloadOptions& options)
{
    wxURL address(url);
    if (address.GetError() != wxURL_NOERR)
        return tbDownloadResult::BadUrl;
    wxFFile out;
    if (!out.Open(path, wxT("wb")))
        return tbDownloadResult::NoFile;
    if (Cancelled(options.cancel))
        return tbDownloadResult::Cancelled;
    address.GetProtocol().SetTimeout(options.timeoutSeconds);
    // Off the GUI thread the socket must block and stay out of the GUI's
    // event loop, which would otherwise watch its descriptor.
    if (!wxThread::IsMain())
        address.GetProtocol().SetFlags(wxSOCKET_BLOCK);
    std::unique_ptr<wxInputStream> in(address.GetInputStream());
    if (!in)
        return tbDownloadResult::NoConnection;
    if (auto* http = wxDynamicCast(&address.GetProtocol(), wxHTTP))
        if (http->GetResponse() != 200)
            return tbDownloadResult::NoConnection;
    // The socket time-out bounds each read; the deadline bounds a server that
    // trickles a byte at a time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    char buffer[4096];
    unsigned long long total = 0;
    while (!in->Eof())
    {
        if (Cancelled(options.cancel))
            return tbDownloadResult::Cancelled;
        in->Read(buffer, sizeof buffer);
        const size_t got = in->LastRead();
        if (got == 0 && in->GetLastError() != wxSTREAM_NO_ERROR)
        {
            if (in->GetLastError() == wxSTREAM_EOF)
                break;
            return tbDownloadResult::Broken;
        }
        total += got;
        if (total > options.sizeCap)
            return tbDownloadResult::TooLarge;
        if (out.Write(buffer, got) != got)
            return tbDownloadResult::Broken;
        if (std::chrono::steady_clock::now() > deadline)
            return tbDownloadResult::Broken;
    }
    return out.Close() ? tbDownloadResult::Ok : tbDownloadResult::Broken;
}

wxString DownloadFile(const wxString& destination, const wxString& url, const tbDownloadOptions& options,
                      tbDownloadResult* result)
{
    tbDownloadResult outcome = tbDownloadResult::BadUrl;
    wxString path;
    const wxString name = DownloadFileName(url);
    if (!name.empty())
    {
        path = FolderPart(destination) + name;
        outcome = DownloadToFile(url, path, options);
        if (outcome != tbDownloadResult::Ok)
        {
            if (outcome != tbDownloadResult::NoFile)
                wxRemoveFile(path);
            path.clear();
        }
    }
    if (result)
        *result = outcome;
    return path;
}

bool UnzipFile(const wxString& destination, const wxString& zipPath, const wxString& warning,
               unsigned long long sizeCap, const std::atomic<bool>* cancel)
{
    if (!warning.empty() && pqMessageBox(warning, wxT("Warning!"), wxOK | wxCANCEL | wxICON_WARNING) != wxOK)
        return false;
    wxFFileInputStream file(zipPath);
    if (!file.IsOk())
    {
        wxLogError(wxT("Cannot open ZIP"));
        return false;
    }
    wxZipInputStream zip(file);
    if (!zip.IsOk())
    {
        wxLogError(wxT("Cannot open ZIP"));
        return false;
    }
    const wxString folder = FolderPart(destination);
    unsigned long long total = 0;
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zip.GetNextEntry()), entry)
    {
        if (Cancelled(cancel))
            return false;
        if (entry->IsDir())
        {
            // Flat: a folder entry only makes sure the destination exists.
            if (!wxDirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
                return false;
            continue;
        }
        const wxString name = ZipEntryFileName(entry->GetInternalName());
        if (name.empty() || !zip.OpenEntry(*entry))
        {
            wxLogError(wxT("Can not read zip entry '%s'."), entry->GetInternalName());
            return false;
        }
        // Permission bits of the archive are ignored: the file gets the usual mode.
        wxFFile target(folder + name, wxT("wb"));
        if (!target.IsOpened())
            return false;
        char buffer[4096];
        for (;;)
        {
            zip.Read(buffer, sizeof buffer);
            const size_t got = zip.LastRead();
            if (got == 0)
            {
                if (zip.GetLastError() != wxSTREAM_EOF)
                {
                    wxLogError(wxT("Can not read zip entry '%s'."), entry->GetInternalName());
                    return false;
                }
                break;
            }
            total += got;
            if (total > sizeCap || target.Write(buffer, got) != got)
                return false;
        }
        if (!target.Close())
            return false;
    }
    if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR)
    {
        wxLogError(wxT("Cannot open ZIP"));
        return false;
    }
    return true;
}
