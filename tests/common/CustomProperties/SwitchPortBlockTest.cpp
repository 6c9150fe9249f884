// The switch ports' share of the switch configuration block: packing,
// taking in and comparing, as golden bytes and tables of cases.
#include "common/CustomProperties/SwitchPortProperty.h"
#include "common/NetworkItems/FalconSwitch.h"
#include "common/TembraObjects/UniverseFixture.h"
#include "tests/common/NetworkItems/FalconGolden.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Each test gets a fresh tbRVTFalcon, built after the base show's SetUp and dropped before the
// base TearDown, so the falcon never outlives the show it was made in.
class SwitchBlock : public tbtest::UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        m_Falcon.reset(new tbRVTFalcon());
    }
    void TearDown() override
    {
        m_Falcon.reset();
        UniverseShow::TearDown();
    }
    tbSwitchPortProperty& Port(int i) { return m_Falcon->m_SwitchPorts[i]; }
    // Art-Net entries give their own ID and any other type gives -1000 minus its ID, so an sACN
    // universe 7 shows as -1007 and cannot pass for an Art-Net ID in the expected lists.
    static std::vector<int> Ids(const tbSwitchPortProperty& p)
    {
        std::vector<int> ids;
        for (tbUniverse* u : p.m_ArtNetFilterList)
            ids.push_back(u->GetType() == tbUNIVERSE_ARTNET ? u->GetId() : -1000 - u->GetId());
        return ids;
    }
    // A block whose record i holds code, flags and MA-Net word, and whose
    // pass table has bit i set for the universes given.
    static std::vector<uint8_t> Block(int i, uint8_t code, uint8_t flags, std::vector<uint8_t> word,
                                      const std::vector<int>& universes)
    {
        // Layout used throughout: port i's 16-byte record starts at byte 26 + 16 * i (port 2 at
        // 58), with the code at offset 0, flags at 1 and the MA-Net word at 12-15; the pass table
        // is 256 bytes from 154, one byte per universe, with bit i for port i.
        std::vector<uint8_t> b(tbSWITCH_BLOCK_SIZE, 0);
        uint8_t* r = &b[26 + 16 * i];
        r[0] = code;
        r[1] = flags;
        for (int k = 0; k < 4; ++k)
            r[12 + k] = word[k];
        // Each universe must lie in 0-255, as b[154 + u] is that universe's table byte; 256 would
        // land on byte 410, past the table.
        for (int u : universes)
            b[154 + u] |= (uint8_t)(1u << i);
        // Other ports' bits, which port i must not read.
        for (int u = 0; u < 256; ++u)
            b[154 + u] |= (uint8_t)~(1u << i) & 0xA5;
        return b;
    }
    std::unique_ptr<tbRVTFalcon> m_Falcon;
};

// These are record bytes 12-15: the all-zero word reads as MA-Net passing and the all-0xFF word as
// blocked.
const std::vector<uint8_t> kPass = {0x00, 0x00, 0x00, 0x00};
const std::vector<uint8_t> kBlocked = {0xFF, 0xFF, 0xFF, 0xFF};

TEST_F(SwitchBlock, ProgramBlockGoldenBytes)
{
    tbtest::SetUpGoldenFalcon(*m_Falcon);
    std::vector<uint8_t> block(tbSWITCH_BLOCK_SIZE, 0);
    const uint8_t header[6] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01};
    std::copy(header, header + 6, block.begin());  // SendRequest writes it on the wire
    m_Falcon->BuildProgramBlock(block.data());
    const std::vector<uint8_t> golden = tbtest::GoldenBlock();
    // 410 is 154 + 256, the end of the pass table; the loop after the byte check requires every
    // byte past it to stay zero.
    ASSERT_EQ(golden.size(), 410u);
    for (size_t i = 0; i < golden.size(); ++i)
        EXPECT_EQ(block[i], golden[i]) << "byte " << i;
    for (size_t i = golden.size(); i < block.size(); ++i)
        ASSERT_EQ(block[i], 0) << "byte " << i;
    // The block says what the switch says.
    EXPECT_TRUE(m_Falcon->ComparePortConfig(block.data(), (uint32_t)block.size()));
}

