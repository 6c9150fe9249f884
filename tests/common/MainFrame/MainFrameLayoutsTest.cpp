// The main frame's panes, layouts and tool-bar commands, in a running frame
// inside a private network namespace.
#include "common/PrivateNetwork.h"
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Object/Pool.h"
#include "common/MainFrame/Layout.h"
#include "tests/common/MainFrame/InjectedDisplays.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/PropertyGridWithPool.h"
#include "common/App/SettingsDialog.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TabPanel/TabPanelWizard.h"
#include "common/App/TembraLog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/ToolBar/ToolBar.h"
#include "support/TestSupport.h"
#include "tests/common/Socket/FakeNode.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <cstdlib>

namespace
{
// A native node that records what the tool-bar commands ask of it.
class RecordingNode : public tbRVTNode
{
public:
    // changesPending seeds m_Modified, which the update test uses to tell a node with changes from
    // one without. ports is kept for BuildPortArray, which fills m_PortArray with that many null
    // entries, and for FindNextRdmPort, so a node made with 0 ports has no RDM port at all.
    explicit RecordingNode(bool changesPending, size_t ports = 1)
    {
        m_Modified = changesPending;
        m_Ports = ports;
    }
    // Each override only counts or records the request, so a test can read what the frame asked of
    // the node without any network traffic.
    void StartProgram() override { ++programmed; }
    void BuildPortArray() override { m_PortArray.assign(m_Ports, nullptr); }
    void EnableRdm() override { ++enabled; }
    void DisableRdm() override { ++disabled; }
    // What a discovery sends: the RDM control of the first RDM port.
    int FindNextRdmPort(int portIndex) override { return portIndex < 0 && m_Ports ? 0 : -1; }
    // Each call appends (mode, port) in order; the discovery test compares the whole list, e.g.
    // {{3, 0}} after a Yes to a full discovery.
    void SetRdmControl(uint32_t mode, int portIndex) override { controls.push_back({mode, portIndex}); }
    int programmed = 0;
    int enabled = 0;
    int disabled = 0;
    std::vector<std::pair<uint32_t, int>> controls;

private:
    // Port count from the constructor; zero leaves m_PortArray empty and makes FindNextRdmPort
    // return -1 from the start.
    size_t m_Ports;
};

// The tabs' names; the new-tab page is no tab.
std::vector<wxString> PageNames(tbTabPanel* panel)
{
    std::vector<wxString> names;
    // Every page but the last goes in. The bound is written as i + 1 < count so that a panel with
    // no pages gives an empty list instead of wrapping the unsigned count below zero.
    for (size_t i = 0; i + 1 < panel->GetPageCount(); ++i)
        names.push_back(panel->GetPage(i)->GetName());
    return names;
}

// Every test gets a new shown frame with HOME pointed at a temporary folder and the frame's timer
// stopped, so time moves only through Ticks. TearDown puts back the RDM mode, HOME and both
// run-time switches, so no test sees another's state.
class MainFrameLayoutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a private network namespace the test is skipped before anything is changed,
        // which leaves m_Frame null for TearDown.
        if (!tbtest::EnterPrivateNetwork())
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        // A missing HOME is kept as an empty string; from here on the frame's home files go inside
        // m_Home.
        const char* home = getenv("HOME");
        m_OldHome = home ? home : "";
        setenv("HOME", m_Home.Path().utf8_str(), 1);
        // The RDM mode is saved for TearDown, and both run-time switches start off so that tests
        // such as the highlight one begin from a known state.
        m_OldRdmMode = tbSettingsDialog::ms_RdmMode;
        g_RdmEnabled = false;
        g_HighlightOn = false;
        m_Frame = new tbMainFrame();
        m_Frame->Show();
        // With the timer stopped, the frame only advances when Ticks calls TickAt, and m_Now
        // starts from the schedule's last tick so the first tick comes 50 after it.
        m_Frame->m_Timer.Stop();
        m_Now = m_Frame->m_Schedule.m_LastTickTime;
        tbtest::PumpEvents();
    }
    void TearDown() override
    {
        // Null when SetUp skipped; in that case only the statics below are reset.
        if (m_Frame)
        {
            // The pool is emptied first, so the objects a test added are gone before the frame
            // closes.
            if (g_Pool)
                g_Pool->Clear(false, true);
            m_Frame->Close(true);
            // Close(true) does not destroy the frame at once, so idle handling and events are
            // pumped until g_MainFrame reads null, for at most 200 rounds.
            for (int i = 0; i < 200 && g_MainFrame; ++i)
            {
                wxTheApp->ProcessIdle();
                tbtest::PumpEvents();
            }
            setenv("HOME", m_OldHome.c_str(), 1);
        }
        // The settings statics that tests change are cleared, so a default-layout path or flag
        // does not reach the next test.
        tbSettingsDialog::ms_DefaultLayoutLocation.clear();
        tbSettingsDialog::ms_UseDefaultLayout = false;
        tbSettingsDialog::ms_RdmMode = m_OldRdmMode;
        g_RdmEnabled = false;
        g_HighlightOn = false;
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            m_Frame->TickAt(m_Now += 50);
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_Frame->ProcessWindowEvent(event);
    }
    // A second panel, "1", of one fixture list tab, "Mine".
    tbTabPanel* FixturesPanel()
    {
        // Named "1" and parented to the frame; the first test brings it into the manager through
        // SaveTemporaryLayout.
        tbTabPanel* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("1"));
        tbTabInfo fixtures;
        fixtures.Type = wxT("tbFilterList");
        fixtures.Name = wxT("Mine");
        fixtures.Filter = wxT("GenericDescription==Fixture");
        panel->AddTab(&fixtures, -1);
        return panel;
    }
    std::vector<tbTabPanel*> Panels() { return FindTabPanels(&m_Frame->m_AuiManager); }
    // Returns the first panel the manager knows with this name, or nullptr. Panels() is rebuilt on
    // each call, so it always reflects the latest arrangement.
    tbTabPanel* Panel(const wxString& name)
    {
        for (tbTabPanel* p : Panels())
            if (p->GetName() == name)
                return p;
        return nullptr;
    }
    // A default-layout file whose panel "0" holds one list tab with this name.
    wxString WriteDefaultFile(const wxString& tabName)
    {
        // The file lies in the temporary home. tabName is spliced into the XML attribute
        // unescaped, so callers pass plain names such as "FromFile".
        const wxString path = m_Home.File(wxT("default.tmb"));
        tbtest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tembra version=\"4.0\"><CurrentLayout><Layout>"
                                "<Generic Name=\"Current\" Description=\"Layout\" Shortcut=\"0\"/><TabbedPanel><AuiInfo Name=\"0\"/>"
                                "<Tabs><TabInfo Name=\"" +
                                    tabName.utf8_string() +
                                    "\" Filter=\"GenericDescription==Layout\" Type=\"tbFilterList\"/></Tabs></TabbedPanel>"
                                    "<Perspective Info=\"x\"/></Layout></CurrentLayout></Tembra>");
        return path;
    }
    // A layout in the pool whose panel "0" holds one list tab with this name.
    tbLayout* AddLayout(const wxString& tabName, int shortcut)
    {
        tbLayout* layout = new tbLayout();
        layout->SetShortcut(shortcut);
        // The perspective is the frame's current one, so the panes it records are those present
        // when the layout is made.
        layout->m_Perspective = m_Frame->m_AuiManager.SavePerspective();
        auto record = std::make_unique<tbTabPanelInfo>();
        record->Name = wxT("0");
        record->PositionX = -1;  // leaves the window where it is
        auto tab = std::make_unique<tbTabInfo>();
        tab->Type = wxT("tbFilterList");
        tab->Name = tabName;
        tab->Filter = wxT("GenericDescription==Layout");
        record->Tabs.push_back(std::move(tab));
        layout->m_TabPanels.push_back(std::move(record));
        // The layout goes into the global pool, where the shortcut commands look for it; the
        // returned pointer lets a test reach it afterwards, as the update step does.
        g_Pool->Add(layout);
        return layout;
    }

    // The temporary home; m_OldHome and m_OldRdmMode hold what TearDown restores, and m_Now is the
    // clock that Ticks advances.
    tbtest::TempDir m_Home;
    std::string m_OldHome;
    int m_OldRdmMode = 0;
    tbMainFrame* m_Frame = nullptr;
    uint32_t m_Now = 0;
};


