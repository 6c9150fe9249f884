// The per-channel tables in the device's records: channel modes, flex word
// and softpatch pages per generation.
#include "common/CustomProperties/PortFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using tbtest::TestPort;

namespace
{
// Builds a zeroed softpatch packet of tbSOFTPATCH_PAGE_SIZE bytes with the page number in byte 9,
// which is where BuildSoftpatchPage and ApplySoftpatchPage expect it; channel data starts at byte
// 10.
std::vector<uint8_t> Page(uint32_t page)
{
    std::vector<uint8_t> p(tbSOFTPATCH_PAGE_SIZE, 0);
    p[9] = (uint8_t)page;
    return p;
}

// Generations 1 and 2 store 3 bytes per channel (512 × 3 = 1536 bytes, three pages of 512),
// generation 3 stores 4 bytes per channel (2048 bytes, pages 11 to 14); any other page is refused,
// as the out-of-range test checks.
std::vector<uint32_t> Pages(uint32_t generation)
{
    return generation == 3 ? std::vector<uint32_t>{11, 12, 13, 14} : std::vector<uint32_t>{0, 1, 2};
}
}  // namespace

// ------------------------------------------------------------ channel modes

TEST(BasePortTables, ChannelModesPackCompareUnpack)
{
    // Channels 0..3 get 1, 2, 3, 0 (for example c = 1 gives 6 % 4 = 2), so every 2-bit mode
    // appears in each packed byte.
    uint32_t table[512];
    for (uint32_t c = 0; c < 512; ++c)
        table[c] = (c * 5 + 1) % 4;
    // Filled with 0xEE so that a write outside the field shows up; 512 channels at 2 bits each
    // take 128 bytes, bytes 28 to 155.
    std::vector<uint8_t> record(164, 0xEE);
    tbBasePortProperty::PackChannelModes(table, record.data());
    EXPECT_EQ(record[27], 0xEE) << "byte before the field untouched";
    EXPECT_EQ(record[156], 0xEE) << "byte after the field untouched";
    // Channels 0..3 = 1, 2, 3, 0: 01 | 10 << 2 | 11 << 4 | 00 << 6
    EXPECT_EQ(record[28], 0x39);
    EXPECT_TRUE(tbBasePortProperty::CompareChannelModes(table, record.data(), 164));
    uint32_t back[512] = {};
    tbBasePortProperty::UnpackChannelModes(back, record.data(), 164);
    EXPECT_TRUE(std::equal(table, table + 512, back));

    // An entry above 3 never compares equal, and is packed by its low bits.
    table[100] = 4;
    EXPECT_FALSE(tbBasePortProperty::CompareChannelModes(table, record.data(), 164));
    tbBasePortProperty::PackChannelModes(table, record.data());
    // Channel 100 sits in byte 28 + 100 / 4 = 53, in its lowest two bits since 100 % 4 = 0; 4 & 3
    // = 0.
    EXPECT_EQ((record[28 + 25] >> 0) & 3, 0);
    table[100] = 0;
    EXPECT_TRUE(tbBasePortProperty::CompareChannelModes(table, record.data(), 164));
    table[511] = 2;
    EXPECT_FALSE(tbBasePortProperty::CompareChannelModes(table, record.data(), 164));

    // A short record: no compare, and the reader stops at its end.
    EXPECT_FALSE(tbBasePortProperty::CompareChannelModes(back, record.data(), 155));
    uint32_t partial[512];
    std::fill(partial, partial + 512, 9u);
    // A length of 30 covers channels 0 to 7 only; channel 8 keeps the sentinel 9.
    tbBasePortProperty::UnpackChannelModes(partial, record.data(), 30);  // bytes 28 and 29 only
    EXPECT_EQ(partial[7], back[7]);
    EXPECT_EQ(partial[8], 9u);
}

// ----------------------------------------------------------------- flex word