TEST_F(SwitchBlock, NameIsCutOnACharacterBoundary)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;  // bytes 8-24
    } cases[] = {
        {"", std::vector<uint8_t>(17, 0)},
        {"0123456789abcdefXYZ", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f', 0}},
        // 15 bytes and a two-byte letter: the letter does not fit.
        {"0123456789abcde\xC3\xA9", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 0, 0}},
    };
    // Bytes 8-24 hold at most 16 name bytes with byte 24 left for the zero, so
    // "0123456789abcdefXYZ" keeps its first 16 characters, while 15 ASCII bytes plus the two-byte
    // letter would need 17, so the letter is dropped whole and bytes 23-24 are zero.
    for (const Case& c : cases)
    {
        m_Falcon->m_Name.SetValue(wxString::FromUTF8(c.name));
        // The 0xEE filling shows the name field is written in full: every unused byte of 8-24 must
        // come back zero, not 0xEE.
        std::vector<uint8_t> block(tbSWITCH_BLOCK_SIZE, 0xEE);
        m_Falcon->BuildProgramBlock(block.data());
        EXPECT_EQ(std::vector<uint8_t>(block.begin() + 8, block.begin() + 25), c.bytes) << c.name;
        // The switch holding the cut name verifies equal; read, it takes the cut name.
        EXPECT_TRUE(m_Falcon->ComparePortConfig(block.data(), (uint32_t)block.size())) << c.name;
    }
    // The falcon still holds the last case's name, so this block carries the name cut to 15 ASCII
    // bytes and reading it sets that cut text.
    std::vector<uint8_t> block(tbSWITCH_BLOCK_SIZE, 0);
    m_Falcon->BuildProgramBlock(block.data());
    ASSERT_TRUE(m_Falcon->ReadPortConfig(block.data(), (uint32_t)block.size()));
    EXPECT_EQ(m_Falcon->m_Name.GetValue(), wxT("0123456789abcde"));
    // A name without its zero is read within bytes 8-24 (the name row
    // keeps 16 characters of it) and never matches a name of ours.
    for (int i = 8; i <= 30; ++i)
        block[(size_t)i] = 'A';
    ASSERT_TRUE(m_Falcon->ReadPortConfig(block.data(), (uint32_t)block.size()));
    EXPECT_EQ(m_Falcon->m_Name.GetValue(), wxString(wxT('A'), 16));
    EXPECT_FALSE(m_Falcon->ComparePortConfig(block.data(), (uint32_t)block.size()));
    m_Falcon->m_Name.SetValue(wxT("Other"));
    EXPECT_FALSE(m_Falcon->ComparePortConfig(block.data(), (uint32_t)block.size()));
}

