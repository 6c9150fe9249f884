// The bidirectional port's configuration record: layouts per type and
// generation as golden bytes, the status-LED word, apply and compare with
// their mismatch keys, short records and the first-generation record.
#include "tests/common/CustomProperties/BidiFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using tbtest::TwoBidiNode;
using Bytes = std::vector<uint8_t>;

namespace
{
// Fixture with nothing beyond UniverseShow; it gives the record tests their own name.
class BidiRecord : public tbtest::UniverseShow
{
};

// Builds into a buffer of 0xEE so untouched bytes show.
Bytes Build(tbBidirectionalPortProperty& port, int index)
{
    // 200 bytes of 0xEE is more than the largest record here (164 bytes), so bytes left unwritten
    // keep 0xEE; the vector is then cut to the length BuildDeviceConfig returns, and a return of 0
    // gives an empty record.
    Bytes b(200, 0xEE);
    const uint32_t n = port.BuildDeviceConfig(index, b.data());
    b.resize(n);
    return b;
}

Bytes Header()
{
    // BuildDeviceConfig leaves the first six bytes alone, so a built record always starts with six
    // fill bytes.
    return {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};  // bytes 0-5: the node's header
}
}  // namespace

// Each short type is built and compared with golden bytes, then applied to a fresh node of the
// same generation, whose text and CompareDeviceConfig must agree. A generation 2 input gives 14
// bytes, a generation 3 input 22.
TEST_F(BidiRecord, ShortTypesAsGoldenBytes)
{
    TwoBidiNode g2(2), g3(3);
    struct Case
    {
        const char* what;
        tbBidirectionalPortProperty* port;
        const char* text;
        Bytes tail;  // from byte 6
    } cases[] = {
        {"disabled", &g3.m_B, "-",
         {0x00, 0x30,  // opcode 0x0030
          0x01,        // port index
          0x00}},      // type Disabled
        {"input gen 2", &g2.m_B, "i,b,s7",
         {0x00, 0x30, 0x01,
          0x01,         // type Input
          0x01,         // 1
          0x02,         // Backup
          0x03, 0x07}}, // sACN 7: 768 + 7
        {"input gen 3", &g3.m_B, "i,n,a5",
         {0x00, 0x30, 0x01, 0x01, 0x01,
          0x01,                     // Normal
          0x02, 0x05,               // Art-Net 5: 512 + 5
          0x64,                     // priority 100
          0xEE, 0xEE, 0xEE,         // 15-17 not written
          0x03, 0x00, 0x00, 0x00}}, // status LED word: Universe Colour, black
        {"korvalink", &g3.m_B, "v, 5",
         {0x00, 0x30, 0x01,
          0x04,         // record type 4 is the Korvalink port
          0x00, 0x00,   // 10, 11
          0x00, 0x05}}, // group 5
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.port->FromPortString(wxString::FromUTF8(c.text));
        Bytes want = Header();
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Build(*c.port, 1), want);
        // What was built reads back as equal and applies to the same text.
        TwoBidiNode fresh(c.port == &g2.m_B ? 2 : 3);
        fresh.m_B.ApplyDeviceConfig(want.data(), (int32_t)want.size());
        EXPECT_EQ(fresh.m_B.GetPortString(), c.port->GetPortString());
        EXPECT_TRUE(fresh.m_B.CompareDeviceConfig(want.data(), (int32_t)want.size(), false))
            << fresh.m_B.m_MismatchText;
        // The text says "Port 2" because m_B is the node's second port, and "OK" when every field
        // matched.
        EXPECT_EQ(fresh.m_B.m_MismatchText, wxT("Port 2 OK"));
    }
}

