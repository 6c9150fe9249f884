#include "common/PrivateNetwork.h"
#include "Library/Dialogs/SharedLook.h"
#include "common/ShowFile/LoadLastShowDialog.h"
#include "common/MainFrame/MainFrameTimerHold.h"
#include "common/MainFrame/MainTimerClock.h"
#include "common/Platform/ResourceLocator.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/Socket/RvtnetSocket.h"
#include "common/Socket/SocketEvents.h"
#include "Library/Object/Pool.h"
#include "common/App/SettingsDialog.h"
#include "common/App/TembraApp.h"
#include "common/App/TembraLog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseTimer.h"
#include "common/ToolBar/ToolBar.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace
{
// Takes a UDP port the way another program would (no address reuse).
class PortTaker
{
public:
    explicit PortTaker(uint16_t port)
    {
        m_Fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_ANY);
        sa.sin_port = htons(port);
        m_Ok = bind(m_Fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0;
    }
    ~PortTaker() { close(m_Fd); }
    bool Ok() const { return m_Ok; }

private:
    int m_Fd;
    bool m_Ok;
};

// Whether a TCP port of the loopback is free to be bound without address reuse.
bool TcpPortFree(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    sa.sin_port = htons(port);
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0;
    close(fd);
    return free;
}

const std::vector<std::string> kFullStart = {
    "frame", "members", "power blocker", "flags", "vendor and icon", "update list", "sockets", "config", "title", "undo controller",
    "menu bar", "pool", "live lists", "property grid", "pane manager", "log", "preferences", "fixture library", "control panel",
    "tool bar", "fixed buttons", "chat panel", "network interfaces", "size", "web server", "default layout", "last show", "rvt-net open",
    "art-net open", "orbalis open", "clock thread", "art-net thread", "sacn thread", "orbalis thread", "take-over thread",
    "file uploader", "sacn detection", "main timer", "rvt-net unblocked"};

const std::vector<std::string> kShutdown = {"close", "threads ended", "~recent files", "~preferences", "~fixture library and undo",
                                            "~sacn detection", "~config", "~file uploader", "~sockets", "~pool", "~power blocker",
                                            "~property grid"};

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PrivateNetwork = tbtest::EnterPrivateNetwork();
        if (!m_PrivateNetwork)
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        const char* home = getenv("HOME");
        m_OldHome = home ? home : "";
        setenv("HOME", m_Home.Path().utf8_str(), 1);
        tbMainFrame::ms_Trace = [this](const wxString& s) { m_Trace.push_back(s.utf8_string()); };
        g_RdmEnabled = false;
    }
    void TearDown() override
    {
        if (m_Frame)
            CloseFrame();
        tbMainFrame::ms_Trace = nullptr;
        if (m_PrivateNetwork)
            setenv("HOME", m_OldHome.c_str(), 1);
    }
    wxString ConfigPath() const { return m_Home.File(wxT(".Tembrav4")); }
    // An empty show file in the test's home; its path.
    wxString WriteShow(const wxString& name)
    {
        const wxString path = m_Home.File(name);
        tbtest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tembra version=\"4.0\"/>\n");
        return path;
    }
    void WriteConfig(const std::string& text) { tbtest::WriteFile(ConfigPath(), text); }

    void StartFrame(bool anotherCopyRuns = false)
    {
        // A library in the default place, so the frame does not offer a download.
        const wxString library = tbPreferences::DefaultFixtureLibraryLocation();
        if (library.StartsWith(m_Home.Path()))
        {
            wxFileName::Mkdir(wxFileName(library).GetPath(), 0700, wxPATH_MKDIR_FULL);
            tbtest::WriteFile(library, "");
        }
        m_Frame = new tbMainFrame(nullptr, wxID_ANY, wxT("Tembra v4"), wxDefaultPosition, wxDefaultSize,
                                  wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER, anotherCopyRuns);
        m_Frame->Show();
    }
    void CloseFrame()
    {
        m_Frame->Close(true);
        for (int i = 0; i < 200 && g_MainFrame; ++i)
        {
            wxTheApp->ProcessIdle();
            tbtest::PumpEvents();
        }
        EXPECT_EQ(g_MainFrame, nullptr);
        m_Frame = nullptr;
    }
    // Ticks of the main timer at a test clock, the real timer stopped.
    void Ticks(int n, uint32_t step = 50)
    {
        for (int i = 0; i < n; ++i)
            m_Frame->TickAt(m_Now += step);
    }
    void StopRealTimer()
    {
        m_Frame->m_Timer.Stop();
        m_Now = m_Frame->m_Schedule.m_LastTickTime;
    }
    size_t Registered() const
    {
        wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
        return tbTembrav4App::m_Threads.size();
    }

    bool m_PrivateNetwork = false;
    tbtest::TempDir m_Home;
    std::string m_OldHome;
    std::vector<std::string> m_Trace;
    tbMainFrame* m_Frame = nullptr;
    uint32_t m_Now = 0;
};
}  // namespace