TEST(BasePortTables, FlexWord)
{
    // The flex word is big-endian in bytes 24 and 25: mode 0 is 0x0000, mode 1 is 0x0001, mode 2
    // is 0x0200 + channel − 1 and mode 3 is 0x0400 + channel − 1, so mode 2 with channel 512 gives
    // 0x0200 + 0x01FF = 0x03FF.
    struct Case
    {
        uint32_t mode, channel;
        uint8_t hi, lo;
    } cases[] = {
        {0, 0, 0x00, 0x00}, {1, 0, 0x00, 0x01}, {2, 1, 0x02, 0x00}, {2, 512, 0x03, 0xFF},
        {3, 1, 0x04, 0x00}, {3, 512, 0x05, 0xFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode * 1000 + c.channel);
        std::vector<uint8_t> record(164, 0);
        tbBasePortProperty::PackFlexSetting(c.mode, c.channel, record.data());
        EXPECT_EQ(record[24], c.hi);
        EXPECT_EQ(record[25], c.lo);
        // The 77 sentinels show that modes 0 and 1 carry no channel and leave it untouched.
        uint32_t mode = 77, channel = 77;
        tbBasePortProperty::UnpackFlexSetting(mode, channel, record.data(), 164);
        EXPECT_EQ(mode, c.mode);
        if (c.mode >= 2)
            EXPECT_EQ(channel, c.channel);
        else
            EXPECT_EQ(channel, 77u) << "channel left";
        // Mode 4 is included so that a mode above 3 is checked never to compare equal; the channel
        // only counts for modes 2 and 3.
        for (int32_t m = 0; m < 5; ++m)
            for (uint32_t ch : {1u, 512u})
            {
                const bool same = m == (int32_t)c.mode && (c.mode < 2 || ch == c.channel);
                EXPECT_EQ(tbBasePortProperty::CompareFlexSetting(m, ch, record.data(), 164), same) << m << " " << ch;
            }
    }
    // 0x0100 compares equal to every mode and unpacks to no change.
    std::vector<uint8_t> record(164, 0);
    record[24] = 0x01;
    for (int32_t m = 0; m < 4; ++m)
        EXPECT_TRUE(tbBasePortProperty::CompareFlexSetting(m, 5, record.data(), 164)) << m;
    uint32_t mode = 2, channel = 9;
    tbBasePortProperty::UnpackFlexSetting(mode, channel, record.data(), 164);
    EXPECT_EQ(mode, 2u);
    EXPECT_EQ(channel, 9u);
    // A mode above 3 writes nothing; a short record is not read.
    record[24] = 0xAB;
    tbBasePortProperty::PackFlexSetting(4, 1, record.data());
    EXPECT_EQ(record[24], 0xAB);
    record[24] = 0x02;
    // A length of 25 leaves out the low byte at index 25, so neither the compare nor the unpack
    // reads the word.
    EXPECT_FALSE(tbBasePortProperty::CompareFlexSetting(2, 1, record.data(), 25));
    tbBasePortProperty::UnpackFlexSetting(mode, channel, record.data(), 25);
    EXPECT_EQ(mode, 2u);
    EXPECT_EQ(channel, 9u);
}

// --------------------------------------------------------- softpatch pages

