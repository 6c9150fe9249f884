#pragma once
#include "common/MainFrame/MainTimer.h"
#include "common/MainFrame/MainTimerSchedule.h"
#include "common/MainFrame/PlacementCounters.h"
#include "common/ShowFile/KeptElements.h"
#include "common/App/SettingsDialog.h"
#include "Library/Object/DialogList.h"
#include "Library/Object/TickWalk.h"
#include "common/WebServer/WebServerController.h"

#include <wx/aui/framemanager.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/xml/xml.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class tbMainFrame;
class tbMenuShortcuts;
class tbTimerHold;
class wxFileConfig;
class wxIdleEvent;
class wxPowerResourceBlocker;
class wxSocketEvent;
class wxThread;
class tbControlPanel;
class tbToolBar;
struct tbToolBarEntry;
class tbRvtnetSocket;
class tbArtNetSocket;
class tbAcnSocket;
class tbOrbalisSocket;
class tbArtNetReceiveThread;
class tbACNReceiveThread;
class tbOrbalisReceiveThread;
class tbRVTNetTakeOverThread;
class tbFileUploader;
class tbsACNDetection;
class tbUniverseWizard;
class tbArtPollReplyEvent;
class tbRequestUniverseEvent;
class pqCanvasObjectWithProperties;
class wxXmlNode;
struct tbShowContext;
struct tbShowReadResult;

extern tbMainFrame* g_MainFrame;
extern bool g_Loading;
extern bool g_RdmEnabled;
extern bool g_HighlightOn;
extern std::atomic<bool> g_RdmPacketSent;
extern bool g_RdmDevicesChanged;
extern bool g_InequalityDialogOpen;
extern int g_NodeHoldOff;

// GUI thread: the main frame's timer ticks at its short interval again if
// it rests (work for the per-tick duties arrived). Nothing without a frame.
void tbWakeMainTimer();

// Asks the main frame to give an object its default plan position.
wxDECLARE_EVENT(tbEVT_PLACE_OBJECT, wxCommandEvent);

// The main window: builds and starts the whole system, drives the GUI thread
// with its 50 ms timer and shuts everything down in order.
class tbMainFrame : public wxFrame, public tbMainTimerDuties, public tbSettingsHost
{
public:
    // One row of the command table: a menu command id (or range) and its handler.
    struct Command
    {
        int first;
        int last;
        void (tbMainFrame::*handler)(wxCommandEvent&);
        const char* name;
    };
    static const std::vector<Command>& GetCommandTable();
    // The handler name of a menu command id; empty when no row holds it.
    static wxString FindCommand(int id);

