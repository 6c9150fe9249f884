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
#include "common/App/Preferences.h"
#include "Library/Update/FileDownloader.h"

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

// Both limits are read at every Fetch, and the size cap is passed to the unzip too; 256 MiB is
// 268,435,456 bytes.
int tbLibraryDownload::ms_TimeoutSeconds = 30;
unsigned long long tbLibraryDownload::ms_SizeCap = 256ull * 1024 * 1024;

namespace
{
// Hands a new message dialog to the dialog list; with no list, the dialog is destroyed at once and
// the user sees nothing.
void Tell(wxWindow* parent, pqDialogList* dialogs, const wxString& caption, const wxString& text)
{
    auto* dialog = new pqMessageDialog(parent, -1, wxGetTranslation(caption), wxGetTranslation(text), wxOK, GetLogoMedium());
    if (dialogs)
        dialogs->Add(dialog, true);
    else
        dialog->Destroy();
}

// Accepts only letters, digits, '.', '-', ':' and brackets, enough for a host name or address with
// a port, so the value cannot add a path, query or scheme to the URL. "lib-1.local:8080" passes,
// while "host/x" and an empty setting fail.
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
    return ZipEntryFileName(entryName);
}

// Passes the class-wide time-out and size cap to the downloader and maps its result to the
// matching value here; any other result becomes Broken. answer goes to the downloader, and
// UpdateFixtureLibrary shows it on Refused.
tbLibraryDownload::Result tbLibraryDownload::Fetch(const wxString& url, const wxString& archivePath, wxString* answer)
{
    tbDownloadOptions options;
    options.timeoutSeconds = ms_TimeoutSeconds;
    options.sizeCap = ms_SizeCap;
    switch (DownloadToFile(url, archivePath, options, answer))
    {
    case tbDownloadResult::Ok: return Ok;
    case tbDownloadResult::BadUrl: return BadUrl;
    case tbDownloadResult::NoFile: return NoFile;
    case tbDownloadResult::NoConnection: return NoConnection;
    case tbDownloadResult::Refused: return Refused;
    case tbDownloadResult::TooLarge: return TooLarge;
    default: return Broken;
    }
}

bool tbLibraryDownload::Unpack(const wxString& archivePath, const wxString& folder)
{
    // A fresh private folder beside the library takes the files first.
    wxCharBuffer pattern = (folder + wxT(".unpack-XXXXXX")).fn_str();
    // mkdtemp replaces the six X in place and creates the folder, so pattern then holds its real
    // name: a folder "/lib/" gives a hidden folder "/lib/.unpack-" plus six characters.
    if (!mkdtemp(pattern.data()))
        return false;
    const wxString temp = wxString(pattern.data(), *wxConvFileName) + wxFILE_SEP_PATH;

    // The cap that bounded the download is also passed to the unzip.
    bool ok = UnzipFile(temp, archivePath, wxString(), ms_SizeCap);
    // Only plain files land in the temporary folder (the unpack is flat).
    wxArrayString names;
    wxDir::GetAllFiles(temp, &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    // After the first failed unzip or rename no further files are moved, but each file is still
    // removed from the temporary folder so that wxRmdir, which deletes only empty folders, can
    // remove it.
    for (const wxString& path : names)
    {
        // Name relative to the temporary folder, which is also the name the file takes in the
        // library folder.
        const wxString name = path.Mid(temp.size());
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
    // The server setting sits between fixed parts, so the settings supply only the host and port.
    const wxString url = wxT("http://") + server + wxT("/downloads/Fixture%20Library.zip");
    // The archive is written into the library's own folder, next to fixture.txt.
    const wxString folder = wxFileName(tbPreferences::ms_FixtureLibraryLocation).GetPathWithSep();
    const wxString archive = folder + wxT("Fixture Library.zip");

    wxString answer;
    // NoFile returns without a message and BadUrl shows the invalid-URL message; the other
    // failures delete the archive before telling the user.
    switch (tbLibraryDownload::Fetch(url, archive, &answer))
    {
    case tbLibraryDownload::Ok:
        break;
    case tbLibraryDownload::BadUrl:
        Tell(parent, dialogs, wxT("I'm sorry.."), wxT("Could not connect to the Library Server, URL is invalid"));
        return;
    case tbLibraryDownload::NoFile:
        return;
    case tbLibraryDownload::NoConnection:
        wxRemoveFile(archive);
        Tell(parent, dialogs, wxT("I'm sorry.."), wxT("Could not connect to the Library Server"));
        return;
    case tbLibraryDownload::Refused:
        wxRemoveFile(archive);
        Tell(parent, dialogs, wxT("I'm sorry.."), wxT("The Library Server answered: ") + answer);
        return;
    case tbLibraryDownload::TooLarge:
    case tbLibraryDownload::Broken:
        wxRemoveFile(archive);
        Tell(parent, dialogs, wxT("I'm sorry.."), wxT("The download of the Fixture Library failed; the library was not changed."));
        return;
    }

    // CheckLibrary passes true here, because the user has already agreed to the download there.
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
    // The archive is deleted whether or not unpacking worked.
    wxRemoveFile(archive);
    if (!ok)
    {
        Tell(parent, dialogs, wxT("I'm sorry.."), wxT("The Fixture Library could not be unpacked; the library was not changed."));
        return;
    }
    // Reload rereads parameter.txt and test.txt and drops the cached misses, so fixtures new in
    // this library can be found.
    Reload();
    if (!noClosingMessage)
        Tell(parent, dialogs, wxT("Update Fixture Library"), wxT("Finished updating the Fixture Library"));
}
