// The web remote in a whole main frame: requests waiting on the GUI thread
// while the show is cleared and the frame closes; and the end-to-end run in
// which a browser drives the page (started by tests/web-remote-chromium.sh).
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/Platform/ResourceLocator.h"
#include "common/PrivateNetwork.h"
#include "common/App/TembraLog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/FixtureParameter.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolObject.h"
#include "support/FrameHome.h"
#include "support/HttpClient.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
class WebRemoteFrame : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        if (!MakeHome("manufacturer = Acme\n"
                      "fixture = Spot, Standard\n"
                      "parameter = Intensity\n"
                      "parameter = Pan\n"
                      "parameter = Tilt\n"
                      "macro = Lamp On\n"
                      "step = set, Intensity, 255, 0\n"
                      "macro = Lamp Off\n"
                      "step = release, Intensity\n"
                      "fixture = Wash, Standard\n"
                      "parameter = Dimmer\n"))
            return;
        tbtest::WriteFile(m_Home->GetLibraryFolder() + wxT("/test.txt"), "macro = Sweep\n"
                                                                         "step = set, Intensity, 255, 1\n");
        ShowFrame();
        // A free port: tests of other programs may run beside this one. The
        // requests held for the GUI thread must not time out into 503 on a
        // loaded machine before the test lets the GUI thread look at them.
        pqWebServer::Limits limits = m_Frame->m_WebServerController.m_Server.GetLimits();
        limits.answerMs = 120000;
        m_Frame->m_WebServerController.m_Server.SetLimits(limits);
        m_Frame->m_WebServerController.SetPort(0);
        m_Port = m_Frame->m_WebServerController.m_Server.GetListeningPort();
    }

    tbFixture* AddFixture(const wxString& type, unsigned id, const wxString& name)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        f->m_Name.SetValue(name);
        f->m_Manufacturer.SetValue(wxT("Acme"));
        f->m_Type.SetValue(type);
        f->m_Mode.SetValue(wxT("Standard"));
        f->SetLibraryFixture(g_FixtureLibrary->GetLibFixture(wxT("Acme"), type, wxT("Standard")));
        f->AttachToShow();
        g_Pool->Add(f, true, false);
        return f;
    }

    // Requests sent on threads of their own, each waiting for its reply.
    std::vector<std::future<std::string>> Send(const std::vector<std::string>& targets)
    {
        std::vector<std::future<std::string>> replies;
        const int port = m_Port;
        for (const std::string& target : targets)
            replies.push_back(std::async(std::launch::async, [port, target] { return tbtest::Exchange(port, tbtest::Get(target)); }));
        // Each is held for the GUI thread, which has not looked yet.
        for (int i = 0; i < 500 && m_Frame->m_WebServerController.m_Server.GetConnectionCount() < targets.size(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return replies;
    }

    static int Status(std::future<std::string>& reply) { return tbtest::HttpReply(reply.get()).status; }

    int m_Port = 0;
};
}  // namespace

