// Download of the standard fixture library as one zip archive.
//
// The request has a time-out and both the download and the unpacked data a
// size cap, so a stalled or hostile server can neither freeze the program nor
// fill the disk. The archive is unpacked into a fresh folder beside the
// library and its files are moved over the library's only when every entry
// was written, so a failed update leaves the old library whole.

#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DialogList.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/LibraryDownload.h"
#include "common/Preferences.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/protocol/http.h>
#include <wx/url.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

int tbLibraryDownload::ms_TimeoutSeconds = 30;
unsigned long long tbLibraryDownload::ms_SizeCap = 256ull * 1024 * 1024;

namespace
{
void Tell(wxWindow* parent, pqDialogList* dialogs, const wxString& caption, const wxString& text)
{
    auto* dialog = new pqMessageDialog(parent, -1, wxGetTranslation(caption), wxGetTranslation(text), wxOK, GetLogoMedium());
    if (dialogs)
        dialogs->Add(dialog, true);
    else
        dialog->Destroy();
}

bool ValidServer(const wxString& server)
{
    if (server.empty())
        return false;
    for (wxUniChar c : server)
        if (!(wxIsalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
            return false;
    return true;
}
}  // namespace

wxString tbLibraryDownload::EntryFileName(const wxString& entryName)
{
    wxString name = entryName;
    const size_t cut = name.find_last_of(wxT("/\\"));
    if (cut != wxString::npos)
        name = name.substr(cut + 1);
    if (name == wxT(".") || name == wxT(".."))
        return wxString();
    return name;
}

tbLibraryDownload::Result tbLibraryDownload::Fetch(const wxString& url, const wxString& archivePath)
{
    wxURL address(url);
    if (address.GetError() != wxURL_NOERR)
        return BadUrl;
    wxFFile out;
    if (!out.Open(archivePath, wxT("wb")))
        return NoFile;
    address.GetProtocol().SetTimeout(ms_TimeoutSeconds);
    std::unique_ptr<wxInputStream> in(address.GetInputStream());
    if (!in)
        return NoConnection;
    if (auto* http = wxDynamicCast(&address.GetProtocol(), wxHTTP))
        if (http->GetResponse() != 200)
            return NoConnection;
    // The socket time-out bounds each read; the deadline bounds a server that
    // trickles a byte at a time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ms_TimeoutSeconds);
    char buffer[4096];
    unsigned long long total = 0;
    while (!in->Eof())
    {
        in->Read(buffer, sizeof buffer);
        const size_t got = in->LastRead();
        if (got == 0 && in->GetLastError() != wxSTREAM_NO_ERROR)
        {
            if (in->GetLastError() == wxSTREAM_EOF)
                break;
            return Broken;
        }
        total += got;
        if (total > ms_SizeCap)
            return TooLarge;
        if (out.Write(buffer, got) != got)
            return Broken;
        if (std::chrono::steady_clock::now() > deadline)
            return Broken;
    }
    return out.Close() ? Ok : Broken;
}

bool tbLibraryDownload::Unpack(const wxString& archivePath, const wxString& folder)
{
    wxFFileInputStream file(archivePath);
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
    // A fresh private folder beside the library takes the files first.
    wxCharBuffer pattern = (folder + wxT(".unpack-XXXXXX")).fn_str();
    if (!mkdtemp(pattern.data()))
        return false;
    const wxString temp = wxString(pattern.data(), *wxConvFileName) + wxFILE_SEP_PATH;

    std::vector<wxString> names;
    bool ok = true;
    unsigned long long total = 0;
    std::unique_ptr<wxZipEntry> entry;
    while (ok && (entry.reset(zip.GetNextEntry()), entry))
    {
        if (entry->IsDir())
            continue;
        const wxString name = EntryFileName(entry->GetInternalName());
        if (name.empty() || !zip.OpenEntry(*entry))
        {
            wxLogError(wxT("Can not read zip entry '%s'."), entry->GetInternalName());
            ok = false;
            break;
        }
        // Permission bits of the archive are ignored: the file gets the usual mode.
        wxFFile target(temp + name, wxT("wb"));
        if (!target.IsOpened())
        {
            ok = false;
            break;
        }
        char buffer[4096];
        while (ok)
        {
            zip.Read(buffer, sizeof buffer);
            const size_t got = zip.LastRead();
            if (got == 0)
            {
                if (zip.GetLastError() != wxSTREAM_EOF)
                {
                    wxLogError(wxT("Can not read zip entry '%s'."), entry->GetInternalName());
                    ok = false;
                }
                break;
            }
            total += got;
            if (total > ms_SizeCap || target.Write(buffer, got) != got)
                ok = false;
        }
        if (!target.Close())
            ok = false;
        // Equal last components overwrite each other, the later one winning.
        bool listed = false;
        for (const wxString& n : names)
            listed = listed || n == name;
        if (!listed)
            names.push_back(name);
    }
    if (ok && zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR)
    {
        wxLogError(wxT("Cannot open ZIP"));
        ok = false;
    }
    for (const wxString& name : names)
    {
        if (ok)
            ok = wxRenameFile(temp + name, folder + name, true);
        wxRemoveFile(temp + name);
    }
    wxRmdir(temp);
    return ok;
}

void tbFixtureLibrary::UpdateFixtureLibrary(wxWindow* parent, pqDialogList* dialogs, bool skipQuestion, bool noClosingMessage)
{
    const wxString server = tbPreferences::ms_FixtureLibraryServer;
    if (!ValidServer(server))
    {
        Tell(parent, dialogs, wxT("I'm sorry.."), wxT("Could not connect to the Library Server, URL is invalid"));
        return;
    }
    const wxString url = wxT("http://") + server + wxT("/downloads/Fixture%20Library.zip");
    const wxString folder = wxFileName(tbPreferences::ms_FixtureLibraryLocation).GetPathWithSep();
    const wxString archive = folder + wxT("Fixture Library.zip");

    switch (tbLibraryDownload::Fetch(url, archive))
    {
    case tbLibraryDownload::Ok:
        break;
    case tbLibraryDownload::BadUrl:
        Tell(parent, dialogs, wxT("I'm sorry.."), wxT("Could not connect to the Library Server, URL is invalid"));
        return;
    case tbLibraryDownload::NoFile:
        return;
    case tbLibraryDownload::NoConnection:
        Tell(parent, dialogs, wxT("I'm sorry.."), wxT("Could not connect to the Library Server"));
        return;
    case tbLibraryDownload::TooLarge:
    case tbLibraryDownload::Broken:
        wxRemoveFile(archive);
        Tell(parent, dialogs, wxT("I'm sorry.."), wxT("The download of the Fixture Library failed; the library was not changed."));
        return;
    }

    if (!skipQuestion)
    {
        pqMessageDialog question(parent, wxID_ANY, wxGetTranslation(wxT("Warning!")),
                                 wxGetTranslation(wxT("This will overwrite the current fixture library!\nTo prevent overwriting your custom "
                                                      "Fixture Library, make a copy and set the \"Custom Fixture Library\"-path in "
                                                      "the Preferences.")),
                                 wxOK | wxCANCEL | wxICON_WARNING, nullptr);
        if (question.Ask() != wxOK)
            return;
    }

    const bool ok = tbLibraryDownload::Unpack(archive, folder);
    wxRemoveFile(archive);
    if (!ok)
    {
        Tell(parent, dialogs, wxT("I'm sorry.."), wxT("The Fixture Library could not be unpacked; the library was not changed."));
        return;
    }
    Reload();
    if (!noClosingMessage)
        Tell(parent, dialogs, wxT("Update Fixture Library"), wxT("Finished updating the Fixture Library"));
}