// In each generation, builds a Softpatch output with every field off its default and checks the
// 164-byte record byte by byte; only byte 11, the Softpatch code, and bytes 26-27 change with the
// generation.
TEST_F(BidiRecord, OutputAndSerialLedLayouts)
{
    for (int gen = 1; gen <= 3; ++gen)
    {
        SCOPED_TRACE(gen);
        TwoBidiNode node(gen);
        tbBidirectionalPortProperty& p = node.m_A;
        p.FromPortString(wxT("o,sp,s1,a2"));
        p.SetUniverse(p.m_UniverseNumber[2], p.m_UniverseKind[2], 3, 2);
        p.SetUniverse(p.m_FlexNumber, p.m_FlexKind, 9, 0);
        p.SetUniverse(p.m_ResendNumber, p.m_ResendKind, 4, 0);
        // Negative and large values go out big-endian in two's complement: -2 is FF FE in two
        // bytes or FF FF FF FE in four, and 300 is 01 2C.
        p.m_PrimaryOffset = -2;
        p.m_SecondaryOffset = 300;
        p.m_Rate = -2;
        p.m_Hold = 3600;
        p.m_FlexMode = 2;
        p.m_FlexChannel = 17;
        p.EditTables().m_Merge[0] = 1;
        p.m_StatusLedMode = tbSTATUS_LED_COLOUR;
        p.m_StatusLedColour = wxColour(255, 128, 0);
        Bytes b = Build(p, 6);
        ASSERT_EQ(b.size(), 164u);
        const Bytes head = {0x00, 0x30,                            // opcode
                            0x06,                                  // port index
                            0x02,                                  // type Output
                            0x01,                                  // 1
                            (uint8_t)(gen == 3 ? 9 : gen == 2 ? 8 : 7),  // Softpatch code by generation
                            0x03, 0x01,                            // primary sACN 1
                            0xFF, 0xFE,                            // primary offset -2
                            0xFF, 0xFF, 0xFF, 0xFE,                // rate -2 "Safe Sync"
                            0x02, 0x02,                            // secondary Art-Net 2
                            0x01, 0x2C};                           // secondary offset 300
        EXPECT_EQ(Bytes(b.begin() + 6, b.begin() + 24), head);
        // 26-27: the tertiary in generation 3, the flex universe before.
        EXPECT_EQ(b[26], gen == 3 ? 0x01 : 0x03);
        EXPECT_EQ(b[27], gen == 3 ? 0x02 : 0x09);
        // The expected channel-mode bytes come from the static packers instead of a literal:
        // PackChannelModes writes the merge table and PackFlexSetting the flex mode and channel,
        // and the record must match them at 24-25 and 28-155.
        Bytes modes(164, 0);
        tbBasePortProperty::PackChannelModes(p.GetTables().m_Merge, modes.data());
        tbBasePortProperty::PackFlexSetting(2, 17, modes.data());
        EXPECT_EQ(Bytes(b.begin() + 24, b.begin() + 26), Bytes(modes.begin() + 24, modes.begin() + 26));
        EXPECT_EQ(Bytes(b.begin() + 28, b.begin() + 156), Bytes(modes.begin() + 28, modes.begin() + 156));
        EXPECT_NE(b[28], 0) << "channel 1's merge code is packed";
        EXPECT_EQ(Bytes(b.begin() + 156, b.end()), (Bytes{0x03, 0x04,               // resend sACN 4
                                                          0x0E, 0x10,               // hold 3600
                                                          0x01, 0x00, 0x80, 0xFF})) // word: Colour, blue 0, green 128, red 255
            << "status word at 160-163";

        // Serial LED: same layout, own bytes 10-11, tertiary at 26-27 always.
        p.FromPortString(wxT("s"));
        p.m_SerialProtocol = 0;
        p.m_SerialLedMode = 7;  // sent as 0
        // The Serial LED record keeps the 164-byte size, and unlike an output its bytes 26-27 are
        // the same in every generation.
        Bytes s = Build(p, 6);
        ASSERT_EQ(s.size(), 164u);
        EXPECT_EQ(s[9], 0x03) << "record type 3 is the Serial LED port";
        EXPECT_EQ(s[10], 0x00) << "WS2812";
        EXPECT_EQ(s[11], 0x00);
        EXPECT_EQ(s[26], 0x01);
        EXPECT_EQ(s[27], 0x02) << "Orbalis 3 in every generation";
    }
}

