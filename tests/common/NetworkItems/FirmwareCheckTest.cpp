// The firmware check: the ".dfu" listing, which nodes count as listed, and
// the whole check against python3's http.server on loopback (inside the
// test's own network namespace) with a stalling server, Cancel and a main
// timer that keeps ticking.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/FirmwareCheck.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/Preferences.h"
#include "support/LoopbackHttp.h"
#include "support/TestSupport.h"
#include "tests/common/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/zipstrm.h>

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace tbtest;

// The toolkit hands a socket's descriptor to the GUI thread's event loop
// through this call. Made from the download's worker thread, it lets the GUI
// thread act on a socket the worker is reading, closing or deleting; counted
// here, and passed on.
static std::atomic<int> s_WatchesOffGuiThread{0};
extern "C" unsigned int g_io_add_watch(void* channel, int condition, void* func, void* data)
{
    using Real = unsigned int (*)(void*, int, void*, void*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "g_io_add_watch"));
    if (!wxThread::IsMain())
        ++s_WatchesOffGuiThread;
    return real(channel, condition, func, data);
}

namespace
{
constexpr int kPort = 18036;

std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    wxMemoryOutputStream memory;
    {
        wxZipOutputStream zip(memory);
        for (const auto& e : entries)
        {
            zip.PutNextEntry(new wxZipEntry(wxString::FromUTF8(e.first), wxDateTime::Now(), wxInvalidOffset));
            zip.Write(e.second.data(), e.second.size());
        }
        zip.Close();
    }
    std::string bytes(memory.GetSize(), '\0');
    memory.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

class CountingTimer : public wxTimer
{
public:
    void Notify() override { ++m_Ticks; }
    int m_Ticks = 0;
};

tbRVTNode* Node(const char* type, const char* name, uint32_t id, const char* version)
{
    auto* node = dynamic_cast<tbRVTNode*>(CreateNetworkItemByTypeName(wxString::FromUTF8(type)));
    if (!node)
        return nullptr;
    node->m_Name.SetValue(wxString::FromUTF8(name));
    node->m_Id.SetValue(id);
    node->m_SoftwareVersion.SetValue(wxString::FromUTF8(version));
    return node;
}

class FirmwareCheckTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(EnterPrivateNetwork()); }
    void SetUp() override
    {
        m_SavedUrl = tbPreferences::ms_FirmwareArchiveUrl;
        m_SavedTimeout = tbFirmwareCheck::ms_TimeoutSeconds;
        m_Served = m_Dir.File(wxT("served"));
        wxMkdir(m_Served);
        for (tbRVTNode* n : {Node("RVT Tembra Robin", "Robin A", 7, "2.07"), Node("RVT Tembra Thrush", "Thrush", 8, "1.0"),
                             Node("RVT Tembra Finch", "Finch", 0, "-")})
        {
            ASSERT_NE(n, nullptr);
            m_Pool.Add(n, false);
        }
        m_Modal.OnDialog([this](wxDialog* d) {
            m_Titles.push_back(std::string(d->GetTitle().utf8_str()));
            for (wxWindow* w : d->GetChildren())
                for (wxWindow* c : w->GetChildren())
                    if (auto* list = dynamic_cast<wxListCtrl*>(c))
                        for (long r = 0; r < list->GetItemCount(); ++r)
                            m_Rows.push_back(std::string((list->GetItemText(r, 0) + wxT("|") + list->GetItemText(r, 1) +
                                                          wxT("|") + list->GetItemText(r, 2))
                                                             .utf8_str()));
            return (int)wxID_OK;
        });
        m_Timer.Start(10);
    }
    void TearDown() override
    {
        m_Timer.Stop();
        tbFirmwareCheck::ms_ProgressHook = nullptr;
        tbPreferences::ms_FirmwareArchiveUrl = m_SavedUrl;
        tbFirmwareCheck::ms_TimeoutSeconds = m_SavedTimeout;
        m_Pool.Clear(true, true);
    }
    // Runs the check; the message boxes shown.
    std::vector<std::string> Check(const std::string& url, bool expected)
    {
        tbPreferences::ms_FirmwareArchiveUrl = wxString::FromUTF8(url);
        const size_t before = m_Modal.Count();
        wxLogNull quiet;
        EXPECT_EQ(tbRVTNode::UpdateFirmware(m_Pool.GetList()), expected);
        std::vector<std::string> messages;
        for (size_t i = before; i < m_Modal.Count(); ++i)
            if (m_Modal.Requests()[i].kind == pqModalRequest::MessageBox)
                messages.push_back(std::string(m_Modal.Requests()[i].message.utf8_str()));
        return messages;
    }
    bool FolderGone()
    {
        return tbFirmwareCheck::ms_LastFolder.empty() || !wxDirExists(tbFirmwareCheck::ms_LastFolder);
    }

    TempDir m_Dir;
    wxString m_Served;
    pqObjectWithPropertiesPool m_PoolList;
    pqPool m_Pool;
    ModalRecorder m_Modal;
    std::vector<std::string> m_Titles, m_Rows;
    CountingTimer m_Timer;
    wxString m_SavedUrl;
    int m_SavedTimeout = 0;
};

