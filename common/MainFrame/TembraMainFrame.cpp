/*
 * Builds and runs the main window. The constructor makes the shared globals (pool, live lists,
 * property grid, undo controller, log, fixture library), the menus and tool bar and the sockets.
 * It starts a worker thread over each socket that opened, then starts the main timer. Menu
 * commands reach their handlers through one table of ID ranges. Each tick goes through m_Schedule,
 * which calls back the frame's duties; PaceMainTimer then picks fast ticks or a rest. Modeless
 * questions wait in m_DialogList until the once-a-second duty takes their answers. The destructor
 * ends the users of each part before that part goes.
 */
#include "TembraMainFrame.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/RDM/RDMManualMatch.h"
#include "common/RDM/RDMMatchWizard.h"
#include "common/Canvas/DrawObjectSetup.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Control/ControlPanel.h"
#include "common/Dialogs/FilterList.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/MainFrame/Layout.h"
#include "common/Platform/ExternalProgram.h"
#include "common/Platform/ResourceLocator.h"
#include "common/ShowFile/LoadLastShowDialog.h"
#include "common/MainFrame/MainFrameMenus.h"
#include "common/MainFrame/MenuShortcuts.h"
#include "common/MainFrame/MainTimerClock.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/Socket/AcnSocket.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/Socket/ChatPanel.h"
#include "common/Socket/FileUploader.h"
#include "common/Socket/OrbalisSocket.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/Socket/RvtnetSocket.h"
#include "common/Socket/SacnDetection.h"
#include "common/Socket/SocketEvents.h"
#include "common/Socket/TakeOverThread.h"
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/Object/Pool.h"
#include "common/PropertyGridWithPool.h"
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "common/TabPanel/TabPanel.h"
#include "common/App/TembraApp.h"
#include "common/App/TembraLog.h"
#include "common/TembraObjects/AutoGroupWizard.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseTimer.h"
#include "common/ToolBar/ToolBar.h"
#include "common/UpdatePropList.h"

#include <wx/aboutdlg.h>
#include <wx/aui/dockart.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/power.h>
#include <wx/stopwatch.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <memory>
#include <set>

// Set by the constructor and cleared by the destructor only while it still points to that frame.
// tbWakeMainTimer does nothing while it is null.
tbMainFrame* g_MainFrame = nullptr;

// Local time cut to 32 bits. The schedule takes differences modulo 2^32, so the wrap about every
// 49.7 days does not disturb elapsed times.
uint32_t tbLocalClockMs()
{
    return (uint32_t)wxGetLocalTimeMillis().GetValue();
}
// The constructor, OnTimer and WakeMainTimer all read the time through this, so replacing it moves
// every tick, rest and wake together.
std::function<uint32_t()> g_MainTimerClock = tbLocalClockMs;
// While set, OnUniverseSeen makes no universe and OnPollReply drops the reply.
bool g_Loading = false;
bool g_RdmEnabled = false;
bool g_HighlightOn = false;
// Atomic because it is cleared with exchange in UpdateRdmActivityIndicator: a packet flagged
// between the read and the clear cannot be lost.
std::atomic<bool> g_RdmPacketSent{false};
bool g_RdmDevicesChanged = false;
bool g_InequalityDialogOpen = false;
// -1 means no hold-off. While it is above zero, TickAll counts it down by one interval per tick,
// and NeedsFastTicks keeps the timer from resting. That is why Rested need not count it.
int g_NodeHoldOff = -1;

tbUpdatePropList* g_UpdatePropList = nullptr;

// OnPlaceObject gives the event's object a default plan position; an object that is not a canvas
// object is ignored.
wxDEFINE_EVENT(tbEVT_PLACE_OBJECT, wxCommandEvent);

// Optional: when set, Trace hands it the name of each step of construction and destruction.
std::function<void(const wxString&)> tbMainFrame::ms_Trace;

namespace
{
// The socket and timer IDs route their events to the handlers bound in BindCommands. The three
// question IDs let ProcessClosedDialogs tell closed dialogs apart by GetId.
enum
{
    ID_RVTNET_SOCKET = 6000,
    ID_ARTNET_SOCKET = 6001,
    ID_ACN_SOCKET = 6002,
    ID_ORBALIS_SOCKET = 6003,
    ID_FILE_UPLOADER = 6004,
    ID_WEB_SERVER = 6006,
    ID_MAIN_TIMER = 6052,
    ID_LOG = 6054,
    ID_CHAT = 6055,
    ID_HIGHLIGHT_QUESTION = 6094,
    ID_LOAD_LAST_SHOW_QUESTION = 6095,
    ID_RDM_LIST_QUESTION = 6096
};

// The on colour of the highlight button once highlighting starts, and of the RDM button while RDM
// activity is shown.
const wxColour kOrange(243, 125, 33);

// A 32 x 32 button image: a rounded tile with a short sign.
wxBitmap MakeButtonImage(const wxString& sign, const wxColour& colour)
{
    // A 24-bit bitmap with no alpha: the corners outside the tile show the dark background.
    wxBitmap bmp(32, 32, 24);
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(GetDarkColour()));
    dc.Clear();
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(*wxWHITE, 1));
    dc.DrawRoundedRectangle(2, 2, 28, 28, 5);
    dc.SetTextForeground(*wxWHITE);
    // The sign stays inside the tile's border: longer signs get a smaller font.
    int points = 9;
    wxSize ext;
    // The font shrinks from 9 points while the text is wider than 24 pixels. The last size
    // measured is 6 points: when the width there is still over 24, --points gives 5 and the loop
    // stops, so the sign is drawn at 6 points.
    do
    {
        dc.SetFont(wxFont(wxFontInfo(points).Bold()));
        ext = dc.GetTextExtent(sign);
    } while (ext.x > 24 && --points > 5);
    // Centred with the extent of the last font set, which is the font in use.
    dc.DrawText(sign, (32 - ext.x) / 2, (32 - ext.y) / 2);
    // The bitmap is deselected before it is returned, so the memory DC no longer holds it.
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

// A last show is offered only when its path has a stem before its last ".".
bool HasShowStem(const wxString& path)
{
    // Searches from the end. "a.x" gives a dot at 1 and is offered; ".x" gives 0 and is not, nor
    // is a path with no dot. A dot in a folder name also counts.
    const int dot = path.Find('.', true);
    return dot != wxNOT_FOUND && dot > 0;
}
}  // namespace

