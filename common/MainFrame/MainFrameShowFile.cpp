// The main frame's show file: open, save, new, the network pause around a
// change of show, the clear, the file commands and the ordered shutdown.
#include "common/MainFrame/TembraMainFrame.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SavePath.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "Library/Object/PoolPrint.h"
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/MainFrame/Layout.h"
#include "common/ShowFile/LoadLastShowDialog.h"
#include "common/MainFrame/MainFrameMenus.h"
#include "common/MainFrame/MainFrameTimerHold.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/PropertyGridWithPool.h"
#include "common/ShowFile/PartialFile.h"
#include "common/ShowFile/ShowFile.h"
#include "common/SingleTypeList.h"
#include "common/Socket/FileUploader.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/Socket/RvtnetSocket.h"
#include "common/Socket/TakeOverThread.h"
#include "common/App/TembraLog.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseTimer.h"
#include "common/ToolBar/ToolBar.h"
#include "common/UpdatePropList.h"
#include "common/Platform/AtomicFile.h"

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/xml/xml.h>

#include <optional>
#include <unordered_set>

namespace
{
// Every show opened or written goes to the front of the recent files at once,
// and the Open Recent item follows.
void AddRecentFile(wxFileHistory& history, const wxString& path)
{
    if (path.empty())
        return;
    history.AddFileToHistory(path);
    tbFollowRecentFiles(history);
}
}  // namespace

// The undo history of the show (made by the frame).
extern pqUndoController* g_UndoController;

namespace
{
const wxChar* const kShowWildcard = wxT("Pirova settings(*.tmb)|*.tmb");
const wxChar* const kOpenWildcard = wxT("Pirova settings(*.tmb)|*.tmb|Published ZIP files (*.zip)|*.zip");
const wxChar* const kDefaultShowName = wxT("Pirova.tmb");
// Shows that enter while one must wait: only the latest few are kept.
const size_t kMostWaitingShows = 4;
// How long the GUI thread waits for a worker thread to acknowledge a pause;
// the pause wakes a thread that waits for its socket or its work.
const long kPauseAcknowledgeMs = 2000;

// Resumes the network when it goes out of scope, so every path through an
// open ends with the threads running and g_Loading false.
class NetworkPause
{
public:
    explicit NetworkPause(tbMainFrame* frame) : m_Frame(frame) { m_Frame->PauseNetwork(true); }
    ~NetworkPause() { m_Frame->PauseNetwork(false); }

private:
    tbMainFrame* m_Frame;
};
}  // namespace

// ---------------------------------------------------------------- sections

tbShowContext tbMainFrame::MakeShowContext()
{
    tbShowContext context;
    context.m_Pool = g_Pool;
    context.m_ToolBar = m_ToolBar;
    context.m_KeptFixtures = &m_KeptFixtures;
    context.m_SaveCurrentLayout = [this](wxXmlNode* section) { tbLayout::SaveCurrentLayout(section, &m_AuiManager); };
    if (!m_LoadShowLayouts)
        m_LoadShowLayouts = tbLayout::LoadLayouts;
    if (!m_ApplyShowLayout)
        m_ApplyShowLayout = tbLayout::ApplyFromXml;
    context.m_LoadLayouts = [this](wxXmlNode* section) { m_LoadShowLayouts(section, &m_AuiManager); };
    // With the default layout in force the show's own arrangement is not applied.
    const bool defaultLayoutInForce = tbSettingsDialog::ms_UseDefaultLayout && !tbSettingsDialog::ms_DefaultLayoutLocation.empty();
    if (m_ApplyShowLayout && !defaultLayoutInForce)
        context.m_ApplyCurrentLayout = [this](wxXmlNode* section) { m_ApplyShowLayout(section, &m_AuiManager); };
    return context;
}

// ---------------------------------------------------------------- open

bool tbMainFrame::OpenShow(const wxString& path)
{
    DebugPrint(wxT(" [ Opening File ]\n"));
    if (path.empty())
    {
        NewShow();
        return true;
    }
    if (tbShowFileName::IsZip(path))
    {
        DebugPrint(wxT("This is a zip file!!\n"));
        // The unpack reports its own failures; the show's are told below.
        tbShowReadResult checked;
        const wxString show = OpenZipAndSetPaths(path, checked);
        if (show.empty())
            return false;
        return OpenChecked(show, checked);
    }
    tbShowReadResult checked = tbShowFileReader::Read(path);
    return OpenChecked(path, checked);
}

