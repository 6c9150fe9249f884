// The Preferences window of a real frame closed with "RDM Disabled": every
// native node of the show gets the request that turns RDM off, as two fake
// nodes on loopback receive it; another mode sends nothing.
#include "common/App/Preferences.h"
#include "common/App/SettingsDialog.h"
#include "common/Socket/RvtnetSocket.h"
#include "support/FrameHome.h"
#include "tests/common/NetworkItems/OutputNode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/radiobox.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// A fake node: what reaches its address on the RVT-Net port.
class FakeNode
{
public:
    explicit FakeNode(uint32_t ipv4) { m_Fd = tbtest::BindUdp(ipv4, tbRvtnetSocket::ms_Port, &m_Bound); }
    ~FakeNode() { close(m_Fd); }
    bool IsBound() const { return m_Bound; }
    // The RDM control requests waiting (a send on loopback arrives before
    // sendto returns, so nothing is still on its way).
    std::vector<Bytes> TakeRdmControls()
    {
        std::vector<Bytes> out;
        Bytes b(2048);
        ssize_t n;
        while ((n = recv(m_Fd, b.data(), b.size(), MSG_DONTWAIT)) >= 0)
            if (n >= 8 && b[7] == 0xB0)
                out.emplace_back(b.begin(), b.begin() + n);
        return out;
    }

private:
    int m_Fd;
    bool m_Bound;
};

Bytes RdmOff(uint8_t port)
{
    return {0x00, 0x36, 0x93, 0x16,  // RVT-Net id
            0x00, 0x01,              // version
            0x00,                    // status
            0xB0,                    // RDM control
            port,                    // port index
            0x00,                    // mode: off
            0x00, 0x00, 0x00, 0x00};
}

class RdmOffTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        m_Mode = tbPreferences::ms_RdmMode.load();
        m_Rdm = g_RdmEnabled;
        if (!StartFrame(nullptr))
            return;
        // Only the window's close sends anything here.
        m_Frame->m_Timer.Stop();
    }
    void TearDown() override
    {
        tbtest::MainFrameHomeTest::TearDown();
        tbPreferences::ms_RdmMode = m_Mode;
        g_RdmEnabled = m_Rdm;
    }
    // A native node at that address whose ports take part in RDM as given.
    tbtest::OutputNode* AddNode(uint32_t ipv4, std::vector<uint32_t> rdmModes)
    {
        auto* node = new tbtest::OutputNode(rdmModes.size(), ipv4);
        for (size_t i = 0; i < rdmModes.size(); ++i)
            node->Port(i).m_RdmMode = rdmModes[i];
        g_Pool->Add(node, true);
        return node;
    }
    void CloseWithMode(int mode)
    {
        tbSettingsDialog* d = m_Frame->m_SettingsDialog;
        d->Show(true);
        d->m_RdmModeRadio->SetSelection(mode);
        d->Close();
    }

    int m_Mode = 1;
    bool m_Rdm = false;
};
}  // namespace

TEST_F(RdmOffTest, ClosingWithRdmDisabledTurnsRdmOffOnEveryNativeNode)
{
    if (!m_Frame)
        return;
    FakeNode first(0x7F000005), second(0x7F000006);
    ASSERT_TRUE(first.IsBound());
    ASSERT_TRUE(second.IsBound());
    // Each node is told for its first RDM port.
    AddNode(0x7F000005, {0, 1});
    AddNode(0x7F000006, {0, 0, 2});
    g_RdmEnabled = false;

    struct Case
    {
        int mode;
        std::vector<Bytes> first, second;
    } const cases[] = {
        {1, {}, {}},
        {2, {}, {}},
        {0, {RdmOff(1)}, {RdmOff(2)}},
        {0, {RdmOff(1)}, {RdmOff(2)}},  // again at every close
        {1, {}, {}},
    };
    int step = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "close " << ++step << ", mode " << c.mode);
        CloseWithMode(c.mode);
        EXPECT_EQ(tbPreferences::ms_RdmMode, c.mode);
        EXPECT_EQ(first.TakeRdmControls(), c.first);
        EXPECT_EQ(second.TakeRdmControls(), c.second);
    }
}