// The tab order of panel "0" in the built-in arrangement, with the last (new-tab) page excluded as
// PageNames does.
const std::vector<wxString> kBuiltInTabs = {wxT("Plan View"), wxT("Fixtures"), wxT("Universes"), wxT("Network Items")};
}  // namespace

TEST_F(MainFrameLayoutsTest, BuiltInArrangementReplacesEveryPanelAndShowsEveryPane)
{
    wxAuiManager& aui = m_Frame->m_AuiManager;
    // A second panel floating, the property grid floating, the chat shown.
    tbTabPanel* extra = FixturesPanel();
    // SaveTemporaryLayout brings the new panel into the manager floating; the checks below expect
    // it 200,200 from the frame's corner at 500 by 300.
    m_Frame->SaveTemporaryLayout(extra);
    aui.GetPane(wxT("PropertyGrid")).Float();
    aui.GetPane(wxT("Chat")).Show();
    aui.Update();
    tbtest::PumpEvents();
    ASSERT_TRUE(aui.GetPane(extra).IsFloating());
    EXPECT_EQ(extra->GetParent()->GetPosition(), m_Frame->GetPosition() + wxPoint(200, 200));
    EXPECT_EQ(extra->GetParent()->GetSize(), wxSize(500, 300));
    // Titled with its tab's caption, not left for a window manager to call
    // "Untitled".
    EXPECT_EQ(aui.GetPane(extra).caption, wxT("Mine"));
    // The floating frame's own title must match the pane caption.
    EXPECT_EQ(dynamic_cast<wxTopLevelWindow*>(extra->GetParent())->GetTitle(), wxT("Mine"));

    // The arrangement is built through queued events, hence the 100 pump rounds before the checks.
    Command(6058);
    tbtest::PumpEvents(100);
    // Exactly one tab panel must remain: the extra panel "1" is gone, and the survivor is "0",
    // docked in the centre and parented to the frame.
    const std::vector<tbTabPanel*> panels = Panels();
    ASSERT_EQ(panels.size(), 1u);
    tbTabPanel* centre = panels[0];
    EXPECT_EQ(centre->GetName(), wxT("0"));
    EXPECT_EQ(centre->GetParent(), m_Frame);
    EXPECT_EQ(aui.GetPane(centre).dock_direction, wxAUI_DOCK_CENTRE);
    EXPECT_EQ(PageNames(centre), kBuiltInTabs);
    // Floating panes live in child windows named "frame"; any of them still shown means a float
    // survived the arrangement.
    for (wxWindow* w : m_Frame->GetChildren())
        EXPECT_FALSE(w->GetName() == wxT("frame") && w->IsShown()) << "a floating frame is left";
    // Chat, shown before, ends hidden; the log is shown docked at the bottom, and the property
    // grid, floated before, is docked right again.
    EXPECT_FALSE(aui.GetPane(wxT("Chat")).IsShown());
    EXPECT_TRUE(aui.GetPane(wxT("Log")).IsShown());
    EXPECT_EQ(aui.GetPane(wxT("Log")).dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_FALSE(aui.GetPane(wxT("PropertyGrid")).IsFloating());
    EXPECT_EQ(aui.GetPane(wxT("PropertyGrid")).dock_direction, wxAUI_DOCK_RIGHT);

    // Readable at once: every tool-bar button lies inside the pane, and the
    // log shows several rows.
    tbToolBar* bar = m_Frame->m_ToolBar;
    // Each entry's label control is its lowest and rightmost part, so checking its bottom and
    // right edges against the bar's client size shows the whole button is visible; e.g. a label at
    // y 40 with height 20 needs a bar at least 60 high.
    const int barHeight = bar->GetClientSize().y;
    for (size_t i = 0; i < bar->GetEntryCount(); ++i)
    {
        // A cell ends with its label.
        wxWindow* cell = bar->GetEntry(i)->m_LabelCtrl;
        ASSERT_NE(cell, nullptr);
        EXPECT_LE(cell->GetPosition().y + cell->GetSize().y, barHeight) << "button " << bar->GetEntry(i)->m_Id;
        EXPECT_LE(cell->GetPosition().x + cell->GetSize().x, bar->GetClientSize().x) << "button " << bar->GetEntry(i)->m_Id;
    }
    // The log must be at least 120 pixels high.
    EXPECT_GE(g_Log->GetSize().y, 120);
}

TEST_F(MainFrameLayoutsTest, DefaultLayoutFileByModeAndABrokenFileFallsBackWithALogLine)
{
    // One file serves every case; its single tab "FromFile" tells a file load apart from the
    // built-in arrangement.
    const wxString path = WriteDefaultFile(wxT("FromFile"));
    struct Case
    {
        int mode;
        bool useDefault;
        bool fromFile;
    };
    const Case cases[] = {
        {1, true, false},    // the constructor's mode never reads the file
        {0, false, false},   // opening a show: only with "Always use default Layout"
        {0, true, true},
        {-1, false, true},   // the menu: whenever a file is named
        {7, true, false},    // any other mode behaves as 1
    };
    // The location is set once; each case changes only the "always use default" flag and the mode.
    tbSettingsDialog::ms_DefaultLayoutLocation = path;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        tbSettingsDialog::ms_UseDefaultLayout = c.useDefault;
        m_Frame->LoadDefaultLayout(c.mode);
        tbtest::PumpEvents();
        // Every load, whether from the file or built in, leaves exactly one tab panel.
        ASSERT_EQ(Panels().size(), 1u);
        if (c.fromFile)
            EXPECT_EQ(PageNames(Panels()[0]), std::vector<wxString>{wxT("FromFile")});
        else
            EXPECT_EQ(PageNames(Panels()[0]), kBuiltInTabs);
    }

    // A named file that is gone or broken: a log line, and the built-in
    // arrangement rather than whatever was there.
    m_Frame->LoadDefaultLayout(-1);
    tbtest::PumpEvents();
    // Loading the good file first puts "FromFile" up, so the next check shows that the broken file
    // gives the built-in tabs rather than leaving these.
    ASSERT_EQ(PageNames(Panels()[0]), std::vector<wxString>{wxT("FromFile")});
    // Truncated XML that cannot be parsed.
    tbtest::WriteFile(path, "<Tembra version=\"4.0\"><CurrentLayout>");
    // The row count before the load: exactly one line must be added, and the newest, read at index
    // 0, must name the file's path.
    const size_t rows = g_Log->GetRows().Count();
    m_Frame->LoadDefaultLayout(-1);
    tbtest::PumpEvents();
    EXPECT_EQ(PageNames(Panels()[0]), kBuiltInTabs);
    ASSERT_EQ(g_Log->GetRows().Count(), rows + 1);
    EXPECT_NE(g_Log->GetRows().At(0).m_Message.Find(path), wxNOT_FOUND);
}