bool tbMainFrame::OpenDocument(const wxString& path)
{
    return OpenEnteringShow(path, ShowEntry::Document);
}

bool tbMainFrame::OpenEnteringShow(const wxString& path, ShowEntry entry)
{
    if (m_ExitGoesOn || IsBeingDeleted())
        return false;
    // The copy a document was handed to comes to the front, also when the
    // document has to wait for a dialog that is open.
    if (entry == ShowEntry::Document)
    {
        if (IsIconized())
            Iconize(false);
        Raise();
    }
    // A dialog or question that is open may hold objects of the open show,
    // and the show must not change under another open.
    if (MustEnteringShowWait())
    {
        if (m_WaitingShows.size() >= kMostWaitingShows)
            m_WaitingShows.pop_front();
        m_WaitingShows.push_back({path, entry});
        return false;
    }
    m_OpeningEnteringShow = true;
    struct Opening
    {
        bool& flag;
        ~Opening() { flag = false; }
    } opening{m_OpeningEnteringShow};

    const bool zip = tbShowFileName::IsZip(path);
    tbShowReadResult checked;
    if (!zip)
    {
        DebugPrint(wxT(" [ Opening File ]\n"));
        // Checked first: a show that cannot be opened asks nothing and leaves
        // everything, the offer of the last show included, as it was.
        checked = tbShowFileReader::Read(path);
        if (!checked.Ok())
            return OpenChecked(path, checked);
    }
    {
        std::optional<tbTimerHold> hold;
        // A received show is opened as it came: Yes never saves over it.
        const bool received = entry == ShowEntry::Download && !zip;
        if (!AskBeforeOpen(hold, received ? path : wxString()))
            return false;
        // Yes may have saved the open show over the very document handed over.
        if (!zip && !received && hold && wxFileName(path).SameAs(wxFileName(m_CurrentFile)))
            checked = tbShowFileReader::Read(path);
    }
    const bool opened = zip ? OpenShow(path) : OpenChecked(path, checked);
    if (opened && entry == ShowEntry::Document)
        AddRecentFile(m_FileHistory, m_CurrentFile);
    return opened;
}

namespace
{
bool IsYielding()
{
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return loop && loop->IsYielding();
}
}  // namespace

bool tbMainFrame::MustEnteringShowWait() const
{
    // A close that asks may yet be cancelled: what enters meanwhile waits.
    if (m_Closing || m_OpeningEnteringShow || g_Loading || pqIsModalOpen())
        return true;
    // So does it inside a loop that yields to events (a download behind a
    // progress window): the code that yields still runs on the show.
    if (IsYielding())
        return true;
    // And while an application-modal window has disabled this frame: what it
    // runs must end before the show changes or goes.
    if (!IsThisEnabled())
        return true;
    // A dialog shown modal outside the seam counts as well.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            return true;
    return false;
}

void tbMainFrame::OnIdleOpenWaitingShows(wxIdleEvent& event)
{
    event.Skip();
    // The close dropped what waited, and nothing enters after it.
    if (m_ExitGoesOn)
        return;
    // A download's progress holds the program for as long as its server
    // sends: at a signal the download goes, so the close waits only for what
    // the user answers (never from inside a yield, which may be the
    // download's own).
    if (m_EndRequested && m_FileUploader && !IsYielding())
        m_FileUploader->AbandonDownload();
    if (m_EndRequested && !MustEnteringShowWait())
    {
        m_EndRequested = false;
        // Its question holds as at File > Exit: Cancel, or a save that did
        // not happen, keeps the program and its show.
        Close();
        return;
    }
    if (m_WaitingShows.empty())
        return;
    if (MustEnteringShowWait())
        return;
    const WaitingShow next = m_WaitingShows.front();
    m_WaitingShows.pop_front();
    OpenEnteringShow(next.path, next.entry);
    if (!m_WaitingShows.empty() && !MustEnteringShowWait())
        event.RequestMore();
}

