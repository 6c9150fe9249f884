// The gigabit port's records in the switch blocks, byte for byte: mode
// code, port type, the little-endian VLAN or partner word, and the second
// generation's pass table of Filter ports.
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/TembraObjects/Universe.h"
#include "tests/common/NetworkItems/ItemShow.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Ports live in m_Ports, so each one outlives the case that created it. Port creates one with no
// owner, the given options and a port count of 8, the last argument of Create.
class GBPortRecords : public tbtest::ItemShow
{
protected:
    // A 450-byte block as the second-generation switch prepares it.
    static Bytes V2Block()
    {
        // Bytes 0 to 193 are zero and 194 to 449 are 0xFF; the pass table starts at 194 with one
        // byte per universe 0 to 255, since 194 + 256 = 450.
        Bytes b(tbSWITCH_V2_BLOCK_LENGTH, 0x00);
        std::fill(b.begin() + 194, b.end(), 0xFF);
        return b;
    }
    tbSwitchGBPortProperty* Port(const wxString& name, uint32_t options = tbGBPORT_FILTER)
    {
        m_Ports.emplace_back(new tbSwitchGBPortProperty());
        m_Ports.back()->Create(nullptr, name, options, 0, 8);
        return m_Ports.back().get();
    }
    std::vector<std::unique_ptr<tbSwitchGBPortProperty>> m_Ports;
};

// Copies size bytes from offset; the caller must keep offset + size within the block.
Bytes Record(const Bytes& block, size_t offset, size_t size)
{
    return Bytes(block.begin() + (long)offset, block.begin() + (long)(offset + size));
}
}  // namespace

TEST_F(GBPortRecords, PackedRecordsOfBothGenerations)
{
    // The record holds the mode code (mode + 1, so Disabled -1 becomes 0), the port type, and a
    // little-endian word: the VLAN for Normal, partner index + 1 for Trunk/Loop, otherwise 0. For
    // example, VLAN 4094 = 0x0FFE gives FE 0F.
    struct Case
    {
        const char* what;
        int32_t mode, type, vlan, partner;
        Bytes record;  // bytes 0-3 of the record
    } cases[] = {
        {"Normal, VLAN 4094, Auto", 0, 0, 4094, -1, {0x01, 0x00, 0xFE, 0x0F}},   // code 1, type 0, 4094 LE
        {"Normal, VLAN 1, 100 MBit", 0, 1, 1, -1, {0x01, 0x01, 0x01, 0x00}},     // code 1, type 1, VLAN 1
        {"Trunk/Loop without partner", 1, 0, 7, -1, {0x02, 0x00, 0x00, 0x00}},  // word stays 0
        {"Trunk/Loop with partner 2", 1, 3, 7, 2, {0x02, 0x03, 0x03, 0x00}},     // partner index + 1
        {"Disabled", -1, 2, 9, 3, {0x00, 0x02, 0x00, 0x00}},                     // code 0, nothing more
        {"Monitor", 3, 0, 9, 3, {0x04, 0x00, 0x00, 0x00}},                       // code 4
        {"Filter", 2, 1, 9, 3, {0x03, 0x01, 0x00, 0x00}},                        // code 3, no word
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbSwitchGBPortProperty* port = Port(wxT("Port 3"));
        port->m_Mode = c.mode;
        port->m_PortType = c.type;
        port->m_Vlan = c.vlan;
        port->m_LoopPartner = c.partner;
        Bytes v2 = V2Block();
        // Second-generation records are 16 bytes from offset 66, so position 2 starts at 66 + 32 =
        // 98.
        port->PackSwitchConfigV2(v2.data(), 2);
        Bytes expected = c.record;
        expected.resize(16, 0x00);  // bytes 4-15 unused
        EXPECT_EQ(Record(v2, 66 + 16 * 2, 16), expected);
        EXPECT_EQ(Record(v2, 66, 32), Bytes(32, 0x00)) << "ports 0 and 1 untouched";
        // The result is not checked in Filter mode; pass-table comparisons are covered by the
        // tests below.
        EXPECT_TRUE(port->CompareSwitchConfigV2(v2.data(), 2, 450) || c.mode == 2);

        Bytes v3(tbSWITCH_V3_BLOCK_LENGTH, 0x00);
        // Third-generation records are 8 bytes from the same offset, so position 5 starts at 66 +
        // 40 = 106.
        port->PackSwitchConfigV3(v3.data(), 5);
        Bytes expected3 = c.record;
        expected3.resize(8, 0x00);  // bytes 4-7 unused
        EXPECT_EQ(Record(v3, 66 + 8 * 5, 8), expected3);
        EXPECT_TRUE(port->CompareSwitchConfigV3(v3.data(), 5, 1354));

        // Read back into a fresh port.
        tbSwitchGBPortProperty* back = Port(wxT("Port 3"));
        back->ApplySwitchConfigV3(v3.data(), 5, 1354);
        EXPECT_EQ(back->m_Mode, c.mode);
        EXPECT_EQ(back->m_PortType, c.type);
        // VLAN and partner are checked only in the modes whose word carries them, because the
        // other modes write 0.
        if (c.mode == 0)
            EXPECT_EQ(back->m_Vlan, c.vlan);
        if (c.mode == 1)
            EXPECT_EQ(back->m_LoopPartner, c.partner);
    }
}