TEST_F(MainFrameTest, FullStartInOrderAndShutdownInOrder)
{
    tbtest::ModalRecorder rec;
    WriteConfig("LastShow=/shows/venue.tmb\n");
    StartFrame();
    EXPECT_EQ(m_Trace, kFullStart);
    EXPECT_EQ(rec.Count(), 0u);

    // Running state.
    EXPECT_EQ(g_MainFrame, m_Frame);
    EXPECT_EQ(Registered(), 5u);
    EXPECT_NE(g_UniverseTimer, nullptr);
    EXPECT_TRUE(m_Frame->m_Timer.IsRunning());
    EXPECT_EQ(m_Frame->m_Timer.GetInterval(), 50);
    EXPECT_FALSE(m_Frame->m_RvtnetSocket->m_Blocked);
    EXPECT_NE(m_Frame->m_FileUploader, nullptr);
    EXPECT_NE(m_Frame->m_SacnDetection, nullptr);
    EXPECT_TRUE(m_Frame->m_Schedule.m_FirstTick);
    // The last show is offered, not the open show's file.
    EXPECT_EQ(m_Frame->m_OfferedShow, wxT("/shows/venue.tmb"));
    EXPECT_TRUE(m_Frame->m_CurrentFile.empty());
    EXPECT_EQ(m_Frame->GetTitle(), wxT("Pirova by TPW Lighting Systems"));  // no file part, whatever LastShow holds
    EXPECT_EQ(m_Frame->GetSize(), wxSize(1200, 700));
    EXPECT_EQ(m_Frame->GetMinSize(), wxSize(800, 350));
    EXPECT_EQ(wxTheApp->GetVendorName(), wxT("RVT lighting"));
    EXPECT_EQ(m_Frame->m_WebServerController.GetPort(), 8080);  // enabled by default
    ASSERT_NE(g_Log, nullptr);
    EXPECT_EQ(g_Log->GetId(), 6054);
    EXPECT_EQ(g_Log->GetName(), wxT("Log"));
    EXPECT_EQ(m_Frame->GetMenuBar()->GetMenuCount(), 8u);
    // No recent files: "Open Recent" is disabled.
    wxMenu* file = m_Frame->GetMenuBar()->GetMenu(0);
    const int recentId = file->FindItem(wxT("Open Recent"));
    ASSERT_NE(recentId, wxNOT_FOUND);
    EXPECT_FALSE(file->IsEnabled(recentId));

    // The eight fixed buttons.
    struct Button
    {
        int id;
        bool state;
    } buttons[] = {{6019, false}, {6017, true}, {6021, true}, {6020, true}, {6085, false}, {6086, false}, {6048, true}, {6046, true}};
    ASSERT_EQ(m_Frame->m_ToolBar->GetEntryCount(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(m_Frame->m_ToolBar->GetEntry(i)->m_Id, buttons[i].id);
        EXPECT_EQ(m_Frame->m_ToolBar->GetEntry(i)->m_On, buttons[i].state) << buttons[i].id;
        EXPECT_EQ(m_Frame->m_ToolBar->GetEntry(i)->m_Number, (int)i);
    }
    EXPECT_EQ(m_Frame->m_RDMEnableTool, m_Frame->m_ToolBar->FindButton(6020));
    EXPECT_EQ(m_Frame->m_ToolBar->FindButton(6019)->m_OffColour, wxColour(0, 180, 0));

    // The built-in arrangement: tab panel "0" in the centre, the log shown, the chat hidden.
    EXPECT_TRUE(m_Frame->m_AuiManager.GetPane(wxT("0")).IsOk());
    EXPECT_TRUE(m_Frame->m_AuiManager.GetPane(wxT("Log")).IsShown());
    EXPECT_FALSE(m_Frame->m_AuiManager.GetPane(wxT("Chat")).IsShown());

    m_Trace.clear();
    CloseFrame();
    EXPECT_EQ(m_Trace, kShutdown);
    EXPECT_EQ(Registered(), 0u);
    EXPECT_EQ(g_Pool, nullptr);
    EXPECT_EQ(g_UniverseTimer, nullptr);
}

TEST_F(MainFrameTest, RvtNetPortTakenLeavesTheStoppedState)
{
    PortTaker taken(tbRvtnetSocket::ms_Port);
    ASSERT_TRUE(taken.Ok());
    tbtest::ModalRecorder rec;
    StartFrame();
    ASSERT_EQ(rec.Count(), 1u);
    const pqModalRequest& msg = rec.Requests()[0];
    EXPECT_EQ(msg.caption, wxT("Message"));
    EXPECT_EQ(msg.parent, nullptr);
    EXPECT_NE(msg.message.Find(wxT("RVT-Net")), wxNOT_FOUND);
    EXPECT_NE(msg.message.Find(wxT("6517")), wxNOT_FOUND);
    EXPECT_EQ(msg.message.Lower().Find(wxT("firewall")), wxNOT_FOUND);

    ASSERT_FALSE(m_Trace.empty());
    EXPECT_EQ(m_Trace.back(), "rvt-net failed");
    EXPECT_EQ(Registered(), 0u);
    EXPECT_EQ(g_UniverseTimer, nullptr);
    EXPECT_FALSE(m_Frame->m_Timer.IsRunning());
    EXPECT_TRUE(m_Frame->m_RvtnetSocket->m_Blocked);
    EXPECT_EQ(m_Frame->m_FileUploader, nullptr);
    EXPECT_EQ(m_Frame->m_SacnDetection, nullptr);
    EXPECT_EQ(m_Frame->m_ArtNetReceiveThread, nullptr);
    EXPECT_EQ(m_Frame->m_TakeOverThread, nullptr);
    // The sACN port is not held by a network that does not run.
    EXPECT_TRUE(PortTaker(5568).Ok());
    // Everything before the sockets' opening stays: menus, panes, log.
    EXPECT_EQ(m_Frame->GetMenuBar()->GetMenuCount(), 8u);
    EXPECT_NE(g_Log, nullptr);
    EXPECT_TRUE(m_Frame->m_AuiManager.GetPane(wxT("Log")).IsShown());

    // It still closes cleanly.
    m_Trace.clear();
    CloseFrame();
    EXPECT_EQ(m_Trace.front(), "close");
    EXPECT_EQ(m_Trace.back(), "~property grid");
}

TEST_F(MainFrameTest, ASecondCopySaysSoAndLeavesItsNetworkStopped)
{
    // The web remote switched on: the first copy's business all the same.
    WriteConfig("EnableWebServer=1\nDefaultWebServerPort=8080\n");
    ASSERT_TRUE(TcpPortFree(8080));
    tbtest::ModalRecorder rec;
    StartFrame(true);
    ASSERT_EQ(rec.Count(), 1u);
    const pqModalRequest& msg = rec.Requests()[0];
    EXPECT_EQ(msg.caption, wxT("Message"));
    EXPECT_EQ(msg.message, wxT("Another copy of Tembra is running.\nThis copy starts with its network stopped."));
    ASSERT_FALSE(m_Trace.empty());
    EXPECT_EQ(m_Trace.back(), "another copy");
    EXPECT_EQ(Registered(), 0u);
    EXPECT_FALSE(m_Frame->m_Timer.IsRunning());
    EXPECT_TRUE(m_Frame->m_RvtnetSocket->m_Blocked);
    EXPECT_EQ(m_Frame->m_FileUploader, nullptr);
    EXPECT_EQ(m_Frame->m_TakeOverThread, nullptr);
    // The ports the first copy uses are left to it: a program that takes
    // them without address reuse still can.
    for (uint16_t port : {tbRvtnetSocket::ms_Port, uint16_t(6454), uint16_t(2501), uint16_t(5568)})
    {
        PortTaker taken(port);
        EXPECT_TRUE(taken.Ok()) << port;
    }
    EXPECT_TRUE(tbSettingsDialog::ms_EnableWebServer);
    EXPECT_EQ(m_Frame->m_WebServerController.GetPort(), 0);
    EXPECT_TRUE(TcpPortFree(8080));
    EXPECT_EQ(m_Frame->GetMenuBar()->GetMenuCount(), 8u);
}

TEST_F(MainFrameTest, ArtNetAndOrbalisPortsTakenStartUpGoesOn)
{
    PortTaker artNet(6454);
    PortTaker orbalis(2501);
    ASSERT_TRUE(artNet.Ok());
    ASSERT_TRUE(orbalis.Ok());
    tbtest::ModalRecorder rec;
    StartFrame();
    ASSERT_EQ(rec.Count(), 2u);
    EXPECT_EQ(rec.Requests()[0].message, wxT("Error initializing Art-Net socket on UDP port 6454"));
    EXPECT_EQ(rec.Requests()[1].message, wxT("Error initializing Orbalis socket on UDP port 2501"));
    const std::vector<std::string> expected = {"rvt-net open", "art-net failed", "orbalis failed", "clock thread", "sacn thread",
                                               "take-over thread", "file uploader", "sacn detection", "main timer", "rvt-net unblocked"};
    const std::vector<std::string> tail(m_Trace.end() - expected.size(), m_Trace.end());
    EXPECT_EQ(tail, expected);
    // Receive threads over closed sockets are not started.
    EXPECT_EQ(Registered(), 3u);
    EXPECT_EQ(m_Frame->m_ArtNetReceiveThread, nullptr);
    EXPECT_EQ(m_Frame->m_OrbalisReceiveThread, nullptr);
    EXPECT_NE(m_Frame->m_AcnReceiveThread, nullptr);
    EXPECT_TRUE(m_Frame->m_Timer.IsRunning());
    // The timer's duties run without the Art-Net socket open.
    StopRealTimer();
    Ticks(100);
}

TEST_F(MainFrameTest, SacnPortTakenIsSaidAndStartUpGoesOn)
{
    PortTaker sacn(5568);
    ASSERT_TRUE(sacn.Ok());
    tbtest::ModalRecorder rec;
    StartFrame();
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Requests()[0].caption, wxT("Message"));
    EXPECT_EQ(rec.Requests()[0].message, wxT("Error initializing sACN socket on UDP port 5568"));
    ASSERT_FALSE(m_Trace.empty());
    EXPECT_EQ(m_Trace.back(), "rvt-net unblocked");
    EXPECT_EQ(m_Frame->m_AcnReceiveThread, nullptr);
    EXPECT_NE(m_Frame->m_ArtNetReceiveThread, nullptr);
    EXPECT_TRUE(m_Frame->m_Timer.IsRunning());
}