TEST_F(SwitchBlock, PackOnePort)
{
    struct Case
    {
        const char* name;
        int index;
        int32_t mode;
        uint32_t filter, manet;
        std::vector<int> artnet;  // Art-Net IDs of the list
        std::vector<uint8_t> record;
        std::vector<int> bits;  // universes with the port's bit; {-1}: all 256
    } cases[] = {
        {"normal", 0, 0, 0, 0, {}, {0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00}, {-1}},
        {"monitor", 1, 3, 0, 1, {}, {0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {-1}},
        {"disabled", 2, -1, 0, 0, {}, {0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00}, {-1}},
        {"filter empty", 3, 2, 1, 0, {}, {0x03, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00}, {}},
        {"filter 5 255 300", 3, 2, 1, 0, {5, 255, 300}, {0x03, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {5, 255}},
        {"loop with flag", 7, 1, 1, 0, {9}, {0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {9}},
    };
    // As the records show, Disabled (-1) packs code 0, Normal (0) 1, Loop (1) 2, Filter (2) 3 and
    // Monitor (3) 5; byte 1 is the filter flag, and bytes 12-15 are all 0xFF only for a blocked
    // MA-Net.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tbSwitchPortProperty& p = Port(c.index);
        p.m_Mode = c.mode;
        p.m_ArtNetFilterEnabled = c.filter;
        p.m_MANetBlocked = c.manet;
        p.m_ArtNetFilterList.Clear();
        for (int id : c.artnet)
            p.m_ArtNetFilterList.Append(tbUniverse::FindOrCreate(id, tbUNIVERSE_ARTNET));
        std::vector<uint8_t> block(tbSWITCH_BLOCK_SIZE, 0x00);
        // Odd universes start with every port's bit set and even ones with none, so each case
        // overwrites its own bit from both states and the last check sees whether other ports'
        // bits were kept.
        for (int u = 0; u < 256; ++u)
            block[154 + u] = (uint8_t)(u & 1 ? 0xFF : 0x00);  // stale bits of every port
        // The 0xEE filling shows the packer writes all 16 record bytes, the unused 2-11 as zero.
        for (int k = 26 + 16 * c.index; k < 42 + 16 * c.index; ++k)
            block[(size_t)k] = 0xEE;  // the record's old bytes
        p.PackSwitchConfig(block.data(), c.index);
        EXPECT_EQ(std::vector<uint8_t>(block.begin() + 26 + 16 * c.index, block.begin() + 42 + 16 * c.index),
                  c.record);
        const uint8_t bit = (uint8_t)(1u << c.index);
        for (int u = 0; u < 256; ++u)
        {
            // With the filter flag off all 256 universes pass; with it on only list IDs that fit
            // the table do, so 300 is left out and an empty list sets none, and the Loop port with
            // its flag on is filtered the same way.
            const bool wanted =
                c.bits == std::vector<int>{-1} || std::find(c.bits.begin(), c.bits.end(), u) != c.bits.end();
            ASSERT_EQ((block[154 + u] & bit) != 0, wanted) << "universe " << u;
            ASSERT_EQ(block[154 + u] & ~bit & 0xFF, (u & 1 ? 0xFF : 0x00) & ~bit) << "other ports' bits, " << u;
        }
    }
}

TEST_F(SwitchBlock, ApplyOnePort)
{
    struct Case
    {
        const char* name;
        uint8_t code, flags;
        std::vector<uint8_t> word;
        std::vector<int> bits;
        bool taken;
        int32_t mode;
        uint32_t filter, manet;
        std::vector<int> list;
    } cases[] = {
        {"code 0", 0, 0, kPass, {}, true, -1, 0, 0, {}},
        {"code 1", 1, 0, kBlocked, {}, true, 0, 0, 1, {}},
        {"code 2", 2, 1, kPass, {3}, true, 1, 0, 0, {}},
        {"code 3 filter on", 3, 1, kPass, {9, 5}, true, 2, 1, 0, {5, 9}},
        {"code 3 flags 0xFF", 3, 0xFF, kPass, {}, true, 2, 1, 0, {}},
        {"code 3 filter off", 3, 0, kPass, {5}, true, 2, 0, 0, {}},
        {"code 4 is Monitor", 4, 0, kPass, {}, true, 3, 0, 0, {}},
        {"code 5 is Monitor", 5, 0, kPass, {}, true, 3, 0, 0, {}},
        {"MA-Net 00 00 00 01", 1, 0, {0x00, 0x00, 0x00, 0x01}, {}, true, 0, 0, 0, {}},
        {"MA-Net FF FF FF 00", 1, 0, {0xFF, 0xFF, 0xFF, 0x00}, {}, true, 0, 0, 0, {}},
        {"code 6 refused", 6, 1, kBlocked, {5}, false, 2, 1, 0, {77}},
        {"code 255 refused", 255, 1, kBlocked, {5}, false, 2, 1, 0, {77}},
    };
    // Codes 0-5 are taken: 0 Disabled, 1 Normal, 2 Loop, 3 Filter, 4 and 5 Monitor, and codes 6
    // and 255 return false, leaving mode, flags and list as set here. Flag and list are taken only
    // for code 3 with flags byte 1 or 0xFF, and bits {9, 5} then give the ascending list {5, 9};
    // for other codes both come back empty whatever the table holds. Only the all-0xFF word blocks
    // MA-Net.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With port 2, Block's filler puts 0xA1 in every table byte, so the expected empty lists
        // show the reader takes only bit 0x04.
        tbSwitchPortProperty& p = Port(2);
        p.m_Mode = tbSWITCH_PORT_FILTER;
        p.m_ArtNetFilterEnabled = 1;
        p.m_MANetBlocked = 0;
        p.m_ArtNetFilterList.Clear();
        p.m_ArtNetFilterList.Append(tbUniverse::FindOrCreate(77, tbUNIVERSE_ARTNET));
        const std::vector<uint8_t> block = Block(2, c.code, c.flags, c.word, c.bits);
        EXPECT_EQ(p.ApplySwitchConfig(block.data(), 2), c.taken);
        EXPECT_EQ(p.m_Mode, c.mode);
        EXPECT_EQ(p.m_ArtNetFilterEnabled, c.filter);
        EXPECT_EQ(p.m_MANetBlocked, c.manet);
        EXPECT_EQ(Ids(p), c.list);
    }
}

TEST_F(SwitchBlock, AllBitsSetGivesEveryArtNetUniverse)
{
    // The count is taken before Add makes universe 17, so the growth of 256 is that one plus 255
    // made by the read; 17 is found, not made again, and keeps its name.
    const size_t before = g_UniverseList->GetList().size();
    Add(tbUNIVERSE_ARTNET, 17, wxT("Kept"));
    std::vector<int> all;
    for (int u = 0; u < 256; ++u)
        all.push_back(u);
    const std::vector<uint8_t> block = Block(5, 3, 1, kPass, all);
    ASSERT_TRUE(Port(5).ApplySwitchConfig(block.data(), 5));
    EXPECT_EQ(Ids(Port(5)), all);
    // The list holds IDs 0-255 in order, so index 17 is universe 17.
    EXPECT_EQ(Port(5).m_ArtNetFilterList[17]->GetUniverseName(), wxT("Kept")) << "found, not made again";
    EXPECT_EQ(g_UniverseList->GetList().size(), before + 256);
}

TEST_F(SwitchBlock, CompareOnePort)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        uint32_t filter, manet;
        std::vector<std::pair<int, int>> list;  // (type, id)
        uint8_t code, flags;
        std::vector<uint8_t> word;
        std::vector<int> bits;
        bool equal;
    } cases[] = {
        {"monitor vs 4", 3, 0, 0, {}, 4, 0, kPass, {}, true},
        {"monitor vs 5", 3, 0, 0, {}, 5, 0, kPass, {}, true},
        {"disabled vs 0, anything else", -1, 0, 0, {}, 0, 1, {0x12, 0, 0, 1}, {1, 2}, true},
        {"disabled vs 1", -1, 0, 0, {}, 1, 0, kPass, {}, false},
        {"normal vs 0", 0, 0, 0, {}, 0, 0, kPass, {}, false},
        {"blocked vs 00 00 00 01", 0, 0, 1, {}, 1, 0, {0, 0, 0, 1}, {}, false},
        {"passing vs 00 00 00 01", 0, 0, 0, {}, 1, 0, {0, 0, 0, 1}, {}, false},
        {"blocked vs FF", 0, 0, 1, {}, 1, 0, kBlocked, {}, true},
        {"loop ignores the filter part", 1, 1, 0, {{1, 4}}, 2, 1, kPass, {9}, true},
        {"filter off ignores the table", 2, 0, 0, {{1, 4}}, 3, 0, kPass, {9}, true},
        {"filter flag differs", 2, 1, 0, {}, 3, 0, kPass, {}, false},
        {"filter on, empty", 2, 1, 0, {}, 3, 1, kPass, {}, true},
        {"sACN and Art-Net 300 left out", 2, 1, 0, {{1, 1}, {0, 7}, {1, 300}, {1, 2}, {1, 1}}, 3, 1, kPass, {1, 2},
         true},
        {"a bit missing", 2, 1, 0, {{1, 1}, {1, 2}}, 3, 1, kPass, {1}, false},
        {"a bit too many", 2, 1, 0, {{1, 1}, {1, 2}}, 3, 1, kPass, {1, 2, 3}, false},
        {"code 6", 2, 0, 0, {}, 6, 0, kPass, {}, false},
    };
    // Disabled equals code 0 whatever flags, word and table hold; a mixed MA-Net word such as 00
    // 00 00 01 equals neither passing nor blocked; Loop, and Filter with its flag off, skip the
    // table; with the flag on, the list's Art-Net IDs within 0-255 are compared as a set, so sACN
    // 7, Art-Net 300 and the repeated 1 leave {1, 2}.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tbSwitchPortProperty& p = Port(6);
        p.m_Mode = c.mode;
        p.m_ArtNetFilterEnabled = c.filter;
        p.m_MANetBlocked = c.manet;
        p.m_ArtNetFilterList.Clear();
        for (const auto& u : c.list)
            p.m_ArtNetFilterList.Append(tbUniverse::FindOrCreate(u.second, u.first));
        const std::vector<uint8_t> block = Block(6, c.code, c.flags, c.word, c.bits);
        EXPECT_EQ(p.CompareSwitchConfig(block.data(), 6), c.equal);
        // What a port packs it compares equal with.
        std::vector<uint8_t> packed(tbSWITCH_BLOCK_SIZE, 0);
        p.PackSwitchConfig(packed.data(), 6);
        // Every case's mode lies in -1 to 3, so each case also checks that a port compares equal
        // with its own packing, Monitor with code 5 included.
        if (c.mode >= -1 && c.mode <= 3)
            EXPECT_TRUE(p.CompareSwitchConfig(packed.data(), 6));
    }
}