// Each entry gives the first and last ID of a range, the handler and the command's name. The table
// is built once, on the first call. The recent-files range 6023 to 6032 is the ten IDs of
// m_FileHistory(10, 6023); each layout range holds ten IDs.
const std::vector<tbMainFrame::Command>& tbMainFrame::GetCommandTable()
{
    using F = tbMainFrame;
    static const std::vector<Command> table = {
        {5000, 5000, &F::OnOpen, "OnOpen"},
        {5002, 5002, &F::OnNew, "OnNew"},
        {5003, 5003, &F::OnSave, "OnSave"},
        {5004, 5004, &F::OnSaveAs, "OnSaveAs"},
        {5006, 5006, &F::OnExit, "OnExit"},
        {5010, 5010, &F::OnPrint, "OnPrint"},
        {5014, 5014, &F::OnAbout, "OnAbout"},
        {5022, 5022, &F::OnPreferences, "OnPreferences"},
        {5136, 5136, &F::OnZoom, "OnZoom"},
        {6007, 6007, &F::OnAddPanel, "OnAddPanel"},
        {6008, 6008, &F::OnAddTab, "OnAddTab"},
        {6009, 6009, &F::OnShowPropertyPanel, "OnShowPropertyPanel"},
        {6010, 6010, &F::OnShowControlPanel, "OnShowControlPanel"},
        {6011, 6011, &F::OnShowToolBar, "OnShowToolBar"},
        {6012, 6012, &F::OnLaunchPyrewright, "OnLaunchPyrewright"},
        {6013, 6013, &F::OnLaunchLanternbook, "OnLaunchLanternbook"},
        {6014, 6014, &F::OnGetFileInfo, "OnGetFileInfo"},
        {6015, 6015, &F::OnCheckPatch, "OnCheckPatch"},
        {6016, 6016, &F::OnUpdateFirmware, "OnUpdateFirmware"},
        {6017, 6017, &F::OnDetectSacnUniverses, "OnDetectSacnUniverses"},
        {6018, 6018, &F::OnUpdateFixtureLibrary, "OnUpdateFixtureLibrary"},
        {6019, 6019, &F::OnUpdateNetworkItems, "OnUpdateNetworkItems"},
        {6021, 6021, &F::OnHighlight, "OnHighlight"},
        {6023, 6032, &F::OnOpenRecent, "OnOpenRecent"},
        {6033, 6033, &F::OnSaveReadOnly, "OnSaveReadOnly"},
        {6034, 6034, &F::OnSynchronizeShowFile, "OnSynchronizeShowFile"},
        {6035, 6035, &F::OnSynchronizeFixtureLibrary, "OnSynchronizeFixtureLibrary"},
        {6036, 6036, &F::ExportCsv, "ExportCsv"},
        {6037, 6037, &F::OnImportPatch, "OnImportPatch"},
        {6038, 6038, &F::PublishZip, "PublishZip"},
        {6039, 6039, &F::OnPartialSave, "OnPartialSave"},
        {6040, 6040, &F::OnPartialLoad, "OnPartialLoad"},
        {6042, 6042, &F::ImportShowFile, "ImportShowFile"},
        {6043, 6043, &F::OnAddFixture, "OnAddFixture"},
        {6044, 6044, &F::OnAddNetworkItem, "OnAddNetworkItem"},
        {6045, 6045, &F::OnAddUniverse, "OnAddUniverse"},
        {6046, 6046, &F::OnAddTool, "OnAddTool"},
        {6047, 6047, &F::OnAddVLAN, "OnAddVLAN"},
        {6048, 6048, &F::OnCaptureScene, "OnCaptureScene"},
        {6049, 6049, &F::OnRemoveSelected, "OnRemoveSelected"},
        {6050, 6050, &F::OnRecordGroup, "OnRecordGroup"},
        {6051, 6051, &F::OnAutoGenerateGroups, "OnAutoGenerateGroups"},
        {6056, 6056, &F::OnShowLog, "OnShowLog"},
        {6057, 6057, &F::OnShowChatPanel, "OnShowChatPanel"},
        {6058, 6058, &F::OnLoadDefaultLayout, "OnLoadDefaultLayout"},
        {6059, 6059, &F::OnSaveLayout, "OnSaveLayout"},
        {6060, 6069, &F::OnLoadLayoutShortcut, "OnLoadLayoutShortcut"},
        {6070, 6079, &F::OnUpdateLayoutShortcut, "OnUpdateLayoutShortcut"},
        {6080, 6080, &F::OnSetPassword, "OnSetPassword"},
        {6082, 6082, &F::OnUndo, "OnUndo"},
        {6083, 6083, &F::OnRedo, "OnRedo"},
        {6084, 6084, &F::OnEnableRdm, "OnEnableRdm"},
        // The RDM menu's discovery items run what the tool-bar buttons run.
        {6085, 6085, &F::OnRdmDiscovery, "OnRdmDiscovery"},
        {6086, 6086, &F::OnRdmAdditionalDiscovery, "OnRdmAdditionalDiscovery"},
        {6087, 6087, &F::OnAutoMatchFixtures, "OnAutoMatchFixtures"},
        {6088, 6088, &F::OnManualMatchFixtures, "OnManualMatchFixtures"},
    };
    return table;
}

// Linear search; the first range that holds the ID wins, and an ID outside every range gives an
// empty string.
wxString tbMainFrame::FindCommand(int id)
{
    for (const Command& c : GetCommandTable())
        if (id >= c.first && id <= c.last)
            return wxString::FromUTF8(c.name);
    return wxString();
}

void tbMainFrame::Trace(const char* step)
{
    if (ms_Trace)
        ms_Trace(wxString::FromUTF8(step));
}

// One handler per range: it stores the command's name in m_LastCommand before calling the member,
// so the name stays set during the handler and after it.
void tbMainFrame::BindCommands()
{
    for (const Command& c : GetCommandTable())
    {
        // The lambda keeps its own copy of the entry.
        const Command cmd = c;
        Bind(
            wxEVT_MENU,
            [this, cmd](wxCommandEvent& ev) {
                m_LastCommand = wxString::FromUTF8(cmd.name);
                (this->*cmd.handler)(ev);
            },
            cmd.first, cmd.last);
    }
    // The remaining bindings are not in the table: the socket, the close request, events posted by
    // the receive threads, object placement, the main timer's ID and idle time.
    Bind(wxEVT_SOCKET, &tbMainFrame::OnRvtnetSocketEvent, this, ID_RVTNET_SOCKET);
    Bind(wxEVT_CLOSE_WINDOW, &tbMainFrame::OnClose, this);
    Bind(tbEVT_REQUEST_UNIVERSE, &tbMainFrame::OnUniverseSeen, this);
    Bind(tbEVT_ARTPOLL_REPLY, &tbMainFrame::OnPollReply, this);
    Bind(tbEVT_PLACE_OBJECT, &tbMainFrame::OnPlaceObject, this);
    Bind(wxEVT_TIMER, &tbMainFrame::OnTimer, this, ID_MAIN_TIMER);
    Bind(wxEVT_IDLE, &tbMainFrame::OnIdleOpenWaitingShows, this);
}