TEST_F(MainFrameTest, RecentFilesPrunedAtStartAndWrittenWithPreferencesAtExit)
{
    tbtest::TempDir shows;
    const wxString a = shows.File(wxT("a.tmb"));
    const wxString b = shows.File(wxT("b.tmb"));
    const wxString c = shows.File(wxT("c.tmb"));
    tbtest::WriteFile(a, "x");
    tbtest::WriteFile(b, "x");
    tbtest::WriteFile(c, "x");
    WriteConfig("file1=" + a.utf8_string() + "\nfile2=" + shows.File(wxT("gone.tmb")).utf8_string() + "\nfile3=" + b.utf8_string() +
                "\nUseLogSound=0\nEnableWebServer=0\n");
    tbtest::ModalRecorder rec;
    StartFrame();
    ASSERT_EQ(m_Frame->m_FileHistory.GetCount(), 2u);
    EXPECT_EQ(m_Frame->m_FileHistory.GetHistoryFile(0), a);
    EXPECT_EQ(m_Frame->m_FileHistory.GetHistoryFile(1), b);
    EXPECT_NE(m_Frame->GetMenuBar()->FindItem(6024), nullptr);
    EXPECT_EQ(m_Frame->GetMenuBar()->FindItem(6025), nullptr);
    EXPECT_FALSE(tbSettingsDialog::ms_UseLogSound);
    EXPECT_EQ(m_Frame->m_WebServerController.GetPort(), 0);  // not started when switched off

    // A show saved during the run stands first; a preference changed in memory
    // reaches the file at exit.
    m_Frame->m_FileHistory.AddFileToHistory(c);
    tbSettingsDialog::ms_WebServerPort = 9090;
    CloseFrame();
    const std::string text = tbtest::ReadFile(ConfigPath());
    EXPECT_NE(text.find("file1=" + c.utf8_string() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("file2=" + a.utf8_string() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("file3=" + b.utf8_string() + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("gone.tmb"), std::string::npos) << text;
    EXPECT_NE(text.find("DefaultWebServerPort=9090"), std::string::npos) << text;
    EXPECT_NE(text.find("UseLogSound=0"), std::string::npos) << text;
    EXPECT_NE(text.find("LastShow="), std::string::npos) << text;
}

TEST_F(MainFrameTest, LastShowOfferedOnFirstTickAnswersAndDocumentRequest)
{
    tbtest::ModalRecorder rec;
    WriteConfig("LastShow=/shows/venue.tmb\n");
    StartFrame();
    StopRealTimer();

    // First tick: the question is listed and shown.
    Ticks(1);
    tbLoadLastShowDialog* q = dynamic_cast<tbLoadLastShowDialog*>(m_Frame->m_DialogList.FindById(6095));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->IsShown());
    EXPECT_EQ(q->m_ShowPath, wxT("/shows/venue.tmb"));

    EXPECT_TRUE(m_Frame->m_CurrentFile.empty());

    // No: processed at the next once-a-second duty, the offer emptied.
    wxCommandEvent no(wxEVT_BUTTON, wxID_NO);
    q->OnNo(no);
    Ticks(18);
    EXPECT_EQ(m_Frame->m_OfferedShow, wxT("/shows/venue.tmb"));
    Ticks(1);
    EXPECT_EQ(m_Frame->m_DialogList.FindById(6095), nullptr);
    EXPECT_TRUE(m_Frame->m_OfferedShow.empty());
    EXPECT_TRUE(m_Frame->m_CurrentFile.empty());
}

TEST_F(MainFrameTest, LastShowCountdownOpensTheShowAndADocumentRequestWins)
{
    tbtest::ModalRecorder rec;
    const wxString venue = WriteShow(wxT("venue.tmb"));
    const wxString other = WriteShow(wxT("other.tmb"));
    const wxString cli = WriteShow(wxT("cli.tmb"));
    WriteConfig("LastShow=" + venue.utf8_string() + "\n");
    StartFrame();
    StopRealTimer();
    Ticks(1);
    tbLoadLastShowDialog* q = dynamic_cast<tbLoadLastShowDialog*>(m_Frame->m_DialogList.FindById(6095));
    ASSERT_NE(q, nullptr);
    wxTimerEvent te(q->m_Timer);
    for (int i = 0; i < 140; ++i)
        q->OnTimer(te);
    EXPECT_EQ(q->GetReturnCode(), wxYES);
    Ticks(20);
    EXPECT_EQ(m_Frame->m_DialogList.FindById(6095), nullptr);
    EXPECT_EQ(m_Frame->m_CurrentFile, venue);
    EXPECT_EQ(m_Frame->GetTitle(), wxT("Pirova by TPW Lighting Systems - venue"));

    // A second frame life: a document arrives while the question is up.
    CloseFrame();
    WriteConfig("LastShow=" + venue.utf8_string() + "\n");
    StartFrame();
    StopRealTimer();
    Ticks(1);
    ASSERT_NE(m_Frame->m_DialogList.FindById(6095), nullptr);
    tbtest::PumpEvents(200);  // the question reaches the screen, as in the running program
    m_Frame->OpenDocument(other);  // what the application does for a document
    Ticks(40);
    EXPECT_EQ(m_Frame->m_DialogList.FindById(6095), nullptr);
    EXPECT_EQ(m_Frame->m_CurrentFile, other);

    // A document named on the command line arrives before the first tick:
    // the opened document is not offered as the last show.
    CloseFrame();
    WriteConfig("LastShow=" + venue.utf8_string() + "\n");
    StartFrame();
    StopRealTimer();
    m_Frame->OpenDocument(cli);
    Ticks(21);
    EXPECT_EQ(m_Frame->m_DialogList.FindById(6095), nullptr);
    EXPECT_EQ(m_Frame->m_CurrentFile, cli);
}

TEST_F(MainFrameTest, ADocumentThatCannotBeOpenedLeavesTheLastShowOffered)
{
    tbtest::ModalRecorder rec;
    const wxString venue = WriteShow(wxT("venue.tmb"));
    WriteConfig("LastShow=" + venue.utf8_string() + "\n");
    StartFrame();
    StopRealTimer();
    // Before the first tick: the offer still comes.
    EXPECT_FALSE(m_Frame->OpenDocument(m_Home.File(wxT("missing.tmb"))));
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_NE(rec.Requests()[0].message.Find(wxT("missing.tmb")), wxNOT_FOUND);
    Ticks(1);
    tbLoadLastShowDialog* q = dynamic_cast<tbLoadLastShowDialog*>(m_Frame->m_DialogList.FindById(6095));
    ASSERT_NE(q, nullptr);
    // While the question is up: it stays up.
    EXPECT_FALSE(m_Frame->OpenDocument(m_Home.Path()));
    EXPECT_FALSE(q->m_Superseded);
    EXPECT_EQ(m_Frame->m_OfferedShow, venue);
    EXPECT_TRUE(m_Frame->m_CurrentFile.empty());
    EXPECT_FALSE(g_Loading);

    // A last show that no longer opens is not kept as the open file.
    wxRemoveFile(venue);
    wxCommandEvent yes(wxEVT_BUTTON, wxID_YES);
    q->OnYes(yes);
    Ticks(20);
    EXPECT_EQ(m_Frame->m_DialogList.FindById(6095), nullptr);
    EXPECT_TRUE(m_Frame->m_CurrentFile.empty());
}

TEST_F(MainFrameTest, NoLastShowNoQuestion)
{
    tbtest::ModalRecorder rec;
    for (const char* path : {"", "/shows/venue", ".tmb"})
    {
        WriteConfig(std::string("LastShow=") + path + "\n");
        StartFrame();
        StopRealTimer();
        Ticks(1);
        EXPECT_EQ(m_Frame->m_DialogList.FindById(6095), nullptr) << path;
        CloseFrame();
    }
}

TEST_F(MainFrameTest, RdmSwitchShowsAtTheNextSecondFromMenuAndButton)
{
    tbtest::ModalRecorder rec;
    StartFrame();
    StopRealTimer();
    Ticks(20);  // first second done
    wxCommandEvent menu(wxEVT_MENU, 6084);
    m_Frame->ProcessWindowEvent(menu);
    EXPECT_EQ(m_Frame->m_LastCommand, wxT("OnEnableRdm"));
    EXPECT_TRUE(g_RdmEnabled);
    EXPECT_EQ(m_Frame->GetTitle(), wxT("Pirova by TPW Lighting Systems"));  // not at once
    Ticks(20);
    EXPECT_EQ(m_Frame->GetTitle(), wxT("Pirova by TPW Lighting Systems [RDM Enabled]"));
    EXPECT_EQ(m_Frame->m_RDMEnableTool->m_Label, wxT("Disable RDM"));
    EXPECT_TRUE(m_Frame->m_ToolBar->FindButton(6085)->m_On);
    EXPECT_TRUE(m_Frame->m_ToolBar->FindButton(6086)->m_On);

    // The tool-bar button 6020 reaches the same handler.
    tbToolBarEntry* rdm = m_Frame->m_ToolBar->FindButton(6020);
    ASSERT_NE(rdm->m_Button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, 6020);
    click.SetEventObject(rdm->m_Button);
    rdm->m_Button->ProcessWindowEvent(click);
    EXPECT_FALSE(g_RdmEnabled);
    Ticks(20);
    EXPECT_EQ(m_Frame->GetTitle(), wxT("Pirova by TPW Lighting Systems"));
    EXPECT_EQ(m_Frame->m_RDMEnableTool->m_Label, wxT("Enable RDM"));
    EXPECT_FALSE(m_Frame->m_ToolBar->FindButton(6085)->m_On);
}

TEST_F(MainFrameTest, RdmActivityMarkLightsAndGoesOut)
{
    tbtest::ModalRecorder rec;
    StartFrame();
    StopRealTimer();
    Ticks(20);
    g_RdmPacketSent = true;
    Ticks(20);
    EXPECT_TRUE(m_Frame->m_RdmActivityLit);
    EXPECT_FALSE(g_RdmPacketSent);
    EXPECT_EQ(m_Frame->m_RDMEnableTool->m_OnColour, wxColour(243, 125, 33));
    int litChecks = 0;
    for (int s = 0; s < 5 && m_Frame->m_RdmActivityLit; ++s)
    {
        Ticks(20);
        ++litChecks;
    }
    EXPECT_FALSE(m_Frame->m_RdmActivityLit);
    EXPECT_GE(litChecks, 2);
    EXPECT_LE(litChecks, 3);
    EXPECT_EQ(m_Frame->m_RDMEnableTool->m_OnColour, wxColour(150, 150, 150));
}

TEST_F(MainFrameTest, NewUniversesArePlacedAndLoadingDropsThem)
{
    tbtest::ModalRecorder rec;
    StartFrame();
    StopRealTimer();
    tbRequestUniverseEvent seen(tbEVT_REQUEST_UNIVERSE, 7, 1);
    m_Frame->ProcessWindowEvent(seen);
    ASSERT_EQ(g_Pool->GetCount(), 1u);
    tbUniverse* u = tbUniverse::FindInPool(7, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->m_Position.GetValue(0), 50.0f);
    EXPECT_EQ(u->m_Position.GetValue(1), 50.0f);
    m_Frame->ProcessWindowEvent(seen);  // known already
    EXPECT_EQ(g_Pool->GetCount(), 1u);
    g_Loading = true;
    tbRequestUniverseEvent other(tbEVT_REQUEST_UNIVERSE, 8, 1);
    m_Frame->ProcessWindowEvent(other);
    g_Loading = false;
    EXPECT_EQ(g_Pool->GetCount(), 1u);

    // The place-object request.
    tbFixture fixture;
    wxCommandEvent place(tbEVT_PLACE_OBJECT);
    place.SetEventObject(&fixture);
    m_Frame->ProcessWindowEvent(place);
    EXPECT_EQ(fixture.m_Position.GetValue(0), -500.0f);
    EXPECT_EQ(fixture.m_Position.GetValue(1), -250.0f);

    // Closing with objects in the show asks "Save Changes?" (answered No here).
    rec.QueueAnswer(wxNO);
    CloseFrame();
    ASSERT_GE(rec.Count(), 1u);
    EXPECT_EQ(rec.Requests().back().message, wxT("Save Changes?"));
    EXPECT_EQ(rec.Requests().back().caption, wxT("Exit"));
}

// A configuration line the toolkit's reader cannot take ("=1" made it assert
// and wait on its dialog) is left out and reported in the log panel; the
// program starts and reads the rest.
TEST_F(MainFrameTest, MalformedConfigurationLineIsReportedInTheLogAndStartUpGoesOn)
{
    tbtest::ModalRecorder rec;
    WriteConfig("=1\nLogTime=20\n");
    StartFrame();
    EXPECT_EQ(rec.Count(), 0u);
    EXPECT_EQ(m_Trace, kFullStart);
    EXPECT_EQ(tbSettingsDialog::ms_LogTime, 20);
    ASSERT_NE(g_Log, nullptr);
    ASSERT_EQ(g_Log->GetRows().Count(), 1u);
    EXPECT_NE(g_Log->GetRows().At(0).m_Message.Find(wxT("line 1")), wxNOT_FOUND) << g_Log->GetRows().At(0).m_Message;
    CloseFrame();
}

namespace
{
// Sends one datagram from 127.0.0.1 to a port on 127.0.0.1.
void SendLoopback(uint16_t port, const std::vector<uint8_t>& bytes)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    close(fd);
}

bool PumpUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2500 && !condition(); ++i)
    {
        tbtest::PumpEvents();
        wxMilliSleep(2);
    }
    return condition();
}

