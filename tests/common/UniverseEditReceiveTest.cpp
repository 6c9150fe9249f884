// A universe whose type or ID is edited in a running program: the receive
// threads and the sACN group memberships follow the edit, and a universe
// deleted after an edit leaves nothing behind that a packet could reach.
#include "PrivateNetwork.h"
#include "Library/Object/Pool.h"
#include "common/Platform/NetworkInterfaces.h"
#include "common/App/Preferences.h"
#include "common/Socket/AcnPacket.h"
#include "common/Socket/AcnSocket.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace
{
const uint32_t kAlias = 0x7F000002;  // 127.0.0.2, the interface the groups are joined on

bool AddLoopbackAlias()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo:1", IFNAMSIZ - 1);
    sockaddr_in* sa = reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr);
    sa->sin_family = AF_INET;
    sa->sin_addr.s_addr = htonl(kAlias);
    const bool ok = ioctl(fd, SIOCSIFADDR, &ifr) == 0;
    close(fd);
    return ok;
}

// Memberships of a group on the namespace's devices, as the system lists them.
int SystemMemberships(uint32_t group)
{
    std::ifstream f("/proc/net/igmp");
    std::stringstream all;
    all << f.rdbuf();
    char hex[16];
    snprintf(hex, sizeof(hex), "%08X", htonl(group));
    int count = 0;
    for (size_t at = all.str().find(hex); at != std::string::npos; at = all.str().find(hex, at + 1))
        ++count;
    return count;
}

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

std::vector<uint8_t> ArtDmx(uint8_t subUni, uint8_t net, uint8_t level)
{
    return {'A', 'r', 't', '-', 'N', 'e', 't', 0,  // ID
            0x00, 0x50,                            // OpDmx
            0x00, 0x0E,                            // protocol version 14
            0x01, 0x00,                            // sequence, physical
            subUni, net,                           // SubUni, Net
            0x00, 0x02,                            // Length 2
            level, level};                         // data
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

uint32_t StoredFrames(tbUniverse* u)
{
    std::lock_guard<std::mutex> lock(u->GetLock());
    return u->HasLog() ? u->GetLogFillCount() : 0;
}

class UniverseEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tbtest::EnterPrivateNetwork())
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        const char* home = getenv("HOME");
        m_OldHome = home ? home : "";
        setenv("HOME", m_Home.Path().utf8_str(), 1);
        g_RdmEnabled = false;
        m_Alias = AddLoopbackAlias();
        // The program sees 127.0.0.2 as its one interface, so its joins are
        // real memberships in this namespace.
        m_Previous = tbSetInterfaceSource([](std::vector<tbSystemInterface>& out) {
            tbSystemInterface i;
            i.name = wxT("lo:1");
            i.up = true;
            i.address = htonl(kAlias);
            out = {i};
            return true;
        });
        const wxString library = tbPreferences::DefaultFixtureLibraryLocation();
        if (library.StartsWith(m_Home.Path()))
        {
            wxFileName::Mkdir(wxFileName(library).GetPath(), 0700, wxPATH_MKDIR_FULL);
            tbtest::WriteFile(library, "");
        }
        m_Frame = new tbMainFrame(nullptr, wxID_ANY, wxT("Tembra v4"), wxDefaultPosition, wxDefaultSize,
                                  wxDEFAULT_FRAME_STYLE);
        m_Frame->Show();
        m_Frame->m_Timer.Stop();
    }
    void TearDown() override
    {
        if (m_Frame)
        {
            m_Recorder.QueueAnswer(wxNO);
            m_Frame->Close(true);
            for (int i = 0; i < 200 && g_MainFrame; ++i)
            {
                wxTheApp->ProcessIdle();
                tbtest::PumpEvents();
            }
            EXPECT_EQ(g_MainFrame, nullptr);
            tbSetInterfaceSource(m_Previous);
            setenv("HOME", m_OldHome.c_str(), 1);
        }
    }

    // A universe of the show, as the grid's user would make it.
    tbUniverse* Add(int type, int id)
    {
        tbUniverse* u = new tbUniverse();
        u->m_Id.SetValue((uint32_t)id);
        u->m_UniverseType.SetValueFromVariant(wxVariant((long)type));
        u->m_Name.SetValue(tbUniverse::MakeDefaultName(type, id));
        u->ApplyIdRange();
        g_Pool->Add(u, true, false);
        return u;
    }
    // An edit in the property grid: the value, the change posted to the
    // listeners, and the owner told when the row asks for it.
    static void EditType(tbUniverse* u, int type)
    {
        u->m_UniverseType.SetValueFromVariant(wxVariant((long)type));
        u->PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, u->m_UniverseType.GetId(), wxEmptyString);
        u->OnPropertyChanged(wxT("GenericUniverse Type"));
    }
    static void EditId(tbUniverse* u, int id)
    {
        u->m_Id.SetValue((uint32_t)id);
        u->PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, u->m_Id.GetId(), wxEmptyString);
    }
    int Joined(int universe) const
    {
        return m_Frame->m_AcnSocket->m_Memberships.Count(tbAcn::GroupOf(universe), kAlias);
    }

    tbtest::ModalRecorder m_Recorder;
    tbtest::TempDir m_Home;
    std::string m_OldHome;
    tbInterfaceSource m_Previous;
    tbMainFrame* m_Frame = nullptr;
    bool m_Alias = false;
};
}  // namespace

