// The switch configuration blocks byte for byte: the second generation's
// 450 bytes and the third generation's 1354, and what apply and compare make
// of a reply.
#include "common/NetworkItems/DeviceModels.h"
#include "common/TembraObjects/Universe.h"
#include "tests/common/NetworkItems/ItemShow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

class SwitchBlock : public tbtest::ItemShow
{
};

// A Condor as the golden block shows it.
void SetUpCondor(tbRVTCondor& sw)
{
    sw.m_Name.SetValue(wxT("Stage Left"));
    sw.m_Lock.SetValue(true);
    sw.m_Backlight.SetValue(4);
    sw.m_ControlVlan.SetValue(0x0203);
    sw.m_SwitchPorts[0].m_Vlan = 10;        // Normal, VLAN 10
    sw.m_SwitchPorts[1].m_Mode = 1;         // Trunk/Loop with Port 6
    sw.m_SwitchPorts[1].m_LoopPartner = 5;
    sw.m_SwitchPorts[2].m_Mode = 2;         // Filter passing Art-Net 1
    sw.m_SwitchPorts[2].m_ArtNetFilter.Append(tbUniverse::FindOrCreate(1, tbUNIVERSE_ARTNET));
    sw.m_SwitchPorts[7].m_Mode = -1;        // Disabled, Fiber
    sw.m_SwitchPorts[7].m_PortType = 3;
}

Bytes GoldenV2()
{
    Bytes b(450, 0x00);
    const uint8_t head[] = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header (written by the request slot)
        0x00, 0x40,                          // opcode 0x0040, write
    };
    std::copy(std::begin(head), std::end(head), b.begin());
    const char name[] = "Stage Left";        // bytes 8-25, zero-terminated
    std::copy(name, name + 10, b.begin() + 8);
    b[26] = 2;                               // lock: locked (Lock + 1)
    b[27] = 8;                               // eight switch ports
    b[28] = 4;    b[29] = 0;                 // backlight 4, little-endian
    b[30] = 0x03; b[31] = 0x02;              // control VLAN 0x0203, little-endian
    // 32-63 version zeros, 64-65 reserved zeros
    const uint8_t records[8][4] = {
        {0x01, 0x00, 0x0A, 0x00},  // port 0: Normal, Auto, VLAN 10
        {0x02, 0x00, 0x06, 0x00},  // port 1: Trunk/Loop, partner Port 6
        {0x03, 0x00, 0x00, 0x00},  // port 2: Filter
        {0x01, 0x00, 0x01, 0x00},  // ports 3-6: Normal, VLAN 1
        {0x01, 0x00, 0x01, 0x00},
        {0x01, 0x00, 0x01, 0x00},
        {0x01, 0x00, 0x01, 0x00},
        {0x00, 0x03, 0x00, 0x00},  // port 7: Disabled, Fiber
    };
    for (size_t n = 0; n < 8; ++n)
        std::copy(records[n], records[n] + 4, b.begin() + 66 + 16 * (long)n);  // 66 + 16n
    std::fill(b.begin() + 194, b.end(), 0xFB);  // pass table: port 2 passes nothing...
    b[194 + 1] = 0xFF;                            // ...but Art-Net universe 1
    return b;
}

void SetUpPetrel(tbRVTPetrel& sw)
{
    sw.m_Name.SetValue(wxT("FOH"));
    sw.m_Lock.SetValue(false);
    sw.m_Backlight.SetValue(2);
    sw.m_ControlVlan.SetValue(300);
    sw.m_BacklightIntensity.SetValue(3);
    sw.m_LedsIntensity.SetValue(5);
    sw.m_SwitchPorts[9].m_Mode = 3;  // X 2: Monitor, 100 MBit
    sw.m_SwitchPorts[9].m_PortType = 1;
}

Bytes GoldenV3()
{
    Bytes b(1354, 0x00);
    const uint8_t head[] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
                            0x00, 0x40};                          // opcode 0x0040
    std::copy(std::begin(head), std::end(head), b.begin());
    b[8] = 'F'; b[9] = 'O'; b[10] = 'H';  // name, zero-terminated
    b[26] = 1;                             // lock: unlocked
    b[27] = 10;                            // ten switch ports
    b[28] = 2;    b[29] = 0;               // backlight 2, little-endian
    b[30] = 0x2C; b[31] = 0x01;            // control VLAN 300, little-endian
    b[64] = 3;                             // backlight intensity
    b[65] = 5;                             // LEDs intensity
    for (size_t p = 0; p < 9; ++p)
    {
        b[66 + 8 * p] = 0x01;              // Normal
        b[66 + 8 * p + 2] = 0x01;          // VLAN 1
    }
    b[66 + 8 * 9] = 0x04;                  // X 2: Monitor
    b[66 + 8 * 9 + 1] = 0x01;              // 100 MBit
    std::fill(b.begin() + 322, b.begin() + 1346, 0xFF);  // 322-1345 reserved, 0xFF
    // 1346-1353: unit nibbles, 0
    return b;
}