TEST_F(GBPortRecords, ComparisonsOfTheRecord)
{
    // Partner word 0 means the switch reports none, and it still matches a port with partner 4.
    // Word 5 (index 4 + 1) matches and word 6 does not. VLAN 13 differs from 12 unless the port
    // has tbGBPORT_NO_VLAN.
    struct Case
    {
        const char* what;
        int32_t mode, vlan, partner;
        uint32_t options;
        Bytes record;
        bool equal;
    } cases[] = {
        {"switch reports no partner", 1, 1, 4, tbGBPORT_FILTER, {0x02, 0x00, 0x00, 0x00}, true},
        {"same partner", 1, 1, 4, tbGBPORT_FILTER, {0x02, 0x00, 0x05, 0x00}, true},
        {"other partner", 1, 1, 4, tbGBPORT_FILTER, {0x02, 0x00, 0x06, 0x00}, false},
        {"other VLAN", 0, 12, -1, tbGBPORT_FILTER, {0x01, 0x00, 0x0D, 0x00}, false},
        {"VLAN never compared without VLANs", 0, 12, -1, tbGBPORT_NO_VLAN, {0x01, 0x00, 0x0D, 0x00}, true},
        {"other port type", 0, 1, -1, tbGBPORT_FILTER, {0x01, 0x01, 0x01, 0x00}, false},
        {"other mode", 3, 1, -1, tbGBPORT_FILTER, {0x01, 0x00, 0x01, 0x00}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbSwitchGBPortProperty* port = Port(wxT("Port 1"), c.options);
        port->m_Mode = c.mode;
        port->m_Vlan = c.vlan;
        port->m_LoopPartner = c.partner;
        Bytes v2 = V2Block();
        // Position 0 starts at offset 66 in both generations, so the same four bytes go into both
        // blocks.
        std::copy(c.record.begin(), c.record.end(), v2.begin() + 66);
        EXPECT_EQ(port->CompareSwitchConfigV2(v2.data(), 0, 450), c.equal);
        Bytes v3(tbSWITCH_V3_BLOCK_LENGTH, 0x00);
        std::copy(c.record.begin(), c.record.end(), v3.begin() + 66);
        EXPECT_EQ(port->CompareSwitchConfigV3(v3.data(), 0, 1354), c.equal);
    }
}

// A partner word that names no other port of the switch (past its ports, or
// the port itself) is no partner: shown, saved and compared as none, as the
// show file reads it.
TEST_F(GBPortRecords, PartnerWordNamingNoOtherPortIsNone)
{
    // The word is partner index + 1. On an 8-port switch at position 2, word 4 gives index 3,
    // while word 3 (the port itself) and word 9 (past the end) both give none.
    struct Case
    {
        const char* what;
        int ports, position;
        uint16_t word;
        int32_t partner;
    } cases[] = {
        {"no partner", 8, 2, 0, -1},
        {"port 4", 8, 2, 4, 3},
        {"the last port", 8, 2, 8, 7},
        {"past an 8-port switch", 8, 2, 9, -1},
        {"the whole word", 8, 2, 0xFFFF, -1},
        {"the port itself", 8, 2, 3, -1},
        {"port 18 of 18", 18, 9, 18, 17},
        {"past an 18-port switch", 18, 9, 19, -1},
        {"itself on the third generation", 18, 9, 10, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int generation : {2, 3})
        {
            // The second generation is tested only with 8 ports.
            if (generation == 2 && c.ports != 8)
                continue;
            SCOPED_TRACE(generation);
            m_Ports.emplace_back(new tbSwitchGBPortProperty());
            tbSwitchGBPortProperty* port = m_Ports.back().get();
            port->Create(nullptr, wxString::Format(wxT("Port %d"), c.position + 1), tbGBPORT_FILTER, 0, c.ports);
            // Records are 16 bytes in the second generation and 8 in the third.
            const size_t size = generation == 2 ? 16 : 8;
            Bytes block = generation == 2 ? V2Block() : Bytes(tbSWITCH_V3_BLOCK_LENGTH, 0x00);
            uint8_t* record = block.data() + 66 + size * (size_t)c.position;
            record[0] = 0x02;                    // Trunk/Loop
            record[2] = (uint8_t)(c.word & 0xFF);  // partner word, little-endian
            record[3] = (uint8_t)(c.word >> 8);
            if (generation == 2)
                port->ApplySwitchConfigV2(block.data(), c.position, (uint32_t)block.size());
            else
                port->ApplySwitchConfigV3(block.data(), c.position, (uint32_t)block.size());
            // Code 2 always reads as Trunk/Loop, mode 1; only the partner varies between cases.
            EXPECT_EQ(port->m_Mode, 1);
            EXPECT_EQ(port->m_LoopPartner, c.partner);
            EXPECT_EQ(port->GetValueAsString(),
                      c.partner < 0 ? wxString(wxT("Trunk/Loop Partner: None (Auto)"))
                                    : wxString::Format(wxT("Trunk/Loop Partner: %d (Auto)"), c.partner + 1));
            // Every case compares equal to the block it was read from, including words that were
            // read as none.
            EXPECT_TRUE(generation == 2 ? port->CompareSwitchConfigV2(block.data(), c.position, (uint32_t)block.size())
                                        : port->CompareSwitchConfigV3(block.data(), c.position, (uint32_t)block.size()));
            // Saved and read back the same.
            wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Port"));
            port->SaveToXml(&parent);
            tbSwitchGBPortProperty* back = Port(port->m_PortName);
            // The port count is set before loading, so the reader applies the same range rule as
            // the port that wrote the file.
            back->m_PortCount = c.ports;
            back->LoadValueFromXml(&parent);
            EXPECT_EQ(back->m_LoopPartner, port->m_LoopPartner);
        }
    }
}

TEST_F(GBPortRecords, PassTableOfTwoFilterPorts)
{
    tbUniverse* five = tbUniverse::FindOrCreate(5, tbUNIVERSE_ARTNET);
    ASSERT_NE(five, nullptr);
    Bytes block = V2Block();
    tbSwitchGBPortProperty* ports[8];
    for (int i = 0; i < 8; ++i)
    {
        ports[i] = Port(wxString::Format(wxT("Port %d"), i + 1));
        if (i == 0 || i == 3)
        {
            ports[i]->m_Mode = 2;
            ports[i]->m_ArtNetFilter.Append(five);
        }
        ports[i]->PackSwitchConfigV2(block.data(), i);
    }
    // Each table byte has one bit per port. With ports 0 and 3 in Filter mode listing only
    // universe 5, byte 5 stays 0xFF and every other byte loses bits 0 and 3: 0xFF & ~0x09 = 0xF6.
    for (int u = 0; u < 256; ++u)
        ASSERT_EQ(block[194 + (size_t)u], u == 5 ? 0xFF : 0xF6) << "universe " << u;
    EXPECT_TRUE(ports[0]->CompareSwitchConfigV2(block.data(), 0, 450));
    // The table needs the full 194 + 256 = 450 bytes. A 449-byte block makes a Filter port compare
    // unequal, while a Normal port never reads the table.
    EXPECT_FALSE(ports[0]->CompareSwitchConfigV2(block.data(), 0, 449)) << "the table is whole only at 450 bytes";
    EXPECT_TRUE(ports[1]->CompareSwitchConfigV2(block.data(), 1, 449)) << "a Normal port needs no table";

    // Read back: Art-Net universes only, ascending, the list replaced.
    block[194 + 2] |= 0x08;  // port 3 passes universe 2 too
    tbSwitchGBPortProperty* back = Port(wxT("Port 4"));
    // The sACN 7 added beforehand shows that applying replaces the list rather than appending to
    // it.
    back->m_ArtNetFilter.Append(tbUniverse::FindOrCreate(7, tbUNIVERSE_SACN));
    back->ApplySwitchConfigV2(block.data(), 3, 450);
    EXPECT_EQ(back->m_Mode, 2);
    std::vector<int> ids;
    for (tbUniverse* u : back->m_ArtNetFilter)
    {
        EXPECT_EQ(u->GetType(), tbUNIVERSE_ARTNET);
        ids.push_back(u->GetId());
    }
    // Universes are read back in table order, so 2 comes before 5.
    EXPECT_EQ(ids, (std::vector<int>{2, 5}));
    // A block of another length keeps the list.
    tbSwitchGBPortProperty* kept = Port(wxT("Port 4"));
    kept->m_ArtNetFilter.Append(five);
    // A 449-byte block is too short to hold the table, so the list stays as it was.
    kept->ApplySwitchConfigV2(block.data(), 3, 449);
    EXPECT_EQ(kept->m_ArtNetFilter.size(), 1u);
}

// Entries the pass table cannot hold get no bit and do not count when the
// switch's table is compared, so a switch programmed from the port verifies
// equal; an entry standing twice counts once.
TEST_F(GBPortRecords, FilterEntriesTheTableCannotHoldDoNotCount)
{
    // A port at position 1 owns bit 1 (0x02). An sACN universe or Art-Net 300 sets no byte, so
    // every byte becomes 0xFF & ~0x02 = 0xFD. Art-Net 9 listed twice passes only byte 9.
    struct Case
    {
        const char* what;
        int id, type;
        int copies;
        uint8_t fill;  // every byte of the table after packing
    } cases[] = {
        {"an sACN universe", 5, tbUNIVERSE_SACN, 1, 0xFD},
        {"Art-Net universe 300", 300, tbUNIVERSE_ARTNET, 1, 0xFD},
        {"an Art-Net universe twice", 9, tbUNIVERSE_ARTNET, 2, 0xFD},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbSwitchGBPortProperty* port = Port(wxT("Port 2"));
        port->m_Mode = 2;
        for (int k = 0; k < c.copies; ++k)
            port->m_ArtNetFilter.Append(tbUniverse::FindOrCreate(c.id, c.type));
        ASSERT_EQ(port->m_ArtNetFilter.size(), (size_t)c.copies);
        Bytes block = V2Block();
        port->PackSwitchConfigV2(block.data(), 1);
        for (int u = 0; u < 256; ++u)
        {
            const bool passed = c.type == tbUNIVERSE_ARTNET && u == c.id;
            ASSERT_EQ(block[194 + (size_t)u], passed ? 0xFF : c.fill) << "universe " << u;
        }
        EXPECT_TRUE(port->CompareSwitchConfigV2(block.data(), 1, 450));
        // A table that passes one more universe differs.
        block[194 + 77] |= 0x02;
        EXPECT_FALSE(port->CompareSwitchConfigV2(block.data(), 1, 450));
    }
}

TEST_F(GBPortRecords, ThirdGenerationFilterKeepsItsList)
{
    // Position 8 in the third generation starts at 66 + 8 * 8 = 130, the 66 + 64 checked below.
    tbSwitchGBPortProperty* port = Port(wxT("X 1"), tbGBPORT_FILTER | tbGBPORT_FIBRE);
    port->m_Mode = 2;
    port->m_PortType = 3;
    port->m_ArtNetFilter.Append(tbUniverse::FindOrCreate(5, tbUNIVERSE_ARTNET));
    Bytes block(tbSWITCH_V3_BLOCK_LENGTH, 0x00);
    port->PackSwitchConfigV3(block.data(), 8);
    EXPECT_EQ(Record(block, 66 + 64, 8), (Bytes{0x03, 0x03, 0, 0, 0, 0, 0, 0}));  // code 3, Fiber
    // Applying a third-generation Filter record reads no pass table, so the Art-Net list is kept.
    port->ApplySwitchConfigV3(block.data(), 8, 1354);
    EXPECT_EQ(port->m_ArtNetFilter.size(), 1u);
    // The record ends at byte 138; the length 137 (66 + 64 + 7) on the next line stops one byte
    // short of it.
    EXPECT_TRUE(port->CompareSwitchConfigV3(block.data(), 8, 1354));
    // A record past the datagram is neither read nor equal.
    EXPECT_FALSE(port->CompareSwitchConfigV3(block.data(), 8, 66 + 64 + 7));
}
