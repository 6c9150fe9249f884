// The user's side of file sharing: the two download commands, the question
// and the folder chooser before a download, the progress window and what a
// finished download changes.
#include "common/Socket/FileUploader.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/SettingsDialog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/Platform/ModalProgress.h"

#include <wx/dirdlg.h>
#include <wx/msgdlg.h>

namespace
{
void ShowMessage(const wxString& text)
{
    pqMessageBox(text, wxT("Message"), wxOK | wxCENTRE);
}
}  // namespace

void tbFileUploader::DownloadShowFile()
{
    ShowDownloadDialog(false, false);
}

void tbFileUploader::DownloadFixtureLibrary()
{
    ShowDownloadDialog(true, false);
    if (m_State == Connecting)
        m_CustomPending = true;
}

void tbFileUploader::ShowDownloadDialog(bool library, bool custom)
{
    if (m_State != ServerKnown)
    {
        ShowMessage(m_State == Idle ? wxT("No server found on the network") : wxT("The server is busy, try again later"));
        return;
    }
    // The custom library follows from the server the fixture library came
    // from; a new download asks the one discovery remembers.
    const wxString server = custom ? m_DownloadServer : m_ServerAddress;
    const uint32_t ipv4 = ParseIpAddress(server);
    // An empty or malformed address parses as 0, which the reachability
    // test passes; there is nothing to connect to then.
    if (ipv4 == 0 || !m_IsReachable || !m_IsReachable(ipv4))
    {
        ShowMessage(wxT("The server (IP: ") + server + wxT(") is unreachable, please check you IP settings"));
        return;
    }
    m_LibraryMode = library;
    m_CustomLibrary = custom;
    m_State = Asking;
    wxWindow* parent = g_MainFrame;
    if (!custom)
    {
        wxMessageDialog question(parent, wxT("Download from: ") + server + wxT("?"),
                                 library ? wxT("Download Fixture Library") : wxT("Download tmb file"),
                                 wxYES_NO | wxCANCEL);
        question.SetYesNoCancelLabels(library ? wxT("Download and set Path") : wxT("Download and open"), wxT("Download"),
                                      wxT("Cancel"));
        const int answer = pqShowModal(&question);
        if (answer != wxID_YES && answer != wxID_NO)
        {
            m_State = ServerKnown;
            return;
        }
        m_OpenOrSetPath = answer == wxID_YES;
        wxDirDialog chooser(parent, wxT("Choose location"), wxEmptyString, wxDD_DEFAULT_STYLE);
        if (pqShowModal(&chooser) != wxID_OK || chooser.GetPath().empty())
        {
            m_State = ServerKnown;
            return;
        }
        if (library)
            m_ChosenFolder = chooser.GetPath();
        else
            m_TargetFolder = chooser.GetPath();
        m_DownloadServer = server;
    }
    m_State = Connecting;
    wxString title = wxT("Downloading tmb file"), message = wxT("Getting File Information");
    if (library && !custom)
    {
        m_TargetFolder = m_ChosenFolder + wxT("/") + wxT("Fixture Library");
        tbFileShare::MakeFolders(m_TargetFolder.utf8_string());
        m_LibraryFolder = m_TargetFolder;
        title = wxT("Downloading Fixture Library");
        message = wxT("Getting Library Information");
    }
    else if (custom)
    {
        m_TargetFolder = m_ChosenFolder + wxT("/") + wxT("Custom Fixture Library");
        m_CustomLibraryFolder = m_TargetFolder;
        title = wxT("Downloading Custom Fixture Library");
        message = wxT("Getting Custom Library Information");
    }
    m_FileName.clear();
    m_FirstFileName.clear();
    m_HeaderFill = 0;
    m_FileCount = m_FilesReceived = 0;
    RemoveProgress();
    m_Progress = new tbModalProgressDialog(title, message, 100, nullptr, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    StartClient();
    m_Countdown = ms_TimeOut;
    if (m_Progress)
        m_Progress->Show();
}

void tbFileUploader::RemoveProgress()
{
    tbModalProgressDialog* progress = m_Progress;
    m_Progress = nullptr;
    delete progress;
}

void tbFileUploader::FinishDownload(bool success)
{
    CloseClient();
    DebugPrint(wxT("Discard and Close\n"));
    RemoveProgress();
    m_State = Idle;
    m_Buffer.clear();
    m_Buffer.shrink_to_fit();
    if (!success)
    {
        ShowMessage(wxT("Downloading File Failed.."));
        return;
    }
    Adopt();
}

void tbFileUploader::AbandonDownload()
{
    if (!IsDownloading())
        return;
    DebugPrint(wxT("Download abandoned\n"));
    CloseClient();
    RemoveProgress();
    m_State = Idle;
    m_Buffer.clear();
    m_Buffer.shrink_to_fit();
}

void tbFileUploader::Adopt()
{
    if (!m_OpenOrSetPath)
        return;
    if (!m_LibraryMode)
    {
        // Opened after the socket notification has returned: opening a show
        // pauses the network and may ask questions of its own.
        const wxString path = m_TargetFolder + wxT("/") + m_FileName;
        CallAfter([this, path] {
            if (m_OpenShow)
                m_OpenShow(path);
        });
        return;
    }
    // Only what this download received is adopted: its first file is the
    // served library's own main file.
    if (m_FirstFileName.empty())
        return;
    if (m_CustomLibrary)
        tbSettingsDialog::ms_CustomFixtureLibraryLocation = m_CustomLibraryFolder + wxT("/") + m_FirstFileName;
    else
        tbSettingsDialog::ms_FixtureLibraryLocation = m_LibraryFolder + wxT("/") + m_FirstFileName;
    if (g_MainFrame && g_MainFrame->m_SettingsDialog)
        g_MainFrame->m_SettingsDialog->ApplyPathSettings();
    if (g_FixtureLibrary)
        g_FixtureLibrary->Reload();
}