TEST_F(MainFrameLayoutsTest, CtrlDigitsLoadAndUpdateTheFirstLayoutWithThatShortcut)
{
    // Two layouts share shortcut 3; only "A", added first, may ever be applied.
    AddLayout(wxT("A"), 3);
    AddLayout(wxT("B"), 3);  // same shortcut, later in the pool: never applied
    tbLayout* zero = AddLayout(wxT("Z"), 0);
    // Every digit 0 to 9 has a menu entry at 6060 + n whose accelerator is Cmd plus that digit;
    // GetAccel returns a new object, which is deleted here.
    for (int n = 0; n <= 9; ++n)
    {
        wxMenuItem* item = m_Frame->GetMenuBar()->FindItem(6060 + n);
        ASSERT_NE(item, nullptr);
        wxAcceleratorEntry* accel = item->GetAccel();
        ASSERT_NE(accel, nullptr) << n;
        EXPECT_EQ(accel->GetKeyCode(), '0' + n);
        EXPECT_EQ(accel->GetFlags(), wxACCEL_CMD);
        delete accel;
    }
    struct Case
    {
        int id;
        std::vector<wxString> tabs;
    };
    // The rows run in order, and each row's tabs are what panel "0" shows afterwards; so the 5
    // row, with no layout to load, still expects "Z" from the row before.
    const Case cases[] = {
        {6063, {wxT("A")}},
        {6060, {wxT("Z")}},
        {6065, {wxT("Z")}},  // no layout has 5: nothing happens
        {6063, {wxT("A")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        Command(c.id);
        tbtest::PumpEvents();
        // m_LastCommand shows that the shortcut handler ran even for 5, where nothing changes.
        EXPECT_EQ(m_Frame->m_LastCommand, wxT("OnLoadLayoutShortcut"));
        ASSERT_EQ(Panels().size(), 1u);
        EXPECT_EQ(PageNames(Panels()[0]), c.tabs);
    }

    // Update Layout #0 takes in the current arrangement (tab "A" now).
    zero->m_Manager = &m_Frame->m_AuiManager;
    Command(6070);
    ASSERT_EQ(zero->m_TabPanels.size(), 1u);
    ASSERT_EQ(zero->m_TabPanels[0]->Tabs.size(), 1u);
    EXPECT_EQ(zero->m_TabPanels[0]->Tabs[0]->Name, wxT("A"));
}

TEST_F(MainFrameLayoutsTest, AddPanelFloatsANewNumberedPanelAndCancelLeavesNone)
{
    tbtest::ModalRecorder rec(0x0004, wxID_OK);
    // Each modal wizard is filled in as a list tab of type 1 named "Universes" and accepted; any
    // other dialog is simply accepted.
    rec.OnDialog([](wxDialog* d) {
        if (auto* wizard = dynamic_cast<tbTabPanelWizard*>(d))
        {
            wizard->m_TabType = tbTabPanelWizard::TAB_LIST;
            wizard->m_ListType = 1;
            wizard->m_TabName.SetValue(wxT("Universes"));
        }
        return (int)wxID_OK;
    });
    // Two add commands make panels "1" and "2"; the newer one must be floating.
    Command(6007);
    Command(6007);
    tbtest::PumpEvents();
    ASSERT_NE(Panel(wxT("1")), nullptr);
    ASSERT_NE(Panel(wxT("2")), nullptr);
    EXPECT_TRUE(m_Frame->m_AuiManager.GetPane(Panel(wxT("2"))).IsFloating());
    EXPECT_EQ(PageNames(Panel(wxT("1"))), std::vector<wxString>{wxT("Universes")});

    // This time the wizard is cancelled: the panel count stays 3 ("0", "1", "2") and the frame
    // gains no child window, so no empty panel or floating frame is left.
    rec.OnDialog([](wxDialog*) { return (int)wxID_CANCEL; });
    const size_t children = m_Frame->GetChildren().size();
    Command(6007);
    tbtest::PumpEvents();
    EXPECT_EQ(Panels().size(), 3u);
    EXPECT_EQ(m_Frame->GetChildren().size(), children);
}

TEST_F(MainFrameLayoutsTest, ShowLogShowsAHiddenLogWithItsSettingsKept)
{
    wxAuiManager& aui = m_Frame->m_AuiManager;
    aui.GetPane(wxT("Log")).Hide();
    aui.Update();
    // A copy, so the comparison below is against the settings before the command and not against a
    // reference the command updates.
    const wxAuiPaneInfo before = aui.GetPane(wxT("Log"));
    // Sent while the log is hidden; it must show the pane again with the same dock side, caption
    // and best size.
    Command(6056);
    const wxAuiPaneInfo& after = aui.GetPane(wxT("Log"));
    EXPECT_TRUE(after.IsShown());
    EXPECT_EQ(after.dock_direction, before.dock_direction);
    EXPECT_EQ(after.caption, before.caption);
    EXPECT_EQ(after.best_size, before.best_size);
}

TEST_F(MainFrameLayoutsTest, UpdateNetworkItemsProgramsOnlyNativeNodesWithChangesAndNothingWhenReadOnly)
{
    // One node with changes, one without, and a plain network item that is not a native node and
    // must be passed over.
    auto* waiting = new RecordingNode(true);
    auto* idle = new RecordingNode(false);
    g_Pool->Add(waiting);
    g_Pool->Add(idle);
    g_Pool->Add(new tbNetworkItem());
    // In read-only mode the command is ignored, so nothing is programmed.
    m_Frame->m_ReadOnly = true;
    Command(6019);
    EXPECT_EQ(waiting->programmed, 0);
    m_Frame->m_ReadOnly = false;
    // Sent as a button click this time, the tool-bar path to the same command; only the node with
    // changes is programmed.
    wxCommandEvent click(wxEVT_BUTTON, 6019);
    m_Frame->ProcessWindowEvent(click);
    EXPECT_EQ(waiting->programmed, 1);
    EXPECT_EQ(idle->programmed, 0);
}

TEST_F(MainFrameLayoutsTest, HighlightAsksBeforeSwitchingOnAndSwitchesOffAtOnce)
{
    // Some ticks first, so the frame has run its schedule before the command.
    Ticks(20);
    // Both presses only ask; highlight stays off until the warning is answered.
    Command(6021);
    Command(6021);  // a second press asks again
    EXPECT_FALSE(g_HighlightOn);
    // The question waits in the frame's dialog list under its id; setting Yes and hiding it
    // answers it, and the next ticks act on the answer.
    auto* first = dynamic_cast<pqMessageDialog*>(m_Frame->m_DialogList.FindById(6094));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(), wxT("Warning!"));
    first->SetReturnCode(wxYES);
    first->Hide();
    Ticks(20);
    EXPECT_TRUE(g_HighlightOn);
    EXPECT_EQ(m_Frame->m_ToolBar->FindButton(6021)->m_OnColour, wxColour(243, 125, 33));

    tbRdmDevice* selected = new tbRdmDevice();
    tbRdmDevice* other = new tbRdmDevice();
    g_Pool->Add(selected);
    g_Pool->Add(other);
    // After selection, the selected device's last identify request must carry 1; the other device
    // is identified directly with a 500 timeout.
    selected->SetSelected(true, false);
    other->SendIdentify(true, 500);
    // The last SET IDENTIFY_DEVICE each device queued: its data byte.
    auto lastIdentify = [](tbRdmDevice* device) {
        tbRdmPacket packet;
        const size_t count = device->GetRequestCount();
        // Returns -1 when nothing is queued, the request cannot be read, or the last one has
        // another PID, so a missing request never passes as 0 or 1.
        if (count == 0 || !device->GetRequest(count - 1, packet) || packet.GetPid() != 0x1000)
            return -1;
        return (int)packet.GetData()[0];
    };
    EXPECT_EQ(lastIdentify(selected), 1);
    // Switching off happens at once, without a question: the selected device gets identify 0 and a
    // 10000 off-timer, while the other device's own identify (1, 500) is left alone.
    Command(6021);
    EXPECT_FALSE(g_HighlightOn);
    EXPECT_EQ(lastIdentify(selected), 0);
    EXPECT_EQ(selected->m_IdentifyOffTimer, 10000);
    EXPECT_EQ(lastIdentify(other), 1);
    EXPECT_EQ(other->m_IdentifyOffTimer, 500);
    EXPECT_EQ(m_Frame->m_ToolBar->FindButton(6021)->m_OnColour, wxColour(150, 150, 150));
    EXPECT_TRUE(m_Frame->m_ToolBar->FindButton(6021)->m_On);
}

TEST_F(MainFrameLayoutsTest, EnableRdmSwitchesAtOnceAndOffersTheDeviceListOnce)
{
    Ticks(20);
    // Two ports against none: both nodes are told when RDM goes on, and only the one with ports
    // when it goes off.
    auto* node = new RecordingNode(false, 2);
    auto* portless = new RecordingNode(false, 0);
    g_Pool->Add(node);
    g_Pool->Add(portless);
    // An Art-Net node is asked for its table through the frame's socket.
    constexpr uint32_t kArtNetNode = 0x7F000005;
    tbtest::FakeNode artNet(kArtNetNode, tbArtNetSocket::ms_Port);
    ASSERT_TRUE(artNet.IsBound());
    auto* item = new tbNetworkItem();
    item->SetIpAddress(kArtNetNode);
    item->m_IpAddress.SetValue(FormatIpAddress(kArtNetNode));
    // Output port address 0x0125: its high byte 0x01 must appear as the Net at byte 21, and its
    // low byte 0x25 as Sub-Net and Universe at byte 24 of the request.
    item->m_OutputPortAddress[0] = 0x0125;
    g_Pool->Add(item);

    Command(6084);
    EXPECT_TRUE(g_RdmEnabled);
    EXPECT_EQ(node->enabled, 1);
    EXPECT_EQ(portless->enabled, 1);
    const std::vector<tbtest::Bytes> asked = artNet.Take();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].size(), 56u);
    // The opcode is little-endian in bytes 8 and 9: byte 9 holds 0x80 and byte 8 holds 0x00,
    // giving 0x8000.
    EXPECT_EQ(asked[0][9] << 8 | asked[0][8], 0x8000);  // OpTodRequest
    EXPECT_EQ(asked[0][21], 0x01);                      // Net
    EXPECT_EQ(asked[0][23], 0x01);                      // AdCount
    EXPECT_EQ(asked[0][24], 0x25);                      // Sub-Net and Universe
    // The offer of the device list waits in the dialog list; answering Yes and ticking adds "RDM
    // Device List" as the last tab of panel "0".
    auto* question = dynamic_cast<pqMessageDialog*>(m_Frame->m_DialogList.FindById(6096));
    ASSERT_NE(question, nullptr);
    question->SetReturnCode(wxYES);
    question->Hide();
    Ticks(20);
    EXPECT_TRUE(FindRdmDeviceList(&m_Frame->m_AuiManager));
    ASSERT_NE(Panel(wxT("0")), nullptr);
    EXPECT_EQ(PageNames(Panel(wxT("0"))).back(), wxT("RDM Device List"));

    // Off: only nodes with ports are told.
    Command(6084);
    EXPECT_FALSE(g_RdmEnabled);
    EXPECT_EQ(node->disabled, 1);
    EXPECT_EQ(portless->disabled, 0);

    EXPECT_TRUE(artNet.Take().empty());  // nothing to an Art-Net node when off

    // On again with the list present: no question.
    Command(6084);
    EXPECT_TRUE(g_RdmEnabled);
    EXPECT_EQ(m_Frame->m_DialogList.FindById(6096), nullptr);
    EXPECT_EQ(node->enabled, 2);
    // Each switch-on asks the Art-Net node again, so exactly one new request arrives.
    EXPECT_EQ(artNet.Take().size(), 1u);
}

