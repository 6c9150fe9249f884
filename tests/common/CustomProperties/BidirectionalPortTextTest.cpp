// The bidirectional port's compact text (read and written, round trips) and
// value texts.
#include "tests/common/CustomProperties/BidiFixture.h"

#include <gtest/gtest.h>

using namespace tbtest;

namespace
{
class BidiText : public tbtest::UniverseShow
{
};
}  // namespace

// Each case builds a fresh node of its generation and brings port A to the same start state: an
// Input on Art-Net 20, then an Output in HTP on sACN 1, 2, 3 with group 9. It then reads the
// case's text and checks the type and both modes. The Input step comes first so that a bare "i"
// can show that the earlier input universe survives, as the written "i,n,20 Art-Net" shows.
TEST_F(BidiText, ReadTable)
{
    // Every case starts from an Output in HTP on sACN 1, 2, 3 with group 9.
    struct Case
    {
        int gen;
        const char* text;
        // The modes are plain numbers. The table shows input "-", "n" and "b" as 0, 1 and 2, and
        // output "-", "z", "s", "p", "h", "d" and "sp" as 0, 1, 2, 3, 4, 6 and 7.
        int type, inputMode, outputMode;
        // The compact text GetPortString gives afterwards; it is compared only for generation 3.
        const char* written;  // GetPortString afterwards
    } cases[] = {
        {3, "i", tbBIDI_INPUT, 1, 4, "i,n,20 Art-Net"},
        {3, "o", tbBIDI_OUTPUT, 1, 4, "o,h,1 sACN,2 sACN,3 sACN"},
        {3, "v", tbBIDI_KORVALINK, 1, 4, "v, 9"},
        {3, "s", tbBIDI_SERIAL_LED, 1, 4, "s"},
        {3, "x", tbBIDI_DISABLED, 1, 4, "-"},
        {3, "i,-", tbBIDI_INPUT, 0, 4, "i,-"},
        {3, "i,s5", tbBIDI_INPUT, 1, 4, "i,n,5 sACN"},
        {3, "o,z", tbBIDI_OUTPUT, 1, 1, "o,z"},
        {3, "o,-", tbBIDI_OUTPUT, 1, 0, "o,-"},
        {3, "o,s7", tbBIDI_OUTPUT, 1, 2, "o,s,7 sACN"},
        {3, "s,s7", tbBIDI_SERIAL_LED, 1, 4, "s"},
        {3, "v, 42", tbBIDI_KORVALINK, 1, 4, "v, 42"},
        {3, "q,s7", tbBIDI_DISABLED, 1, 4, "-"},
        {3, "i,b,s6", tbBIDI_INPUT, 2, 4, "i,b,6 sACN"},
        {3, "i,x,s6", tbBIDI_INPUT, 0, 4, "i,-"},
        {3, "o,z,s6", tbBIDI_OUTPUT, 1, 0, "o,-"},
        {3, "o,p,s6", tbBIDI_OUTPUT, 1, 3, "o,p,6 sACN,-,-"},
        {3, "v,1,2", tbBIDI_DISABLED, 1, 4, "-"},
        {3, "o,h,s4,s5", tbBIDI_OUTPUT, 1, 4, "o,h,4 sACN,5 sACN,-"},
        {3, "i,n,s1,s2", tbBIDI_OUTPUT, 1, 4, "o,h,1 sACN,2 sACN,3 sACN"},
        {3, "o,sp,s4,s5,s6", tbBIDI_OUTPUT, 1, 7, "o,sp,4 sACN,5 sACN,6 sACN"},
        {3, "o,Sp,s4,s5,s6", tbBIDI_OUTPUT, 1, 0, "o,-"},
        {2, "o,sp,s4,s5,s6", tbBIDI_OUTPUT, 1, 0, "o,-"},
        {1, "o,d,s4", tbBIDI_OUTPUT, 1, 6, "o,d,4 sACN"},
        {2, "o,d,s4", tbBIDI_OUTPUT, 1, 0, "o,-"},
        {3, "o,s,s1,s2,s3,s4", tbBIDI_OUTPUT, 1, 4, "o,h,1 sACN,2 sACN,3 sACN"},
        {3, "", tbBIDI_OUTPUT, 1, 4, "o,h,1 sACN,2 sACN,3 sACN"},
    };
    for (const Case& c : cases)
    {
        // Both traces are needed because the same text appears under several generations with
        // different results.
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.gen);
        TwoBidiNode node(c.gen);
        tbBidirectionalPortProperty& p = node.m_A;
        // Sets up the earlier Input on Art-Net 20, which the later Output text does not erase.
        p.FromPortString(wxT("i,n,a20"));
        // A generation 3 port reads three universes; the older generations are given two.
        p.FromPortString(c.gen == 3 ? wxT("o,h,s1,s2,s3") : wxT("o,h,s1,s2"));
        // Index 2 is the third universe slot. It is set to sACN 3 directly, so every generation
        // starts with the same third universe even when its text named only two.
        p.SetUniverse(p.m_UniverseNumber[2], p.m_UniverseKind[2], 3, 0);
        // With group 9 set, a bare "v" is written back as "v, 9".
        p.m_GroupId = 9;
        p.FromPortString(wxString::FromUTF8(c.text));
        EXPECT_EQ(p.m_Type, c.type);
        EXPECT_EQ(p.m_InputMode, c.inputMode);
        EXPECT_EQ(p.m_OutputMode, c.outputMode);
        // Only the generation 3 start state has its written texts in the table.
        if (c.gen == 3)
            EXPECT_EQ(p.GetPortString(), wxString::FromUTF8(c.written));
    }
}