tbMainFrame::tbMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                         bool anotherCopyRuns)
    : wxFrame(parent, id, title, pos, size, style, wxT("frame")),
      m_FileHistory(10, 6023),
      m_WebServerController(this, ID_WEB_SERVER),
      m_DialogList(nullptr),
      m_Timer(this, ID_MAIN_TIMER)
{
    Trace("frame");
    BindCommands();
    Trace("members");

    // Held for the frame's whole life and deleted in the destructor.
    m_PowerBlocker = new wxPowerResourceBlocker(wxPOWER_RESOURCE_SYSTEM, _("Tembra should not stop sending takeover packets"));
    Trace("power blocker");

    // The globals get their start values here as well as at their definitions, so each frame
    // constructed starts from the same state.
    g_NodeHoldOff = -1;
    g_InequalityDialogOpen = false;
    g_HighlightOn = false;
    g_UniverseTimer = nullptr;
    g_MainFrame = this;
    tbInstallDrawObjectHooks();
    // Any object's tick request and any change of g_Pool wake a resting timer. Changes of other
    // pools do not.
    pqObjectWithProperties::ms_TickWakeHook = [] { tbWakeMainTimer(); };
    pqPool::ms_ChangeHook = [](pqPool* pool) {
        if (pool == g_Pool)
            tbWakeMainTimer();
    };
    g_Loading = false;
    g_RdmEnabled = false;
    m_RdmActivityCountdown = 0;
    g_RdmPacketSent = false;
    g_RdmDevicesChanged = false;
    m_RdmEnabledShown = false;
    m_RDMEnableTool = nullptr;
    Trace("flags");

    if (wxTheApp)
        wxTheApp->SetVendorName(wxT("RVT lighting"));
    pqSetLogoFolder(tbResourceLocator::GetResourcePath(wxT("bitmaps")));
    wxIcon icon;
    icon.CopyFromBitmap(pqGetLogoBitmap(32));
    SetIcon(icon);
    Trace("vendor and icon");

    g_UpdatePropList = new tbUpdatePropList();
    Trace("update list");

    m_RvtnetSocket = new tbRvtnetSocket(this, ID_RVTNET_SOCKET);
    m_ArtNetSocket = new tbArtNetSocket(this, ID_ARTNET_SOCKET);
    m_AcnSocket = new tbAcnSocket(this, ID_ACN_SOCKET);
    m_OrbalisSocket = new tbOrbalisSocket(this, ID_ORBALIS_SOCKET);
    Trace("sockets");
    // Blocked until the timer and schedule have started at the end of the constructor. An early
    // return leaves it blocked.
    m_RvtnetSocket->SetBlocked(true);

    m_Config = tbResourceLocator::CreateConfig();
    Trace("config");

    m_CurrentFile.clear();
    UpdateTitle();
    Trace("title");

    g_UndoController = new pqUndoController();
    Trace("undo controller");

    g_DragTabInfo.m_Dragging = false;
    g_DragTabInfo.m_MouseState = 0;

    CreateMenuBar();
    // The filter reads the frame's menu bar each time an event comes, so the bar is set first.
    m_MenuShortcuts = std::make_unique<tbMenuShortcuts>(this);
    Trace("menu bar");

    g_Pool = new pqPool(2147483647);
    g_KeptFixtures = &m_KeptFixtures;
    Trace("pool");

    // Both lists are registered as references of the pool. The destructor removes every reference
    // before it deletes the lists.
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
    g_Pool->AddReference(g_NetworkItemList);
    Trace("live lists");

    g_PropertyGrid = new tbPropertyGridWithPool(this, g_Pool);
    g_PropertyGrid->SetName(wxT("PropertyGrid"));
    g_PropertyGrid->SetCaptionBackgroundColour(GetDarkColour());
    g_PropertyGrid->SetCellBackgroundColour(GetBrandRedColour());
    g_PropertyGrid->SetCellTextColour(wxColour(255, 255, 255));
    g_PropertyGrid->SetEmptySpaceColour(GetDarkColour());
    g_PropertyGrid->SetCellDisabledTextColour(GetGreyColour());
    g_PropertyGrid->SetMarginColour(GetDarkColour());
    g_PropertyGrid->SetLineColour(GetDarkColour());
    g_PropertyGrid->SetFillOnlyWhenShown(true);
    g_PropertyGrid->SetUndoController(g_UndoController);
    Trace("property grid");

    m_AuiManager.SetManagedWindow(this);
    m_AuiManager.SetFlags(m_AuiManager.GetFlags() | wxAUI_MGR_ALLOW_ACTIVE_PANE | wxAUI_MGR_TRANSPARENT_DRAG);
    Trace("pane manager");

    g_Log = new tbLog(this, ID_LOG);
    g_Log->SetName(wxT("Log"));
    // What was wrong with the configuration file shows here, never in a box
    // that would hold up the start.
    if (auto* file = dynamic_cast<tbPreferencesFile*>(m_Config))
        for (const wxString& problem : file->GetProblems())
            g_Log->AddLog(problem, nullptr, false);
    Trace("log");

    // Made once and kept. OnPreferences only shows it; the destructor closes it.
    m_SettingsDialog = new tbSettingsDialog(this, _("Preferences"), m_Config);
    m_SettingsDialog->SetHost(this);
    Trace("preferences");

    g_FixtureLibrary = new tbFixtureLibrary(this);
    Trace("fixture library");

    m_ControlPanel = new tbControlPanel(this, wxID_ANY);
    m_ControlPanel->SetName(wxT("ControlPanel"));
    Trace("control panel");

    m_ToolBar = new tbToolBar(this, wxID_ANY);
    m_ToolBar->SetName(wxT("ToolBar"));
    Trace("tool bar");
    AddFixedButtons();
    Trace("fixed buttons");

    g_ChatPanel = new tbChatPanel(this, ID_CHAT, m_RvtnetSocket);
    g_ChatPanel->SetName(wxT("Chat"));
    Trace("chat panel");

    g_DragTabInfo.m_NoTabPending = true;

    // This first call fills the interface list. CheckNetworkInterfaces calls it again every second
    // and acts only when it returns true.
    m_SettingsDialog->UpdateNetworkInterfaces();
    Trace("network interfaces");

    SetDarkBackground(this);
    SetGreyForeground(this);

    wxAuiDockArt* art = m_AuiManager.GetArtProvider();
    art->SetColour(wxAUI_DOCKART_SASH_COLOUR, *wxWHITE);
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, GetBrandRedColour());
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, GetBrandRedColour());
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, GetBrandRedColour());
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, GetBrandRedColour());
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, *wxWHITE);
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, *wxWHITE);
    art->SetColour(wxAUI_DOCKART_BORDER_COLOUR, wxColour(50, 50, 50));
    m_AuiManager.Update();

    SetSize(wxSize(1200, 700));
    SetMinSize(wxSize(800, 350));
    Centre(wxBOTH);
    Trace("size");

    // A second copy leaves the web remote to the first, as it does the network.
    if (tbSettingsDialog::ms_EnableWebServer && !anotherCopyRuns)
        m_WebServerController.SetPort(tbSettingsDialog::ms_WebServerPort);
    Trace("web server");

    LoadDefaultLayout(1);
    Trace("default layout");

    // Offered by the first tick; the open show has no file until one is opened
    // or saved.
    m_OfferedShow = m_Config->Read(wxT("LastShow"), wxString());
    Trace("last show");

    // The sockets are opened for address reuse, so a second copy would bind
    // the same ports without a word, answer the nodes beside the first and
    // take a share of its unicast datagrams.
    if (anotherCopyRuns)
    {
        Trace("another copy");
        m_AcnSocket->Close();
        pqMessageBox(_("Another copy of Tembra is running.\nThis copy starts with its network stopped."), wxT("Message"),
                     wxOK | wxCENTRE);
        // No other socket is opened, no thread or timer is started, and the frame stays otherwise
        // usable.
        return;
    }
    if (!m_RvtnetSocket->Open())
    {
        Trace("rvt-net failed");
        // A stopped network holds no port: nothing would read this one.
        m_AcnSocket->Close();
        pqMessageBox(wxString::Format(_("Error initializing RVT-Net socket on UDP port %d.\nThere might be another Tembra application running."),
                                      (int)tbRvtnetSocket::ms_Port),
                     wxT("Message"), wxOK | wxCENTRE);
        return;
    }
    Trace("rvt-net open");

    // A failed Art-Net or third socket is only reported. The program goes on without its receive
    // thread.
    const bool artNetOpen = m_ArtNetSocket->Open();
    if (!artNetOpen)
        pqMessageBox(wxString::Format(_("Error initializing Art-Net socket on UDP port %d"), (int)tbArtNetSocket::ms_Port), wxT("Message"),
                     wxOK | wxCENTRE);
    Trace(artNetOpen ? "art-net open" : "art-net failed");

    const bool orbalisOpen = m_OrbalisSocket->Open();
    if (!orbalisOpen)
        pqMessageBox(wxString::Format(_("Error initializing Orbalis socket on UDP port %d"), (int)tbOrbalisSocket::ms_Port), wxT("Message"),
                     wxOK | wxCENTRE);
    Trace(orbalisOpen ? "orbalis open" : "orbalis failed");

    // The sACN socket opened as it was made; it is reported with the others.
    if (!m_AcnSocket->m_Socket->m_Open)
        pqMessageBox(wxString::Format(_("Error initializing sACN socket on UDP port %d"), (int)tbAcnSocket::ms_Port), wxT("Message"),
                     wxOK | wxCENTRE);

    // The clock first: everything the other threads use exists by now.
    tbUniverseTimer* clock = new tbUniverseTimer();
    g_UniverseTimer = clock;
    // On failure StartWorkerThread has already deleted the thread, so the global must not keep
    // pointing to it.
    if (StartWorkerThread(clock, 90))
        Trace("clock thread");
    else
        g_UniverseTimer = nullptr;

    // A receive thread is started only over a socket that opened.
    if (artNetOpen)
    {
        // The pointer is cleared on failure for the same reason. StopWorkerThreads and
        // OnUniverseSeen then find no thread.
        m_ArtNetReceiveThread = new tbArtNetReceiveThread(this, m_ArtNetSocket);
        if (StartWorkerThread(m_ArtNetReceiveThread, 80))
            Trace("art-net thread");
        else
            m_ArtNetReceiveThread = nullptr;
    }
    if (m_AcnSocket->m_Socket->m_Open)
    {
        m_AcnReceiveThread = new tbACNReceiveThread(this, m_AcnSocket);
        if (StartWorkerThread(m_AcnReceiveThread, 80))
            Trace("sacn thread");
        else
            m_AcnReceiveThread = nullptr;
    }
    if (orbalisOpen)
    {
        m_OrbalisReceiveThread = new tbOrbalisReceiveThread(this, m_OrbalisSocket);
        if (StartWorkerThread(m_OrbalisReceiveThread, 80))
            Trace("orbalis thread");
        else
            m_OrbalisReceiveThread = nullptr;
    }
    // Priority -1: the thread keeps its default priority.
    m_TakeOverThread = new tbRVTNetTakeOverThread(this, m_RvtnetSocket, g_NetworkItemList);
    if (StartWorkerThread(m_TakeOverThread, -1))
        Trace("take-over thread");
    else
        m_TakeOverThread = nullptr;

    m_FileUploader = new tbFileUploader();
    Trace("file uploader");

    m_SacnDetection = new tbsACNDetection(this, m_AcnSocket);
    Trace("sacn detection");

    m_Timer.Start(tbMainTimerSchedule::ms_Interval, wxTIMER_CONTINUOUS);
    Trace("main timer");

    // Measured from now: with m_LastTickTime still 0, the first tick would count the whole clock
    // value as elapsed time.
    m_Schedule.Start(g_MainTimerClock());
    m_RvtnetSocket->SetBlocked(false);
    Trace("rvt-net unblocked");

    // Releases the application's critical section as many times as StartWorkerThread entered it,
    // so it stays held from the first thread's start until construction is done.
    while (m_LocksHeld > 0)
    {
        tbTembrav4App::m_CritSect.Leave();
        --m_LocksHeld;
    }
}