TEST_F(MainFrameLayoutsTest, DiscoveryIsRefusedWhileRdmIsOffInThePreferencesAndRunsOnlyAfterYes)
{
    // The recorder logs each message box the frame raises and answers with whatever QueueAnswer
    // supplied.
    tbtest::ModalRecorder rec;
    // A native node online with an RDM port hears the discovery; a device
    // of the show stays (no flush).
    auto* node = new RecordingNode(false, 1);
    // RDM-capable and online, with one port, so a discovery reaches port 0.
    node->m_RdmCapable = true;
    node->m_State = tbNETWORK_ITEM_ONLINE;
    g_Pool->Add(node);
    auto* device = new tbRdmDevice();
    g_Pool->Add(device);
    g_RdmEnabled = true;
    // Mode 0 refuses with a "Whoops!" box and sends nothing, even with the run-time switch on.
    tbSettingsDialog::ms_RdmMode = 0;
    Command(6085);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Requests()[0].message, wxT("RDM Is disabled in the Preferences."));
    EXPECT_EQ(rec.Requests()[0].caption, wxT("Whoops!"));
    EXPECT_TRUE(node->controls.empty());

    tbSettingsDialog::ms_RdmMode = 1;
    g_RdmEnabled = false;  // the handlers do not read the run-time switch
    struct Case
    {
        int id;
        int answer;
        uint32_t mode;  // 0: no discovery; 3 full, 4 additional
    };
    // Each click raises a "Warning" box parented to the frame; only Yes sends the row's mode, to
    // port 0, while No or Cancel sends nothing.
    const Case cases[] = {{6085, wxNO, 0}, {6085, wxYES, 3}, {6086, wxYES, 4}, {6086, wxCANCEL, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        node->controls.clear();
        rec.QueueAnswer(c.answer);
        wxCommandEvent click(wxEVT_BUTTON, c.id);
        m_Frame->ProcessWindowEvent(click);
        EXPECT_EQ(rec.Requests().back().caption, wxT("Warning"));
        EXPECT_EQ(rec.Requests().back().parent, m_Frame);
        if (c.mode)
            EXPECT_EQ(node->controls, (std::vector<std::pair<uint32_t, int>>{{c.mode, 0}}));
        else
            EXPECT_TRUE(node->controls.empty());
        // The show's device stays in the pool whatever the answer.
        EXPECT_TRUE(g_Pool->Contains(device));
    }
}