TEST_F(WebRemoteFrame, RequestsWaitingWhileTheShowIsClearedAndTheFrameClosesFindNothingFreed)
{
    ASSERT_GT(m_Port, 0);
    AddFixture(wxT("Spot"), 1, wxT("Spot 1"));
    AddFixture(wxT("Wash"), 2, wxT("Wash 2"));
    wxArrayInt members;
    members.Add(1);
    members.Add(2);
    auto* group = new tbGroup(wxT("All"), members);
    g_Pool->Add(group, true, false);
    const std::vector<std::string> targets = {
        "/command.xml?object_type=Fixture&object_id=1&action=lock",
        "/command.xml?object_type=Group&object_id=1&action=run_macro&parameter=Lamp%20On",
        "/note.xml?object_type=Fixture&object_id=2&new_note=late",
        "/macros.xml?object_type=Group&object_id=1",
        "/filteredlist.xml?filter=GenericDescription%3D%3DFixture",
    };
    auto replies = Send(targets);
    // The show goes before the GUI thread looks at them: they find nothing.
    m_Frame->ClearShow();
    while (std::any_of(replies.begin(), replies.end(),
                       [](std::future<std::string>& r) { return r.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; }))
        tbtest::PumpEvents(5);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Status(replies[i]), 404) << targets[i];
    const tbtest::HttpReply list(replies[4].get());
    EXPECT_EQ(list.status, 200);
    EXPECT_NE(list.body.find("<objects/>"), std::string::npos) << list.body;

    // A new show; requests wait again while the frame closes: each is refused.
    AddFixture(wxT("Spot"), 1, wxT("Spot 1"));
    replies = Send(targets);
    {
        tbtest::ModalRecorder rec(wxNO);
        m_Frame->Close(true);
    }
    EXPECT_FALSE(m_Frame->m_WebServerController.m_Server.IsListening());
    for (size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(Status(replies[i]), 503) << targets[i];
    // The events queued for them are dropped with the server (ASan: nothing
    // freed is read on the way out).
    tbtest::PumpEvents();
}

TEST_F(WebRemoteFrame, ThePagesAreServedFromTheResourceFolder)
{
    ASSERT_GT(m_Port, 0);
    const wxString web = tbResourceLocator::GetResourcePath(wxT("Web"));
    EXPECT_EQ(m_Frame->m_WebServerController.m_Server.m_DocumentRoot, web);
    const struct
    {
        const char* path;
        const char* file;
        const char* type;
    } pages[] = {
        {"/", "index.htm", "text/html"},
        {"/remote.js", "remote.js", "text/javascript"},
        {"/remote.css", "remote.css", "text/css"},
    };
    for (const auto& p : pages)
    {
        const tbtest::HttpReply reply(tbtest::Exchange(m_Port, tbtest::Get(p.path)));
        EXPECT_EQ(reply.status, 200) << p.path;
        EXPECT_EQ(reply.Header("Content-Type"), p.type) << p.path;
        EXPECT_EQ(reply.body, tbtest::ReadFile(web + wxT("/") + wxString::FromUTF8(p.file))) << p.path;
    }
    // The page puts names in as text only.
    const std::string script = tbtest::ReadFile(web + wxT("/remote.js"));
    EXPECT_EQ(script.find("innerHTML"), std::string::npos);
    EXPECT_EQ(script.find("insertAdjacentHTML"), std::string::npos);
    EXPECT_EQ(script.find("document.write"), std::string::npos);
}