// Takes ownership of the thread. On either failure the thread is deleted and false is returned, so
// the caller must drop its pointer. Before Run, the thread enters the critical section (counted in
// m_LocksHeld) and is registered in the application's thread list. A failed Run unregisters it
// again; a success also records it in m_StartedThreads.
bool tbMainFrame::StartWorkerThread(wxThread* thread, int priority)
{
    if (thread->Create() != wxTHREAD_NO_ERROR)
    {
        delete thread;
        return false;
    }
    if (priority >= 0)
        thread->SetPriority((unsigned int)priority);
    tbTembrav4App::m_CritSect.Enter();
    ++m_LocksHeld;
    tbTembrav4App::m_Threads.push_back(thread);
    if (thread->Run() != wxTHREAD_NO_ERROR)
    {
        tbTembrav4App::UnregisterThread(thread);
        delete thread;
        return false;
    }
    m_StartedThreads.push_back(thread);
    return true;
}

void tbMainFrame::StopWorkerThreads()
{
    // Only threads started by this frame are stopped, and a second call finds the list empty.
    if (m_StartedThreads.empty())
        return;
    // The clock first, then the receive threads, the take-over thread last;
    // each has ended, and its object is gone, before the next is asked.
    // The sockets they read may go once all have ended.
    if (g_UniverseTimer)
        g_UniverseTimer->m_Paused = true;
    // The pointers are copied and the members cleared before any stop, so no handler run meanwhile
    // reaches a thread that is ending.
    wxThread* const threads[] = {g_UniverseTimer, m_ArtNetReceiveThread, m_AcnReceiveThread, m_OrbalisReceiveThread,
                                 m_TakeOverThread};
    g_UniverseTimer = nullptr;
    m_ArtNetReceiveThread = nullptr;
    m_AcnReceiveThread = nullptr;
    m_OrbalisReceiveThread = nullptr;
    m_TakeOverThread = nullptr;
    for (wxThread* t : threads)
        tbTembrav4App::StopWorkerThread(t);
    m_StartedThreads.clear();
}

// Each button's ID also receives its button event, bound to the same handler as the menu item. The
// number is the button's position on the tool bar.
void tbMainFrame::AddFixedButtons()
{
    struct Button
    {
        int id;
        const char* label;
        const char* sign;
        wxColour on;
        wxColour off;
        bool state;
        void (tbMainFrame::*handler)(wxCommandEvent&);
    };
    const wxColour grey = GetGreyColour();
    const Button buttons[] = {
        {6019, "Update Network Items", "UPD", wxColour(180, 0, 0), wxColour(0, 180, 0), false, &tbMainFrame::OnUpdateNetworkItems},
        {6017, "Detect sACN Universes", "sACN", wxColour(0, 180, 0), wxColour(180, 0, 0), true, &tbMainFrame::OnDetectSacnUniverses},
        {6021, "Highlight", "HL", grey, grey, true, &tbMainFrame::OnHighlight},
        {6020, "Enable RDM", "RDM", grey, grey, true, &tbMainFrame::OnEnableRdm},
        {6085, "RDM Discovery", "DISC", grey, grey, false, &tbMainFrame::OnRdmDiscovery},
        {6086, "RDM Additional Discovery", "ADD", grey, grey, false, &tbMainFrame::OnRdmAdditionalDiscovery},
        {6048, "Capture Scene", "SCN", grey, grey, true, &tbMainFrame::OnCaptureScene},
        {6046, "Add Tool", "TOOL", grey, grey, true, &tbMainFrame::OnAddTool},
    };
    int number = 0;
    for (const Button& b : buttons)
    {
        m_ToolBar->AddButton(b.id, wxGetTranslation(wxString::FromUTF8(b.label)), MakeButtonImage(wxString::FromUTF8(b.sign), GetDarkColour()),
                             b.state, b.on, b.off, number++);
        Bind(wxEVT_BUTTON, b.handler, this, b.id);
        // The RDM button is kept so that OnceASecond and UpdateRdmActivityIndicator can change its
        // label and colour.
        if (b.id == 6020)
        {
            m_RDMEnableTool = m_ToolBar->FindButton(6020);
            wxASSERT(m_RDMEnableTool != nullptr);
        }
    }
}