TEST_F(FirmwareCheckTest, ListsDfuImagesAndTheNodesTheyServe)
{
    const wxString folder = m_Dir.File(wxT("unpacked")) + wxT("/");
    wxMkdir(folder);
    for (const char* name : {"falcon_2.10.dfu", "merlin_1_2.3.dfu", "notes.txt", "x.DFU", "plain.dfu"})
        WriteFile(folder + wxString::FromUTF8(name), "x");
    wxMkdir(folder + wxT("dir.dfu"));
    std::vector<std::string> got;
    for (const tbFirmwareImage& i : ListFirmwareImages(folder))
        got.push_back(std::string((i.m_FileName + wxT("|") + i.m_FirmwareName + wxT("|") + i.m_Version).utf8_str()));
    EXPECT_EQ(got, std::vector<std::string>({"falcon_2.10.dfu|falcon|2", "merlin_1_2.3.dfu|merlin|1_2", "plain.dfu|plain.dfu|"}));

    wxArrayString names;
    names.Add(wxT("robin"));
    struct Case
    {
        const char* type;
        const char* version;
        int listed;
    } cases[] = {{"RVT Tembra Robin", "2.07", 1},
                 {"RVT Tembra Thrush", "2.07", -1},
                 {"RVT Tembra Thrush", "-", 1},  // never read: any kind
                 {"RVT Tembra Robin", "-", 1}};
    for (const Case& c : cases)
    {
        std::unique_ptr<tbRVTNode> node(Node(c.type, "N", 1, c.version));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(tbRVTNode::IsFirmwareListed(node.get(), names), c.listed) << c.type << " " << c.version;
    }
    wxArrayString upper;
    upper.Add(wxT("Robin"));  // names compare case-sensitively
    std::unique_ptr<tbRVTNode> robin(Node("RVT Tembra Robin", "R", 1, "2.07"));
    EXPECT_EQ(robin->GetFirmwareName(), wxT("robin"));
    EXPECT_EQ(tbRVTNode::IsFirmwareListed(robin.get(), upper), -1);
}