std::vector<uint8_t> ArtDmxFor(uint8_t subUni, uint8_t level)
{
    std::vector<uint8_t> b = {'A', 'r', 't', '-', 'N', 'e', 't', 0,  // ID
                              0x00, 0x50,                            // OpDmx
                              0x00, 0x0E,                            // protocol version 14
                              0x01, 0x00,                            // sequence, physical
                              subUni, 0x00,                          // SubUni, Net
                              0x00, 0x02,                            // Length 2
                              level, level};                         // data
    return b;
}
}  // namespace

TEST_F(MainFrameTest, HeardUniversesAreMadeOnTheGuiThreadAndFed)
{
    tbtest::ModalRecorder rec;
    StartFrame();
    StopRealTimer();
    ASSERT_NE(m_Frame->m_ArtNetReceiveThread, nullptr);
    // The first packet asks the GUI thread, which makes and places the universe.
    SendLoopback(6454, ArtDmxFor(9, 0x10));
    ASSERT_TRUE(PumpUntil([] { return tbUniverse::FindInPool(9, 1) != nullptr; }));
    tbUniverse* u = tbUniverse::FindInPool(9, 1);
    EXPECT_EQ(m_Frame->m_ArtNetReceiveThread->TableUniverse(9), u);
    SendLoopback(6454, ArtDmxFor(9, 0x20));
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard<std::mutex> lock(u->GetLock());
        const tbUniverseSender* s = u->GetCurrentSender();
        return s && u->GetSenderLevels(s)[1] == 0x20;
    }));

    // Pausing clears the table; the next packet after the resume asks again
    // and finds the universe the show has.
    m_Frame->PauseNetwork(true);
    EXPECT_EQ(m_Frame->m_ArtNetReceiveThread->TableUniverse(9), nullptr);
    m_Frame->PauseNetwork(false);
    StopRealTimer();
    SendLoopback(6454, ArtDmxFor(9, 0x30));
    ASSERT_TRUE(PumpUntil([&] { return m_Frame->m_ArtNetReceiveThread->TableUniverse(9) == u; }));
    EXPECT_EQ(g_Pool->GetCount(), 1u);

    // A universe that leaves the show is let go by the thread first.
    g_Pool->Remove(u, true, false, true);
    EXPECT_EQ(m_Frame->m_ArtNetReceiveThread->TableUniverse(9), nullptr);

    rec.QueueAnswer(wxNO);
    CloseFrame();
}