tbMainFrame::~tbMainFrame()
{
    // Normally the close handler ended the threads; a frame destroyed without
    // a close must not leave them reading sockets that go below.
    StopWorkerThreads();
    // No tick runs while the parts that the duties use are taken down.
    m_Timer.Stop();
    // A frame destroyed without a close still has its floating frames, which
    // would call the manager that ends with this frame.
    if (m_AuiManager.GetManagedWindow())
        DockOutFloatingFrames(true);
    // No web request is answered from a show on its way out.
    m_WebServerController.Stop();
    EndModelessQuestions();

    // The recent files and the preferences go before m_Config is deleted below.
    m_FileHistory.Save(*m_Config);
    Trace("~recent files");
    if (m_SettingsDialog)
        m_SettingsDialog->Close(false);
    Trace("~preferences");
    delete g_FixtureLibrary;
    g_FixtureLibrary = nullptr;
    delete g_UndoController;
    g_UndoController = nullptr;
    Trace("~fixture library and undo");
    // The detection goes before the sockets it was given.
    if (m_SacnDetection)
        m_SacnDetection->Destroy();
    m_SacnDetection = nullptr;
    Trace("~sacn detection");
    delete m_Config;
    m_Config = nullptr;
    Trace("~config");
    delete m_FileUploader;
    m_FileUploader = nullptr;
    Trace("~file uploader");
    delete m_ArtNetSocket;
    delete m_RvtnetSocket;
    delete m_AcnSocket;
    delete m_OrbalisSocket;
    m_ArtNetSocket = nullptr;
    m_RvtnetSocket = nullptr;
    m_AcnSocket = nullptr;
    m_OrbalisSocket = nullptr;
    Trace("~sockets");
    // Nothing that listens to the pool hears of its end, and the list tabs
    // (destroyed after this body) no longer hold it; a frame destroyed without
    // a close did not tell them yet.
    if (g_Pool)
        g_Pool->RemoveAllReferences();
    // Runs after the pool's references are removed and before the lists and the pool are deleted.
    ClearTabPanels();
    delete g_UniverseList;
    g_UniverseList = nullptr;
    delete g_NetworkItemList;
    g_NetworkItemList = nullptr;
    delete g_UpdatePropList;
    g_UpdatePropList = nullptr;
    if (g_Pool)
        g_Pool->Clear(false, true);
    delete g_Pool;
    g_Pool = nullptr;
    // Cleared only if it still points to this frame's member.
    if (g_KeptFixtures == &m_KeptFixtures)
        g_KeptFixtures = nullptr;
    Trace("~pool");
    delete m_PowerBlocker;
    m_PowerBlocker = nullptr;
    Trace("~power blocker");
    if (g_PropertyGrid)
        g_PropertyGrid->Destroy();
    g_PropertyGrid = nullptr;
    Trace("~property grid");
    // The manager ends after the floating frames and the property grid are gone.
    m_AuiManager.UnInit();
    // Cleared only when the chat panel belongs to this frame.
    if (g_ChatPanel && g_ChatPanel->GetParent() == this)
        g_ChatPanel = nullptr;
    if (g_MainFrame == this)
        g_MainFrame = nullptr;
}

// The name part of the file, without folder or extension, follows " - ", so "/a/show.x" adds
// "show". A path with no name part adds "New File"; an empty path adds nothing.
wxString tbMainFrame::BuildTitle(const wxString& currentFile, bool rdmEnabled)
{
    wxString title = wxT("Pirova");
    title += wxT(" by TPW Lighting Systems");
    if (!currentFile.empty())
    {
        wxString name = wxFileName(currentFile).GetName();
        title += wxT(" - ");
        title += name.empty() ? wxString(wxT("New File")) : name;
    }
    if (rdmEnabled)
        title += _(" [RDM Enabled]");
    return title;
}

void tbMainFrame::UpdateTitle()
{
    SetTitle(BuildTitle(m_CurrentFile, g_RdmEnabled));
}

void tbMainFrame::CreateMenuBar()
{
    // The history is loaded before the menu is built from it. Entries whose files are gone are
    // then removed, walking from the last so that each removal leaves the indices still to visit
    // unchanged.
    m_FileHistory.Load(*m_Config);
    const size_t loaded = m_FileHistory.GetCount();
    wxMenuBar* bar = tbBuildMainMenuBar(&m_FileHistory, nullptr);
    if (loaded > 0)
        for (size_t i = m_FileHistory.GetCount(); i-- > 0;)
            if (!wxFileName::FileExists(m_FileHistory.GetHistoryFile(i)))
                m_FileHistory.RemoveFileFromHistory(i);
    // From here on the item follows the list: enabled while it holds a file.
    tbFollowRecentFiles(m_FileHistory);
    SetMenuBar(bar);
}

// ---------------------------------------------------------------- main timer

void tbMainFrame::OnTimer(wxTimerEvent&)
{
    // The rested flag is true only for the tick that ends a rest, so that tick's per-tick duties
    // get at most one interval.
    m_Schedule.Tick(g_MainTimerClock(), *this, m_Timer.IsResting());
    PaceMainTimer();
}

// One tick at a chosen time, never treated as the end of a rest, and the timer's pace is left
// alone.
void tbMainFrame::TickAt(uint32_t nowMs)
{
    m_Schedule.Tick(nowMs, *this);
}

// Any one of these keeps the timer at the tick interval: a node hold-off, a heard universe, a
// control panel or detection that needs ticks, or a pool object with something to do.
bool tbMainFrame::NeedsFastTicks()
{
    if (g_NodeHoldOff > 0 || tbUniverse::HeardPending())
        return true;
    if (m_ControlPanel && m_ControlPanel->NeedsTick())
        return true;
    if (m_SacnDetection && m_SacnDetection->NeedsTick())
        return true;
    return g_Pool && !m_TickWalk.Objects(*g_Pool).empty();
}

void tbMainFrame::PaceMainTimer()
{
    const bool busy = NeedsFastTicks();
    // While busy: the tick interval, not resting. Otherwise the time to the next duty: with 400 ms
    // counted toward the second and 3800 toward five, min(600, 1200) gives a rest of 600 ms.
    m_Timer.Pace(m_Schedule.NextInterval(busy), !busy);
    // Set before the look, so a universe heard meanwhile is either seen here
    // or asks for the wake itself.
    tbUniverse::WakeTimerWhenHeard(!busy);
    if (busy)
        return;
    // A universe heard before the flag was set has not asked for a wake, so it is woken here.
    if (tbUniverse::HeardPending())
        WakeMainTimer();
}

// Only a resting timer is woken. Last tick at 1000 and woken at 1370: 350 ms go to Rested, the
// last tick moves to 1350, and the next comes in 30 ms at 1400, on the 50 ms grid.
void tbMainFrame::WakeMainTimer()
{
    if (!m_Timer.IsResting())
        return;
    tbUniverse::WakeTimerWhenHeard(false);
    m_Timer.WakeAfter(m_Schedule.Wake(g_MainTimerClock(), *this));
}

// Free function for the hooks, which hold no frame.
void tbWakeMainTimer()
{
    if (g_MainFrame)
        g_MainFrame->WakeMainTimer();
}

