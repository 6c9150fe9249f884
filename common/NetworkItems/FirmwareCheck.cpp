// The firmware check: downloads the archive off the GUI thread behind a
// progress dialog with Cancel, unpacks it flat into a private temporary
// folder, and lists the nodes whose firmware name has an image.

#include "common/NetworkItems/FirmwareCheck.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "Library/Update/FileDownloader.h"
#include "common/Dialogs/BaseDialog.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/Preferences.h"
#include "Library/Object/DebugPrint.h"
#include "common/TembraMainFrame.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/socket.h>
#include <wx/stattext.h>
#include <wx/uri.h>
#include <wx/url.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

namespace tbFirmwareCheck
{
std::function<bool()> ms_ProgressHook;
int ms_TimeoutSeconds = 30;
wxString ms_LastFolder;
}  // namespace tbFirmwareCheck

std::vector<tbFirmwareImage> ListFirmwareImages(const wxString& folder)
{
    std::vector<tbFirmwareImage> images;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return images;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
    {
        if (!name.EndsWith(wxT(".dfu")))
            continue;
        tbFirmwareImage image;
        image.m_FileName = name;
        image.m_FirmwareName = name.BeforeFirst(wxT('_'));
        // The version runs from after the first "_" up to the first ".".
        const wxString rest = name.Find(wxT('_')) == wxNOT_FOUND ? wxString() : name.AfterFirst(wxT('_'));
        image.m_Version = rest.BeforeFirst(wxT('.'));
        images.push_back(image);
    }
    std::sort(images.begin(), images.end(),
              [](const tbFirmwareImage& a, const tbFirmwareImage& b) { return a.m_FileName < b.m_FileName; });
    return images;
}

tbFirmwareTempFolder::tbFirmwareTempFolder()
{
    // mkdtemp makes the folder with mode 0700 under a name nobody can guess.
    wxCharBuffer pattern = (wxFileName::GetTempDir() + wxT("/tembra-firmware-XXXXXX")).fn_str();
    if (mkdtemp(pattern.data()))
        m_Path = wxString(pattern.data(), *wxConvFileName) + wxT("/");
}

tbFirmwareTempFolder::~tbFirmwareTempFolder()
{
    if (!m_Path.empty())
        wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE);
}

int tbRVTNode::IsFirmwareListed(tbRVTNode* node, const wxArrayString& names)
{
    if (!node)
        return -1;
    // A node never read may run any firmware.
    if (node->m_SoftwareVersion.GetValue() == wxT("-"))
        return 1;
    return names.Index(node->GetFirmwareName(), true) != wxNOT_FOUND ? 1 : -1;
}

void tbFirmwareCheck::FillList(wxListCtrl* list, const std::vector<tbRVTNode*>& nodes)
{
    list->DeleteAllItems();
    for (tbRVTNode* node : nodes)
    {
        const uint32_t id = node->m_Id.GetValue();
        const long row = list->InsertItem(list->GetItemCount(), id ? wxString::Format(wxT("%d"), (int)id) : wxString(wxT("-")));
        list->SetItem(row, 1, node->m_Name.GetValue());
        list->SetItem(row, 2, node->m_SoftwareVersion.GetValue());
        list->SetItemTextColour(row, GetGreyColour());
    }
}

