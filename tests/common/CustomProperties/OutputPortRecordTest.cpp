// The output port's configuration record, compact text and routing of
// universe levels.
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A node with one output port of the given generation.
struct Rig
{
    explicit Rig(int generation)
    {
        node.m_NodeGeneration.SetValue((uint32_t)generation);
        port.Create(&node, wxT("Port 1"), wxPG_LABEL_STRING, generation, 512, 1, 0);
        node.AddProperty(&port);
        node.BuildPortArray();
    }
    // The node is declared first, so the port is destroyed before the node it was added to.
    tbRVTNode node;
    tbOutputPortProperty port;
};

class OutputPort : public tbtest::UniverseShow
{
};

// Builds the 164-byte record expected from a generation-3 Priority port written at index 2.
// Multi-byte numbers are big-endian: rate 25 is 0x00000019 in bytes 16-19, and hold 600 is 0x0258
// in bytes 158-159. Each universe is a kind byte followed by a number byte, and sACN is written as
// kind 3.
std::vector<uint8_t> Golden()
{
    std::vector<uint8_t> r(164, 0);
    const uint8_t head[28] = {
        0, 0, 0, 0, 0, 0,        // header: the node's sender writes it
        0x00, 0x30,              // opcode: port configuration record
        0x02,                    // port index
        0x02,                    // port type: output
        0x01,                    // constant 1
        0x06,                    // mode code: Priority
        0x03, 0x01,              // primary: sACN 1
        0x00, 0x00,              // primary offset
        0x00, 0x00, 0x00, 0x19,  // rate 25 (40 fps)
        0x03, 0x02,              // secondary: sACN 2
        0x00, 0x00,              // secondary offset
        0x00, 0x00,              // flex setting: mode 0
        0x03, 0x03,              // generation 3: tertiary sACN 3
    };
    std::copy(head, head + 28, r.begin());
    // The merge codes take 2 bits per channel, four channels to a byte, starting at byte 28.
    // Channel 5 therefore falls in byte 28 + 5/4 = 29, in bits (5 % 4) * 2 = 2-3, so code 1 there
    // is 0x04. The 512 channels fill 128 bytes, from 28 through 155.
    r[28] = 0x03;   // channel 0: merge code 3 in bits 0-1
    r[29] = 0x04;   // channel 5: merge code 1 in bits 2-3
    r[156] = 0x03;  // resend: sACN 9
    r[157] = 0x09;
    r[158] = 0x02;  // hold 600 s
    r[159] = 0x58;
    return r;  // 160-163 reserved
}
}  // namespace

TEST_F(OutputPort, GoldenRecordOfAGenerationThreePriorityPort)
{
    Rig rig(3);
    tbOutputPortProperty& p = rig.port;
    p.FromPortString(wxT("p,s1,s2,s3"));
    p.SetUniverse(p.m_ResendNumber, p.m_ResendKind, 9, 0);
    p.m_Rate = 25;
    p.m_Hold = 600;
    p.EditTables().m_Merge[0] = 3;
    p.EditTables().m_Merge[5] = 1;
    // The record is pre-filled with 0xEE, so any byte the builder fails to write shows up against
    // the zeros of Golden. Bytes 0-5 are zeroed afterwards because the builder leaves the header
    // to the node's sender.
    std::vector<uint8_t> packet(164, 0xEE);
    EXPECT_EQ(p.BuildDeviceConfig(2, packet.data()), 164u);
    std::fill(packet.begin(), packet.begin() + 6, 0);
    EXPECT_EQ(packet, Golden());

    // An agreeing record leaves the port's label followed by " OK" as the mismatch text.
    EXPECT_TRUE(p.CompareDeviceConfig(Golden().data(), 164, false));
    EXPECT_EQ(p.m_MismatchText, wxT("Port 1 OK"));

    Rig other(3);
    // Applying the record to a fresh port reads back the mode, the three universes, resend, hold,
    // rate and merge codes. GetPortString then writes the universes in their "n sACN" form.
    other.port.ApplyDeviceConfig(Golden().data(), 164);
    EXPECT_EQ(other.port.m_OutputMode, tbOUTPUT_PRIORITY);
    EXPECT_EQ(other.port.m_UniverseNumber[2], 3);
    EXPECT_EQ(other.port.m_ResendNumber, 9);
    EXPECT_EQ(other.port.m_Hold, 600);
    EXPECT_EQ(other.port.m_Rate, 25);
    EXPECT_EQ(other.port.GetTables().m_Merge[5], 1u);
    EXPECT_EQ(other.port.GetPortString(), wxT("p,1 sACN,2 sACN,3 sACN"));
    // A universe the show lacked is made and lists the node once per port.
    tbUniverse* three = tbUniverse::FindInPool(3, 0);
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(three->GetUsers()->Contains(&other.node));
}