void tbMainFrame::OnFirstTick()
{
    // A show opened before the first tick (CloseLoadLastShowDialog) leaves nothing to offer and no
    // layout to load.
    if (m_DocumentBeforeFirstTick)
        return;
    if (HasShowStem(m_OfferedShow))
    {
        // The question has no parent, so it is centred on the first display by hand. It stays
        // modeless in m_DialogList until ProcessClosedDialogs takes its answer.
        tbLoadLastShowDialog* dialog = new tbLoadLastShowDialog(nullptr, ID_LOAD_LAST_SHOW_QUESTION, m_OfferedShow);
        const wxRect display = wxDisplay((unsigned)0).GetGeometry();
        const wxSize size = dialog->GetSize();
        dialog->Move(display.GetWidth() / 2 - size.GetWidth() / 2, display.GetHeight() / 2 - size.GetHeight() / 2);
        m_DialogList.Add(dialog, true);
    }
    else
    {
        m_OfferedShow.clear();
        LoadDefaultLayout(0);
    }
}

void tbMainFrame::TickAll(uint32_t elapsedMs)
{
    if (g_NodeHoldOff > 0)
        g_NodeHoldOff -= tbMainTimerSchedule::ms_Interval;
    // Anything set before this tick is cleared. OnceASecond reads it later in the same tick, after
    // TickAll.
    m_NodesModified = false;
    if (m_ControlPanel)
        m_ControlPanel->OnTimer((int)std::min<uint32_t>(elapsedMs, 0x7fffffff));
    if (m_RdmActivityCountdown > 0)
        m_RdmActivityCountdown -= (int)std::min<uint32_t>(elapsedMs, 0x7fffffff);
    if (g_Pool)
    {
        // A copy, so an object's tick may add or remove objects safely; only
        // the objects that have something to do.
        tbUniverse::WakeHeardUniverses();
        // The walk lists only the objects that have something to do, so a pool where none do costs
        // nothing here.
        const std::vector<pqObjectWithProperties*> objects(m_TickWalk.Objects(*g_Pool));
        pqTickObjects(objects.data(), objects.size(), (int)std::min<uint32_t>(elapsedMs, 0x7fffffff));
    }
    if (m_SacnDetection)
        m_SacnDetection->OnTimer(elapsedMs);
}

// Only the RDM countdown and the control panel count rest time; the other per-tick duties get
// nothing for the rest.
void tbMainFrame::Rested(uint32_t elapsedMs)
{
    const int ms = (int)std::min<uint32_t>(elapsedMs, 0x7fffffff);
    if (m_RdmActivityCountdown > 0)
        m_RdmActivityCountdown -= ms;
    if (m_ControlPanel)
        m_ControlPanel->Rested(ms);
}

void tbMainFrame::OnceASecond()
{
    if (m_ArtNetSocket)
        m_ArtNetSocket->SendArtPoll();
    if (m_RvtnetSocket)
        m_RvtnetSocket->SendPoll();
    m_ToolBar->SetButtonState(6019, m_NodesModified);
    // Label and colours change only when the flag differs from what was last shown, not every
    // second.
    if (g_RdmEnabled != m_RdmEnabledShown)
    {
        UpdateTitle();
        m_RdmEnabledShown = g_RdmEnabled;
        if (m_RDMEnableTool)
        {
            if (g_RdmEnabled)
                m_RDMEnableTool->m_Label = _("Disable RDM");
            else
            {
                m_RDMEnableTool->m_Label = _("Enable RDM");
                m_RDMEnableTool->m_OnColour = GetGreyColour();
            }
        }
        m_ToolBar->SetButtonState(6085, g_RdmEnabled);
        m_ToolBar->SetButtonState(6086, g_RdmEnabled);
        m_ToolBar->MarkDirty();
    }
    // Runs before the rebuild below, as does ProcessClosedDialogs, so every MarkDirty made in this
    // second leads to a single rebuild.
    UpdateRdmActivityIndicator();
    ProcessClosedDialogs();
    m_ToolBar->RebuildIfDirty();
    CheckNetworkInterfaces();
}

void tbMainFrame::EveryFiveSeconds()
{
    if (m_RvtnetSocket)
    {
        m_RvtnetSocket->SendVlans();
        m_RvtnetSocket->OnUniverseListRequest();
    }
    // The network items are gathered afresh each time.
    pqObjectWithPropertiesPool items;
    tbGetObjectsOfType(g_NetworkItemList, g_Pool, wxT("Network Item"), items);
    PollAllNodes(items);
    CheckRdmMatches();
}

void tbMainFrame::UpdateRdmActivityIndicator()
{
    auto light = [this]() {
        if (m_RDMEnableTool)
            m_RDMEnableTool->m_OnColour = kOrange;
        m_ToolBar->MarkDirty();
        m_RdmActivityLit = true;
    };
    // A packet since the last check sets the countdown to 2000 ms. TickAll and Rested run it down,
    // so the light goes grey about two seconds after the last packet, at the first once-a-second
    // check that finds it at or below zero.
    if (g_RdmPacketSent.exchange(false))
    {
        m_RdmActivityCountdown = 2000;
        if (!m_RdmActivityLit)
            light();
    }
    else if (m_RdmActivityCountdown <= 0)
    {
        if (m_RdmActivityLit)
        {
            if (m_RDMEnableTool)
                m_RDMEnableTool->m_OnColour = GetGreyColour();
            m_ToolBar->MarkDirty();
        }
        m_RdmActivityLit = false;
    }
    else if (!m_RdmActivityLit)
        light();
}

// Takes at most one closed dialog per call, once a second.
void tbMainFrame::ProcessClosedDialogs()
{
    // A start-up question answered Yes opens its show only when the show may
    // change: not under a dialog, a question or a show being opened.
    if (UntakenOfferAnswer() == wxYES && MustEnteringShowWait())
        return;
    wxDialog* dialog = m_DialogList.PopClosed();
    if (!dialog)
        return;
    const int answer = dialog->GetReturnCode();
    switch (dialog->GetId())
    {
        case ID_HIGHLIGHT_QUESTION:
            if (answer == wxYES)
            {
                // A Yes turns the highlight button orange and highlights the current selection.
                if (tbToolBarEntry* e = m_ToolBar->FindButton(6021))
                    e->m_OnColour = kOrange;
                m_ToolBar->MarkDirty();
                tbFixture::HighlightSelected();
            }
            dialog->Destroy();
            break;
        case ID_LOAD_LAST_SHOW_QUESTION:
        {
            tbLoadLastShowDialog* question = dynamic_cast<tbLoadLastShowDialog*>(dialog);
            const bool superseded = question && question->m_Superseded;
            const wxString offered = question ? question->m_ShowPath : m_OfferedShow;
            // Only the path kept by the question is still needed, so the dialog can go first.
            dialog->Destroy();
            // A show opened during the question answered it; that show stays.
            if (superseded)
                break;
            // Yes opens what was offered, whatever the user did meanwhile, and
            // asks as File > Open does: Cancel keeps the show the user made.
            // A last show that no longer opens leaves the open show as it is.
            const bool opened = answer == wxYES && OpenEnteringShow(offered, ShowEntry::LastShow);
            m_OfferedShow.clear();
            if (tbSettingsDialog::ms_UseDefaultLayout && !opened && m_CurrentFile.empty())
                LoadDefaultLayout(0);
            break;
        }
        case ID_RDM_LIST_QUESTION:
            // Destroyed first; a Yes then adds a filtered list tab of the RDM devices.
            dialog->Destroy();
            if (answer == wxYES)
            {
                tbTabInfo tab;
                tab.Type = wxT("tbFilterList");
                tab.Name = _("RDM Device List");
                tab.Filter = wxT("GenericDescription==RDM Device");
                AddRdmDeviceListTab(&m_AuiManager, tab);
            }
            break;
        default:
            break;
    }
}