bool tbMainFrame::OpenChecked(const wxString& path, tbShowReadResult& checked)
{
    if (!checked.Ok())
    {
        if (checked.m_Error == tbShowReadError::WrongVersion)
            pqMessageBox(checked.m_Reason + wxT("\n\n") + path, wxT("Error"), wxOK | wxCENTRE, this);
        else
            pqMessageBox(wxString::Format(_("Cannot open \"%s\":\n%s"), path, checked.m_Reason), wxT("Error"), wxOK | wxCENTRE | wxICON_ERROR,
                         this);
        return false;
    }

    if (g_Log)
        g_Log->Clear();
    m_Placement.Reset();
    if (g_UndoController)
        g_UndoController->Clear();
    {
        NetworkPause pause(this);
        m_CurrentFile = path;
        m_ReadOnly = checked.m_ReadOnly;
        if (m_ReadOnly)
            pqMessageBox(_("This is a read only file. Nodes can't be programmed."), wxT("Message"), wxOK | wxCENTRE, this);
        // The buttons the old show's layouts hid come back; reading the
        // layouts hides this show's own.
        if (m_ToolBar)
            m_ToolBar->ShowAllButtons();
        LoadDefaultLayout(0);
        // The old show's tools lose their buttons before they go.
        if (m_ToolBar)
            m_ToolBar->RemoveTools();
        ClearShow();

        tbLoadingShowDialog loading(this, m_CurrentFile, _("Loading Show"));
        loading.Show();
        loading.Update(0);
        tbShowContext context = MakeShowContext();
        context.m_Progress = [&loading](int value, const wxString& text) { loading.Update(value, text); };
        tbShowFileReader::Load(checked.m_Document->GetRoot(), context);
        checked.m_Document.reset();
        MarkShowPositions();

        UpdateTitle();
        loading.Update(100, _("Loading Done"));
        loading.Hide();
    }
    // A show opened while the start-up question counts answers it No (also
    // before it is asked): the show opened now is the last show.
    CloseLoadLastShowDialog();
    return true;
}

// New objects go on after those the show holds, not onto them.
void tbMainFrame::MarkShowPositions()
{
    if (g_Pool)
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* placed = dynamic_cast<pqCanvasObjectWithProperties*>(o))
                m_Placement.StartAfter(placed->m_Position.GetValue(0), placed->m_Position.GetValue(1));
}

void tbMainFrame::NewShow()
{
    if (g_Log)
        g_Log->Clear();
    m_Placement.Reset();
    if (g_UndoController)
        g_UndoController->Clear();
    NetworkPause pause(this);
    std::vector<pqObjectWithProperties*> layouts;
    if (g_Pool)
    {
        pqObjectWithPropertiesPool found;
        g_Pool->GetFiltered(&found, wxT("GenericDescription==Layout"));
        layouts.assign(found.begin(), found.end());
    }
    bool keep = false;
    if (!layouts.empty())
        keep = pqMessageBox(_("Keep Layouts?"), wxT("Layouts"), wxYES_NO | wxICON_QUESTION, this) == wxYES;
    if (keep)
    {
        for (pqObjectWithProperties* l : layouts)
            g_Pool->Remove(l, false);
        ClearShow();
        for (pqObjectWithProperties* l : layouts)
            g_Pool->Add(l, true);
    }
    else
    {
        ClearShow();
        if (m_ToolBar)
            m_ToolBar->ShowAllButtons();
        LoadDefaultLayout(0);
    }
    m_CurrentFile.clear();
    UpdateTitle();
}

// ---------------------------------------------------------------- save