Bytes Packed(std::function<void(uint8_t*)> pack, size_t length)
{
    Bytes b(length, 0xEE);
    pack(b.data());
    // The request slot writes the header.
    const uint8_t head[] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01};
    std::copy(std::begin(head), std::end(head), b.begin());
    return b;
}

// Where a block differs from the golden one, for readable failures.
std::string Differences(const Bytes& a, const Bytes& b)
{
    std::string out;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i] && out.size() < 400)
            out += std::to_string(i) + ":" + std::to_string(a[i]) + "!=" + std::to_string(b[i]) + " ";
    if (a.size() != b.size())
        out += "sizes " + std::to_string(a.size()) + " " + std::to_string(b.size());
    return out;
}

Bytes AsReply(Bytes b)
{
    b[6] = 0x80;  // reply status
    b[7] = 0x41;  // opcode 0x8041
    return b;
}
}  // namespace

TEST_F(SwitchBlock, SecondGenerationBlockByteForByte)
{
    tbRVTCondor sw;
    SetUpCondor(sw);
    const Bytes packed = Packed([&sw](uint8_t* b) { sw.PackSwitchConfig(b); }, 450);
    EXPECT_EQ(packed, GoldenV2()) << Differences(packed, GoldenV2());
    // The same block compares equal and reads back into a fresh switch.
    EXPECT_TRUE(sw.CompareSwitchConfig(AsReply(packed).data(), 450));
    tbRVTCondor back;
    back.ApplySwitchConfig(AsReply(packed).data(), 450);
    EXPECT_EQ(back.m_Name.GetValue(), wxT("Stage Left"));
    EXPECT_TRUE(back.m_Lock.GetValue());
    EXPECT_EQ(back.m_Backlight.GetValue(), 4);
    EXPECT_EQ(back.m_ControlVlan.GetValue(), 0x0203u);
    EXPECT_EQ(back.m_SwitchPorts[1].m_LoopPartner, 5);
    EXPECT_EQ(back.m_SwitchPorts[2].m_ArtNetFilter.size(), 1u);
    EXPECT_EQ(back.m_SwitchPorts[7].m_PortType, 3);
    EXPECT_TRUE(back.CompareSwitchConfig(AsReply(packed).data(), 450));

    // Without a Filter port every port passes every universe.
    tbRVTGannet gannet;
    const Bytes plain = Packed([&gannet](uint8_t* b) { gannet.PackSwitchConfig(b); }, 450);
    EXPECT_EQ(Bytes(plain.begin() + 194, plain.end()), Bytes(256, 0xFF));
    EXPECT_EQ(plain[27], 8);
}

TEST_F(SwitchBlock, ThirdGenerationBlockByteForByte)
{
    tbRVTPetrel sw;
    SetUpPetrel(sw);
    const Bytes packed = Packed([&sw](uint8_t* b) { sw.PackSwitchConfig(b); }, 1354);
    EXPECT_EQ(packed, GoldenV3()) << Differences(packed, GoldenV3());
    EXPECT_TRUE(sw.CompareSwitchConfig(AsReply(packed).data(), 1354));
    tbRVTPetrel back;
    back.ApplySwitchConfig(AsReply(packed).data(), 1354);
    EXPECT_EQ(back.m_Name.GetValue(), wxT("FOH"));
    EXPECT_EQ(back.m_BacklightIntensity.GetValue(), 3);
    EXPECT_EQ(back.m_LedsIntensity.GetValue(), 5);
    EXPECT_EQ(back.m_ControlVlan.GetValue(), 300u);
    EXPECT_EQ(back.m_SwitchPorts[9].m_Mode, 3);
    EXPECT_EQ(back.GetUnitCount(), 0);
}

TEST_F(SwitchBlock, SeventeenCharacterNameTravelsAsSixteen)
{
    tbRVTCondor sw;
    sw.m_Name.SetValue(wxT("ABCDEFGHIJKLMNOPQ"));
    const Bytes packed = Packed([&sw](uint8_t* b) { sw.PackSwitchConfig(b); }, 450);
    EXPECT_EQ(std::string(packed.begin() + 8, packed.begin() + 26),
              std::string("ABCDEFGHIJKLMNOP\0\0", 18));  // 16 bytes, then zeros
    // The switch answers with the cut name: no difference for ever.
    EXPECT_TRUE(sw.CompareSwitchConfig(AsReply(packed).data(), 450));
    tbRVTPetrel v3;
    v3.m_Name.SetValue(wxT("ABCDEFGHIJKLMNOÄQ"));  // the 16th byte would split Ä
    const Bytes packed3 = Packed([&v3](uint8_t* b) { v3.PackSwitchConfig(b); }, 1354);
    EXPECT_EQ(std::string(packed3.begin() + 8, packed3.begin() + 24), std::string("ABCDEFGHIJKLMNO\0", 16));
    EXPECT_TRUE(v3.CompareSwitchConfig(AsReply(packed3).data(), 1354));
}