// Every text in the list must be written back exactly as read. It must also produce the same type
// and value text when read onto a second port that started from other settings.
TEST_F(BidiText, WrittenTextsReadBackTheSame)
{
    // These are written forms. Art-Net numbers appear with two digits, a "-" marks an unset slot,
    // and Korvalink keeps its space before the group.
    const char* texts[] = {"-",          "i,-",           "i,n,1 sACN",          "i,b,07 Art-Net",
                           "o,-",        "o,z",           "o,s,1 sACN",          "o,p,1 sACN,2 sACN,-",
                           "o,h,-,2 sACN,3 sACN", "o,sp,1 sACN,4 Orbalis,3 sACN", "v, 0", "v, 100", "s"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        TwoBidiNode node(3);
        // Port A starts as Serial LED, so any of that state that leaked into the written text
        // would break the equality below.
        node.m_A.FromPortString(wxT("s,s1,s2,s3"));
        node.m_A.FromPortString(wxString::FromUTF8(text));
        const wxString written = node.m_A.GetPortString();
        EXPECT_EQ(written, wxString::FromUTF8(text));
        // Another port with other settings reads it to the same port.
        node.m_B.FromPortString(wxT("o,h,s9,s8,s7"));
        node.m_B.FromPortString(written);
        EXPECT_EQ(node.m_B.GetPortString(), written);
        EXPECT_EQ(node.m_B.m_Type, node.m_A.m_Type);
        EXPECT_EQ(node.m_B.GetValueAsString(), node.m_A.GetValueAsString());
    }
    // "s" keeps the Serial LED port's universes.
    TwoBidiNode node(3);
    // Serial LED is written as a bare "s", so reading that back must not clear its universes. The
    // third slot still holds 3 afterwards.
    node.m_A.FromPortString(wxT("s,s1,s2,s3"));
    node.m_A.FromPortString(node.m_A.GetPortString());
    EXPECT_EQ(node.m_A.m_Type, tbBIDI_SERIAL_LED);
    EXPECT_EQ(node.m_A.m_UniverseNumber[2], 3);
}

// For each text, the value text and the summary text must both equal the expected value, and the
// display text must stay empty.
TEST_F(BidiText, ValueTexts)
{
    struct Case
    {
        const char* text;
        bool resend;
        const char* value;
    } cases[] = {
        {"-", false, "Disabled"},
        {"i,-", false, "Input | Disabled"},
        {"i,b,s2", false, "Input | Backup | 2 sACN"},
        {"o,-", false, "Output | Disabled"},
        {"o,z", true, "Output | Out Zero"},
        {"o,s,s1", false, "Output | Single | 1 sACN"},
        {"o,p,s1,s2,s3", true, "Output | Priority | 1 sACN | 2 sACN | Resend as 9 sACN"},
        {"o,h,s1,s2,s3", false, "Output | HTP | 1 sACN | 2 sACN | 3 sACN"},
        {"v,4", false, "Korvalink | 4"},
        {"s,s1", false, "Serial LED"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TwoBidiNode node(3);
        node.m_A.FromPortString(wxString::FromUTF8(c.text));
        if (c.resend)
            node.m_A.SetUniverse(node.m_A.m_ResendNumber, node.m_A.m_ResendKind, 9, 0);
        EXPECT_EQ(node.m_A.GetValueAsString(), wxString::FromUTF8(c.value));
        EXPECT_EQ(node.m_A.GetSummaryString(), wxString::FromUTF8(c.value));
        EXPECT_EQ(node.m_A.GetDisplayString(), wxString());
    }
    // RDM active: cleared by any text that leaves the port no Output.
    TwoBidiNode node(3);
    node.m_A.FromPortString(wxT("o,s,s1"));
    node.m_A.m_RdmActive = true;
    node.m_A.FromPortString(wxT("o"));
    EXPECT_TRUE(node.m_A.m_RdmActive);
    node.m_A.FromPortString(wxT("i"));
    EXPECT_FALSE(node.m_A.m_RdmActive);
}

// CountRegistrations counts how often the node has registered a universe, given by number and kind
// (0 is sACN here). The registrations must change as the text moves the port between universes and
// roles.
TEST_F(BidiText, UniverseRegistrationsFollowTheText)
{
    TwoBidiNode node(3);
    node.m_A.FromPortString(wxT("o,h,s1,s2,s3"));
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&node, 2, 0), 1);
    node.m_A.FromPortString(wxT("o,s,s4"));
    // Universe 2 was only a secondary of the HTP output, so switching to Single on 4 drops its
    // registration.
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&node, 2, 0), 0) << "set to none";
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&node, 4, 0), 1);
    // Universe 4 was not in the pool before; reading the text added it.
    EXPECT_NE(tbUniverse::FindInPool(4, 0), nullptr) << "made when missing";
    EXPECT_EQ(node.m_A.GetUniverseRole(4, 0), 3u);
    node.m_A.FromPortString(wxT("i,b,s4"));
    // The same universe takes a different role value once the port is an Input in Backup.
    EXPECT_EQ(node.m_A.GetUniverseRole(4, 0), 2u);
    // Two registrations remain: one for the input and one for the primary left from the Output.
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&node, 4, 0), 2) << "input and primary";
}