    // anotherCopyRuns: the running-copy lock names another copy of the
    // program; this one then says so and leaves its network stopped.
    tbMainFrame(wxWindow* parent = nullptr, wxWindowID id = wxID_ANY, const wxString& title = wxT("Tembra v4"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER, bool anotherCopyRuns = false);
    ~tbMainFrame() override;

    // Title and menus.
    void UpdateTitle();
    static wxString BuildTitle(const wxString& currentFile, bool rdmEnabled);
    void CreateMenuBar();

    // The main timer and its duties.
    void OnTimer(wxTimerEvent& event);
    // One tick at the given local time in ms (the timer passes the clock).
    void TickAt(uint32_t nowMs);
    void OnFirstTick() override;
    void TickAll(uint32_t elapsedMs) override;
    void OnceASecond() override;
    void EveryFiveSeconds() override;
    void Rested(uint32_t elapsedMs) override;
    // Whether anything needs the timer's 50 ms ticks now; otherwise it rests
    // between the once-a-second duties.
    bool NeedsFastTicks();
    // Sets the timer's next interval after a tick.
    void PaceMainTimer();
    // GUI thread: something may need ticks again; a resting timer ticks
    // again at its 50 ms interval from now.
    void WakeMainTimer();
    void UpdateRdmActivityIndicator();
    void ProcessClosedDialogs();
    // Destroys every listed modeless question, answered or not.
    void EndModelessQuestions();
    void CheckNetworkInterfaces();
    static void CheckRdmMatches();
    void CloseLoadLastShowDialog();
    // The last show is offered (from the start until its question is
    // answered and taken): nothing is made from the network meanwhile.
    bool OffersLastShow() const { return !m_OfferedShow.empty(); }
    void PlaceNewObject(pqCanvasObjectWithProperties* object);

    // Events of the receive threads and the sockets.
    void OnUniverseSeen(tbRequestUniverseEvent& event);
    void OnPollReply(tbArtPollReplyEvent& event);
    void OnPlaceObject(wxCommandEvent& event);
    void OnRvtnetSocketEvent(wxSocketEvent& event);
    void OnClose(wxCloseEvent& event);

    // Panes.
    void LoadDefaultLayout(int mode);
    // Adds the window as a floating pane beside the main window.
    void SaveTemporaryLayout(wxWindow* window);
    // Lets pending pane changes take effect and puts every floating tab panel
    // back where it was, in the shared colours.
    void ApplyTemporaryLayout();

    // What the Preferences window asks of the frame.
    void DisableRdmOnNodes() override;
    void ReloadFixtureLibrary() override;
    void SaveCurrentLayout(wxXmlNode* currentLayout) override;

    // Show file and network (MainFrameShowFile.cpp). The open reads and
    // checks the whole file before it touches the open show; a failure leaves
    // the show, its path and its title as they were. False on failure, after
    // a message naming the file.
    bool OpenShow(const wxString& path);
    // False when nothing was written (dialog cancelled or write failed).
    bool SaveShow(const wxString& path, bool readOnly);
    void PauseNetwork(bool pause);
    void ClearShow();
    // How a show enters from outside the file commands.
    enum class ShowEntry
    {
        Document,  // named on the command line, handed over by a second start or the desktop
        Download,  // downloaded from another copy with "Download and open"
        LastShow   // the last show, offered at start, accepted
    };
    // The one way in for such a show: asked about as File > Open asks, and
    // opened only when no modal dialog or question is open and no other show
    // is being opened; otherwise it waits and follows in the idle time after
    // (the latest few that wait are kept). A document is checked first, so
    // one that cannot be opened asks nothing; an opened document is listed
    // among the recent files. True when the show was opened now.
    bool OpenEnteringShow(const wxString& path, ShowEntry entry);
    // A document from the command line or a second start.
    bool OpenDocument(const wxString& path);
    // SIGTERM or SIGHUP: the last show and the recent files are written at
    // once; then the program closes as File > Exit does, once no modal dialog,
    // question or application-modal window is open and no show is being
    // opened. Its "Save Changes?" holds: Cancel, or a save that did not
    // happen, keeps the program running with its show.
    void EndOnSignal();
    // Unpacks a published zip beside it and reads its show into checked.
    // Only when that show opens are the two library settings pointed at the
    // libraries the zip held and the library reloaded; a show that cannot be
    // read changes neither. The unpacked show file, or an empty text when it
    // held none (failures of the unpack are reported; those of the show are
    // left in checked).
    wxString OpenZipAndSetPaths(const wxString& path, tbShowReadResult& checked);
    // The show's sections with the frame's layout hooks.
    tbShowContext MakeShowContext();
    // Partial node files: the selected native nodes saved; a file's nodes
    // merged into the show, the matching ones programmed. An empty path asks
    // for the file (and receives it); a path given is loaded without a question.
    void SavePartialFile();
    void LoadPartialFile(wxString& path);

    // Menu and tool-bar commands.
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnOpenRecent(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnSynchronizeShowFile(wxCommandEvent& event);
    void OnSynchronizeFixtureLibrary(wxCommandEvent& event);
    void ImportShowFile(wxCommandEvent& event);
    void OnImportPatch(wxCommandEvent& event);
    void ExportCsv(wxCommandEvent& event);
    void PublishZip(wxCommandEvent& event);
    void OnPartialSave(wxCommandEvent& event);
    void OnPartialLoad(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnAddUniverse(wxCommandEvent& event);
    // The universe or the batch of universes a finished universe wizard
    // describes, placed, selected and added; parent parents its message.
    void AddUniversesFromWizard(tbUniverseWizard& wizard, wxWindow* parent);
    void OnAddFixture(wxCommandEvent& event);
    void OnAddNetworkItem(wxCommandEvent& event);
    void OnAddTool(wxCommandEvent& event);
    void OnAddVLAN(wxCommandEvent& event);
    void OnCaptureScene(wxCommandEvent& event);
    void OnRemoveSelected(wxCommandEvent& event);
    void OnRecordGroup(wxCommandEvent& event);
    void OnAutoGenerateGroups(wxCommandEvent& event);
    void OnUpdateNetworkItems(wxCommandEvent& event);
    void OnHighlight(wxCommandEvent& event);
    void OnPreferences(wxCommandEvent& event);
    void OnSetPassword(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnAddPanel(wxCommandEvent& event);
    void OnAddTab(wxCommandEvent& event);
    void OnShowPropertyPanel(wxCommandEvent& event);
    void OnShowControlPanel(wxCommandEvent& event);
    void OnShowToolBar(wxCommandEvent& event);
    void OnShowLog(wxCommandEvent& event);
    void OnShowChatPanel(wxCommandEvent& event);
    void OnLoadDefaultLayout(wxCommandEvent& event);
    void OnSaveLayout(wxCommandEvent& event);
    void OnLoadLayoutShortcut(wxCommandEvent& event);
    void OnUpdateLayoutShortcut(wxCommandEvent& event);
    void OnEnableRdm(wxCommandEvent& event);
    void OnRdmDiscovery(wxCommandEvent& event);
    void OnRdmAdditionalDiscovery(wxCommandEvent& event);
    void OnAutoMatchFixtures(wxCommandEvent& event);
    void OnManualMatchFixtures(wxCommandEvent& event);
    void OnCheckPatch(wxCommandEvent& event);
    void OnDetectSacnUniverses(wxCommandEvent& event);
    void OnGetFileInfo(wxCommandEvent& event);
    void OnUpdateFixtureLibrary(wxCommandEvent& event);
    void OnZoom(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnLaunchPyrewright(wxCommandEvent& event);
    void OnLaunchLanternbook(wxCommandEvent& event);
    void OnUpdateFirmware(wxCommandEvent& event);
    void OnSaveReadOnly(wxCommandEvent& event);

    // Every start-up and shutdown step is reported here by name (tests follow
    // the order with it).
    static std::function<void(const wxString&)> ms_Trace;
    // The last command that reached a handler of the table (tests).
    wxString m_LastCommand;

    wxAuiManager m_AuiManager;
    // The menus' shortcuts from the frame and its floating frames alike.
    std::unique_ptr<tbMenuShortcuts> m_MenuShortcuts;
    wxString m_CurrentFile;
    // The last show ("LastShow") that the start-up question offers. It is not
    // the open show's path, so no save writes to it while the question
    // counts; it is emptied once the question is answered or another show
    // opened.
    wxString m_OfferedShow;
    // The show was saved while the last show was offered: the file it went
    // to is the last show from then on.
    bool m_SavedWhileOffered = false;
    wxFileHistory m_FileHistory;
    wxFileConfig* m_Config = nullptr;
    tbSettingsDialog* m_SettingsDialog = nullptr;
    tbControlPanel* m_ControlPanel = nullptr;
    tbToolBar* m_ToolBar = nullptr;
    tbRvtnetSocket* m_RvtnetSocket = nullptr;
    tbArtNetSocket* m_ArtNetSocket = nullptr;
    tbAcnSocket* m_AcnSocket = nullptr;
    tbOrbalisSocket* m_OrbalisSocket = nullptr;
    tbArtNetReceiveThread* m_ArtNetReceiveThread = nullptr;
    tbACNReceiveThread* m_AcnReceiveThread = nullptr;
    tbOrbalisReceiveThread* m_OrbalisReceiveThread = nullptr;
    tbRVTNetTakeOverThread* m_TakeOverThread = nullptr;
    tbFileUploader* m_FileUploader = nullptr;
    tbsACNDetection* m_SacnDetection = nullptr;
    tbWebServerController m_WebServerController;
    pqDialogList m_DialogList;
    tbMainTimer m_Timer;
    // First tick, last tick time and the 1 s and 5 s sums.
    tbMainTimerSchedule m_Schedule;
    pqTickWalk m_TickWalk;
    bool m_NodesModified = false;
    bool m_RdmEnabledShown = false;
    int m_RdmActivityCountdown = 0;
    bool m_RdmActivityLit = false;
    tbToolBarEntry* m_RDMEnableTool = nullptr;
    // The fixture, universe and network item counters of new plan positions.
    tbPlacementCounters m_Placement;
    bool m_ReadOnly = false;
    // The open show's fixtures that the library did not know, saved again
    // with it unchanged; the clear of the show drops them.
    tbKeptElements m_KeptFixtures;
    // A document was opened before the first tick: nothing is offered then.
    bool m_DocumentBeforeFirstTick = false;
    int m_Closing = 0;
    wxPowerResourceBlocker* m_PowerBlocker = nullptr;
    // Read the "Layouts" section and apply the "CurrentLayout" section of a
    // show being opened; the layout code's own readers unless set before.
    std::function<void(wxXmlNode* section, wxAuiManager* manager)> m_LoadShowLayouts;
    std::function<void(wxXmlNode* section, wxAuiManager* manager)> m_ApplyShowLayout;

private:
    void Trace(const char* step);
    void BindCommands();
    void AddFixedButtons();
    // Makes, registers and runs a worker thread; a thread that cannot be made
    // or run is dropped. False then.
    bool StartWorkerThread(wxThread* thread, int priority);
    // Asks every worker thread to end and waits until each has left the
    // registry (so the sockets they read can go).
    void StopWorkerThreads();
    // Shows a hidden fixed pane again with its other settings kept.
    void ShowFixedPane(wxWindow* window);
    // The built-in arrangement of Load Default Layout.
    void BuildDefaultArrangement();
    // The fixed pane perspective, with the tool bar and log sized to be read.
    wxString DefaultPerspective();
    // Every tab panel's list tabs let go of the pool.
    void ClearTabPanels();
    // Takes every floating pane out of its floating frame, into this frame,
    // and lets the frame go (at once when now is set, else once the events
    // of the moment are handled). A floating frame calls the pane manager
    // that made it (on activation, moving, resizing, closing, and when it is
    // deleted), so none may outlive the manager.
    void DockOutFloatingFrames(bool now = false);
    // The last show and the recent files into the configuration, and the
    // configuration to its file.
    void WriteConfiguration();
    // What "LastShow" holds: the open show's file; while the start-up
    // question is unanswered and the show has no file, the offered show.
    wxString LastShowToKeep() const;
    // The answer of the start-up question that the frame has not taken yet
    // (wxYES, wxNO); 0 while it counts or when there is none.
    int UntakenOfferAnswer() const;

    // "Save Changes?" under the caption; false when the command must stop
    // (Cancel, or Yes and the save did not happen).
    // Yes saves the open show; when keep names a file that must stay as it
    // is (a received show written over the open show's own file), the show
    // goes to another file asked for (keep itself is asked again), and
    // cancelling that is a Cancel.
    bool AskSaveChanges(const wxString& caption, const wxString& keep = wxString());
    bool SaveShowKeeping(const wxString& keep);
    // File > Open's question before another show replaces this one: asked
    // only when the pool holds objects, with the timer held from then on
    // (in hold). False when the open must not happen.
    bool AskBeforeOpen(std::optional<tbTimerHold>& hold, const wxString& keep = wxString());
    // An entering show must wait now.
    bool MustEnteringShowWait() const;
    void OnIdleOpenWaitingShows(wxIdleEvent& event);
    // A file dialog through the modal seam; empty when cancelled.
    wxString AskShowPath(const wxString& message, const wxString& defaultFile, const wxString& wildcard, long style);
    bool OpenChecked(const wxString& path, tbShowReadResult& checked);
    void NewShow();
    // Every object of the pool keeps its plan position from new placements.
    void MarkShowPositions();

    int m_LocksHeld = 0;
    std::vector<wxThread*> m_StartedThreads;
    // Shows that entered while they had to wait, oldest first.
    struct WaitingShow
    {
        wxString path;
        ShowEntry entry;
    };
    std::deque<WaitingShow> m_WaitingShows;
    bool m_OpeningEnteringShow = false;
    // The close got past its question: the frame is going.
    bool m_ExitGoesOn = false;
    // A termination signal asked for the end; the close waits as an
    // entering show does.
    bool m_EndRequested = false;
};