TEST_F(MainFrameLayoutsTest, SceneAndToolWizardsNotFinishedChangeNothing)
{
    // Neither command may leave an object in the pool or a new tool-bar entry.
    const size_t entries = m_Frame->m_ToolBar->GetEntryCount();
    Command(6048);
    Command(6046);
    EXPECT_EQ(g_Pool->GetCount(), 0u);
    EXPECT_EQ(m_Frame->m_ToolBar->GetEntryCount(), entries);
}

TEST_F(MainFrameLayoutsTest, SaveCurrentAsksAboutThePathWithItsExtensionAndTheFileLoadsBack)
{
    // An arrangement of the user's own: a fifth tab.
    tbTabInfo extra;
    // A fifth tab on panel "0" makes the saved arrangement differ from the built-in one.
    extra.Type = wxT("tbFilterList");
    extra.Name = wxT("Layouts");
    extra.Filter = wxT("GenericDescription==Layout");
    Panel(wxT("0"))->AddTab(&extra, -1);
    // The path picked has no extension; the file written is that path plus ".tmb", which already
    // exists with "old" in it.
    const wxString chosen = m_Home.File(wxT("mine"));
    const wxString written = chosen + wxT(".tmb");
    tbtest::WriteFile(written, "old");
    auto pickChosen = [&chosen](wxDialog* d) {
        static_cast<wxFileDialog*>(d)->SetPath(chosen);
        return (int)wxID_OK;
    };
    wxCommandEvent click(wxEVT_BUTTON, tbSettingsDialog::ID_SAVE_CURRENT_LAYOUT);
    {
        // The file dialog returns OK with the chosen path, then the overwrite warning, which names
        // the full ".tmb" path, is answered No, so the old content stays.
        tbtest::ModalRecorder rec(wxNO, wxID_OK);
        rec.OnDialog(pickChosen);
        m_Frame->m_SettingsDialog->ProcessWindowEvent(click);
        ASSERT_EQ(rec.Count(), 2u);
        EXPECT_EQ(rec.Requests()[1].caption, wxT("Warning"));
        EXPECT_NE(rec.Requests()[1].message.Find(written), wxNOT_FOUND);
        EXPECT_EQ(tbtest::ReadFile(written), "old");  // answered No
    }
    {
        // Answered Yes, the file is written and the settings dialog shows its path as the default
        // layout.
        tbtest::ModalRecorder rec(wxYES, wxID_OK);
        rec.OnDialog(pickChosen);
        m_Frame->m_SettingsDialog->ProcessWindowEvent(click);
        EXPECT_EQ(m_Frame->m_SettingsDialog->m_DefaultLayoutText->GetValue(), written);
    }

    // The file brings the arrangement back after the built-in one.
    m_Frame->LoadDefaultLayout(1);
    tbtest::PumpEvents();
    ASSERT_EQ(PageNames(Panel(wxT("0"))), kBuiltInTabs);
    tbSettingsDialog::ms_DefaultLayoutLocation = written;
    // With a location set, this command brings up the file's arrangement: the built-in tabs plus
    // "Layouts".
    Command(6058);
    tbtest::PumpEvents();
    std::vector<wxString> expected = kBuiltInTabs;
    expected.push_back(wxT("Layouts"));
    EXPECT_EQ(PageNames(Panel(wxT("0"))), expected);
}

