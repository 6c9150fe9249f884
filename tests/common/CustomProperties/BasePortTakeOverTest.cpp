// The take-over layers: set and clear, merge order, change detection and the
// frame; and a run of both threads at once.
#include "common/CustomProperties/PortFixture.h"
#include "common/NetworkItems/RVTNode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using tbtest::TestPort;

namespace
{
const uint32_t kClear = 0xFFFFFFFFu;
}

TEST(BasePortTakeOver, SetAndClearRefuseOutOfRange)
{
    TestPort port(nullptr, 0);
    port.SetTakeOverChannel(512, 10, 0);
    port.SetTakeOverChannel(0, 10, 4);
    port.SetTakeOverChannel(0, 256, 0);
    EXPECT_FALSE(port.HasTakeOverChannels());
    port.SetTakeOverChannel(7, kClear, 1);
    EXPECT_FALSE(port.HasTakeOverChannels());
    EXPECT_EQ(port.GetLayerLevel(1, 7), 0);
    port.SetTakeOverChannel(511, 255, 3);
    EXPECT_TRUE(port.HasTakeOverChannels());
    EXPECT_TRUE(port.IsLayerChannelSet(3, 511));
    EXPECT_EQ(port.GetLayerLevel(3, 511), 255);
    EXPECT_FALSE(port.IsLayerChannelSet(3, 510));
    port.SetTakeOverChannel(511, kClear, 3);
    EXPECT_FALSE(port.HasTakeOverChannels());
    EXPECT_EQ(port.GetLayerLevel(3, 511), 0);
}

TEST(BasePortTakeOver, WholeLayerEqualsChannelByChannel)
{
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
    for (int round = 0; round < 4; ++round)
    {
        uint8_t levels[512], set[512];
        for (int c = 0; c < 512; ++c)
        {
            levels[c] = (uint8_t)next();
            set[c] = round == 3 ? 0 : (uint8_t)(next() % 3);  // 0 clears, any other value sets
        }
        TestPort whole(nullptr, 0), single(nullptr, 0);
        for (uint32_t c = 0; c < 512; c += 5)
        {
            whole.SetTakeOverChannel(c, 9, 2);
            single.SetTakeOverChannel(c, 9, 2);
        }
        whole.SetTakeOverLayer(2, levels, set);
        for (uint32_t c = 0; c < 512; ++c)
            single.SetTakeOverChannel(c, set[c] ? levels[c] : kClear, 2);
        for (uint32_t c = 0; c < 512; ++c)
        {
            ASSERT_EQ(whole.IsLayerChannelSet(2, c), single.IsLayerChannelSet(2, c)) << c;
            ASSERT_EQ(whole.GetLayerLevel(2, c), single.GetLayerLevel(2, c)) << c;
        }
        EXPECT_EQ(whole.HasTakeOverChannels(), round != 3);
    }
}

// Each store width the layer write can take gives the same layer as channel
// by channel, on every layer, over a layer that held other channels, and
// merges the same (what this processor lacks runs the next narrower one).
TEST(BasePortTakeOver, EveryLayerStoreWidthEqualsChannelByChannel)
{
    // The width in use before comes back however the test ends.
    struct Restore
    {
        int m_Width = tbBasePortProperty::SetLayerStoreWidth(64);
        ~Restore() { tbBasePortProperty::SetLayerStoreWidth(m_Width); }
    } restore;
    uint32_t seed = 11;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
    for (int width : {0, 16, 32, 64})
        for (uint32_t layer = 0; layer < 4; ++layer)
        {
            SCOPED_TRACE(testing::Message() << "width " << width << " layer " << layer);
            tbBasePortProperty::SetLayerStoreWidth(width);
            uint8_t levels[512], set[512];
            for (int c = 0; c < 512; ++c)
            {
                levels[c] = (uint8_t)next();
                set[c] = (uint8_t)(next() % 4 == 0 ? 0 : next());  // any byte but 0 sets
            }
            set[0] = 0;
            set[511] = 0xFF;
            TestPort whole(nullptr, 0), single(nullptr, 0);
            for (uint32_t c = 0; c < 512; c += 3)
            {
                whole.SetTakeOverChannel(c, 200, layer);
                single.SetTakeOverChannel(c, 200, layer);
                whole.SetTakeOverChannel(c, 77, (layer + 1) % 4);
                single.SetTakeOverChannel(c, 77, (layer + 1) % 4);
            }
            whole.SetTakeOverLayer(layer, levels, set);
            for (uint32_t c = 0; c < 512; ++c)
                single.SetTakeOverChannel(c, set[c] ? levels[c] : kClear, layer);
            whole.MergeTakeOverLayers();
            single.MergeTakeOverLayers();
            for (uint32_t l = 0; l < 4; ++l)
                for (uint32_t c = 0; c < 512; ++c)
                {
                    ASSERT_EQ(whole.IsLayerChannelSet(l, c), single.IsLayerChannelSet(l, c)) << l << " " << c;
                    ASSERT_EQ(whole.GetLayerLevel(l, c), single.GetLayerLevel(l, c)) << l << " " << c;
                }
            for (uint32_t c = 0; c < 512; ++c)
            {
                ASSERT_EQ(whole.IsMergedChannelSet(c), single.IsMergedChannelSet(c)) << c;
                ASSERT_EQ(whole.GetMergedLevel(c), single.GetMergedLevel(c)) << c;
            }
        }
}