void tbMainFrame::CheckNetworkInterfaces()
{
    // Acts only when the interface update returns true.
    if (!m_SettingsDialog || !m_SettingsDialog->UpdateNetworkInterfaces() || !g_Pool)
        return;
    std::vector<int> universes;
    std::set<int> seen;
    const wxClassInfo* itemClass = wxCLASSINFO(tbNetworkItem);
    const wxClassInfo* universeClass = wxCLASSINFO(tbUniverse);
    for (pqObjectWithProperties* o : g_Pool->GetList())
    {
        // Each network item hears a state change. Each sACN universe ID is joined once, in the
        // order first seen, thanks to the set.
        if (o->IsKindOf(itemClass))
            o->NotifyListeners(pqEVT_OBJECT_STATE_CHANGED, nullptr, -1, wxString());
        else if (o->IsKindOf(universeClass))
        {
            // Only sACN universes hold a group; an Art-Net or Orbalis ID
            // would join an unrelated one.
            const tbUniverse* u = static_cast<const tbUniverse*>(o);
            if (u->GetType() == tbUNIVERSE_SACN && seen.insert(u->GetId()).second)
                universes.push_back(u->GetId());
        }
    }
    if (!universes.empty() && m_SacnDetection)
        m_SacnDetection->JoinUniverses(universes, false);
}

void tbMainFrame::CheckRdmMatches()
{
    if (!tbSettingsDialog::ms_SaveRdmMatch || !g_Pool)
        return;
    pqObjectWithPropertiesPool fixtures;
    g_Pool->GetFiltered(&fixtures, wxT("GenericDescription==Fixture"));
    pqObjectWithPropertiesPool devices;
    // Devices are gathered only when the flag is set; otherwise every fixture checks against an
    // empty list. The flag is not cleared here.
    if (g_RdmDevicesChanged)
        g_Pool->GetFiltered(&devices, wxT("GenericDescription==RDM Device"));
    for (pqObjectWithProperties* o : fixtures)
        if (tbFixture* f = dynamic_cast<tbFixture*>(o))
            f->CheckRdmLink(devices);
}

void tbMainFrame::EndModelessQuestions()
{
    // Unanswered or untaken, they go with the program: none may act on a
    // show that closes, and the start-up question, which has no parent,
    // would otherwise stay as the process's last window and keep it alive.
    while (wxDialog* question = m_DialogList.PopAny())
        question->Destroy();
}

void tbMainFrame::CloseLoadLastShowDialog()
{
    // The offer goes with its question: the show opened now is the last show.
    m_OfferedShow.clear();
    // Before the first tick, this keeps OnFirstTick from offering the show or loading a layout.
    if (m_Schedule.m_FirstTick)
        m_DocumentBeforeFirstTick = true;
    // A superseded question is destroyed by ProcessClosedDialogs without its answer being used.
    if (tbLoadLastShowDialog* d = dynamic_cast<tbLoadLastShowDialog*>(m_DialogList.FindById(ID_LOAD_LAST_SHOW_QUESTION)))
        d->Supersede();
}

void tbMainFrame::PlaceNewObject(pqCanvasObjectWithProperties* object)
{
    if (!object)
        return;
    // Kinds other than fixture, universe and network item get (0, 0). Components 0 and 1 of the
    // position are x and y.
    const tbPlanPoint p = m_Placement.Place(tbPlacementCounters::KindOf(object));
    object->m_Position.SetValue(0, (float)p.x);
    object->m_Position.SetValue(1, (float)p.y);
}

void tbMainFrame::OnUniverseSeen(tbRequestUniverseEvent& event)
{
    const int number = (int)event.m_Universe;
    const int type = (int)event.m_Kind;
    tbUniverse* universe = nullptr;
    if (!g_Loading && g_Pool)
    {
        // An existing universe of that number and type is answered as it is.
        universe = tbUniverse::FindInPool(number, type);
        // While the last show is offered nothing is made from what is heard:
        // it would go with that show's open (it is heard again afterwards).
        if (!universe && !OffersLastShow())
        {
            universe = new tbUniverse();
            universe->m_Id.SetValue((uint32_t)number);
            universe->m_UniverseType.SetValueFromVariant(wxVariant((long)type));
            universe->m_Name.SetValue(tbUniverse::MakeDefaultName(type, number));
            PlaceNewObject(universe);
            // An ID outside its type's range is refused here, as the show
            // file's loader would drop it on the next open.
            if (!universe->ApplyIdRange() || !g_Pool->Add(universe, true, false))
            {
                delete universe;
                universe = nullptr;
            }
        }
    }
    // The thread that asked waits for this answer before it asks again.
    tbReceiveThreadBase* thread = nullptr;
    // Types 0, 1 and 2 are answered to the sACN, Art-Net and third receive threads. The thread,
    // when it exists, is answered even when no universe was made (null).
    if (type == 0)
        thread = m_AcnReceiveThread;
    else if (type == 1)
        thread = m_ArtNetReceiveThread;
    else if (type == 2)
        thread = m_OrbalisReceiveThread;
    if (thread)
        thread->OnRequestHandled(event.m_Universe, universe);
}

void tbMainFrame::OnPollReply(tbArtPollReplyEvent& event)
{
    if (g_Loading)
        return;
    ProcessArtPollReply(event.m_Sender, event.m_Data);
}

void tbMainFrame::OnPlaceObject(wxCommandEvent& event)
{
    PlaceNewObject(dynamic_cast<pqCanvasObjectWithProperties*>(event.GetEventObject()));
}

void tbMainFrame::OnRvtnetSocketEvent(wxSocketEvent& event)
{
    // Once the destructor has deleted the socket, late events are dropped.
    if (m_RvtnetSocket)
        m_RvtnetSocket->OnReceive(event);
}

// ---------------------------------------------------------------- panes

void tbMainFrame::ClearTabPanels()
{
    // Tab panels are cleared among the frame's own children and one level inside children named
    // "frame".
    for (wxWindow* child : GetChildren())
    {
        if (child->GetName() == wxT("frame"))
        {
            for (wxWindow* c : child->GetChildren())
                if (tbTabPanel* p = dynamic_cast<tbTabPanel*>(c))
                    p->ClearTabContents();
        }
        else if (tbTabPanel* p = dynamic_cast<tbTabPanel*>(child))
            p->ClearTabContents();
    }
}

int tbMainFrame::UntakenOfferAnswer() const
{
    const wxDialog* offer = m_DialogList.FindById(ID_LOAD_LAST_SHOW_QUESTION);
    // 0 while there is no offer or it is still shown. After it is answered and hidden, its return
    // code until ProcessClosedDialogs takes it.
    return offer && !offer->IsShown() ? offer->GetReturnCode() : 0;
}

wxString tbMainFrame::LastShowToKeep() const
{
    // Answered No and not yet taken: the offer has gone.
    if (!m_CurrentFile.empty() || m_OfferedShow.empty() || m_SavedWhileOffered || UntakenOfferAnswer() == wxNO)
        return m_CurrentFile;
    return m_OfferedShow;
}

void tbMainFrame::WriteConfiguration()
{
    if (!m_Config)
        return;
    m_Config->Write(wxT("LastShow"), LastShowToKeep());
    // Flushed so the values reach the file at once.
    m_FileHistory.Save(*m_Config);
    m_Config->Flush();
}

void tbMainFrame::EndOnSignal()
{
    if (m_ExitGoesOn || IsBeingDeleted())
        return;
    // Written at once: a session that ends may not wait for the close.
    WriteConfiguration();
    // A close request while "Save Changes?" is being asked (or Yes saves) is
    // ignored, as the close handler ignores one: the answer holds, Cancel and
    // a save that fails included.
    if (m_Closing)
        return;
    // The close itself waits, as an entering show does, until no modal
    // dialog, question or application-modal window is open, no show is being
    // opened and no code yields to events.
    m_EndRequested = true;
    wxWakeUpIdle();
}