// Started by tests/web-remote-chromium.sh: the driver it names loads the
// page in a browser, locks a fixture, runs a tool and saves a note.
TEST_F(WebRemoteFrame, ABrowserDrivesThePage)
{
    const char* driver = getenv("TEMBRA_WEB_DRIVER");
    if (!driver)
        GTEST_SKIP() << "run by tests/web-remote-chromium.sh";
    ASSERT_GT(m_Port, 0);
    // An Art-Net universe fed on loopback, so that Lock has levels to hold.
    auto* stage = new tbUniverse();
    stage->m_UniverseType.SetValueFromVariant(wxVariant(long(tbUNIVERSE_ARTNET)));
    stage->m_Id.SetValue(0);
    stage->m_Name.SetValue(wxT("Stage"));
    stage->ApplyIdRange();
    g_Pool->Add(stage, true, false);
    std::atomic<bool> feeding{true};
    std::thread feeder([&feeding] {
        const std::vector<uint8_t> dmx = {'A', 'r', 't', '-', 'N', 'e', 't', 0,  // ID
                                          0x00, 0x50,                            // OpDmx
                                          0x00, 0x0E,                            // protocol version 14
                                          0x00, 0x00,                            // sequence, physical
                                          0x00, 0x00,                            // SubUni 0, Net 0
                                          0x00, 0x04,                            // Length 4
                                          0x80, 0x40, 0x20, 0x10};
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(6454);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        while (feeding)
        {
            sendto(fd, dmx.data(), dmx.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        close(fd);
    });
    struct StopFeeding
    {
        std::atomic<bool>& feeding;
        std::thread& feeder;
        ~StopFeeding()
        {
            feeding = false;
            feeder.join();
        }
    } stopFeeding{feeding, feeder};
    tbFixture* spot = AddFixture(wxT("Spot"), 1, wxT("Spot Left"));
    tbFixture* right = AddFixture(wxT("Spot"), 2, wxT("Spot Right"));
    for (auto [fixture, patch] : {std::make_pair(spot, wxT("Stage.1")), std::make_pair(right, wxT("Stage.4"))})
    {
        ASSERT_TRUE(fixture->m_Patch.SetFromText(patch, nullptr));
        fixture->RefreshPatch();
    }
    for (int i = 0; i < 1000 && stage->GetState() != tbUNIVERSE_STATE_RECEIVING; ++i)
        tbtest::PumpEvents(10);
    ASSERT_EQ(stage->GetState(), tbUNIVERSE_STATE_RECEIVING);
    tbFixture* wash = AddFixture(wxT("Wash"), 11, wxT("Wash <Front> & Back"));
    wash->m_Note.SetValue(wxT("check the gel"));
    wxArrayInt members;
    members.Add(1);
    members.Add(2);
    g_Pool->Add(new tbGroup(wxT("Spots"), members), true, false);
    auto* smoke = new tbToolObject();
    smoke->m_Id.SetValue(1);
    smoke->m_Name.SetValue(wxT("Smoke On"));
    // A scene tool with no scene in the show: running it changes nothing the
    // checks below read (a default tool would release every fixture).
    smoke->m_ToolType.SetValue(tbToolObject::TOOL_SCENE);
    g_Pool->Add(smoke, true, false);
    auto* blackout = new tbToolObject();
    blackout->m_Id.SetValue(2);
    blackout->m_Name.SetValue(wxT("Blackout"));
    blackout->m_Confirmation.SetValue(true);
    g_Pool->Add(blackout, true, false);
    tbtest::PumpEvents(200);

    const std::string port = std::to_string(m_Port);
    const char* shots = getenv("TEMBRA_WEB_SHOTS");
    std::vector<const char*> argv = {"python3", driver, port.c_str(), shots ? shots : "", nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawnp(&pid, "python3", nullptr, nullptr, const_cast<char**>(argv.data()), environ), 0);
    int status = 0;
    for (;;)
    {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        ASSERT_EQ(done, 0);
        tbtest::PumpEvents(10);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the driver failed";

    // What the browser did reached the show.
    EXPECT_NE(spot->GetParameter(0)->m_Layers & tbLAYER_LOCKED, 0u);  // locked
    EXPECT_EQ(spot->m_Note.GetValue(), wxT("Gel frame loose & <bent>"));
    std::vector<std::string> log;
    for (size_t i = 0; i < g_Log->GetRows().Count(); ++i)
        log.push_back(g_Log->GetRows().At(i).m_Message.ToStdString());
    auto has = [&](const char* text) { return std::find(log.begin(), log.end(), text) != log.end(); };
    EXPECT_TRUE(has("Webserver Lock"));
    EXPECT_TRUE(has("Webserver Execute Tool"));
    EXPECT_TRUE(has("Webserver Changed Note: Gel frame loose & <bent>"));
    EXPECT_TRUE(has("Webserver Run Macro: Lamp On"));
    if (shots && *shots)
    {
        // The program with its log rows, for the record.
        tbtest::PumpEvents(500);
        const std::string command = std::string("command -v import >/dev/null && import -window root '") + shots + "/program-log.png'";
        if (std::system(command.c_str()) != 0)
            std::printf("no screenshot of the program (ImageMagick's import is missing)\n");
    }
}