TEST_F(SwitchBlock, ComparisonsAsATable)
{
    struct Case
    {
        const char* what;
        std::function<void(Bytes&, size_t&)> change;
        bool v2, v3;  // equal afterwards
    } cases[] = {
        {"unchanged", [](Bytes&, size_t&) {}, true, true},
        {"other name", [](Bytes& b, size_t&) { b[8] = 'X'; }, false, false},
        {"other control VLAN", [](Bytes& b, size_t&) { b[31] ^= 0x10; }, false, false},
        {"other lock", [](Bytes& b, size_t&) { b[26] = b[26] == 1 ? 2 : 1; }, false, false},
        {"no lock (0) hides the row", [](Bytes& b, size_t&) { b[26] = 0; }, true, true},
        {"other backlight", [](Bytes& b, size_t&) { b[28] += 1; }, false, false},
        {"high byte of backlight", [](Bytes& b, size_t&) { b[29] = 1; }, false, false},
        {"other version text", [](Bytes& b, size_t&) { b[32] = '9'; }, true, true},
        {"other intensities", [](Bytes& b, size_t&) { b[64] ^= 7; b[65] ^= 7; }, true, true},
        {"port 1 record", [](Bytes& b, size_t&) { b[66 + 8 + 1] = 2; }, true, false},  // v3 port 1 type
        {"second-generation port 1 type", [](Bytes& b, size_t&) { b[66 + 16 + 1] = 2; }, false, false},
        {"one byte short", [](Bytes&, size_t& n) { --n; }, false, false},
        {"only the header", [](Bytes&, size_t& n) { n = 8; }, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbRVTCondor v2;
        SetUpCondor(v2);
        Bytes b2 = AsReply(Packed([&v2](uint8_t* b) { v2.PackSwitchConfig(b); }, 450));
        size_t n2 = b2.size();
        c.change(b2, n2);
        EXPECT_EQ(v2.CompareSwitchConfig(b2.data(), (uint32_t)n2), c.v2) << "second generation";
        tbRVTPetrel v3;
        SetUpPetrel(v3);
        Bytes b3 = AsReply(Packed([&v3](uint8_t* b) { v3.PackSwitchConfig(b); }, 1354));
        size_t n3 = b3.size();
        c.change(b3, n3);
        EXPECT_EQ(v3.CompareSwitchConfig(b3.data(), (uint32_t)n3), c.v3) << "third generation";
    }
}

TEST_F(SwitchBlock, NoLockHidesTheRowAndALaterReadLeavesItFalse)
{
    tbRVTCondor sw;
    SetUpCondor(sw);
    Bytes b = AsReply(Packed([&sw](uint8_t* p) { sw.PackSwitchConfig(p); }, 450));
    b[26] = 0;
    EXPECT_TRUE(sw.CompareSwitchConfig(b.data(), 450));
    EXPECT_TRUE(sw.m_Lock.HasFlag(pqPROPERTY_HIDDEN));
    b[26] = 2;
    sw.ApplySwitchConfig(b.data(), 450);
    EXPECT_FALSE(sw.m_Lock.GetValue());
}

TEST_F(SwitchBlock, GannetNeverComparesItsHiddenControlVlan)
{
    tbRVTGannet sw;
    Bytes b = AsReply(Packed([&sw](uint8_t* p) { sw.PackSwitchConfig(p); }, 450));
    b[30] = 0x77;
    EXPECT_TRUE(sw.CompareSwitchConfig(b.data(), 450));
}

TEST_F(SwitchBlock, FilterComparedOnlyInAWholeBlock)
{
    tbRVTCondor sw;
    SetUpCondor(sw);
    Bytes b = AsReply(Packed([&sw](uint8_t* p) { sw.PackSwitchConfig(p); }, 450));
    b.push_back(0);
    EXPECT_FALSE(sw.CompareSwitchConfig(b.data(), 451)) << "port 2 is in Filter mode";
    sw.m_SwitchPorts[2].m_Mode = 0;
    sw.m_SwitchPorts[2].m_Vlan = 1;
    b[66 + 32] = 0x01;  // port 2 Normal, VLAN 1
    b[66 + 34] = 0x01;
    EXPECT_TRUE(sw.CompareSwitchConfig(b.data(), 451));
    EXPECT_TRUE(sw.CompareSwitchConfig(b.data(), 194)) << "the records end at 194";
    EXPECT_FALSE(sw.CompareSwitchConfig(b.data(), 193));
}