namespace
{
// A URL the check can fetch: http with a host and a file name.
bool ValidArchiveUrl(const wxString& url)
{
    if (url.empty())
        return false;
    wxURI uri(url);
    if (uri.GetScheme() != wxT("http") || !uri.HasServer())
        return false;
    return !DownloadFileName(url).empty();
}

void ShowUpdateList(const std::vector<tbRVTNode*>& nodes)
{
    tbBaseDialog dialog((wxWindow*)g_MainFrame, wxID_ANY, _("Nodes that can be updated"));
    dialog.m_Sizer->Add(new wxStaticText(dialog.m_Panel, wxID_ANY, _("The following can be updated to the latest firmware:")), 0,
                        wxALL, 5);
    auto* list = new wxListCtrl(dialog.m_Panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER);
    list->SetBackgroundColour(GetDarkColour());
    list->InsertColumn(0, _("ID"), wxLIST_FORMAT_LEFT, 100);
    list->InsertColumn(1, _("Name"), wxLIST_FORMAT_LEFT, 200);
    list->InsertColumn(2, _("Current Firmware"), wxLIST_FORMAT_LEFT, 100);
    tbFirmwareCheck::FillList(list, nodes);
    dialog.m_Sizer->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    dialog.m_Sizer->Add(new wxButton(dialog.m_Panel, wxID_OK, _("Ok")), 0, wxALIGN_RIGHT | wxALL, 10);
    dialog.FitToSizer();
    dialog.SetSize(600, 600);
    dialog.Centre();
    pqShowModal(&dialog);
}

// Downloads on a worker thread; the GUI thread keeps its events (the main
// timer ticks) behind a progress dialog whose Cancel stops the transfer.
wxString DownloadWithProgress(const wxString& folder, const wxString& url, tbDownloadResult& result)
{
    // Sockets used off the GUI thread need the toolkit's socket layer set up
    // on the GUI thread first.
    if (!wxSocketBase::IsInitialized())
        wxSocketBase::Initialize();
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    wxString path;
    tbDownloadOptions options;
    options.timeoutSeconds = tbFirmwareCheck::ms_TimeoutSeconds;
    options.cancel = &cancel;
    // The worker owns copies of its texts; the GUI thread reads path and
    // result only after the join.
    std::thread worker([folder = std::string(folder.utf8_str()), url = std::string(url.utf8_str()), options, &path,
                        &result, &done] {
        path = DownloadFile(wxString::FromUTF8(folder), wxString::FromUTF8(url), options, &result);
        done = true;
    });
    {
        wxProgressDialog progress(_("Firmware"), _("Downloading the firmware archive..."), 100, (wxWindow*)g_MainFrame,
                                  wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
        while (!done)
        {
            bool stop = !progress.Pulse();
            if (tbFirmwareCheck::ms_ProgressHook && tbFirmwareCheck::ms_ProgressHook())
                stop = true;
            if (stop && !cancel)
            {
                cancel = true;
                progress.Pulse(_("Cancelling..."));
            }
            // Every event, timers too, so the show keeps running.
            wxYield();
            wxMilliSleep(20);
        }
    }
    worker.join();
    if (cancel)
        result = tbDownloadResult::Cancelled;
    return result == tbDownloadResult::Ok ? path : wxString();
}
}  // namespace

bool tbRVTNode::UpdateFirmware(pqObjectWithPropertiesPool& objects)
{
    const wxString url = tbPreferences::ms_FirmwareArchiveUrl;
    if (!ValidArchiveUrl(url))
    {
        pqMessageBox(_("The address of the firmware archive is empty or invalid; set it in the Preferences."), _("I'm sorry.."),
                     wxOK | wxICON_WARNING);
        return false;
    }
    tbFirmwareTempFolder folder;
    tbFirmwareCheck::ms_LastFolder = folder.GetPath();
    if (!folder.IsOk())
        return false;

    tbDownloadResult result = tbDownloadResult::Ok;
    const wxString archive = DownloadWithProgress(folder.GetPath(), url, result);
    if (archive.empty())
    {
        if (result == tbDownloadResult::NoConnection)
            pqMessageBox(_("Could not connect to the Library Server"), _("I'm sorry.."), wxOK | wxICON_WARNING);
        else if (result != tbDownloadResult::Cancelled)
            pqMessageBox(_("The download of the firmware archive failed."), _("I'm sorry.."), wxOK | wxICON_WARNING);
        return false;
    }
    if (!UnzipFile(folder.GetPath(), archive, wxString()))
        return false;

    wxArrayString names;
    for (const tbFirmwareImage& image : ListFirmwareImages(folder.GetPath()))
    {
        DebugPrint(wxT("Firmware file: ") + image.m_FileName + wxT("\n"));
        DebugPrint(wxT("Firmware name: ") + image.m_FirmwareName + wxT("\n"));
        DebugPrint(wxT("Firmware version: ") + image.m_Version + wxT("\n"));
        names.Add(image.m_FirmwareName);
    }

    std::vector<tbRVTNode*> listed;
    for (auto node = objects.GetFirst(); node; node = node->GetNext())
        if (auto* rvt = dynamic_cast<tbRVTNode*>(node->GetData()); rvt && IsFirmwareListed(rvt, names) == 1)
            listed.push_back(rvt);
    if (!listed.empty())
        ShowUpdateList(listed);
    return true;
}