TEST_F(OutputPort, ModeCodes)
{
    struct Case
    {
        int mode, generation;
        uint8_t code;
    } cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 3, 2}, {3, 3, 6}, {4, 2, 3}, {5, 1, 4},
                 {6, 1, 5}, {7, 1, 7}, {7, 2, 8}, {7, 3, 9}, {8, 1, 0}, {-1, 2, 0}};
    // Only Softpatch (mode 7) has a code that depends on the generation: 7, 8 and 9 for
    // generations 1, 2 and 3. The other modes do not map in order; for example, Priority (3) is
    // code 6 and HTP (4) is code 3. Mode 8 and mode -1 fall outside the table and give code 0.
    for (const Case& c : cases)
        EXPECT_EQ(tbOutputPortProperty::ModeCode(c.mode, c.generation), c.code) << c.mode << "/" << c.generation;
    // Read back, codes 7, 8 and 9 all give Softpatch, and codes 10 and 11 give Disabled (mode 0).
    const int modes[] = {0, 1, 2, 4, 5, 6, 3, 7, 7, 7, 0, 0};
    for (int code = 0; code < 12; ++code)
        EXPECT_EQ(tbOutputPortProperty::ModeFromCode((uint8_t)code), modes[code]) << code;
}

TEST_F(OutputPort, CompareKeys)
{
    // Each case builds the record from the port itself and changes one byte. It then expects the
    // port's label followed by the first key that disagrees, or " OK". Byte 40 holds the merge
    // codes of channels 48-51. Code 8 in generation 1 is still read as Softpatch, so it agrees
    // with that port.
    struct Case
    {
        const char* what;
        int generation;
        const char* text;       // the port
        int offset, value;      // record byte changed (-1 none) and its new value
        bool skip;
        const char* key;        // "" agrees
    } cases[] = {
        {"agrees", 2, "p,s1,s2", -1, 0, false, " OK"},
        {"mode", 2, "p,s1,s2", 11, 3, false, " OutputMode"},
        {"rate", 2, "p,s1,s2", 19, 30, false, " Rate"},
        {"rate skipped", 2, "p,s1,s2", 19, 30, true, " OK"},
        {"rate in generation 1", 1, "p,s1,s2", 19, 30, false, " OK"},
        {"primary", 2, "s,s1", 13, 2, false, " PrimaryUniverse"},
        {"secondary", 2, "h,s1,s2", 21, 5, false, " SecondaryUniverse"},
        {"secondary in Single", 2, "s,s1", 21, 5, false, " OK"},
        {"tertiary", 3, "p,s1,s2,s3", 27, 7, false, " TertiaryUniverse"},
        {"hold", 2, "s,s1", 159, 10, false, " Hold"},
        {"resend", 2, "s,s1", 156, 3, false, " ResendUniverse"},
        {"hold in generation 1", 1, "s,s1", 159, 10, false, " OK"},
        {"primary offset", 1, "d,s1,s2", 15, 3, false, " PrimaryOffset"},
        {"secondary offset", 1, "d,s1,s2", 23, 3, false, " SecondaryOffset"},
        {"flex universe", 2, "sp,s1,s2", 26, 3, false, " FlexUniverse"},
        {"channel modes", 2, "sp,s1,s2", 40, 1, false, " ChannelModes"},
        {"flex setting", 2, "sp,s1,s2", 24, 2, false, " FlexSetting"},
        {"channel modes in generation 3", 3, "sp,s1,s2,s3", 40, 1, false, " OK"},
        {"Out Zero ignores the universes", 2, "z", 13, 9, false, " OK"},
        {"Softpatch code of another generation", 1, "sp,s1,s2", 11, 8, false, " OK"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rig rig(c.generation);
        rig.port.FromPortString(wxString::FromUTF8(c.text));
        std::vector<uint8_t> r(164, 0);
        rig.port.BuildDeviceConfig(0, r.data());
        // An offset of -1 leaves the record exactly as the port built it.
        if (c.offset >= 0)
            r[(size_t)c.offset] = (uint8_t)c.value;
        // skip set to true ignores the rate, which is why the "rate skipped" case agrees despite
        // the changed byte 19.
        const bool agrees = rig.port.CompareDeviceConfig(r.data(), 164, c.skip);
        EXPECT_EQ(agrees, std::string(c.key) == " OK");
        EXPECT_EQ(rig.port.m_MismatchText, wxT("Port 1") + wxString::FromUTF8(c.key));
    }
}

TEST_F(OutputPort, DisabledPortsAndOtherRecords)
{
    Rig rig(2);
    // The record is filled with 0xAB, and only the port type (byte 9, output) and the mode code
    // (byte 11) are set. The fresh port starts Disabled.
    std::vector<uint8_t> r(164, 0xAB);
    r[9] = 2;
    r[11] = 0;
    // With code 0 the compare agrees without reading the 0xAB bytes after it. For any other code
    // the compare goes on to the rate, so code 12 is read as Disabled but fails on rate bytes
    // 16-19 until they are zeroed.
    EXPECT_TRUE(rig.port.CompareDeviceConfig(r.data(), 164, false)) << "code 0 agrees at once";
    r[11] = 1;
    EXPECT_FALSE(rig.port.CompareDeviceConfig(r.data(), 164, false));
    EXPECT_EQ(rig.port.m_MismatchText, wxT("Port 1 OutputMode"));
    r[11] = 12;  // above 9 names Disabled; the rate must still agree
    EXPECT_FALSE(rig.port.CompareDeviceConfig(r.data(), 164, false));
    EXPECT_EQ(rig.port.m_MismatchText, wxT("Port 1 Rate"));
    std::fill(r.begin() + 16, r.begin() + 20, 0);
    EXPECT_TRUE(rig.port.CompareDeviceConfig(r.data(), 164, false));

    // Not an output record: agrees only with a Disabled port, and is not read.
    r[9] = 1;
    r[11] = 2;
    EXPECT_TRUE(rig.port.CompareDeviceConfig(r.data(), 164, false));
    rig.port.ApplyDeviceConfig(r.data(), 164);
    EXPECT_EQ(rig.port.m_OutputMode, tbOUTPUT_DISABLED);
    rig.port.FromPortString(wxT("s,s1"));
    EXPECT_FALSE(rig.port.CompareDeviceConfig(r.data(), 164, false));
    EXPECT_EQ(rig.port.m_MismatchText, wxT("Port 1 OutputMode"));

    // Short records are refused by their generation's length.
    for (int generation : {1, 2, 3})
    {
        Rig g(generation);
        g.port.FromPortString(wxT("s,s4"));
        std::vector<uint8_t> record(164, 0);
        g.port.BuildDeviceConfig(0, record.data());
        // Generation 1 needs 156 bytes, which ends at the last merge-code byte (28 + 128).
        // Generations 2 and 3 need 160 bytes, which also covers resend and hold. One byte short
        // makes both ApplyDeviceConfig and CompareDeviceConfig refuse the record.
        const uint32_t need = generation == 1 ? 156 : 160;
        Rig reader(generation);
        reader.port.ApplyDeviceConfig(record.data(), (int32_t)need - 1);
        EXPECT_EQ(reader.port.m_OutputMode, tbOUTPUT_DISABLED) << generation;
        EXPECT_FALSE(g.port.CompareDeviceConfig(record.data(), (int32_t)need - 1, false)) << generation;
        std::vector<uint8_t> exact(record.begin(), record.begin() + need);
        EXPECT_TRUE(g.port.CompareDeviceConfig(exact.data(), (int32_t)need, false)) << generation;
        reader.port.ApplyDeviceConfig(exact.data(), (int32_t)need);
        EXPECT_EQ(reader.port.m_OutputMode, tbOUTPUT_SINGLE) << generation;
    }
}

TEST_F(OutputPort, ApplyByGeneration)
{
    Rig source(2);
    source.port.FromPortString(wxT("sp,s1,s2"));
    source.port.SetUniverse(source.port.m_ResendNumber, source.port.m_ResendKind, 7, 0);
    source.port.SetUniverse(source.port.m_FlexNumber, source.port.m_FlexKind, 8, 0);
    source.port.m_Hold = 30;
    source.port.m_FlexMode = 3;
    source.port.m_FlexChannel = 12;
    source.port.m_PrimaryOffset = -5;
    std::vector<uint8_t> r(164, 0);
    // The record is built from generation 2 and then read by generation 1 and generation 3 ports.
    // Code 8 and bytes 26-27 mean different things to each reader.
    source.port.BuildDeviceConfig(0, r.data());
    EXPECT_EQ(r[11], 8);
    EXPECT_EQ(r[26], 0x03) << "generation 2: the flex universe in bytes 26-27";
    EXPECT_EQ(r[27], 0x08);

    Rig one(1);
    // Generation 1 reads code 8 as Softpatch. It keeps the flex setting, the flex channel and the
    // primary offset, but reads no hold, resend or flex universe.
    one.port.ApplyDeviceConfig(r.data(), 164);
    EXPECT_EQ(one.port.m_OutputMode, tbOUTPUT_SOFTPATCH) << "code 8 in generation 1";
    EXPECT_EQ(one.port.m_Hold, 0) << "generation 1 keeps hold, resend and flex universe";
    EXPECT_EQ(one.port.m_ResendNumber, -1);
    EXPECT_EQ(one.port.m_FlexNumber, -1);
    EXPECT_EQ(one.port.m_FlexMode, 3) << "flex setting in every generation";
    EXPECT_EQ(one.port.m_FlexChannel, 12);
    EXPECT_EQ(one.port.m_PrimaryOffset, -5);

    Rig three(3);
    // Generation 3 takes hold and resend, and reads bytes 26-27 (sACN 8) as its tertiary universe.
    three.port.ApplyDeviceConfig(r.data(), 164);
    EXPECT_EQ(three.port.m_Hold, 30);
    EXPECT_EQ(three.port.m_ResendNumber, 7);
    EXPECT_EQ(three.port.m_UniverseNumber[2], 8) << "generation 3: bytes 26-27 also the tertiary";
}

// ------------------------------------------------------------ compact text

TEST_F(OutputPort, CompactText)
{
    tbSettingsDialog::ms_ArtNetHex = false;
    // Modes are numbered 0 Disabled, 1 Out Zero, 2 Single, 3 Priority, 4 HTP, 5 LTP, 6 Dual Custom
    // and 7 Softpatch. Each row gives the mode and sACN numbers expected after the text, then the
    // text GetPortString writes. A refused or shortened text can leave some of the earlier
    // universes behind, as the generation-2 rows show.
    struct Case
    {
        const char* what;
        int generation;
        const char* before;  // "" leaves the new port
        const char* text;
        int mode;
        int primary, secondary, tertiary;  // sACN numbers; -1 none
        const char* written;
    } cases[] = {
        {"disabled", 2, "p,s1,s2", "-", 0, 1, 2, -1, "-"},
        {"out zero", 2, "", "Z", 1, -1, -1, -1, "z"},
        {"universe alone keeps the others", 2, "p,s1,s2", "s5", 2, 5, 2, -1, "s,5 sACN"},
        {"dual custom generation 1", 1, "", "d,s1,s2", 6, 1, 2, -1, "d,1 sACN,2 sACN"},
        {"dual custom generation 2", 2, "p,s3,s4", "d,s1", 0, 1, -1, -1, "-"},
        {"SP three universes gen 3", 3, "", "SP,s1,s2,s3", 7, 1, 2, 3, "sp,1 sACN,2 sACN,3 sACN"},
        {"SP three universes gen 2", 2, "p,s3,s4", "SP,s1,s2,s3", 0, 3, 4, -1, "-"},
        {"LTP in gen 3", 3, "", "l,s1,s2", 5, 1, 2, -1, "l,1 sACN,2 sACN,-"},
        {"mixed case letters", 2, "", "Sp,s1,s2", 0, 1, 2, -1, "-"},
        {"five parts", 2, "s,s1", "p,s1,s2,s3,s4", 2, 1, -1, -1, "s,1 sACN"},
        {"empty", 2, "s,s1", "", 2, 1, -1, -1, "s,1 sACN"},
        {"trailing comma", 2, "", "h,s1,s2,", 4, 1, 2, -1, "h,1 sACN,2 sACN"},
        {"blanks", 2, "", " p , s1 , s2 ", 3, 1, 2, -1, "p,1 sACN,2 sACN"},
        {"single writes no secondary", 2, "p,s1,s2", "s1", 2, 1, 2, -1, "s,1 sACN"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rig rig(c.generation);
        if (*c.before)
            rig.port.FromPortString(wxString::FromUTF8(c.before));
        rig.port.FromPortString(wxString::FromUTF8(c.text));
        EXPECT_EQ(rig.port.m_OutputMode, c.mode);
        const int want[3] = {c.primary, c.secondary, c.tertiary};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(rig.port.m_UniverseNumber[i], want[i]) << i;
            // A universe that is set is always sACN (kind 0) here; an empty slot has both its
            // number and its kind at -1.
            EXPECT_EQ(rig.port.m_UniverseKind[i], want[i] == -1 ? -1 : 0) << i;
        }
        EXPECT_EQ(rig.port.GetPortString(), wxString::FromUTF8(c.written));
    }
}

TEST_F(OutputPort, CompactTextRegistrationsAndCommaNames)
{
    tbSettingsDialog::ms_ArtNetHex = false;
    tbUniverse* odd = Add(0, 5, wxT("Front, left"));
    Add(1, 0, wxT("Art, zero"));
    Add(2, 3, wxT("Orb, three"));
    Rig rig(3);
    // "a1" names the universe stored as number 0 of kind 1, the one added as "Art, zero", which
    // FindInPool(0, 1) finds below. GetPortString writes each name with a comma in its short form,
    // so the text splits into the same parts again.
    rig.port.FromPortString(wxT("p,s5,a1,n3"));
    EXPECT_EQ(rig.port.GetPortString(), wxT("p,s5,a1,n3")) << "names with a comma in their short form";
    EXPECT_TRUE(odd->GetUsers()->Contains(&rig.node));
    tbUniverse* second = tbUniverse::FindInPool(0, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->GetUsers()->Contains(&rig.node));
    // The two-part form clears secondary and tertiary and ends their registrations.
    rig.port.FromPortString(wxT("s,s5"));
    EXPECT_FALSE(second->GetUsers()->Contains(&rig.node));
    EXPECT_TRUE(odd->GetUsers()->Contains(&rig.node));
    // An Art-Net universe above 255 is refused and logged.
    rig.port.FromPortString(wxT("s,a300"));
    // The refused text leaves the primary at sACN 5 and adds exactly one log line.
    EXPECT_EQ(rig.port.m_UniverseNumber[0], 5);
    EXPECT_EQ(LogTexts().size(), 1u);
}

// ----------------------------------------------------------------- routing

namespace
{
// Every channel is marked set. The level is base + c cut to a byte, so base 100 gives channel 3
// the level 103, and base 10 gives channel 7 the level 17. Higher channels wrap past 255.
tbUniverseOutput Levels(int number, int kind, uint8_t base)
{
    tbUniverseOutput o;
    o.m_UniverseId = (uint32_t)number;
    o.m_UniverseType = (uint32_t)kind;
    for (int c = 0; c < 512; ++c)
    {
        o.m_Set[c] = 1;
        o.m_Levels[c] = (uint8_t)(base + c);
    }
    return o;
}
}  // namespace

TEST_F(OutputPort, RoutingByMode)
{
    // A universe that is no source, and a port that may not take over.
    {
        Rig rig(2);
        rig.port.FromPortString(wxT("p,s1,s2"));
        // Universe 3 is not one of the port's sources, so merging it takes over no channel. With
        // m_TakeOverAllowed cleared, even the primary takes over nothing.
        rig.port.MergeUniverseDmx(Levels(3, 0, 0));
        EXPECT_FALSE(rig.port.HasTakeOverChannels());
        rig.port.m_TakeOverAllowed = false;
        rig.port.MergeUniverseDmx(Levels(1, 0, 0));
        EXPECT_FALSE(rig.port.HasTakeOverChannels());
    }
    // Single: the secondary kept from an earlier mode feeds nothing.
    {
        Rig rig(2);
        rig.port.FromPortString(wxT("p,s1,s2"));
        rig.port.FromPortString(wxT("s1"));
        rig.port.MergeUniverseDmx(Levels(2, 0, 0));
        EXPECT_FALSE(rig.port.HasTakeOverChannels());
        rig.port.MergeUniverseDmx(Levels(1, 0, 10));
        EXPECT_EQ(rig.port.GetLayerLevel(0, 7), 17);
    }
    // Priority: layer per source; the primary wins the merge.
    {
        Rig rig(2);
        rig.port.FromPortString(wxT("p,s1,s2"));
        rig.port.MergeUniverseDmx(Levels(1, 0, 0));
        rig.port.MergeUniverseDmx(Levels(2, 0, 100));
        EXPECT_EQ(rig.port.GetLayerLevel(0, 3), 3);
        EXPECT_EQ(rig.port.GetLayerLevel(1, 3), 103);
        rig.port.MergeTakeOverLayers();
        // Both layers hold channel 3 (3 from the primary and 103 from the secondary), and the
        // merge gives 3, the primary's level.
        EXPECT_EQ(rig.port.GetMergedLevel(3), 3);
        // A level the application stops setting is cleared in its layer.
        tbUniverseOutput off = Levels(1, 0, 0);
        off.m_Set[3] = 0;
        rig.port.MergeUniverseDmx(off);
        EXPECT_FALSE(rig.port.IsLayerChannelSet(0, 3));
        rig.port.MergeTakeOverLayers();
        // Once the primary's channel 3 is unset, the merge falls back to the secondary's 103.
        EXPECT_EQ(rig.port.GetMergedLevel(3), 103);
    }
    // Dual Custom offsets.
    {
        Rig rig(1);
        rig.port.FromPortString(wxT("d,s1,s2"));
        // Source channel c lands on output c + offset. With +10, source 0 (level 0) reaches output
        // 10 and output 9 stays unset. With -5, source 5 (level 5) reaches output 0, and the last
        // output set is 511 - 5 = 506.
        rig.port.m_PrimaryOffset = 10;
        rig.port.m_SecondaryOffset = -5;
        rig.port.MergeUniverseDmx(Levels(1, 0, 0));
        EXPECT_EQ(rig.port.GetLayerLevel(0, 10), 0);
        EXPECT_TRUE(rig.port.IsLayerChannelSet(0, 10));
        EXPECT_FALSE(rig.port.IsLayerChannelSet(0, 9));
        rig.port.MergeUniverseDmx(Levels(2, 0, 0));
        EXPECT_EQ(rig.port.GetLayerLevel(1, 0), 5);
        EXPECT_TRUE(rig.port.IsLayerChannelSet(1, 506));
        EXPECT_FALSE(rig.port.IsLayerChannelSet(1, 507));
    }
    // Softpatch, generation 2: merge code 1 takes channel c from the secondary only.
    {
        Rig rig(2);
        rig.port.FromPortString(wxT("sp,s1,s2"));
        // Each table entry gives the source channel for its output channel. Primary entry 512
        // takes nothing. The untouched primary entries map channel 5 to source 5, so layer 0 reads
        // level 5.
        rig.port.EditTables().m_Merge[4] = 1;
        rig.port.EditTables().m_Secondary[4] = 40;
        rig.port.EditTables().m_Primary[6] = 512;
        rig.port.MergeUniverseDmx(Levels(1, 0, 0));
        EXPECT_FALSE(rig.port.IsLayerChannelSet(0, 4));
        EXPECT_FALSE(rig.port.IsLayerChannelSet(0, 6)) << "primary entry 512";
        EXPECT_EQ(rig.port.GetLayerLevel(0, 5), 5);
        rig.port.MergeUniverseDmx(Levels(2, 0, 0));
        EXPECT_EQ(rig.port.GetLayerLevel(1, 4), 40);
        EXPECT_FALSE(rig.port.IsLayerChannelSet(1, 5)) << "merge code 0 takes no secondary";
    }
    // Softpatch, generation 3: the tertiary only with merge codes 2 and 3.
    {
        Rig rig(3);
        rig.port.FromPortString(wxT("sp,s1,s2,s3"));
        for (uint32_t c = 0; c < 7; ++c)
        {
            // Channels 0-6 get merge codes 0-6, one each, and tertiary sources 100-106. Only
            // channels 2 and 3 take the tertiary.
            rig.port.EditTables().m_Merge[c] = c;
            rig.port.EditTables().m_Tertiary[c] = 100 + c;
        }
        rig.port.MergeUniverseDmx(Levels(3, 0, 0));
        for (uint32_t c = 0; c < 7; ++c)
            EXPECT_EQ(rig.port.IsLayerChannelSet(2, c), c == 2 || c == 3) << c;
    }
}

TEST_F(OutputPort, RolesAndSourceUniverses)
{
    Rig rig(2);
    tbUniverse* one = Add(0, 1);
    rig.port.FromPortString(wxT("p,s1,s2"));
    rig.port.FromPortString(wxT("s1"));
    // The role numbers are 3 for the primary in Single, 0 for the secondary left over in Single, 4
    // for the secondary in Priority, and 1 for the resend universe. The node returns the same role
    // as its port.
    EXPECT_EQ(rig.port.GetUniverseRole(1, 0), 3u);
    EXPECT_EQ(rig.port.GetUniverseRole(2, 0), 0u) << "secondary only, in Single";
    rig.port.FromPortString(wxT("p,s1,s2"));
    EXPECT_EQ(rig.port.GetUniverseRole(2, 0), 4u);
    rig.port.SetUniverse(rig.port.m_ResendNumber, rig.port.m_ResendKind, 9, 0);
    rig.port.FromPortString(wxT("-"));
    EXPECT_EQ(rig.port.GetUniverseRole(9, 0), 1u) << "a Disabled port answers for its resend universe";
    EXPECT_EQ(rig.port.GetSourceUniverse(0), one);
    // Index 0 is the primary's universe object, and index 3 lies past the three sources, so it
    // gives null.
    EXPECT_EQ(rig.port.GetSourceUniverse(3), nullptr);
    EXPECT_EQ(rig.node.GetUniverseRole(9, 0), 1u);
}

TEST_F(OutputPort, UndoSnapshotMovesRegistrations)
{
    Rig rig(3);
    rig.port.FromPortString(wxT("p,s1,s2,s3"));
    rig.port.EditTables().m_Merge[9] = 5;
    // The snapshot holds the port text, the merge tables and the universes, so restoring it brings
    // back merge code 5. It also moves the node's registrations from sACN 4 back to sACN 1-3.
    void* saved = rig.port.CreateUndoState();
    rig.port.FromPortString(wxT("s,s4"));
    rig.port.EditTables().m_Merge[9] = 0;
    tbUniverse* four = tbUniverse::FindInPool(4, 0);
    tbUniverse* two = tbUniverse::FindInPool(2, 0);
    ASSERT_TRUE(four && two);
    EXPECT_FALSE(two->GetUsers()->Contains(&rig.node));
    rig.port.RestoreUndoState(saved);
    rig.port.DeleteUndoState(saved);
    EXPECT_EQ(rig.port.GetPortString(), wxT("p,1 sACN,2 sACN,3 sACN"));
    EXPECT_EQ(rig.port.GetTables().m_Merge[9], 5u);
    EXPECT_TRUE(two->GetUsers()->Contains(&rig.node));
    EXPECT_FALSE(four->GetUsers()->Contains(&rig.node));
}

namespace
{
class OneOutputNode : public tbRVTNode
{
public:
    OneOutputNode()
    {
        // The port is made for generation 2, and the node's own generation is left as the node
        // sets it.
        m_Port.Create(this, wxT("Port 1"), wxPG_LABEL_STRING, 2, 512, 1, 0);
        AddProperty(&m_Port);
        BuildPortArray();
    }
    tbOutputPortProperty m_Port;
};
}  // namespace

// A show closed with its nodes and universes in either order, and a universe
// deleted while a port still names it (AddressSanitizer watches).
TEST_F(OutputPort, ShowClearedInEitherOrder)
{
    for (int order = 0; order < 2; ++order)
    {
        SCOPED_TRACE(order);
        OneOutputNode* node = new OneOutputNode();
        // Order 1 puts the node in the pool before its port names any universe. Order 0 names the
        // universes first and adds the node afterwards. In both orders, clearing the show must
        // leave no registration for sACN 11.
        if (order == 1)
            g_Pool->Add(node, true, false);
        tbUniverse* u = Add(0, 11);
        node->m_Port.FromPortString(wxT("p,s11,s12"));
        if (order == 0)
            g_Pool->Add(node, true, false);
        EXPECT_TRUE(u->GetUsers()->Contains(node));
        tbtest::PumpEvents();
        g_Pool->Clear(true, true);
        tbtest::PumpEvents();
        EXPECT_EQ(tbBasePortProperty::CountRegistrations(node, 11, 0), 0);
    }
    // The universe goes first; the port changes its universe afterwards.
    OneOutputNode node;
    tbUniverse* u = Add(0, 21);
    node.m_Port.FromPortString(wxT("s,s21"));
    // The universe is removed while the port still names it as its primary. Pumping events lets
    // any deferred work run before the port switches to sACN 22 and back.
    g_Pool->Remove(u, true, false, true);
    tbtest::PumpEvents();
    node.m_Port.FromPortString(wxT("s,s22"));
    node.m_Port.FromPortString(wxT("s,s21"));  // made again, with the node as its user
    tbUniverse* again = tbUniverse::FindInPool(21, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->GetUsers()->Contains(&node));
}