// Commands dispatched as the menu sends them reach the handler of their id,
// seen by what each does.
TEST_F(MainFrameTest, CommandsDispatchedFromTheMenuDoWhatTheirIdsName)
{
    tbtest::ModalRecorder rec;
    StartFrame();
    StopRealTimer();
    auto dispatch = [this](int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        m_Frame->ProcessWindowEvent(command);
        tbtest::PumpEvents();
    };

    // Each "show" command shows its own pane and no other.
    const struct
    {
        int id;
        const wchar_t* pane;
    } panes[] = {
        {6009, L"PropertyGrid"}, {6010, L"ControlPanel"}, {6011, L"ToolBar"}, {6056, L"Log"}, {6057, L"Chat"},
    };
    for (const auto& p : panes)
    {
        for (const auto& q : panes)
            m_Frame->m_AuiManager.GetPane(q.pane).Hide();
        m_Frame->m_AuiManager.Update();
        dispatch(p.id);
        for (const auto& q : panes)
        {
            ASSERT_TRUE(m_Frame->m_AuiManager.GetPane(q.pane).IsOk()) << q.pane;
            EXPECT_EQ(m_Frame->m_AuiManager.GetPane(q.pane).IsShown(), q.id == p.id) << p.id << " " << q.pane;
        }
    }

    const bool rdm = g_RdmEnabled;
    dispatch(6084);
    EXPECT_NE(g_RdmEnabled, rdm);
    dispatch(6084);

    ASSERT_EQ(rec.Count(), 0u);
    rec.QueueAnswer(wxCANCEL);
    dispatch(5002);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Requests()[0].message, wxT("Save Changes?"));

    dispatch(5014);
    ASSERT_EQ(rec.Count(), 2u);
    EXPECT_EQ(rec.Requests()[1].kind, pqModalRequest::Dialog);

    EXPECT_FALSE(m_Frame->m_SettingsDialog->IsShown());
    dispatch(5022);
    EXPECT_TRUE(m_Frame->m_SettingsDialog->IsShown());
    m_Frame->m_SettingsDialog->Hide();
    CloseFrame();
}