TEST(BasePortTakeOver, MergeOrderIsThreeZeroOneTwo)
{
    struct Case
    {
        const char* what;
        int levels[4];  // per layer; -1 not set
        int merged;     // -1 not set (level 0)
    } cases[] = {
        {"none", {-1, -1, -1, -1}, -1},
        {"layer 3 over layer 0", {10, -1, -1, 200}, 200},
        {"layer 0 alone", {10, -1, -1, -1}, 10},
        {"layer 1 over layer 2", {-1, 30, 40, -1}, 30},
        {"layer 2 alone", {-1, -1, 40, -1}, 40},
        {"layer 0 over 1 and 2", {5, 30, 40, -1}, 5},
        {"layer 3 at level 0", {5, 30, 40, 0}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestPort port(nullptr, 0);
        for (uint32_t ch : {0u, 7u, 8u, 63u, 64u, 300u, 511u})
            for (uint32_t layer = 0; layer < 4; ++layer)
                if (c.levels[layer] >= 0)
                    port.SetTakeOverChannel(ch, (uint32_t)c.levels[layer], layer);
        port.MergeTakeOverLayers();
        for (uint32_t ch : {0u, 7u, 8u, 63u, 64u, 300u, 511u})
        {
            EXPECT_EQ(port.IsMergedChannelSet(ch), c.merged >= 0) << ch;
            EXPECT_EQ(port.GetMergedLevel(ch), c.merged < 0 ? 0 : c.merged) << ch;
        }
        EXPECT_FALSE(port.IsMergedChannelSet(1));
        EXPECT_EQ(port.GetMergedLevel(1), 0);
    }
    // After layer 3 clears the channel it merges to layer 0's level again.
    TestPort port(nullptr, 0);
    port.SetTakeOverChannel(4, 10, 0);
    port.SetTakeOverChannel(4, 200, 3);
    port.MergeTakeOverLayers();
    EXPECT_EQ(port.GetMergedLevel(4), 200);
    port.SetTakeOverChannel(4, kClear, 3);
    port.MergeTakeOverLayers();
    EXPECT_EQ(port.GetMergedLevel(4), 10);
}

TEST(BasePortTakeOver, ChangeDetection)
{
    TestPort port(nullptr, 2);
    uint8_t frame[tbTAKEOVER_FRAME_SIZE] = {};
    EXPECT_FALSE(port.IsTakeOverChanged()) << "nothing set, nothing sent";

    port.SetTakeOverChannel(20, 100, 0);
    EXPECT_TRUE(port.IsTakeOverChanged());
    EXPECT_TRUE(port.IsTakeOverChanged()) << "until a frame goes out";
    port.FillTakeOverFrame(frame);
    EXPECT_FALSE(port.IsTakeOverChanged());

    // The same level set again, and moved to another layer: no change.
    port.SetTakeOverChannel(20, 100, 0);
    EXPECT_FALSE(port.IsTakeOverChanged());
    port.SetTakeOverChannel(20, 100, 2);
    port.SetTakeOverChannel(20, kClear, 0);
    EXPECT_FALSE(port.IsTakeOverChanged());

    // A cleared channel is sent once with its mask bit clear.
    port.SetTakeOverChannel(20, kClear, 2);
    EXPECT_FALSE(port.HasTakeOverChannels());
    EXPECT_TRUE(port.IsTakeOverChanged());
    port.FillTakeOverFrame(frame);
    EXPECT_EQ(frame[524 + 20 / 8] & (1 << (20 % 8)), 0);
    EXPECT_EQ(frame[12 + 20], 0);
    EXPECT_FALSE(port.IsTakeOverChanged());

    // Set and cleared again before the thread's turn: never sent, no change.
    port.SetTakeOverChannel(21, 9, 3);
    port.SetTakeOverChannel(21, kClear, 3);
    EXPECT_FALSE(port.HasTakeOverChannels());
    EXPECT_FALSE(port.IsTakeOverChanged());

    // The base kind writes no frame, so its change stays.
    tbtest::TestPort quiet(nullptr, 0);
    quiet.SetTakeOverChannel(1, 1, 1);
    uint8_t untouched[tbTAKEOVER_FRAME_SIZE] = {};
    quiet.tbBasePortProperty::FillTakeOverFrame(untouched);
    EXPECT_TRUE(quiet.IsTakeOverChanged());
    for (uint8_t b : untouched)
        ASSERT_EQ(b, 0);
}

TEST(BasePortTakeOver, GoldenFrameOfPortTwo)
{
    tbRVTNode node;
    TestPort port(&node, 2);
    for (uint32_t c = 0; c < 512; ++c)
        port.SetTakeOverChannel(c, (c * 7 + 3) & 0xFF, c % 4);
    port.SetTakeOverChannel(9, kClear, 9 % 4);  // channel 9: mask bit clear, level 0
    port.SetTakeOverChannel(10, kClear, 10 % 4);
    port.SetTakeOverChannel(10, 0, 3);  // channel 10: set at level 0

    std::vector<uint8_t> frame(tbTAKEOVER_FRAME_SIZE, 0);
    frame[0] = 0x00, frame[1] = 0x36, frame[2] = 0x93, frame[3] = 0x16, frame[4] = 0x00, frame[5] = 0x01;  // header
    frame[6] = 0x00, frame[7] = 0x50;      // opcode 0x0050
    frame[10] = 0x13, frame[11] = 0x88;    // 5000
    ASSERT_TRUE(node.FillTakeOverFrame(port.m_PortIndex, frame.data()));  // byte 8: port index
    ASSERT_TRUE(port.IsTakeOverChanged());
    port.FillTakeOverFrame(frame.data());

    std::vector<uint8_t> golden(tbTAKEOVER_FRAME_SIZE, 0);
    const uint8_t head[12] = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // RVT-Net header
        0x00, 0x50,                          // opcode: take-over frame
        0x02,                                // port index
        0x00,                                // 0
        0x13, 0x88,                          // 5000
    };
    std::copy(head, head + 12, golden.begin());
    for (uint32_t c = 0; c < 512; ++c)
        golden[12 + c] = (uint8_t)((c * 7 + 3) & 0xFF);  // levels, channel 0 at byte 12
    golden[12 + 9] = 0;
    golden[12 + 10] = 0;
    for (uint32_t b = 0; b < 64; ++b)
        golden[524 + b] = 0xFF;  // mask, channel c in bit c % 8 of byte 524 + c / 8
    golden[525] = 0xFD;          // channel 9: bit 1 of byte 525 clear
    EXPECT_EQ(frame, golden);
    EXPECT_EQ(frame[12], 3) << "channel 0 at byte 12";
    EXPECT_FALSE(port.IsTakeOverChanged()) << "taken as sent";
}