// Every floating pane a layout restores comes back wholly on the displays,
// its close box and resize corner on screen, whatever screen it was saved on:
// the fixed panes the perspective alone places as well as the tab panels.
TEST_F(MainFrameLayoutsTest, FloatingPanesSavedOnALargerScreenComeBackWhollyOnASmallerOne)
{
    wxAuiManager& aui = m_Frame->m_AuiManager;
    // Rects saved on a 1600 by 1000 display: ControlPanel reaches x 1590 and y 936, and
    // PropertyGrid reaches y 900, both past a 1200 by 700 screen.
    const struct
    {
        const char* pane;
        wxRect saved;
    } floated[] = {
        {"ControlPanel", {1050, 536, 540, 400}},
        {"PropertyGrid", {80, 600, 300, 300}},
    };
    tbTabPanel* extra = FixturesPanel();
    wxXmlNode current(wxXML_ELEMENT_NODE, wxT("CurrentLayout"));
    {
        const tbtest::InjectedDisplays larger({wxRect(0, 0, 1600, 1000)});
        m_Frame->SaveTemporaryLayout(extra);
        // Panel "1" is moved to 1000, 650; at its 500 by 300 size it ends at 1500, 950, also off
        // the smaller screen.
        extra->GetParent()->Move(1000, 650);
        for (const auto& f : floated)
            aui.GetPane(wxString::FromUTF8(f.pane)).Float().FloatingPosition(f.saved.GetPosition()).FloatingSize(f.saved.GetSize());
        aui.Update();
        tbtest::PumpEvents();
        for (const auto& f : floated)
        {
            const wxAuiPaneInfo& pane = aui.GetPane(wxString::FromUTF8(f.pane));
            ASSERT_TRUE(pane.IsFloating() && pane.frame) << f.pane;
            ASSERT_EQ(pane.frame->GetRect(), f.saved) << f.pane;
        }
        // The arrangement is saved while the larger display is injected; the injection ends with
        // the scope.
        tbLayout::SaveCurrentLayout(&current, &aui);
    }
    // The built-in arrangement docks ControlPanel, so the apply below has to float it again from
    // the XML alone.
    m_Frame->LoadDefaultLayout(1);
    tbtest::PumpEvents();
    ASSERT_FALSE(aui.GetPane(wxT("ControlPanel")).IsFloating());

    const wxRect screen(0, 0, 1200, 700);
    const tbtest::InjectedDisplays smaller({screen});
    tbLayout::ApplyFromXml(&current, &aui);
    tbtest::PumpEvents(100);
    for (const char* name : {"ControlPanel", "PropertyGrid", "1"})
    {
        SCOPED_TRACE(name);
        const wxAuiPaneInfo& pane = aui.GetPane(wxString::FromUTF8(name));
        ASSERT_TRUE(pane.IsOk() && pane.IsFloating() && pane.IsShown());
        ASSERT_NE(pane.frame, nullptr);
        const wxRect rect = pane.frame->GetRect();
        // Each frame must lie wholly within 0,0 1200 by 700; ControlPanel at 540 by 400 fits only
        // if moved to x at most 660 and y at most 300, and PropertyGrid to y at most 400.
        EXPECT_TRUE(screen.Contains(rect)) << "frame at " << rect.x << ", " << rect.y << " size " << rect.width << " x " << rect.height;
    }
    // Sizes that fit the smaller screen are kept.
    EXPECT_EQ(aui.GetPane(wxT("ControlPanel")).frame->GetSize(), wxSize(540, 400));
    EXPECT_EQ(aui.GetPane(wxT("PropertyGrid")).frame->GetSize(), wxSize(300, 300));
}