// A filter flag on a port that is not in Filter mode is packed, but read
// back the flag is off.
TEST_F(SwitchBlock, FilterFlagSurvivesOnlyInFilterMode)
{
    tbSwitchPortProperty& p = Port(0);
    p.m_Mode = tbSWITCH_PORT_NORMAL;
    p.m_ArtNetFilterEnabled = 1;
    p.m_ArtNetFilterList.Append(tbUniverse::FindOrCreate(4, tbUNIVERSE_ARTNET));
    std::vector<uint8_t> block(tbSWITCH_BLOCK_SIZE, 0);
    p.PackSwitchConfig(block.data(), 0);
    // Byte 27 is port 0's flag byte (26 + 1): the flag is packed even in Normal mode.
    EXPECT_EQ(block[27], 0x01);
    ASSERT_TRUE(p.ApplySwitchConfig(block.data(), 0));
    EXPECT_EQ(p.m_ArtNetFilterEnabled, 0u);
    EXPECT_TRUE(p.m_ArtNetFilterList.empty());
}

TEST_F(SwitchBlock, ReadAndCompareTheWholeBlock)
{
    tbtest::SetUpGoldenFalcon(*m_Falcon);
    std::vector<uint8_t> block(tbSWITCH_BLOCK_SIZE, 0);
    m_Falcon->BuildProgramBlock(block.data());

    tbRVTFalcon other;
    ASSERT_TRUE(other.ReadPortConfig(block.data(), (uint32_t)block.size()));
    EXPECT_EQ(other.m_Name.GetValue(), wxT("Stage Left"));
    EXPECT_EQ(other.m_SwitchPorts[1].m_MANetBlocked, 1u);
    EXPECT_EQ(other.m_SwitchPorts[4].m_Mode, tbSWITCH_PORT_MONITOR);
    EXPECT_EQ(Ids(other.m_SwitchPorts[3]), (std::vector<int>{1, 2}));
    EXPECT_EQ(other.m_SwitchPorts[7].m_ArtNetFilterEnabled, 0u);
    EXPECT_TRUE(other.ComparePortConfig(block.data(), (uint32_t)block.size()));
    EXPECT_TRUE(m_Falcon->ComparePortConfig(block.data(), (uint32_t)block.size()));

    // Short blocks are refused whole: nothing is taken, the compare fails.
    other.m_Name.SetValue(wxT("Mine"));
    // 409 is one byte short of the 410 the block uses, so the read returns false without taking
    // the name.
    EXPECT_FALSE(other.ReadPortConfig(block.data(), 409));
    EXPECT_EQ(other.m_Name.GetValue(), wxT("Mine"));
    EXPECT_FALSE(m_Falcon->ComparePortConfig(block.data(), 409));
    // 410 bytes are enough: nothing after the pass table is needed for the compare.
    EXPECT_TRUE(m_Falcon->ComparePortConfig(block.data(), 410));

    // One port differing makes the block differ.
    block[26 + 16 * 2] = 0x01;
    EXPECT_FALSE(m_Falcon->ComparePortConfig(block.data(), (uint32_t)block.size()));
}
}  // namespace