// Run under ThreadSanitizer too: the GUI side sets and clears channels while
// the take-over side merges and fills frames, with no lock.
TEST(BasePortTakeOver, SetWhileMergingAndFilling)
{
    TestPort port(nullptr, 0);
    std::atomic<bool> stop{false};
    std::atomic<long> frames{0};
    std::thread takeOver([&] {
        uint8_t frame[tbTAKEOVER_FRAME_SIZE] = {};
        while (!stop.load())
        {
            if (port.HasTakeOverChannels() || port.IsTakeOverChanged())
            {
                if (port.IsTakeOverChanged())
                    port.FillTakeOverFrame(frame), frames.fetch_add(1);
                // A frame never carries a level without its channel's layer
                // having had that level: channel c only takes c & 0xFF or 0.
                for (uint32_t c = 0; c < 512; ++c)
                    if (frame[12 + c] != 0 && frame[12 + c] != (uint8_t)c && frame[12 + c] != (uint8_t)(c + 1))
                        ADD_FAILURE() << c;
            }
        }
    });
    // At least 200 rounds, and on until the other side has sent frames
    // while the layers kept changing (a loaded machine may start it late).
    for (int round = 0; round < 200 || (frames.load() < 50 && round < 2000000); ++round)
    {
        if (round % 10 == 5)
        {
            // A whole layer at once, as a universe hands its levels over.
            uint8_t levels[512], set[512];
            for (uint32_t c = 0; c < 512; ++c)
            {
                levels[c] = (uint8_t)(c + (round & 1));
                set[c] = (uint8_t)(c % 3);
            }
            port.SetTakeOverLayer((uint32_t)round % 4, levels, set);
            continue;
        }
        for (uint32_t c = 0; c < 512; ++c)
            port.SetTakeOverChannel(c, round % 3 == 2 ? kClear : ((c + (round & 1)) & 0xFF), (c + round) % 4);
    }
    stop.store(true);
    takeOver.join();
    EXPECT_GT(frames.load(), 0);
}

