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
#include "common/App/Preferences.h"
#include "Library/Object/DebugPrint.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/Platform/ModalProgress.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/uri.h>
#include <wx/url.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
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
    tbHttpUrl parts;
    return ParseHttpUrl(url, parts) && !DownloadFileName(url).empty();
}

void ShowUpdateList(const std::vector<tbRVTNode*>& nodes)
{
    tbBaseDialog dialog((wxWindow*)g_MainFrame, wxID_ANY, _("Nodes that can be updated"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(dialog.m_Panel, wxID_ANY, _("The following can be updated to the latest firmware:")), 0, wxALL, 5);
    auto* list = new wxListCtrl(dialog.m_Panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER);
    list->SetBackgroundColour(GetDarkColour());
    list->InsertColumn(0, _("ID"), wxLIST_FORMAT_LEFT, 100);
    list->InsertColumn(1, _("Name"), wxLIST_FORMAT_LEFT, 200);
    list->InsertColumn(2, _("Current Firmware"), wxLIST_FORMAT_LEFT, 100);
    tbFirmwareCheck::FillList(list, nodes);
    sizer->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(new wxButton(dialog.m_Panel, wxID_OK, _("Ok")), 0, wxALIGN_RIGHT | wxALL, 10);
    dialog.m_Panel->SetSizer(sizer);
    dialog.FitToSizer();
    dialog.SetSize(600, 600);
    dialog.Centre();
    pqShowModal(&dialog);
}

// One download on its worker thread. The worker and the GUI thread share it;
// the worker writes path and result before done.
struct DownloadJob
{
    std::shared_ptr<tbFirmwareTempFolder> m_Folder;
    std::string m_Url;
    std::atomic<bool> m_Cancel{false};
    std::atomic<bool> m_Done{false};
    wxString m_Path;
    wxString m_Answer;
    tbDownloadResult m_Result = tbDownloadResult::Ok;
};

// Downloads on a worker thread; the GUI thread keeps its events (the main
// timer ticks) behind a progress dialog. Cancel returns at once: the worker
// then ends on its own within the time-out and its share of the job (and of
// the temporary folder, which goes with the last share) is dropped there.
wxString DownloadWithProgress(const std::shared_ptr<tbFirmwareTempFolder>& folder, const wxString& url, tbDownloadResult& result,
                              wxString& answer)
{
    auto job = std::make_shared<DownloadJob>();
    job->m_Folder = folder;
    job->m_Url = std::string(url.utf8_str());
    tbDownloadOptions options;
    options.timeoutSeconds = tbFirmwareCheck::ms_TimeoutSeconds;
    options.cancel = &job->m_Cancel;
    const std::string destination(folder->GetPath().utf8_str());
    std::thread worker([job, options, destination] {
        tbDownloadResult outcome = tbDownloadResult::Ok;
        job->m_Path =
            DownloadFile(wxString::FromUTF8(destination), wxString::FromUTF8(job->m_Url), options, &outcome, &job->m_Answer);
        job->m_Result = outcome;
        job->m_Done = true;
    });
    {
        tbModalProgressDialog progress(_("Firmware"), _("Downloading the firmware archive..."), 100, (wxWindow*)g_MainFrame,
                                       wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
        while (!job->m_Done && !job->m_Cancel)
        {
            bool stop = !progress.Pulse();
            if (tbFirmwareCheck::ms_ProgressHook && tbFirmwareCheck::ms_ProgressHook())
                stop = true;
            if (stop)
                job->m_Cancel = true;
            // Every event, timers too, so the show keeps running.
            wxYield();
            wxMilliSleep(20);
        }
    }
    if (job->m_Cancel && !job->m_Done)
    {
        worker.detach();
        result = tbDownloadResult::Cancelled;
        return wxString();
    }
    worker.join();
    result = job->m_Cancel ? tbDownloadResult::Cancelled : job->m_Result;
    answer = job->m_Answer;
    return result == tbDownloadResult::Ok ? job->m_Path : wxString();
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
    auto folder = std::make_shared<tbFirmwareTempFolder>();
    tbFirmwareCheck::ms_LastFolder = folder->GetPath();
    if (!folder->IsOk())
        return false;

    tbDownloadResult result = tbDownloadResult::Ok;
    wxString answer;
    const wxString archive = DownloadWithProgress(folder, url, result, answer);
    if (archive.empty())
    {
        if (result == tbDownloadResult::NoConnection)
            pqMessageBox(_("Could not connect to the Library Server"), _("I'm sorry.."), wxOK | wxICON_WARNING);
        else if (result == tbDownloadResult::Refused)
            pqMessageBox(_("The server of the firmware archive answered: ") + answer, _("I'm sorry.."), wxOK | wxICON_WARNING);
        else if (result != tbDownloadResult::Cancelled)
            pqMessageBox(_("The download of the firmware archive failed."), _("I'm sorry.."), wxOK | wxICON_WARNING);
        return false;
    }
    if (!UnzipFile(folder->GetPath(), archive, wxString()))
        return false;

    wxArrayString names;
    for (const tbFirmwareImage& image : ListFirmwareImages(folder->GetPath()))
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