TEST_F(UniverseEditTest, EditedArtNetUniverseLeavesItsOldReceiveTable)
{
    const struct
    {
        const char* name;
        int type;
        int id;
    } edits[] = {
        {"to sACN", tbUNIVERSE_SACN, 11},
        {"to Orbalis", tbUNIVERSE_ORBALIS, 11},
        {"ID 11 to 200", tbUNIVERSE_ARTNET, 200},
    };
    tbArtNetReceiveThread* artnet = m_Frame->m_ArtNetReceiveThread;
    ASSERT_NE(artnet, nullptr);
    for (const auto& edit : edits)
    {
        tbUniverse* u = Add(tbUNIVERSE_ARTNET, 11);
        SendLoopback(6454, ArtDmx(11, 0, 1));
        ASSERT_TRUE(PumpUntil([&] { return artnet->TableUniverse(11) == u; })) << edit.name;
        SendLoopback(6454, ArtDmx(11, 0, 2));
        ASSERT_TRUE(PumpUntil([&] { return StoredFrames(u) >= 1; })) << edit.name;

        if (edit.type != tbUNIVERSE_ARTNET)
            EditType(u, edit.type);
        else
            EditId(u, edit.id);
        EXPECT_EQ(artnet->TableUniverse(11), nullptr) << edit.name;
        const uint32_t before = StoredFrames(u);
        // The next ArtDmx of port address 11 makes a new Art-Net 11.
        SendLoopback(6454, ArtDmx(11, 0, 3));
        ASSERT_TRUE(PumpUntil([&] {
            tbUniverse* other = tbUniverse::FindInPool(11, tbUNIVERSE_ARTNET);
            return other && other != u && artnet->TableUniverse(11) == other;
        })) << edit.name;
        EXPECT_EQ(StoredFrames(u), before) << edit.name << ": the edited universe still takes ArtDmx of 11";

        // Deleted after the edit: packets of every kind find nothing freed.
        g_Pool->Remove(u, true, false, true);
        for (uint8_t level = 4; level < 8; ++level)
            SendLoopback(6454, ArtDmx(11, 0, level));
        tbUniverse* other = tbUniverse::FindInPool(11, tbUNIVERSE_ARTNET);
        ASSERT_TRUE(PumpUntil([&] { return StoredFrames(other) >= 4; })) << edit.name;
        g_Pool->Remove(other, true, false, true);
    }
}

TEST_F(UniverseEditTest, SacnGroupsFollowTypeAndIdEditsExactlyOnce)
{
    if (!m_Alias)
        TEMBRA_SKIP_ENV() << "cannot add a loopback address here";
    // Art-Net 7 made sACN joins group 7 once; deleted, it leaves it.
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 7);
    EXPECT_EQ(Joined(7), 0);
    EditType(u, tbUNIVERSE_SACN);
    EXPECT_EQ(Joined(7), 1) << "an edit to sACN joined more than once";
    EXPECT_EQ(SystemMemberships(tbAcn::GroupOf(7)), 1);
    g_Pool->Remove(u, true, false, true);
    EXPECT_EQ(Joined(7), 0);
    EXPECT_EQ(SystemMemberships(tbAcn::GroupOf(7)), 0);

    // An Art-Net 7 made Orbalis does not leave the group of sACN 7.
    tbUniverse* sacn7 = Add(tbUNIVERSE_SACN, 7);
    tbUniverse* art7 = Add(tbUNIVERSE_ARTNET, 7);
    EXPECT_EQ(Joined(7), 1);
    EditType(art7, tbUNIVERSE_ORBALIS);
    EXPECT_EQ(Joined(7), 1) << "another universe's edit left sACN 7's group";
    EXPECT_EQ(SystemMemberships(tbAcn::GroupOf(7)), 1);

    // An ID edit of an sACN universe moves its membership.
    EditId(sacn7, 9);
    EXPECT_EQ(Joined(7), 0);
    EXPECT_EQ(Joined(9), 1);
    EXPECT_EQ(SystemMemberships(tbAcn::GroupOf(7)), 0);
    EXPECT_EQ(SystemMemberships(tbAcn::GroupOf(9)), 1);
    // Undo of the edit moves it back.
    sacn7->m_Id.SetValue(7);
    sacn7->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, sacn7->m_Id.GetId(), wxEmptyString);
    EXPECT_EQ(Joined(7), 1);
    EXPECT_EQ(Joined(9), 0);
    // sACN to Art-Net and back: left once, joined once.
    EditType(sacn7, tbUNIVERSE_ARTNET);
    EXPECT_EQ(Joined(7), 0);
    EditType(sacn7, tbUNIVERSE_SACN);
    EXPECT_EQ(Joined(7), 1);
    g_Pool->Remove(sacn7, true, false, true);
    g_Pool->Remove(art7, true, false, true);
    EXPECT_EQ(Joined(7), 0);
    EXPECT_EQ(SystemMemberships(tbAcn::GroupOf(7)), 0);
}