TEST_F(FirmwareCheckTest, CheckFromALocalServerFillsTheDialog)
{
    WriteFile(m_Served + wxT("/Firmware Archive.zip"),
              Zip({{"images/robin_2.10.dfu", "image"}, {"readme.txt", "notes"}, {"../escape_1.0.dfu", "x"}}));
    const std::string good = Zip({{"robin_2.10.dfu", std::string(4000, 'i')}});
    WriteFile(m_Served + wxT("/truncated.zip"), good.substr(0, good.size() - 50));
    WriteFile(m_Served + wxT("/nothing.zip"), Zip({{"readme.txt", "notes"}}));
    PythonHttpServer server(std::string(m_Served.utf8_str()), kPort);
    ASSERT_TRUE(server.IsRunning());
    s_WatchesOffGuiThread = 0;

    EXPECT_TRUE(Check(server.Url("Firmware%20Archive.zip"), true).empty());
    EXPECT_EQ(m_Titles, std::vector<std::string>({"Nodes that can be updated"}));
    EXPECT_EQ(m_Rows, std::vector<std::string>({"7|Robin A|2.07", "-|Finch|-"}));
    EXPECT_TRUE(FolderGone());
    EXPECT_FALSE(wxFileExists(m_Dir.File(wxT("escape_1.0.dfu"))));
    EXPECT_FALSE(wxFileExists(wxFileName::GetTempDir() + wxT("/escape_1.0.dfu")));

    // Only the never-read node is listed when no model has an image.
    m_Titles.clear();
    m_Rows.clear();
    EXPECT_TRUE(Check(server.Url("nothing.zip"), true).empty());
    EXPECT_EQ(m_Rows, std::vector<std::string>({"-|Finch|-"}));
    EXPECT_TRUE(FolderGone());

    struct Case
    {
        std::string url;
        std::vector<std::string> messages;
    } cases[] = {
        {"", {"The address of the firmware archive is empty or invalid; set it in the Preferences."}},
        {"ftp://127.0.0.1/a.zip", {"The address of the firmware archive is empty or invalid; set it in the Preferences."}},
        {server.Url(""), {"The address of the firmware archive is empty or invalid; set it in the Preferences."}},
        {server.Url("missing.zip"), {"Could not connect to the Library Server"}},
        {server.Url("truncated.zip"), {}},  // reported through the error log
    };
    m_Titles.clear();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        tbFirmwareCheck::ms_LastFolder.clear();
        EXPECT_EQ(Check(c.url, false), c.messages);
        EXPECT_TRUE(FolderGone());
    }
    EXPECT_TRUE(m_Titles.empty());
    // The downloads ran beside the GUI thread's loop, never inside it.
    EXPECT_EQ(s_WatchesOffGuiThread, 0);
}

TEST_F(FirmwareCheckTest, StallAndCancelKeepTheTimerTicking)
{
    {
        StallingServer server;
        // The time-out runs from the start of the transfer, and on a loaded
        // machine the progress dialog alone can take a second to come up.
        tbFirmwareCheck::ms_TimeoutSeconds = 4;
        m_Timer.m_Ticks = 0;
        // No answer within the time-out: no connection.
        EXPECT_EQ(Check(server.Url("a.zip"), false), std::vector<std::string>({"Could not connect to the Library Server"}));
        EXPECT_GT(m_Timer.m_Ticks, 10);
        EXPECT_TRUE(FolderGone());
    }
    {
        StallingServer server;
        tbFirmwareCheck::ms_TimeoutSeconds = 30;
        int pulses = 0;
        m_Timer.m_Ticks = 0;
        // Cancel once the timer has ticked during the wait (a loaded machine
        // may need more than a few pulses for that), or give up after ~10 s.
        tbFirmwareCheck::ms_ProgressHook = [&] { return (++pulses >= 5 && m_Timer.m_Ticks > 0) || pulses == 500; };
        EXPECT_TRUE(Check(server.Url("a.zip"), false).empty());
        EXPECT_GE(pulses, 5);
        EXPECT_LT(pulses, 500);
        EXPECT_GT(m_Timer.m_Ticks, 0);
        EXPECT_TRUE(m_Titles.empty());
    }
    // The server is gone: the abandoned transfer ends and takes the folder along.
    for (int i = 0; i < 250 && !FolderGone(); ++i)
        PumpEvents(20);
    EXPECT_TRUE(FolderGone());
}
}  // namespace