namespace
{
// Wants the main timer's ticks while asked to; keeps what each tick gave it.
class TickingObject : public pqObjectWithProperties
{
public:
    bool NeedsTick() const override { return m_Wants; }
    void OnTimer(int elapsedMs) override { m_Elapsed.push_back(elapsedMs); }
    bool m_Wants = true;
    std::vector<int> m_Elapsed;
};
}  // namespace

TEST_F(MainFrameTest, MainTimerRestsWhileNothingNeedsTicksAndWakesWhenWorkComes)
{
    tbtest::ModalRecorder rec;
    StartFrame();
    uint32_t now = m_Frame->m_Schedule.m_LastTickTime;
    struct ClockBack
    {
        ~ClockBack() { g_MainTimerClock = tbLocalClockMs; }
    } clockBack;
    g_MainTimerClock = [&now] { return now; };
    wxTimerEvent event(m_Frame->m_Timer);
    auto tick = [&](uint32_t step) {
        now += step;
        m_Frame->OnTimer(event);
    };
    auto restUntilIdle = [&] {
        for (int i = 0; i < 100 && !m_Frame->m_Timer.IsResting(); ++i)
            tick(50);
    };
    restUntilIdle();
    ASSERT_TRUE(m_Frame->m_Timer.IsResting());
    EXPECT_TRUE(m_Frame->m_Timer.IsRunning());
    EXPECT_EQ(m_Frame->m_Timer.GetInterval(), m_Frame->m_Schedule.NextInterval(false));  // to the next duty

    // At rest the once-a-second and five-second duties keep their cadence,
    // with about one wake-up a second instead of twenty.
    int ticks = 0, seconds = 0;
    for (uint32_t total = 0; total < 6000; ++ticks)
    {
        const int interval = m_Frame->m_Timer.GetInterval();
        EXPECT_LE(interval, 1000);
        tick((uint32_t)interval);
        total += (uint32_t)interval;
        if (m_Frame->m_Schedule.m_OneSecondElapsed == 0)
            ++seconds;
        EXPECT_TRUE(m_Frame->m_Timer.IsResting());
    }
    EXPECT_GE(seconds, 5);
    EXPECT_LE(ticks, seconds + 2);

    // The RDM activity light counts the rest down as it counted ticks.
    m_Frame->m_RdmActivityCountdown = 2000;
    tick(1000);
    EXPECT_EQ(m_Frame->m_RdmActivityCountdown, 1000);

    // An object that needs ticks arrives 310 ms into a rest: the timer ticks
    // where a running one would have (in 40 ms), then every 50 ms, and the
    // object's first tick sees one interval, not the rest.
    now += 310;
    auto* object = new TickingObject();
    g_Pool->Add(object);
    EXPECT_FALSE(m_Frame->m_Timer.IsResting());
    EXPECT_EQ(m_Frame->m_Timer.GetInterval(), 40);
    EXPECT_EQ(m_Frame->m_Schedule.m_OneSecondElapsed, 300);  // the rest still counts for the duties
    tick(40);
    EXPECT_EQ(m_Frame->m_Timer.GetInterval(), 50);
    tick(50);
    EXPECT_EQ(object->m_Elapsed, (std::vector<int>{50, 50}));
    EXPECT_FALSE(m_Frame->m_Timer.IsResting());

    // Done: the next tick rests; a new need wakes it again through the walk.
    object->m_Wants = false;
    pqObjectWithProperties::TickNeedsChanged();
    tick(50);
    EXPECT_TRUE(m_Frame->m_Timer.IsResting());
    object->m_Wants = true;
    object->WakeTick();
    EXPECT_FALSE(m_Frame->m_Timer.IsResting());
    object->m_Wants = false;
    pqObjectWithProperties::TickNeedsChanged();
    tick(50);
    ASSERT_TRUE(m_Frame->m_Timer.IsResting());

    // Duties of the frame itself that need 50 ms ticks keep it awake.
    g_NodeHoldOff = 5000;
    tick(50);
    EXPECT_EQ(m_Frame->m_Timer.GetInterval(), 50);
    EXPECT_FALSE(m_Frame->m_Timer.IsResting());
    for (int i = 0; i < 100 && g_NodeHoldOff > 0; ++i)
        tick(50);
    EXPECT_LE(g_NodeHoldOff, 0);
    tick(50);
    EXPECT_TRUE(m_Frame->m_Timer.IsResting());

    // A receive thread hears a new sender of an idle universe: the GUI
    // thread is asked to wake the timer, and the next tick wakes the universe.
    auto* universe = new tbUniverse();
    universe->m_UniverseType.SetValue(1);
    universe->m_Id.SetValue(7);
    g_Pool->Add(universe);
    restUntilIdle();
    ASSERT_TRUE(m_Frame->m_Timer.IsResting());
    std::thread receiver([universe] {
        uint8_t levels[512] = {1, 2, 3};
        universe->SelectSender(0x7f000002, nullptr);
        universe->OnFrame(levels, sizeof levels, 0x7f000002, 7, 100);
    });
    receiver.join();
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(m_Frame->m_Timer.IsResting());
    EXPECT_EQ(m_Frame->m_Timer.GetInterval(), 50);
    tick(50);
    EXPECT_FALSE(tbUniverse::HeardPending());
    EXPECT_TRUE(universe->NeedsTick());

    // A command that holds the timer across a dialog starts it at 50 ms again.
    restUntilIdle();
    {
        tbTimerHold hold(m_Frame->m_Timer);
        EXPECT_FALSE(m_Frame->m_Timer.IsRunning());
        g_Pool->Add(new TickingObject());  // no wake while held
        EXPECT_FALSE(m_Frame->m_Timer.IsRunning());
    }
    EXPECT_TRUE(m_Frame->m_Timer.IsRunning());
    EXPECT_EQ(m_Frame->m_Timer.GetInterval(), 50);
    EXPECT_FALSE(m_Frame->m_Timer.IsResting());
    CloseFrame();
}