// The status word is big-endian with the mode in the top byte. In address mode the low 16 bits
// hold the address minus one (1 gives 0x0000, 510 gives 0x01FD); in colour mode the next three
// bytes are blue, green and red.
TEST_F(BidiRecord, StatusLedWords)
{
    TwoBidiNode node(3);
    tbBidirectionalPortProperty& p = node.m_A;
    p.m_StatusLedMode = tbSTATUS_LED_ADDRESS;
    p.m_StatusLedAddress = 1;
    EXPECT_EQ(p.PackStatusLed(), 0x02000000u);
    p.m_StatusLedAddress = 510;
    EXPECT_EQ(p.PackStatusLed(), 0x020001FDu);  // 02 00 01 FD
    p.m_StatusLedColour = wxColour(1, 2, 3);
    p.m_StatusLedAddress = 7;
    // Unpacking an address word changes only the address; the colour set just before stays.
    p.UnpackStatusLed(0x020001FD);
    EXPECT_EQ(p.m_StatusLedAddress, 510);
    EXPECT_EQ(p.m_StatusLedColour, wxColour(1, 2, 3)) << "the colour stays";
    // 0x2FF plus one is 768, so the word is refused and the address stays 510.
    p.UnpackStatusLed(0x020002FF);  // address 768: refused
    EXPECT_EQ(p.m_StatusLedAddress, 510);
    p.m_StatusLedMode = tbSTATUS_LED_COLOUR;
    p.m_StatusLedColour = wxColour(255, 128, 0);
    EXPECT_EQ(p.PackStatusLed(), 0x010080FFu);  // 01 00 80 FF
    // 0x01203040 unpacks as red 0x40, green 0x30, blue 0x20.
    p.UnpackStatusLed(0x01203040);
    EXPECT_EQ(p.m_StatusLedColour, wxColour(0x40, 0x30, 0x20));
    // Universe Colour takes the primary universe's colour.
    tbUniverse* u = tbUniverse::FindOrCreate(1, 0);
    ASSERT_NE(u, nullptr);
    u->m_Colour.SetColour(wxColour(10, 20, 30));
    p.FromPortString(wxT("o,s,s1"));
    p.m_StatusLedMode = tbSTATUS_LED_UNIVERSE_COLOUR;
    EXPECT_EQ(p.PackStatusLed(), 0x031E140Au);
    EXPECT_EQ(p.m_StatusLedColour, wxColour(10, 20, 30));
}