void tbMainFrame::DockOutFloatingFrames(bool now)
{
    std::vector<std::pair<wxWindow*, wxFrame*>> floating;
    wxAuiPaneInfoArray& panes = m_AuiManager.GetAllPanes();
    // The floating panes are gathered first: DetachPane removes the pane's entry from this array.
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (panes.Item(i).frame && panes.Item(i).window)
            floating.push_back({panes.Item(i).window, panes.Item(i).frame});
    // Detaching hides each floating frame, moves its window here (it goes
    // with this frame) and destroys the floating frame once the events of
    // the moment are handled; a frame on its way out deletes it now, before
    // the manager it reports to ends.
    for (const auto& [window, frame] : floating)
    {
        m_AuiManager.DetachPane(window);
        if (now)
            delete frame;
    }
}

void tbMainFrame::ReloadFixtureLibrary()
{
    if (g_FixtureLibrary)
        g_FixtureLibrary->Reload();
}

// ---------------------------------------------------------------- commands

namespace
{
// Starts one of the maker's own programs from its configured path, without
// arguments and without waiting for it; says why when it cannot.
void LaunchProgram(const tbExternalProgram& program, wxConfigBase* config, wxWindow* parent)
{
    wxString error;
    // Any reason for failure is shown in a box over the parent.
    if (!program.Launch(config, wxArrayString(), &error))
        pqMessageBox(error, wxT("Message"), wxOK | wxCENTRE, parent);
}
}  // namespace

void tbMainFrame::OnSynchronizeShowFile(wxCommandEvent&)
{
    if (m_FileUploader)
        m_FileUploader->DownloadShowFile();
}
void tbMainFrame::OnSynchronizeFixtureLibrary(wxCommandEvent&)
{
    if (m_FileUploader)
        m_FileUploader->DownloadFixtureLibrary();
}
// Goes through the close handler, like any close request.
void tbMainFrame::OnExit(wxCommandEvent&) { Close(); }
void tbMainFrame::OnRecordGroup(wxCommandEvent&) { tbFixture::CreateGroupFromSelection(this); }
void tbMainFrame::OnAutoGenerateGroups(wxCommandEvent&)
{
    struct Closer
    {
        // Destroy rather than delete, on every way out of the handler.
        void operator()(tbAutoGroupWizard* w) const { w->Destroy(); }
    };
    std::unique_ptr<tbAutoGroupWizard, Closer> wizard(new tbAutoGroupWizard(this));
    // Applied only when the wizard ran and ended with OK.
    if (wizard->Run() && wizard->GetReturnCode() == wxID_OK)
        wizard->Apply();
}
void tbMainFrame::OnPreferences(wxCommandEvent&)
{
    m_SettingsDialog->CentreOnScreen(wxBOTH);
    // Modeless: the dialog stays open while the program goes on.
    m_SettingsDialog->Show(true);
}
void tbMainFrame::OnSetPassword(wxCommandEvent&)
{
    if (!g_Pool)
        return;
    pqObjectWithPropertiesPool selected;
    g_Pool->GetSelected(&selected, wxEmptyString);
    wxString oldPassword, newPassword;
    // The passwords are asked once, at the first online node among the selected; every later
    // online node gets the same pair. Cancel or a password that is too long stops before any node
    // is changed.
    for (auto node = selected.GetFirst(); node; node = node->GetNext())
    {
        tbRVTNode* rvt = dynamic_cast<tbRVTNode*>(node->GetData());
        if (!rvt || rvt->m_State != tbNETWORK_ITEM_ONLINE)
            continue;
        if (oldPassword.empty() && newPassword.empty())
        {
            wxArrayString labels;
            labels.Add(_("Old Password"));
            labels.Add(_("New Password"));
            tbMultiStringDialog dialog(this, wxID_ANY, _("Set Password  (max 8 characters)"), labels, true);
            if (pqShowModal(&dialog) != wxID_OK)
                return;
            const wxArrayString values = dialog.GetValues();
            if (values.size() < 2)
                return;
            // The limit counts UTF-8 bytes, so a letter outside ASCII uses two or more of them.
            if (values[0].utf8_str().length() > tbPASSWORD_MAX_BYTES)
            {
                pqMessageBox(_("Old Password to long"), wxT("Message"), wxOK, this);
                return;
            }
            if (values[1].utf8_str().length() > tbPASSWORD_MAX_BYTES)
            {
                pqMessageBox(_("New Password to long"), wxT("Message"), wxOK, this);
                return;
            }
            oldPassword = values[0];
            newPassword = values[1];
        }
        // The node keeps the new password with the change and makes it the
        // password of the program only once it accepts the old one.
        rvt->ChangePassword(oldPassword, newPassword);
    }
}
void tbMainFrame::OnUndo(wxCommandEvent&)
{
    if (g_UndoController)
        g_UndoController->Undo();
}
void tbMainFrame::OnRedo(wxCommandEvent&)
{
    if (g_UndoController)
        g_UndoController->Redo();
}
void tbMainFrame::OnAutoMatchFixtures(wxCommandEvent&)
{
    struct Closer
    {
        void operator()(tbRDMMatchWizard* w) const { w->Destroy(); }
    };
    // The same as the group wizard: destroyed on every way out, applied only after OK.
    std::unique_ptr<tbRDMMatchWizard, Closer> wizard(new tbRDMMatchWizard(this));
    if (wizard->Run() && wizard->GetReturnCode() == wxID_OK)
        wizard->Apply();
}
void tbMainFrame::OnManualMatchFixtures(wxCommandEvent&)
{
    // The dialog's own Closer ends it whatever way the modal run returns.
    std::unique_ptr<tbRDMManualMatch, tbRDMManualMatch::Closer> dialog(
        new tbRDMManualMatch(this, _("Manual match discovered RDM Devices")));
    pqShowModal(dialog.get());
}
void tbMainFrame::OnUpdateFixtureLibrary(wxCommandEvent&)
{
    // The dialog list receives any question that the update raises.
    if (g_FixtureLibrary)
        g_FixtureLibrary->UpdateFixtureLibrary(this, &m_DialogList, false, false);
}
void tbMainFrame::OnZoom(wxCommandEvent&) { Maximize(true); }
void tbMainFrame::OnAbout(wxCommandEvent&)
{
    wxAboutDialogInfo info;
    info.SetName(_("Pirova"));
    // The version shown is the build date given by the __DATE__ macro.
    info.SetVersion(wxString::FromUTF8(__DATE__));
    info.SetCopyright(wxT("(C) RVT lighting and TPW Lighting Systems"));
    wxGenericAboutDialog dialog(info, this);
    pqShowModal(&dialog);
}
void tbMainFrame::OnLaunchPyrewright(wxCommandEvent&) { LaunchProgram(tbExternalProgram::FirmwareUpdater(), m_Config, this); }
void tbMainFrame::OnLaunchLanternbook(wxCommandEvent&) { LaunchProgram(tbExternalProgram::LibraryEditor(), m_Config, this); }
// The node class does the work over the whole pool's list.
void tbMainFrame::OnUpdateFirmware(wxCommandEvent&)
{
    // Only lists the nodes that have an image in the firmware archive.
    if (g_Pool)
        tbRVTNode::UpdateFirmware(g_Pool->GetList());
}