bool tbMainFrame::SaveShow(const wxString& path, bool readOnly)
{
    // The file holds what the windows show: a value typed into the property
    // grid goes to its objects first, as Enter would send it.
    if (g_PropertyGrid)
        g_PropertyGrid->ApplyTypedValue();
    wxString chosen = path;
    if (!tbShowFileName::HasStem(chosen))
    {
        chosen = AskShowPath(_("Save file as"), kDefaultShowName, kShowWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (chosen.empty())
            return false;
    }
    const wxString target = tbShowFileName::WithExtension(chosen);
    // The dialog asked about the name as typed; the name with ".tmb" may be
    // another, existing show.
    if (!pqMayReplace(chosen, target, this))
        return false;

    tbShowContext context = MakeShowContext();
    wxString error;
    if (!tbShowFileWriter::Save(target, context, readOnly, error))
    {
        pqMessageBox(wxString::Format(_("The show could not be saved to \"%s\":\n%s"), target, error), wxT("Error"),
                     wxOK | wxCENTRE | wxICON_ERROR, this);
        return false;
    }
    // Only a show that is whole on disk becomes the open file and the last show.
    m_CurrentFile = target;
    m_SavedWhileOffered = OffersLastShow();
    AddRecentFile(m_FileHistory, target);
    UpdateTitle();
    if (m_Config)
        m_Config->Write(wxT("LastShow"), target);
    return true;
}

wxString tbMainFrame::AskShowPath(const wxString& message, const wxString& defaultFile, const wxString& wildcard, long style)
{
    wxFileDialog dialog(this, message, wxString(), defaultFile, wildcard, style, wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
    if (pqShowModal(&dialog) != wxID_OK)
        return wxString();
    // The GTK dialog reports only what was picked in its own window; a path
    // set by the program (an answer through the modal seam) is kept by the
    // portable base.
    const wxString picked = dialog.GetPath();
    return picked.empty() ? dialog.wxFileDialogBase::GetPath() : picked;
}

bool tbMainFrame::AskBeforeOpen(std::optional<tbTimerHold>& hold, const wxString& keep)
{
    if (!g_Pool || g_Pool->GetCount() == 0)
        return true;
    hold.emplace(m_Timer);
    return AskSaveChanges(wxT("Open File"), keep);
}

bool tbMainFrame::AskSaveChanges(const wxString& caption, const wxString& keep)
{
    const int answer = pqMessageBox(_("Save Changes?"), caption, wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
    if (answer == wxCANCEL)
        return false;
    // A save that was cancelled or failed keeps the show open: nothing is lost.
    if (answer != wxYES)
        return true;
    if (!keep.empty() &&
        (!tbShowFileName::HasStem(m_CurrentFile) ||
         wxFileName(tbShowFileName::WithExtension(m_CurrentFile)).SameAs(wxFileName(keep))))
        return SaveShowKeeping(keep);
    return SaveShow(m_CurrentFile, false);
}

bool tbMainFrame::SaveShowKeeping(const wxString& keep)
{
    wxString proposed = tbShowFileName::HasStem(m_CurrentFile) ? wxFileName(m_CurrentFile).GetFullName() : wxString(kDefaultShowName);
    for (;;)
    {
        const wxString chosen = AskShowPath(_("Save file as"), proposed, kShowWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (chosen.empty())
            return false;
        // The file that keep names is not written over: asked again.
        if (!wxFileName(tbShowFileName::WithExtension(chosen)).SameAs(wxFileName(keep)))
            return SaveShow(chosen, false);
        proposed = kDefaultShowName;
    }
}

// ---------------------------------------------------------------- network pause and clear

void tbMainFrame::PauseNetwork(bool pause)
{
    if (pause)
    {
        g_Loading = true;
        m_Timer.Stop();
    }
    if (m_ArtNetReceiveThread)
        m_ArtNetReceiveThread->m_Paused = pause;
    if (m_AcnReceiveThread)
        m_AcnReceiveThread->m_Paused = pause;
    if (m_TakeOverThread)
        m_TakeOverThread->m_Paused = pause;
    if (m_OrbalisReceiveThread)
        m_OrbalisReceiveThread->m_Paused = pause;
    if (g_UniverseTimer)
        g_UniverseTimer->Pause(pause);
    if (m_RvtnetSocket)
        m_RvtnetSocket->m_Blocked = pause;
    if (m_FileUploader)
        m_FileUploader->m_Paused = pause;
    if (pause)
    {
        // No object may go while a thread is still inside a packet or a walk
        // of a live list: each acknowledges from the top of its loop.
        auto wait = [](tbPauseFlag* flag, const char* name) {
            if (flag && !flag->WaitAcknowledged(kPauseAcknowledgeMs))
                DebugPrint(wxString::FromUTF8(name) + wxT(" did not acknowledge the pause\n"));
        };
        wait(m_ArtNetReceiveThread ? &m_ArtNetReceiveThread->m_Paused : nullptr, "Art-Net receive thread");
        wait(m_AcnReceiveThread ? &m_AcnReceiveThread->m_Paused : nullptr, "sACN receive thread");
        wait(m_OrbalisReceiveThread ? &m_OrbalisReceiveThread->m_Paused : nullptr, "Orbalis receive thread");
        wait(m_TakeOverThread ? &m_TakeOverThread->m_Paused : nullptr, "Take-over thread");
        if (g_UniverseTimer && !g_UniverseTimer->WaitPaused(kPauseAcknowledgeMs))
            DebugPrint(wxT("Millisecond clock did not acknowledge the pause\n"));
        // Clearing takes each thread's table lock, so once these return no
        // table entry points at a universe that is about to be deleted.
        if (m_ArtNetReceiveThread)
            m_ArtNetReceiveThread->ClearUniverseTable();
        if (m_AcnReceiveThread)
            m_AcnReceiveThread->ClearUniverseCache();
        if (m_OrbalisReceiveThread)
            m_OrbalisReceiveThread->ClearUniverseTable();
        return;
    }
    if (!m_StartedThreads.empty() && !m_Closing)
        m_Timer.Start(tbMainTimerSchedule::ms_Interval, wxTIMER_CONTINUOUS);
    g_Loading = false;
}

void tbMainFrame::ClearShow()
{
    m_KeptFixtures.clear();
    // The objects go: a value typed for them goes too, unasked.
    if (g_PropertyGrid)
        g_PropertyGrid->DiscardTypedValue();
    if (!g_Pool)
        return;
    g_Pool->DeselectAll(true);
    // Matched fixtures keep the UIDs the preference keeps, whatever order
    // the objects go in.
    tbRdmDevice::UnlinkAllFixtures();
    if (g_UndoController)
        g_UndoController->Clear();
    if (g_UniverseList)
        g_UniverseList->Empty();
    if (g_NetworkItemList)
        g_NetworkItemList->Empty();

    // Universes go first, then network items, then the rest; each object once
    // even when it stands in the pool more than once.
    std::vector<pqObjectWithProperties*> universes, items, rest;
    std::unordered_set<pqObjectWithProperties*> seen;
    const wxClassInfo* universeClass = wxCLASSINFO(tbUniverse);
    const wxClassInfo* itemClass = wxCLASSINFO(tbNetworkItem);
    for (pqObjectWithProperties* o : g_Pool->GetList())
    {
        if (!seen.insert(o).second)
            continue;
        if (o->IsKindOf(universeClass))
            universes.push_back(o);
        else if (o->IsKindOf(itemClass))
            items.push_back(o);
        else
            rest.push_back(o);
    }
    // One bulk change; the pool's clear empties its list in one walk and the
    // listeners (the live lists under their locks) let go before anything is
    // deleted.
    g_Pool->BeginUpdate();
    g_Pool->Clear(true, false);
    for (auto* list : {&universes, &items, &rest})
        for (pqObjectWithProperties* o : *list)
            delete o;
    if (g_UpdatePropList)
        g_UpdatePropList->m_Entries.clear();
    g_Pool->EndUpdate();
}

// ---------------------------------------------------------------- commands

void tbMainFrame::OnNew(wxCommandEvent&)
{
    tbTimerHold hold(m_Timer);
    if (!AskSaveChanges(wxT("New File")))
        return;
    m_CurrentFile.clear();
    OpenShow(wxString());
}

void tbMainFrame::OnOpen(wxCommandEvent&)
{
    wxString path;
    {
        // With an empty show nothing is asked and the timer keeps running.
        std::optional<tbTimerHold> hold;
        if (!AskBeforeOpen(hold))
            return;
        path = AskShowPath(_("Open file"), m_CurrentFile, kOpenWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    }
    if (!path.empty() && OpenShow(path))
        AddRecentFile(m_FileHistory, m_CurrentFile);
}

void tbMainFrame::OnOpenRecent(wxCommandEvent& event)
{
    {
        std::optional<tbTimerHold> hold;
        if (!AskBeforeOpen(hold))
            return;
    }
    const size_t index = (size_t)(event.GetId() - 6023);
    if (index < m_FileHistory.GetCount() && OpenShow(m_FileHistory.GetHistoryFile(index)))
        AddRecentFile(m_FileHistory, m_CurrentFile);
}

void tbMainFrame::OnSave(wxCommandEvent&)
{
    if (!m_CurrentFile.empty())
    {
        SaveShow(m_CurrentFile, false);
        return;
    }
    tbTimerHold hold(m_Timer);
    const wxString path = AskShowPath(_("Save file"), kDefaultShowName, kShowWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!path.empty())
        SaveShow(path, false);
}

void tbMainFrame::OnSaveAs(wxCommandEvent&)
{
    tbTimerHold hold(m_Timer);
    const wxString path =
        AskShowPath(_("Save file as"), wxFileName(m_CurrentFile).GetFullName(), kShowWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!path.empty())
        SaveShow(path, false);
}

void tbMainFrame::OnSaveReadOnly(wxCommandEvent&)
{
    tbTimerHold hold(m_Timer);
    const wxString path = AskShowPath(_("Save file as"), wxFileName(m_CurrentFile).GetFullName() + wxT(" (Read Only)"), kShowWildcard,
                                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!path.empty())
        SaveShow(path, true);
}

void tbMainFrame::OnPrint(wxCommandEvent&)
{
    if (!g_Pool)
        return;
    pqObjectWithPropertiesPool all;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        all.Append(o);
    pqPoolPrint::Print(this, wxT("Tembra Print Sheet"), m_CurrentFile, all, true, true);
}

// ---------------------------------------------------------------- closing

void tbMainFrame::OnClose(wxCloseEvent& event)
{
    if (m_Closing)
    {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    m_Closing = 1;
    const int interval = m_Timer.GetInterval();
    const bool wasRunning = m_Timer.IsRunning();
    m_Timer.Stop();
    // A close that cannot be vetoed (the session ends) goes on whatever the
    // answer; only one that can be refused is stopped by Cancel or an unsaved show.
    if (g_Pool && g_Pool->GetCount() > 0 && !AskSaveChanges(wxT("Exit")) && event.CanVeto())
    {
        if (wasRunning)
            m_Timer.Start(interval, wxTIMER_CONTINUOUS);
        m_Closing = 0;
        event.Veto();
        return;
    }
    m_ExitGoesOn = true;
    // Shows that waited for the question go with the program.
    m_WaitingShows.clear();
    event.Skip();
    Trace("close");
    // Web requests still waiting are refused before anything of the show goes.
    m_WebServerController.Stop();
    if (g_Pool)
        g_Pool->RemoveAllReferences();
    // "LastShow" and the recent files reach the file now as well as when the
    // frame goes, so nothing that happens from here on can cost them.
    WriteConfiguration();
    // After "LastShow", which an unanswered start-up question still decides.
    EndModelessQuestions();
    PauseNetwork(true);
    // The threads end before the show goes, so none can still hold an object.
    StopWorkerThreads();
    Trace("threads ended");
    ClearShow();
    if (g_Pool)
        g_Pool->RemoveAllReferences();
    ClearTabPanels();
    if (g_Pool)
        for (pqObjectWithProperties* o : g_Pool->GetList())
            o->RemoveAllReferences();
    // A floating frame activated after this (the toolkit activates it once
    // this frame hides) would repaint the shut-down manager.
    DockOutFloatingFrames();
    m_AuiManager.UnInit();
}

// ---------------------------------------------------------------- partial node files

void tbMainFrame::OnPartialSave(wxCommandEvent&) { SavePartialFile(); }

void tbMainFrame::OnPartialLoad(wxCommandEvent&)
{
    wxString path;
    LoadPartialFile(path);
}

void tbMainFrame::SavePartialFile()
{
    tbTimerHold hold(m_Timer);
    if (g_PropertyGrid)
        g_PropertyGrid->ApplyTypedValue();
    // The nodes are those selected when the command was given.
    const std::string bytes = tbPartialFile::ToBytes(g_Pool);
    const wxString target = pqAskSavePath(this, _("Save file as"), wxT("NodeConfig.tmb"), kShowWildcard, wxT(".tmb"));
    if (target.empty())
        return;
    // Written as a whole or not at all; the open show, its path and the
    // recent files stay as they are.
    wxString error;
    if (!tbAtomicFile::Write(target, bytes, error))
        pqMessageBox(wxString::Format(_("The partial file could not be saved to \"%s\":\n%s"), target, error), wxT("Error"),
                     wxOK | wxCENTRE | wxICON_ERROR, this);
}

void tbMainFrame::LoadPartialFile(wxString& path)
{
    if (path.empty())
    {
        tbTimerHold hold(m_Timer);
        if (!AskSaveChanges(_("Load Partial File")))
            return;
        const wxString chosen = AskShowPath(_("Open file"), m_CurrentFile, kShowWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (chosen.empty())
            return;
        path = chosen;
        if (pqMessageBox(_("Are you sure you want to load this partial file? Nodes in this file will be re-programmed automatically!"),
                         _("Load Partial File"), wxOK | wxCANCEL | wxICON_QUESTION, this) != wxOK)
            return;
    }
    // Only a regular file is read (never a FIFO or a device).
    tbShowReadResult read = tbShowFileReader::Read(path);
    if (read.m_Error == tbShowReadError::WrongVersion)
    {
        pqMessageBox(_("Wrong file version. Only Tembra Version 4 files can be opened"), wxT("Error"), wxOK | wxCENTRE, this);
        return;
    }
    if (!read.Ok())
    {
        DebugPrint(wxT("Partial file not loaded: ") + read.m_Reason + wxT("\n"));
        return;
    }
    tbPartialFile::Load(read.m_Document->GetRoot(), g_Pool);
}