// Each case builds m_A's record, checks that m_B with the same text compares equal, then changes
// m_B and expects the compare to fail with "Port 2" followed by the case's key.
TEST_F(BidiRecord, MismatchKeys)
{
    struct Case
    {
        const char* what;
        int gen;
        const char* text;
        // Captureless lambdas convert to this plain function pointer.
        void (*change)(tbBidirectionalPortProperty&);  // applied to the comparing port
        const char* key;
    } cases[] = {
        {"type", 3, "o,s,s1", [](tbBidirectionalPortProperty& p) { p.FromPortString(wxT("i,n,s1")); }, " PortType"},
        {"input mode", 3, "i,n,s1", [](tbBidirectionalPortProperty& p) { p.m_InputMode = 2; }, " InputMode"},
        {"input universe", 3, "i,n,s1", [](tbBidirectionalPortProperty& p) { p.FromPortString(wxT("i,n,s2")); },
         " PrimaryInputUniverse"},
        {"priority", 3, "i,n,s1", [](tbBidirectionalPortProperty& p) { p.m_Priority = 7; }, " Priority"},
        {"input led", 3, "i,n,s1", [](tbBidirectionalPortProperty& p) { p.m_StatusLedMode = 1; }, " StatusLED"},
        {"output mode", 3, "o,h,s1,s2,s3", [](tbBidirectionalPortProperty& p) { p.m_OutputMode = 3; },
         " OutputMode"},
        {"rate", 3, "o,h,s1,s2,s3", [](tbBidirectionalPortProperty& p) { p.m_Rate = 25; }, " Rate"},
        {"primary", 3, "o,h,s1,s2,s3", [](tbBidirectionalPortProperty& p) { p.FromPortString(wxT("o,h,s9,s2,s3")); },
         " PrimaryUniverse"},
        {"tertiary gen 3", 3, "o,h,s1,s2,s3",
         [](tbBidirectionalPortProperty& p) { p.FromPortString(wxT("o,h,s1,s2,s9")); }, " TertiaryUniverse"},
        {"flex gen 2", 2, "o,sp,s1,s2",
         [](tbBidirectionalPortProperty& p) { p.SetUniverse(p.m_FlexNumber, p.m_FlexKind, 5, 0); }, " FlexUniverse"},
        {"hold", 2, "o,h,s1,s2", [](tbBidirectionalPortProperty& p) { p.m_Hold = 10; }, " Hold"},
        {"resend", 2, "o,h,s1,s2",
         [](tbBidirectionalPortProperty& p) { p.SetUniverse(p.m_ResendNumber, p.m_ResendKind, 5, 0); },
         " ResendUniverse"},
        {"offset", 1, "o,d,s1", [](tbBidirectionalPortProperty& p) { p.m_PrimaryOffset = 3; }, " PrimaryOffset"},
        {"channel modes", 2, "o,sp,s1,s2", [](tbBidirectionalPortProperty& p) { p.EditTables().m_Merge[3] = 2; },
         " ChannelModes"},
        {"output led", 3, "o,s,s1", [](tbBidirectionalPortProperty& p) { p.m_StatusLedMode = 2; }, " StatusLED"},
        {"serial mode", 3, "s,s1,s2,s3", [](tbBidirectionalPortProperty& p) { p.m_SerialLedMode = 1; },
         " SerialLEDMode"},
        {"serial rate", 3, "s,s1,s2,s3", [](tbBidirectionalPortProperty& p) { p.m_Rate = -1; }, " Rate"},
        {"serial tertiary", 3, "s,s1,s2,s3",
         [](tbBidirectionalPortProperty& p) { p.FromPortString(wxT("s,s1,s2,s4")); }, " TertiaryUniverse"},
        {"serial hold", 3, "s,s1,s2,s3", [](tbBidirectionalPortProperty& p) { p.m_Hold = 30; }, " Hold"},
        {"serial led", 3, "s,s1,s2,s3", [](tbBidirectionalPortProperty& p) { p.m_StatusLedMode = 1; },
         " StatusLED"},
        {"group", 3, "v,5", [](tbBidirectionalPortProperty& p) { p.m_GroupId = 6; }, " KorvalinkGroupID"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TwoBidiNode node(c.gen);
        node.m_A.FromPortString(wxString::FromUTF8(c.text));
        node.m_B.FromPortString(wxString::FromUTF8(c.text));
        Bytes record = Build(node.m_A, 0);
        EXPECT_TRUE(node.m_B.CompareDeviceConfig(record.data(), (int32_t)record.size(), false))
            << node.m_B.m_MismatchText;
        c.change(node.m_B);
        EXPECT_FALSE(node.m_B.CompareDeviceConfig(record.data(), (int32_t)record.size(), false));
        EXPECT_EQ(node.m_B.m_MismatchText, wxT("Port 2") + wxString::FromUTF8(c.key));
    }
    // A 14-byte input record doesn't carry the priority.
    TwoBidiNode g2(2);
    g2.m_A.FromPortString(wxT("i,n,s1"));
    g2.m_B.FromPortString(wxT("i,n,s1"));
    g2.m_B.m_Priority = 7;
    Bytes r = Build(g2.m_A, 1);
    // A generation 2 input record is 14 bytes and ends before byte 14, where generation 3 puts the
    // priority, so m_B's other priority is not compared.
    ASSERT_EQ(r.size(), 14u);
    g2.SetFlagOnAllPorts(0);
    EXPECT_TRUE(g2.m_B.CompareDeviceConfig(r.data(), 14, false)) << g2.m_B.m_MismatchText;
    // Type above 4.
    r[9] = 5;
    EXPECT_FALSE(g2.m_B.CompareDeviceConfig(r.data(), 14, false));
    EXPECT_EQ(g2.m_B.m_MismatchText, wxT("Port 2 PortType"));
}

// For each type, builds a record with fields set, applies it to a fresh node, compares, and builds
// again; the second build must equal the first byte for byte, so any field that Build writes but
// Apply drops would show.
TEST_F(BidiRecord, ApplyTakesEveryComparedField)
{
    const char* texts[] = {"o,h,s1,a2,n3", "o,sp,s1,s2,s3", "s,s1,s2,s3", "i,b,s9", "v,42", "-", "o,z"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        TwoBidiNode node(3);
        tbBidirectionalPortProperty& p = node.m_A;
        p.FromPortString(wxString::FromUTF8(text));
        p.m_Rate = 30;
        p.m_Hold = 60;
        p.SetUniverse(p.m_ResendNumber, p.m_ResendKind, 12, 0);
        p.m_StatusLedMode = tbSTATUS_LED_ADDRESS;
        p.m_StatusLedAddress = 99;
        p.m_Priority = 50;
        // The merge codes cycle 0..3 over the 512 channels, so every code occurs in the packed
        // table.
        for (uint32_t c = 0; c < 512; ++c)
            p.EditTables().m_Merge[c] = c % 4;
        Bytes record = Build(p, 0);
        TwoBidiNode read(3);
        read.m_A.ApplyDeviceConfig(record.data(), (int32_t)record.size());
        // A read and a verify agree.
        EXPECT_TRUE(read.m_A.CompareDeviceConfig(record.data(), (int32_t)record.size(), false))
            << read.m_A.m_MismatchText;
        EXPECT_EQ(read.m_A.GetPortString(), p.GetPortString());
        EXPECT_EQ(Build(read.m_A, 0), record);
    }
}

// Records cut short of their full lengths (164 for an output, 22 for an input) must leave the port
// unchanged when applied and must fail when compared.
TEST_F(BidiRecord, ShortRecordsAreRefused)
{
    TwoBidiNode node(3);
    tbBidirectionalPortProperty& p = node.m_A;
    p.FromPortString(wxT("o,s,s1"));
    Bytes out = Build(p, 0);
    p.FromPortString(wxT("i,n,s2"));
    Bytes in = Build(p, 0);
    ASSERT_EQ(in.size(), 22u);
    struct Case
    {
        const Bytes* record;
        int32_t length;
    } cases[] = {{&out, 163}, {&out, 157}, {&out, 100}, {&in, 21}, {&in, 13}, {&out, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        TwoBidiNode fresh(3);
        fresh.m_A.FromPortString(wxT("o,p,a7,a8"));
        const wxString before = fresh.m_A.GetPortString();
        // Only the bytes the length covers exist.
        Bytes exact(c.record->begin(), c.record->begin() + c.length);
        fresh.m_A.ApplyDeviceConfig(exact.data(), c.length);
        EXPECT_EQ(fresh.m_A.GetPortString(), before);
        EXPECT_FALSE(fresh.m_A.CompareDeviceConfig(exact.data(), c.length, false));
    }
}

// A generation 1 record is cut at 156 bytes. Comparing it on a generation 3 node fails on
// OutputMode and leaves the generation alone, while applying it switches the node and both of its
// ports to generation 1.
TEST_F(BidiRecord, FirstGenerationRecordReadAndVerified)
{
    TwoBidiNode g1(1, false);
    g1.m_A.FromPortString(wxT("o,p,s1,s2"));
    Bytes record = Build(g1.m_A, 0);
    record.resize(156);  // a first-generation node ends before resend and hold

    // Verify never changes the generation: a difference.
    TwoBidiNode node(3);
    node.m_A.FromPortString(wxT("o,p,s1,s2"));
    EXPECT_FALSE(node.m_A.CompareDeviceConfig(record.data(), 156, false));
    EXPECT_EQ(node.m_A.m_MismatchText, wxT("Port 1 OutputMode"));
    EXPECT_EQ(node.m_A.m_SoftpatchGeneration, 3);
    EXPECT_EQ(node.m_NodeGeneration.GetValue(), 3u);

    // A read sets generation 1 for the node and all its ports.
    node.m_A.ApplyDeviceConfig(record.data(), 156);
    EXPECT_EQ(node.m_A.m_SoftpatchGeneration, 1);
    EXPECT_EQ(node.m_B.m_SoftpatchGeneration, 1);
    EXPECT_EQ(node.m_NodeGeneration.GetValue(), 1u);
    EXPECT_EQ(node.m_A.GetPortString(), wxT("o,p,1 sACN,2 sACN"));
    EXPECT_TRUE(g1.m_A.CompareDeviceConfig(record.data(), 156, false)) << g1.m_A.m_MismatchText;
}

TEST_F(BidiRecord, OtherTypesAndCodes)
{
    TwoBidiNode node(3);
    tbBidirectionalPortProperty& p = node.m_A;
    p.FromPortString(wxT("o,s,s1"));
    Bytes b = Build(p, 0);
    // Softpatch codes 7, 8 and 9, one for each generation, are all read as Softpatch on a
    // generation 3 node.
    for (uint8_t code : {7, 8, 9})
    {
        b[11] = code;
        p.ApplyDeviceConfig(b.data(), 164);
        EXPECT_EQ(p.m_OutputMode, tbOUTPUT_SOFTPATCH);
        EXPECT_TRUE(p.UsesSoftpatch());
    }
    // Output code 10 is read as Disabled, and a type byte of 9 makes the whole port Disabled,
    // which then builds a 10-byte record.
    b[11] = 10;
    p.ApplyDeviceConfig(b.data(), 164);
    EXPECT_EQ(p.m_OutputMode, tbOUTPUT_DISABLED);
    b[9] = 9;
    p.ApplyDeviceConfig(b.data(), 164);
    EXPECT_EQ(p.m_Type, tbBIDI_DISABLED);
    EXPECT_EQ(p.BuildDeviceConfig(0, b.data()), 10u);
    // A type outside the known ones builds nothing and returns 0.
    p.m_Type = 7;
    EXPECT_EQ(p.BuildDeviceConfig(0, b.data()), 0u);
}

TEST_F(BidiRecord, EachPortKeepsItsOwnRowNames)
{
    // The names are converted once for every port; what one port does to
    // its own never reaches another, and a port created again has the
    // names anew.
    wxArrayString names;
    {
        // Made on the heap so the node is destroyed at the end of the block, before the node built
        // afterwards.
        auto node = std::make_unique<TwoBidiNode>(3);
        names = node->m_B.GetChildNames();
        ASSERT_EQ(names.GetCount(), (size_t)tbBIDI_ROW_COUNT);
        EXPECT_TRUE(node->m_A.GetSharedChildNames().SharesWith(node->m_B.GetSharedChildNames()));
        EXPECT_EQ(names[0], wxT("Type"));
        EXPECT_EQ(names[16], wxT("Serial Protcol"));
        EXPECT_EQ(names[tbBIDI_ROW_COUNT - 1], wxT("Alias"));
        // Editing m_A's names through the reference, and even adding a row, must not reach m_B.
        node->m_A.GetChildNamesRef()[0] = wxT("Kind");
        node->m_A.GetChildNamesRef().Add(wxT("Extra"));
        EXPECT_EQ(node->m_B.GetChildNames(), names);
        node->m_A.Create(node.get(), wxT("Port 1"), wxPG_LABEL_STRING, 3, 512, 1, 0);
        EXPECT_EQ(node->m_A.GetChildNames(), names);
        // Created again, the port whose names were handed out keeps its own.
        EXPECT_FALSE(node->m_A.GetSharedChildNames().SharesWith(node->m_B.GetSharedChildNames()));
        // GetChildNamesRef returns the same object on repeated calls.
        EXPECT_EQ(&node->m_A.GetChildNamesRef(), &node->m_A.GetChildNamesRef());
        node->m_B.Create(node.get(), wxT("Port 2"), wxPG_LABEL_STRING, 3, 512, 1, 1);
        EXPECT_EQ(node->m_B.GetChildNames(), names);
    }
    // A node made after one was deleted (ASan).
    TwoBidiNode again(2);
    // The node made after the first was destroyed still gets the same names, shared between its
    // two ports.
    EXPECT_EQ(again.m_A.GetChildNames(), names);
    EXPECT_TRUE(again.m_A.GetSharedChildNames().SharesWith(again.m_B.GetSharedChildNames()));
}