TEST(BasePortTables, GoldenImageBytes)
{
    // A cleared table holds 512 in each entry, the value the packets carry for an unused source.
    TestPort port(nullptr, 0);
    port.ClearTables();
    // Generations 1 and 2: channel 0 primary 511, secondary 512.
    port.m_Primary[0] = 511;
    std::vector<uint8_t> page = Page(0);
    port.BuildSoftpatchPage(0, page.data(), 2);
    EXPECT_EQ(page[6], 0x00);
    EXPECT_EQ(page[7], 0x32) << "opcode 0x0032";
    EXPECT_EQ(page[9], 0);
    // Secondary 512 = 0x200 has bits 8-9 equal to 2 and primary 511 = 0x1FF has bits 8-9 equal to
    // 1, so the high byte is 2 << 2 | 1 = 0x09, followed by the low bytes 0xFF and 0x00.
    const uint8_t v2[3] = {0x09, 0xFF, 0x00};  // hi(0) = 2 << 2 | 1, primary low, secondary low
    EXPECT_TRUE(std::equal(v2, v2 + 3, page.begin() + 10));

    // Generation 3: primary 5 alone, then Fade with 1, 2, 3.
    port.ClearTables();
    port.m_Primary[0] = 5;
    page = Page(11);
    port.BuildSoftpatchPage(11, page.data(), 3);
    // Generation 3 packs P + S << 10 + T << 20 + M << 30: 5 + 0x80000 + 0x20000000 = 0x20080005,
    // written low byte first.
    const uint8_t primary[4] = {0x05, 0x00, 0x08, 0x20};  // P 5, S 512, T 512, M 0, little-endian
    EXPECT_TRUE(std::equal(primary, primary + 4, page.begin() + 10));
    port.ClearTables();
    port.m_Primary[0] = 5;
    port.m_Merge[0] = 2;  // applied over stale values below
    port.m_Primary[1] = 1;
    port.m_Secondary[1] = 2;
    port.m_Tertiary[1] = 3;
    // Merge 6 lands as 3 in the top two bits, and the port read back still gives 6.
    port.m_Merge[1] = 6;
    port.BuildSoftpatchPage(11, page.data(), 3);
    const uint8_t fade[4] = {0x01, 0x08, 0x30, 0xC0};  // 1 + 2 << 10 + 3 << 20 + 3 << 30
    EXPECT_TRUE(std::equal(fade, fade + 4, page.begin() + 14));

    TestPort back(nullptr, 0);
    back.ClearTables();
    std::vector<uint8_t> gold = Page(11);
    std::copy(primary, primary + 4, gold.begin() + 10);
    std::copy(fade, fade + 4, gold.begin() + 14);
    back.ApplySoftpatchPage(gold.data(), (uint32_t)gold.size(), 3);
    EXPECT_EQ(back.m_Primary[0], 5u);
    EXPECT_EQ(back.m_Secondary[0], 512u);
    EXPECT_EQ(back.m_Tertiary[0], 512u);
    EXPECT_EQ(back.m_Merge[0], 0u);
    EXPECT_EQ(back.m_Primary[1], 1u);
    EXPECT_EQ(back.m_Secondary[1], 2u);
    EXPECT_EQ(back.m_Tertiary[1], 3u);
    EXPECT_EQ(back.m_Merge[1], 6u);
}

TEST(BasePortTables, MergeCodesOfGenerationThree)
{
    // Each case gives the values written for channel 300 and those expected after a round trip
    // through all four pages; merge 0, 1 and 2 keep only the primary, secondary or tertiary, and
    // the other two sources come back as 512.
    struct Case
    {
        uint32_t p, s, t, merge;
        uint32_t backMerge, backP, backS, backT;
    } cases[] = {
        {5, 6, 7, 0, 0, 5, 512, 512},  {5, 6, 7, 1, 1, 512, 6, 512}, {5, 6, 7, 2, 2, 512, 512, 7},
        {5, 6, 7, 3, 3, 5, 6, 7},      {5, 6, 7, 4, 4, 5, 6, 7},     {5, 6, 7, 5, 5, 5, 6, 7},
        {5, 6, 7, 6, 6, 5, 6, 7},      {5, 6, 7, 9, 4, 5, 6, 7},     // 9: packed by its low bits (M 1)
        {5, 512, 512, 3, 0, 5, 512, 512},  // HTP of the primary alone reads back as Primary
        {512, 512, 512, 3, 0, 512, 512, 512},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.merge * 100 + c.p);
        TestPort port(nullptr, 0), back(nullptr, 0);
        port.ClearTables();
        back.ClearTables();
        port.m_Primary[300] = c.p;
        port.m_Secondary[300] = c.s;
        port.m_Tertiary[300] = c.t;
        port.m_Merge[300] = c.merge;
        // Each page is built, applied to the second port and compared at once, so a mismatch names
        // its page.
        for (uint32_t p : Pages(3))
        {
            std::vector<uint8_t> page = Page(p);
            port.BuildSoftpatchPage(p, page.data(), 3);
            back.ApplySoftpatchPage(page.data(), (uint32_t)page.size(), 3);
            EXPECT_TRUE(back.CompareSoftpatchPage(page.data(), (uint32_t)page.size(), 3));
        }
        EXPECT_EQ(back.m_Merge[300], c.backMerge);
        EXPECT_EQ(back.m_Primary[300], c.backP);
        EXPECT_EQ(back.m_Secondary[300], c.backS);
        EXPECT_EQ(back.m_Tertiary[300], c.backT);
    }
}