// Random layer writes checked against a plain per-channel model: the merge
// (order 3, 0, 1, 2), the change check against the last frame, and the frame.
TEST(BasePortTakeOver, RandomWritesMatchPerChannelModel)
{
    struct Model
    {
        int layer[4][512];  // -1: not set
        uint8_t sentLevel[512] = {};
        bool sentSet[512] = {};
        int Merged(uint32_t c) const
        {
            for (int l : {3, 0, 1, 2})
                if (layer[l][c] >= 0)
                    return layer[l][c];
            return -1;
        }
        bool Changed() const
        {
            for (uint32_t c = 0; c < 512; ++c)
            {
                const int m = Merged(c);
                if ((m >= 0) != sentSet[c] || (uint8_t)(m < 0 ? 0 : m) != sentLevel[c])
                    return true;
            }
            return false;
        }
    };
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int run = 0; run < 20; ++run)
    {
        SCOPED_TRACE(run);
        TestPort port(nullptr, 0);
        Model model;
        for (auto& l : model.layer)
            for (int& c : l)
                c = -1;
        // A few channels and layers per run, so levels collide across layers.
        const uint32_t span = run % 2 ? 512 : 24;
        for (int op = 0; op < 3000; ++op)
        {
            const uint32_t kind = next(100);
            if (kind < 70)
            {
                const uint32_t c = next(span) * (run % 2 ? 1 : 21) % 512, layer = next(4);
                const bool clear = next(3) == 0;
                const uint32_t level = next(4) == 0 ? 0 : next(256);
                port.SetTakeOverChannel(c, clear ? kClear : level, layer);
                model.layer[layer][c] = clear ? -1 : (int)level;
            }
            else if (kind < 72)
            {
                uint8_t levels[512], set[512];
                const uint32_t layer = next(4), density = next(4);
                for (uint32_t c = 0; c < 512; ++c)
                {
                    levels[c] = (uint8_t)next(256);
                    set[c] = (uint8_t)(next(4) < density);
                    model.layer[layer][c] = set[c] ? levels[c] : -1;
                }
                port.SetTakeOverLayer(layer, levels, set);
            }
            else if (kind < 90)
            {
                ASSERT_EQ(port.IsTakeOverChanged(), model.Changed()) << op;
            }
            else
            {
                const bool changed = port.IsTakeOverChanged();
                ASSERT_EQ(changed, model.Changed()) << op;
                if (!changed && next(2))
                    continue;
                uint8_t frame[tbTAKEOVER_FRAME_SIZE] = {};
                port.FillTakeOverFrame(frame);
                for (uint32_t c = 0; c < 512; ++c)
                {
                    const int m = model.Merged(c);
                    ASSERT_EQ(frame[12 + c], m < 0 ? 0 : m) << op << " channel " << c;
                    ASSERT_EQ((frame[524 + c / 8] >> (c % 8)) & 1, m >= 0 ? 1 : 0) << op << " channel " << c;
                    ASSERT_EQ(port.GetMergedLevel(c), m < 0 ? 0 : m) << c;
                    model.sentLevel[c] = (uint8_t)(m < 0 ? 0 : m);
                    model.sentSet[c] = m >= 0;
                }
                ASSERT_FALSE(port.IsTakeOverChanged()) << op;
            }
        }
        // The explicit full merge agrees with the model too.
        port.MergeTakeOverLayers();
        for (uint32_t c = 0; c < 512; ++c)
        {
            const int m = model.Merged(c);
            ASSERT_EQ(port.IsMergedChannelSet(c), m >= 0) << c;
            ASSERT_EQ(port.GetMergedLevel(c), m < 0 ? 0 : m) << c;
        }
        EXPECT_EQ(port.IsTakeOverChanged(), model.Changed());
    }
}
