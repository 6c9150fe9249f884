// The bidirectional port's show-file element: attributes and children per
// type in file order, the status LED, reading onto a port with settings, and
// a node saved, opened through its "NetworkItems" element and saved again
// byte for byte.
#include "common/App/Preferences.h"
#include "tests/common/CustomProperties/BidiFixture.h"

#include <gtest/gtest.h>

using namespace tbtest;
using Names = std::vector<std::string>;

namespace
{
class BidiXml : public tbtest::UniverseShow
{
};

// Gives every setting the file can hold a value other than the default, so that any setting lost
// on reading shows up as a difference. The resend universe is sACN 8 and the flex universe is
// number 5 of kind 2.
void Dress(tbBidirectionalPortProperty& p)
{
    p.m_Alias = wxT("Truss");
    p.m_Rate = 40;
    p.m_Hold = 600;
    p.m_RdmMode = 1;
    p.m_FlexMode = 2;
    p.m_FlexChannel = 9;
    p.m_PrimaryOffset = 4;
    p.m_SecondaryOffset = -3;
    p.m_Priority = 90;
    p.m_GroupId = 12;
    p.m_StatusLedMode = tbSTATUS_LED_COLOUR;
    p.m_StatusLedColour = wxColour(10, 20, 30);
    p.SetUniverse(p.m_ResendNumber, p.m_ResendKind, 8, 0);
    p.SetUniverse(p.m_FlexNumber, p.m_FlexKind, 5, 2);
}
}  // namespace