// With 3 bytes per channel, 170 × 3 = 510, so this channel's record straddles the 512-byte page
// boundary.
TEST(BasePortTables, ChannelSplitOverTwoPages)
{
    // Channel 170's bytes are image bytes 510, 511 (page 0) and 512 (page 1).
    TestPort port(nullptr, 0), back(nullptr, 0);
    port.ClearTables();
    back.ClearTables();
    // 0x2AB has bits 8-9 equal to 2 and 0x1CD has bits 8-9 equal to 1, giving a high byte of 1 <<
    // 2 | 2 = 0x06.
    port.m_Primary[170] = 0x2AB;  // with bit 9, the show's "F" flag
    port.m_Secondary[170] = 0x1CD;
    std::vector<uint8_t> p0 = Page(0), p1 = Page(1);
    port.BuildSoftpatchPage(0, p0.data(), 1);
    port.BuildSoftpatchPage(1, p1.data(), 1);
    EXPECT_EQ(p0[10 + 510], 0x06) << "hi(170): secondary bits 8-9 (1) << 2 | primary bits 8-9 (2)";
    EXPECT_EQ(p0[10 + 511], 0xAB) << "primary low byte";
    EXPECT_EQ(p1[10 + 0], 0xCD) << "secondary low byte";
    back.ApplySoftpatchPage(p0.data(), (uint32_t)p0.size(), 1);
    EXPECT_EQ(back.m_Primary[170], 0x2ABu);
    // The high bits 1 came from page 0, while the low byte 0x00 is still the one from the cleared
    // 512, giving 0x100.
    EXPECT_EQ(back.m_Secondary[170], 0x100u) << "low byte still from before";
    back.ApplySoftpatchPage(p1.data(), (uint32_t)p1.size(), 1);
    EXPECT_EQ(back.m_Primary[170], 0x2ABu);
    EXPECT_EQ(back.m_Secondary[170], 0x1CDu);
    // Read in the other order: the same.
    TestPort other(nullptr, 0);
    other.ClearTables();
    // Each page changes only the bits it carries, so applying the pages in either order gives the
    // same tables.
    other.ApplySoftpatchPage(p1.data(), (uint32_t)p1.size(), 1);
    other.ApplySoftpatchPage(p0.data(), (uint32_t)p0.size(), 1);
    EXPECT_EQ(other.m_Primary[170], 0x2ABu);
    EXPECT_EQ(other.m_Secondary[170], 0x1CDu);
}

TEST(BasePortTables, RandomTablesThroughPagesPerGeneration)
{
    // The fixed seed makes every run draw the same tables.
    std::mt19937 random(31);
    for (uint32_t generation : {1u, 2u, 3u})
    {
        SCOPED_TRACE(generation);
        TestPort port(nullptr, 0), back(nullptr, 0);
        back.ClearTables();
        for (uint32_t c = 0; c < 512; ++c)
        {
            port.m_Primary[c] = random() % 1024;
            port.m_Secondary[c] = random() % 1024;
            // Generations 1 and 2 store no tertiary or merge, so those two tables are checked only
            // for generation 3.
            port.m_Tertiary[c] = generation == 3 ? random() % 1024 : 512;
            // Merge codes 3 to 6 keep every source; codes 0 to 2 would set the unused sources to
            // 512 and the round trip would not match.
            port.m_Merge[c] = generation == 3 ? 3 + random() % 4 : random() % 4;  // codes that keep every source
        }
        for (uint32_t p : Pages(generation))
        {
            std::vector<uint8_t> page = Page(p);
            port.BuildSoftpatchPage(p, page.data(), generation);
            EXPECT_TRUE(port.CompareSoftpatchPage(page.data(), (uint32_t)page.size(), generation));
            // The second port still holds cleared tables, so it differs from each page until that
            // page is applied.
            EXPECT_FALSE(back.CompareSoftpatchPage(page.data(), (uint32_t)page.size(), generation));
            back.ApplySoftpatchPage(page.data(), (uint32_t)page.size(), generation);
            EXPECT_TRUE(back.CompareSoftpatchPage(page.data(), (uint32_t)page.size(), generation));
            // One byte off: a difference.
            page[10 + random() % 512] ^= 0x10;
            EXPECT_FALSE(back.CompareSoftpatchPage(page.data(), (uint32_t)page.size(), generation));
        }
        for (uint32_t c = 0; c < 512; ++c)
        {
            ASSERT_EQ(back.m_Primary[c], port.m_Primary[c]) << c;
            ASSERT_EQ(back.m_Secondary[c], port.m_Secondary[c]) << c;
            if (generation == 3)
            {
                ASSERT_EQ(back.m_Tertiary[c], port.m_Tertiary[c]) << c;
                ASSERT_EQ(back.m_Merge[c], port.m_Merge[c]) << c;
            }
        }
    }
}

