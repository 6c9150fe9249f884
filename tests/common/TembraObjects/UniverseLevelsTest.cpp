/*
 * Tests how a universe holds and passes on levels. Channels are set directly with clamping. Levels
 * are read against received frames depending on the universe's state. Output goes to native nodes
 * on the timer only when something changed. The tests also find the next free address from fixture
 * patches, fill a monitor universe from port status and build per-channel texts. Each universe
 * lives in UniverseShow's pool unless it is made on the stack.
 */
#include "UniverseFixture.h"

#include "common/TembraObjects/Fixture.h"

using tbtest::RecordingNode;
using tbtest::UniverseShow;

namespace
{
class UniverseLevels : public UniverseShow
{
protected:
    // A native node and a plain item in the show.
    RecordingNode* AddNode()
    {
        // A plain network item is added next to each recording node, so the nodes are not the only
        // items in the pool.
        RecordingNode* node = new RecordingNode();
        g_Pool->Add(node, true, false);
        tbNetworkItem* plain = new tbNetworkItem();
        g_Pool->Add(plain, true, false);
        return node;
    }
};
}  // namespace

TEST_F(UniverseLevels, SetAndReadChannels)
{
    tbUniverse u(true);
    // Levels above 255, and -2, read back as 255, while -1 clears the channel to unset (-1).
    // Indices outside 0..511 are ignored, so 512 and -1 read -1.
    struct Case
    {
        int index, value;
        int expect;  // GetChannel(index) afterwards (index clamped into range for reading)
    } cases[] = {
        {0, 0, 0},       {0, 255, 255},  {0, 256, 255}, {0, -2, 255}, {0, -1, -1},
        {511, 7, 7},     {512, 9, -1},   {-1, 9, -1},
    };
    for (const Case& c : cases)
    {
        u.SetChannel(c.index, c.value);
        EXPECT_EQ(u.GetChannel(c.index), c.expect) << c.index << " <- " << c.value;
    }
    EXPECT_EQ(u.GetChannel(100), -1);
}

TEST_F(UniverseLevels, LevelFallsBackToReceivedOnlyWhileReceivingNormally)
{
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 1);
    const uint8_t frame[3] = {10, 20, 30};
    u->SelectSender(tbtest::Ip(10, 0, 0, 1), nullptr);
    u->OnOrbalisFrame(tbtest::Ip(10, 0, 0, 1), frame, 3);
    u->SetChannel(1, 99);
    // Only in state 2 does an unset channel fall back to the received level (channel 0 gives 10).
    // The directly set channel 1 reads 99 in every state, and GetMergedLevel combines both
    // regardless of state.
    for (uint32_t state : {0u, 1u, 2u, 3u, 4u})
    {
        u->SetState(state);
        EXPECT_EQ(u->GetLevel(0), state == 2 ? 10 : -1) << state;
        EXPECT_EQ(u->GetLevel(1), 99) << state;
        EXPECT_EQ(u->GetMergedLevel(1), 10);
        EXPECT_EQ(u->GetMergedLevel(2), 99);
    }
    // GetReceivedLevel, GetMergedLevel and GetSenderLevel take 1-based channel numbers; 0 and 513
    // read 0.
    EXPECT_EQ(u->GetReceivedLevel(3), 30);
    EXPECT_EQ(u->GetReceivedLevel(0), 0);
    EXPECT_EQ(u->GetReceivedLevel(513), 0);
    EXPECT_EQ(u->GetMergedLevel(513), 0);
    EXPECT_EQ(u->GetSenderLevel(2), 20);

    uint8_t seen[512] = {10, 20, 30};
    // With null flags, the received frame is compared with seen. With flags, the set levels and
    // the set flags are compared, so flag 0 turning on is a change even at the same level.
    EXPECT_FALSE(u->HasChangedSince(seen, nullptr));
    seen[2] = 31;
    EXPECT_TRUE(u->HasChangedSince(seen, nullptr));
    uint8_t levels[512] = {0, 99}, flags[512] = {0, 1};
    EXPECT_FALSE(u->HasChangedSince(levels, flags));
    flags[0] = 1;
    EXPECT_TRUE(u->HasChangedSince(levels, flags));
}

// The universe hands its levels to every native node once per change, at the
// next tick, and nothing while they stay.
TEST_F(UniverseLevels, HandOverOncePerChange)
{
    tbUniverse* u = Add(tbUNIVERSE_SACN, 9);
    RecordingNode* node = AddNode();
    RecordingNode* second = AddNode();
    // Nothing has been set yet, so the tick hands over nothing.
    u->OnTimer(50);
    EXPECT_TRUE(node->m_Received.empty());

    u->SetChannel(4, 200);
    // Setting 0 still marks channel 5 as set, so m_Set[5] is 1 while channel 6 stays 0.
    u->SetChannel(5, 0);
    u->OnTimer(50);
    ASSERT_EQ(node->m_Received.size(), 1u);
    ASSERT_EQ(second->m_Received.size(), 1u);
    const tbUniverseOutput& out = node->m_Received[0];
    EXPECT_EQ(out.m_UniverseId, 9u);
    EXPECT_EQ(out.m_UniverseType, 0u);
    EXPECT_EQ(out.m_Levels[4], 200);
    EXPECT_EQ(out.m_Set[4], 1);
    EXPECT_EQ(out.m_Set[5], 1);
    EXPECT_EQ(out.m_Set[6], 0);

    // After a hand-over, a tick without a change and a repeat of the same level send nothing more.
    u->OnTimer(50);
    u->SetChannel(4, 200);  // the same level again
    u->OnTimer(50);
    EXPECT_EQ(node->m_Received.size(), 1u);

    u->SetChannel(5, -1);  // the flag alone changes
    u->OnTimer(50);
    ASSERT_EQ(node->m_Received.size(), 2u);
    EXPECT_EQ(node->m_Received[1].m_Set[5], 0);
    EXPECT_EQ(second->m_Received.size(), 2u);
}