// For each type and generation, the test checks the port's attribute and child names in file
// order, for example Tertiary, Secondary, Primary for HTP. It then reads the element onto a fresh
// port and checks that the settings come back and that the device record matches.
TEST_F(BidiXml, WhatEachTypeWrites)
{
    struct Case
    {
        const char* what;
        int gen;
        // Whether the node has a status LED. Even with one, Disabled and Korvalink write no
        // StatusLED child.
        bool led;
        const char* text;
        Names attributes;
        Names children;
    } cases[] = {
        {"disabled", 3, true, "-", {"Alias", "Type"}, {}},
        {"korvalink", 3, true, "v,12", {"Alias", "Type", "GroupID"}, {}},
        {"input", 3, true, "i,n,s1", {"Alias", "Type", "Mode"}, {"InputUniverse", "StatusLED"}},
        {"input disabled", 3, true, "i,-", {"Alias", "Type", "Mode"}, {"StatusLED"}},
        {"input no led", 3, false, "i,b,s1", {"Alias", "Type", "Mode"}, {"InputUniverse"}},
        {"output disabled", 3, true, "o,-", {"Alias", "Type", "Mode"}, {"StatusLED"}},
        {"out zero gen 2", 2, false, "o,z", {"Alias", "Type", "Mode", "Rate", "Hold", "RDM"}, {"Resend"}},
        {"out zero gen 1", 1, false, "o,z", {"Alias", "Type", "Mode", "Rate", "Hold"}, {"Resend"}},
        {"htp gen 3", 3, true, "o,h,s1,s2,s3", {"Alias", "Type", "Mode", "Rate", "Hold", "RDM"},
         {"Tertiary", "Secondary", "Primary", "Resend", "StatusLED"}},
        {"softpatch gen 2", 2, false, "o,sp,s1,s2", {"Alias", "Type", "Mode", "Rate", "Hold", "RDM"},
         {"FlexSettings", "Secondary", "Primary", "Resend", "Channel_Settings"}},
        {"dual custom gen 1", 1, false, "o,d,s1,s2", {"Alias", "Type", "Mode", "Rate", "Hold"},
         {"Secondary", "Primary", "Resend", "Channel_Settings"}},
        {"serial 512", 3, true, "s,s1,s2,s3", {"Alias", "Type", "SerialMode", "Rate", "Hold"},
         {"Tertiary", "Secondary", "Primary", "Resend", "Channel_Settings", "StatusLED"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TwoBidiNode node(c.gen, c.led);
        tbBidirectionalPortProperty& p = node.m_A;
        p.FromPortString(wxString::FromUTF8(c.text));
        // Settings are applied after the text, so every case saves the same values whatever its
        // type.
        Dress(p);
        wxXmlNode category(wxXML_ELEMENT_NODE, wxT("Port"));
        // SaveToXml adds the port's own element, "Port_1", under the category element given to it.
        p.SaveToXml(&category);
        wxXmlNode* e = Child(&category, wxT("Port_1"));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(AttributeNames(e), c.attributes);
        EXPECT_EQ(ChildNames(e), c.children);
        if (wxXmlNode* led = Child(e, wxT("StatusLED")))
        {
            // Dress chose colour mode, which the file writes as "1", with the colour written as
            // "(r,g,b)".
            EXPECT_EQ(led->GetAttribute(wxT("LEDMode")), wxT("1"));
            EXPECT_EQ(led->GetAttribute(wxT("LEDColour")), wxT("(10,20,30)"));
        }
        if (wxXmlNode* primary = Child(e, wxT("Primary")))
            EXPECT_EQ(primary->HasAttribute(wxT("Offset")), p.m_OutputMode == tbOUTPUT_DUAL_CUSTOM &&
                                                                p.m_Type == tbBIDI_OUTPUT);
        if (wxXmlNode* in = Child(e, wxT("InputUniverse")))
            EXPECT_EQ(AttributeNames(in), (Names{"UniverseID", "UniverseType", "UniversePriority"}));

        // Read onto a fresh port: every shown setting comes back.
        TwoBidiNode back(c.gen, c.led);
        // Setting -1 makes it visible whether RDM was read. Generation 1 writes no RDM attribute,
        // so the port is expected to take the preference value instead.
        back.m_A.m_RdmMode = -1;
        EXPECT_TRUE(back.m_A.LoadValueFromXml(&category));
        EXPECT_EQ(back.m_A.m_Alias, wxT("Truss"));
        EXPECT_EQ(back.m_A.GetPortString(), p.GetPortString());
        EXPECT_EQ(back.m_A.GetValueAsString(), p.GetValueAsString());
        // Rate, hold and resend are only in the element for an enabled Output and for Serial LED,
        // as the attribute lists above show.
        if (p.m_Type == tbBIDI_OUTPUT && p.m_OutputMode != tbOUTPUT_DISABLED)
        {
            EXPECT_EQ(back.m_A.m_Rate, 40);
            EXPECT_EQ(back.m_A.m_Hold, 600);
            EXPECT_EQ(back.m_A.m_ResendNumber, 8);
            EXPECT_EQ(back.m_A.m_RdmMode, c.gen >= 2 ? 1 : tbPreferences::ms_RdmMode.load());
        }
        if (p.m_Type == tbBIDI_SERIAL_LED)
        {
            EXPECT_EQ(back.m_A.m_Rate, 40);
            EXPECT_EQ(back.m_A.m_Hold, 600);
            EXPECT_EQ(back.m_A.m_ResendNumber, 8);
        }
        // The colour is only compared where a StatusLED child was written.
        if (c.led && p.m_Type != tbBIDI_DISABLED && p.m_Type != tbBIDI_KORVALINK)
            EXPECT_EQ(back.m_A.m_StatusLedColour, wxColour(10, 20, 30));
        // A record of the read port agrees with the saved one.
        std::vector<uint8_t> record(200, 0);
        const uint32_t n = p.BuildDeviceConfig(0, record.data());
        EXPECT_TRUE(back.m_A.CompareDeviceConfig(record.data(), (int32_t)n, false)) << back.m_A.m_MismatchText;
    }
}

TEST_F(BidiXml, NodeSavedAndOpenedAgainIsByteIdentical)
{
    // The static flag is shared by all tests, so it is given a known value before any saved text
    // is compared.
    tbSettingsDialog::ms_ArtNetHex = false;
    struct Case
    {
        int gen;
        // Compact text for port A.
        const char* a;
        // Compact text for port B.
        const char* b;
    } cases[] = {{3, "o,sp,a1,n0,s0", "s,s5,s6,s7"}, {3, "i,b,s3", "v,77"},   {2, "o,sp,s1,s2", "o,z"},
                 {1, "o,d,a1,n0", "i,-"},            {3, "o,h,s1,s2,-", "-"}, {3, "s,s1,s2,s3", "o,s,s2"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.a);
        TwoBidiNode node(c.gen);
        node.m_A.FromPortString(wxString::FromUTF8(c.a));
        node.m_B.FromPortString(wxString::FromUTF8(c.b));
        Dress(node.m_A);
        // Port B uses the address LED mode. The address is checked after opening only for types
        // that write a StatusLED child.
        node.m_B.m_StatusLedMode = tbSTATUS_LED_ADDRESS;
        node.m_B.m_StatusLedAddress = 300;
        node.m_A.m_SoftpatchName = wxT("Rig");
        // All four tables are filled with varied values, for example primary of channel 100 = 700
        // % 512 = 188. Secondary is 512 on every channel not divisible by 3. The merge codes cycle
        // through the 7 codes of generation 3, or 4 otherwise, and tertiary is written only on
        // generation 3.
        for (uint32_t ch = 0; ch < 512; ++ch)
        {
            node.m_A.EditTables().m_Primary[ch] = (ch * 7) % 512;
            node.m_A.EditTables().m_Secondary[ch] = ch % 3 ? 512 : ch / 2;
            node.m_A.EditTables().m_Merge[ch] = ch % (c.gen == 3 ? 7 : 4);
            if (c.gen == 3)
                node.m_A.EditTables().m_Tertiary[ch] = 511 - ch;
        }
        wxXmlNode root(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
        node.SaveToXml(&root);
        // The text of the first save is the reference that the second save must match byte for
        // byte.
        const std::string first = XmlText(&root);

        TwoBidiNode opened(c.gen);
        // The children of root are the node's element, which the fresh node reads whole.
        opened.LoadFromXml(root.GetChildren());
        EXPECT_EQ(opened.m_A.GetPortString(), node.m_A.GetPortString());
        EXPECT_EQ(opened.m_B.GetPortString(), node.m_B.GetPortString());
        EXPECT_EQ(opened.m_A.m_Alias, wxT("Truss"));
        if (node.m_B.m_Type != tbBIDI_DISABLED && node.m_B.m_Type != tbBIDI_KORVALINK)
            EXPECT_EQ(opened.m_B.m_StatusLedAddress, 300);
        wxXmlNode again(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
        opened.SaveToXml(&again);
        EXPECT_EQ(XmlText(&again), first);
        std::vector<uint8_t> record(200, 0);
        // Each saved port builds a record in turn, and the matching opened port must accept it.
        for (auto* pair : {&node.m_A, &node.m_B})
        {
            tbBidirectionalPortProperty& other = pair == &node.m_A ? opened.m_A : opened.m_B;
            const uint32_t n = pair->BuildDeviceConfig(0, record.data());
            EXPECT_TRUE(other.CompareDeviceConfig(record.data(), (int32_t)n, false)) << other.m_MismatchText;
        }
    }
}

TEST_F(BidiXml, ReadingEdgeCases)
{
    // The XML text is parsed and loaded onto the port. A parse failure's ASSERT returns only from
    // this lambda, not from the test.
    auto load = [](tbBidirectionalPortProperty& port, const char* xml) {
        wxXmlDocument doc;
        wxStringInputStream in(wxString::FromUTF8(xml));
        ASSERT_TRUE(doc.Load(in));
        port.LoadValueFromXml(doc.GetRoot());
    };
    TwoBidiNode node(2);
    tbBidirectionalPortProperty& p = node.m_A;
    p.FromPortString(wxT("v,5"));
    load(p, "<Port><Port_1 Type=\"Korvalink\" GroupID=\"\"/></Port>");
    // A GroupID with no digits leaves the group at 5.
    EXPECT_EQ(p.m_GroupId, 5) << "an empty GroupID keeps it";
    load(p, "<Port><Port_1 Type=\"Korvalink\" GroupID=\"7x\"/></Port>");
    // "7x" still gives 7 from its leading digits.
    EXPECT_EQ(p.m_GroupId, 7);
    // A missing type takes only the alias and the status LED.
    load(p, "<Port><Port_1 Alias=\"A\"><StatusLED LEDMode=\"2\" LEDAddress=\"12\"/></Port_1></Port>");
    EXPECT_EQ(p.m_Type, tbBIDI_KORVALINK);
    EXPECT_EQ(p.m_Alias, wxT("A"));
    EXPECT_EQ(p.m_StatusLedAddress, 12);
    // A missing or impossible address keeps the address.
    load(p, "<Port><Port_1><StatusLED LEDMode=\"2\"/></Port_1></Port>");
    EXPECT_EQ(p.m_StatusLedAddress, 12);
    // Both 511 and 0 are refused here, while 12 was accepted above.
    load(p, "<Port><Port_1><StatusLED LEDMode=\"2\" LEDAddress=\"511\"/></Port_1></Port>");
    EXPECT_EQ(p.m_StatusLedAddress, 12);
    load(p, "<Port><Port_1><StatusLED LEDMode=\"2\" LEDAddress=\"0\"/></Port_1></Port>");
    EXPECT_EQ(p.m_StatusLedAddress, 12);
    load(p, "<Port><Port_1><StatusLED LEDMode=\"1\" LEDColour=\"(255,128,0)\"/></Port_1></Port>");
    EXPECT_EQ(p.m_StatusLedColour, wxColour(255, 128, 0));
    load(p, "<Port><Port_1><StatusLED LEDMode=\"1\" LEDColour=\"(7)\"/></Port_1></Port>");
    // A one-value colour text is expected to read as (7, 0, 7).
    EXPECT_EQ(p.m_StatusLedColour, wxColour(7, 0, 7));
    // Dual Custom only on generation 1: read onto generation 2 it stops.
    p.FromPortString(wxT("o,h,s1,s2"));
    load(p, "<Port><Port_1 Type=\"Output\" Mode=\"DualCustom\" Rate=\"25\"><Primary UniverseID=\"9\" "
            "UniverseType=\"sACN\"/></Port_1></Port>");
    EXPECT_EQ(p.m_OutputMode, tbOUTPUT_HTP);
    EXPECT_EQ(p.m_Rate, 0);
    EXPECT_EQ(p.m_UniverseNumber[0], 1);
    // An Input in Normal without a child keeps universe and priority.
    p.FromPortString(wxT("i,n,s4"));
    p.m_Priority = 33;
    load(p, "<Port><Port_1 Type=\"Input\" Mode=\"Backup\"/></Port>");
    // The mode from the element is taken (2 is Backup), while universe 4 and priority 33 stay
    // because there is no child.
    EXPECT_EQ(p.m_InputMode, 2);
    EXPECT_EQ(p.m_InputNumber, 4);
    EXPECT_EQ(p.m_Priority, 33);
    // Unset universe: -1 Art-Net, makes nothing.
    load(p, "<Port><Port_1 Type=\"Output\" Mode=\"Single\"><Primary UniverseID=\"-1\" "
            "UniverseType=\"Art-Net\"/></Port_1></Port>");
    // An unset universe is read as number -1 of kind 1 (Art-Net). It is neither added to the pool
    // nor registered.
    EXPECT_EQ(p.m_UniverseNumber[0], -1);
    EXPECT_EQ(p.m_UniverseKind[0], 1);
    EXPECT_EQ(tbUniverse::FindInPool(-1, 1), nullptr);
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&node, -1, 1), 0);
    // Disabled reads nothing else.
    p.m_StatusLedMode = 3;
    load(p, "<Port><Port_1 Type=\"Disabled\"><StatusLED LEDMode=\"1\"/></Port_1></Port>");
    EXPECT_EQ(p.m_Type, tbBIDI_DISABLED);
    EXPECT_EQ(p.m_StatusLedMode, 3);
}