// HTP with only the primary set cannot be told apart from Primary, since the secondary and
// tertiary are 512 either way.
TEST(BasePortTables, HtpReadsBackAsPrimaryInGenerationThree)
{
    TestPort port(nullptr, 0), back(nullptr, 0);
    port.ClearTables();
    back.ClearTables();
    port.m_Primary[0] = 40;
    port.m_Merge[0] = 3;
    std::vector<uint8_t> page = Page(11);
    port.BuildSoftpatchPage(11, page.data(), 3);
    back.ApplySoftpatchPage(page.data(), (uint32_t)page.size(), 3);
    EXPECT_EQ(back.m_Merge[0], 0u);
    EXPECT_EQ(back.m_Primary[0], 40u);
}

// Pages outside the generation's range, and generations 0 and 4, must be neither written, applied
// nor compared equal; the 0x5A fill shows any write.
TEST(BasePortTables, PagesOutOfRangeShortOrWithoutTables)
{
    struct Case
    {
        uint32_t generation, page;
    } cases[] = {{1, 3}, {2, 11}, {1, 255}, {3, 0}, {3, 2}, {3, 10}, {3, 15}, {0, 0}, {4, 11}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.generation * 1000 + c.page);
        TestPort port(nullptr, 0);
        port.ClearTables();
        std::vector<uint8_t> page(tbSOFTPATCH_PAGE_SIZE, 0x5A);
        page[9] = (uint8_t)c.page;
        const std::vector<uint8_t> before = page;
        port.BuildSoftpatchPage(c.page, page.data(), c.generation);
        EXPECT_EQ(page, before) << "nothing written";
        port.ApplySoftpatchPage(page.data(), (uint32_t)page.size(), c.generation);
        for (uint32_t ch = 0; ch < 512; ++ch)
            ASSERT_EQ(port.m_Primary[ch], 512u);
        EXPECT_FALSE(port.CompareSoftpatchPage(page.data(), (uint32_t)page.size(), c.generation));
    }
    // A packet one byte short, and a port without tables.
    TestPort port(nullptr, 0);
    port.ClearTables();
    std::vector<uint8_t> page = Page(0);
    port.BuildSoftpatchPage(0, page.data(), 1);
    EXPECT_TRUE(port.CompareSoftpatchPage(page.data(), tbSOFTPATCH_PAGE_SIZE, 1));
    // A packet one byte short of tbSOFTPATCH_PAGE_SIZE is refused.
    EXPECT_FALSE(port.CompareSoftpatchPage(page.data(), tbSOFTPATCH_PAGE_SIZE - 1, 1));
    page[11] = 7;
    port.ApplySoftpatchPage(page.data(), tbSOFTPATCH_PAGE_SIZE - 1, 1);
    EXPECT_EQ(port.m_Primary[0], 512u);
    // Without tables the port builds nothing and no compare succeeds.
    port.m_Tables = false;
    std::vector<uint8_t> none(tbSOFTPATCH_PAGE_SIZE, 0);
    port.BuildSoftpatchPage(0, none.data(), 1);
    EXPECT_EQ(none[7], 0) << "nothing written";
    EXPECT_FALSE(port.CompareSoftpatchPage(page.data(), tbSOFTPATCH_PAGE_SIZE, 1));
}
