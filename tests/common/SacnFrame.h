#pragma once
// A running main frame whose sACN socket joins its groups on a second
// loopback address, so the membership registry can be read per group.
#include "PrivateNetwork.h"
#include "Library/Object/Pool.h"
#include "common/Platform/NetworkInterfaces.h"
#include "common/Socket/AcnPacket.h"
#include "common/Socket/AcnSocket.h"
#include "common/Socket/SacnDetection.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolBar.h"
#include "support/TestSupport.h"
#include "tests/Library/Dialogs/ModalTestUtil.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tbtest
{
const uint32_t kAlias = 0x7F000002;  // 127.0.0.2, the interface the groups are joined on

// Gives loopback an extra IPv4 address under an alias name through SIOCSIFADDR. It returns false
// when the ioctl fails, for instance without the rights a private namespace grants, and callers
// turn that into a skip.
inline bool AddLoopbackAlias(const char* address, const char* name = "lo:1")
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    // strncpy stops at IFNAMSIZ - 1, so the zero-initialised request keeps its terminating byte
    // even for a long name.
    std::strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
    sockaddr_in* sa = reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr);
    sa->sin_family = AF_INET;
    inet_pton(AF_INET, address, &sa->sin_addr);
    const bool ok = ioctl(fd, SIOCSIFADDR, &ifr) == 0;
    close(fd);
    return ok;
}

inline tbSystemInterface Iface(const char* name, const char* address)
{
    tbSystemInterface i;
    i.name = wxString::FromUTF8(name);
    i.up = true;
    inet_pton(AF_INET, address, &i.address);
    inet_pton(AF_INET, "255.0.0.0", &i.netmask);
    return i;
}

class SacnFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both skips come before m_Started is set, so TearDown does nothing for a test that never
        // built a frame.
        if (!tbtest::EnterPrivateNetwork())
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        if (!AddLoopbackAlias("127.0.0.2"))
            TEMBRA_SKIP_ENV() << "cannot add a loopback address here";
        m_Interfaces = {Iface("lo", "127.0.0.1"), Iface("lo:1", "127.0.0.2")};
        // The source hands out a copy of m_Interfaces on each call, so a test changes what the
        // frame sees by assigning m_Interfaces and calling CheckNetworkInterfaces. The previous
        // source is kept so TearDown can put it back.
        m_PreviousSource = tbSetInterfaceSource([this](std::vector<tbSystemInterface>& out) {
            out = m_Interfaces;
            return true;
        });
        const char* home = getenv("HOME");
        m_OldHome = home ? home : "";
        // HOME is moved to the fixture's temporary directory before the frame is created, so the
        // frame is built with that home; the old value is saved just above for TearDown.
        setenv("HOME", m_Home.Path().utf8_str(), 1);
        m_Started = true;
        m_Frame = new tbMainFrame(nullptr, wxID_ANY);
        m_Frame->Show();
        // Without this, the frame's own ticks could advance batches between the test's Elapse
        // calls and shift the timings the tests expect.
        m_Frame->m_Timer.Stop();  // the test drives the detection's clock
        m_Detection = m_Frame->m_SacnDetection;
        ASSERT_NE(m_Detection, nullptr);
    }
    void TearDown() override
    {
        if (!m_Started)
            return;
        {
            // The recorder, given wxNO, answers any modal box the close raises. The loop idles and
            // pumps until g_MainFrame is gone, bounded at 200 rounds.
            tbtest::ModalRecorder rec(wxNO);
            m_Frame->Close(true);
            for (int i = 0; i < 200 && g_MainFrame; ++i)
            {
                wxTheApp->ProcessIdle();
                tbtest::PumpEvents();
            }
        }
        tbSetInterfaceSource(m_PreviousSource);
        setenv("HOME", m_OldHome.c_str(), 1);
    }

    int Count(int universe) const
    {
        // tbAcn::GroupOf maps the universe number to its multicast group. Counting only entries on
        // kAlias leaves out any membership on 127.0.0.1.
        return m_Frame->m_AcnSocket->m_Memberships.Count(tbAcn::GroupOf(universe), kAlias);
    }
    // The universes from .. to that hold a membership now.
    std::vector<int> Joined(int from, int to) const
    {
        std::vector<int> joined;
        // The range is inclusive at both ends; an empty result means that no universe from..to
        // holds a membership on the alias.
        for (int u = from; u <= to; ++u)
            if (Count(u) > 0)
                joined.push_back(u);
        return joined;
    }
    static std::vector<int> Range(int from, int to)
    {
        std::vector<int> r;
        for (int u = from; u <= to; ++u)
            r.push_back(u);
        return r;
    }
    tbUniverse* AddUniverse(int type, int id)
    {
        tbUniverse* u = new tbUniverse();
        u->m_UniverseType.SetValueFromVariant(wxVariant((long)type));
        u->m_Id.SetValue((uint32_t)id);
        u->ApplyIdRange();
        // The add is checked with EXPECT rather than ASSERT, so a refused universe fails the test
        // but the pointer is still returned to the caller.
        EXPECT_TRUE(g_Pool->Add(u, true));
        return u;
    }
    void Elapse(int ms)
    {
        // Works in steps of 50 ms, so Elapse(4000) makes 80 calls. An amount that is not a
        // multiple of 50 rounds up: 30 gives one 50 ms step.
        for (; ms > 0; ms -= 50)
            m_Detection->OnTimer(50);
    }
    // Shows the dialog, lets the test set its controls and presses a button.
    void RunDialog(int button, int from = 1, int to = 30, bool existing = false)
    {
        m_Detection->ShowDialog();
        // The pump lets the dialog appear before its controls are set. UpdateDuration is called
        // directly because SetValue on these controls sends no change event.
        tbtest::PumpEvents(30);
        m_Detection->m_FromCtrl->SetValue(from);
        m_Detection->m_ToCtrl->SetValue(to);
        m_Detection->m_IncludeExisting->SetValue(existing);
        m_Detection->UpdateDuration();
        ASSERT_TRUE(dlgtest::Click(m_Detection, button));
        tbtest::PumpEvents();
        // One tick with no time passed is where a run started by OK joins its first batch, so the
        // callers' expectations already see it joined.
        m_Detection->OnTimer(0);
    }
    bool ToolOn() { return m_Frame->m_ToolBar->FindButton(6017)->m_On; }

    bool m_Started = false;
    tbtest::TempDir m_Home;
    std::string m_OldHome;
    std::vector<tbSystemInterface> m_Interfaces;
    tbInterfaceSource m_PreviousSource;
    tbMainFrame* m_Frame = nullptr;
    tbsACNDetection* m_Detection = nullptr;
};
}  // namespace tbtest