// The tick takes its copy even with no node present. The node added afterwards sees no change
// since that copy and receives nothing.
TEST_F(UniverseLevels, WithoutNodesTheCopiesAreStillTaken)
{
    tbUniverse* u = Add(tbUNIVERSE_SACN, 9);
    u->SetChannel(0, 1);
    u->OnTimer(50);
    RecordingNode* node = AddNode();
    u->OnTimer(50);
    EXPECT_TRUE(node->m_Received.empty());
}

TEST_F(UniverseLevels, NextFreeAddress)
{
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 1);
    tbUniverse* other = Add(tbUNIVERSE_ARTNET, 2);
    // The results are one past the highest patched part plus its alignment: 1 + 16 = 17, 400 + 16
    // = 416 in the other universe, and 100 + 4 = 104. 509 + 4 = 513 lies past 512, so -1. Passing
    // the fixture being patched leaves its own parts out.
    EXPECT_EQ(u->GetNextFreeAddress(nullptr), 1);
    auto twoCells = [](tbFixture* f, int align) {
        wxArrayString cells;
        cells.Add(wxT("A"));
        cells.Add(wxT("B"));
        wxArrayInt aligns;
        aligns.Add(align);
        aligns.Add(align);
        f->m_Patch.Create(f, cells, aligns, 0);
    };
    tbFixture* a = new tbFixture();
    twoCells(a, 16);
    ASSERT_TRUE(a->m_Patch.SetFromText(wxT("a1.1,a2.400"), nullptr));
    g_Pool->Add(a, true, false);
    EXPECT_EQ(u->GetNextFreeAddress(nullptr), 17);
    EXPECT_EQ(u->GetNextFreeAddress(a), 1);  // the fixture being patched is left out
    tbFixture* b = new tbFixture();
    twoCells(b, 4);
    ASSERT_TRUE(b->m_Patch.SetFromText(wxT("a1.100"), nullptr));  // the second part stays unpatched
    g_Pool->Add(b, true, false);
    EXPECT_EQ(u->GetNextFreeAddress(nullptr), 104);
    ASSERT_TRUE(b->m_Patch.SetFromText(wxT("a1.509"), nullptr));
    EXPECT_EQ(u->GetNextFreeAddress(nullptr), -1);
    EXPECT_EQ(other->GetNextFreeAddress(nullptr), 416);
}

TEST_F(UniverseLevels, PortStatusFillsTheMonitorUniverse)
{
    tbUniverse monitor(true);
    monitor.SetState(2);
    uint8_t levels[512];
    for (int i = 0; i < 512; ++i)
        levels[i] = (uint8_t)(i * 3);
    // The mask bits in the first byte mark channels 0 and 7, the only channels that take the port
    // levels. The all-zero mask later unsets every channel, while the received frame keeps all 512
    // levels.
    uint8_t mask[64] = {0x81};
    monitor.OnPortStatus(tbtest::Ip(10, 1, 1, 1), levels, mask);
    for (int c = 0; c < 512; ++c)
        EXPECT_EQ(monitor.GetChannel(c), (c == 0 || c == 7) ? levels[c] : -1) << c;
    EXPECT_EQ(monitor.GetReceivedLevel(512), levels[511]);
    {
        std::lock_guard<std::mutex> lock(monitor.GetLock());
        ASSERT_NE(monitor.GetCurrentSender(), nullptr);
        EXPECT_EQ(monitor.GetCurrentSender()->m_Countdown, 5u);
        EXPECT_EQ(monitor.GetCurrentSender()->m_Priority, 0);
        EXPECT_EQ(monitor.GetLogFrameCount(), 1u);  // a monitor universe logs one frame
    }
    uint8_t none[64] = {};
    monitor.OnPortStatus(tbtest::Ip(10, 1, 1, 1), levels, none);
    for (int c = 0; c < 512; ++c)
        ASSERT_EQ(monitor.GetChannel(c), -1) << c;
}

TEST_F(UniverseLevels, ChannelTexts)
{
    tbUniverse u(true);
    // Clearing before any text exists is allowed. ChannelText returns a reference that appends in
    // place.
    u.ClearChannelTexts();  // nothing made yet
    u.ChannelText(3) += wxT("a");
    u.ChannelText(3) += wxT("b");
    EXPECT_EQ(u.ChannelText(3), wxT("ab"));
    u.ClearChannelTexts();
    EXPECT_TRUE(u.ChannelText(3).empty());
}
