// The output port's show-file element and its channel settings, on their own
// and through a node's element.
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/TembraObjects/UniverseFixture.h"
#include "support/TwoOutputNode.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <vector>

using tbtest::TwoOutputNode;

namespace
{
// Collects the names of the direct children in document order, so the comparisons at 100 check
// both which elements a port writes and their order.
std::vector<std::string> ChildNames(wxXmlNode* e)
{
    std::vector<std::string> names;
    for (wxXmlNode* c = e->GetChildren(); c; c = c->GetNext())
        names.push_back(c->GetName().ToStdString());
    return names;
}

// Gathers the attribute names in the order the element holds them, so the expected lists check
// order as well as presence.
std::vector<std::string> AttributeNames(wxXmlNode* e)
{
    std::vector<std::string> names;
    for (wxXmlAttribute* a = e->GetAttributes(); a; a = a->GetNext())
        names.push_back(a->GetName().ToStdString());
    return names;
}

// Returns the first direct child with this name, or nullptr when there is none.
wxXmlNode* Child(wxXmlNode* e, const wxString& name)
{
    for (wxXmlNode* c = e->GetChildren(); c; c = c->GetNext())
        if (c->GetName() == name)
            return c;
    return nullptr;
}

// The document takes ownership of its root, so it gets its own copy of the element; the caller's
// stack element is never handed over or freed by the document.
std::string Text(wxXmlNode* root)
{
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(*root));
    wxStringOutputStream out;
    doc.Save(out);
    return out.GetString().ToStdString();
}

class OutputXml : public tbtest::UniverseShow
{
};
}  // namespace

// Each case saves port A of a fresh node in one mode and generation, checks the element's shape,
// then reads it back into another node.
TEST_F(OutputXml, WhatEachModeWrites)
{
    // The attribute and child lists are in the exact order the port writes them. Generation 1
    // cases omit Hold and RDM.
    struct Case
    {
        const char* what;
        int generation;
        const char* text;
        std::vector<std::string> attributes;
        std::vector<std::string> children;
    } cases[] = {
        {"disabled", 2, "-", {"Alias", "Type", "Mode"}, {}},
        {"out zero gen 2", 2, "z", {"Alias", "Type", "Mode", "Rate", "Hold", "RDM"}, {"Resend"}},
        {"out zero gen 1", 1, "z", {"Alias", "Type", "Mode", "Rate"}, {"Resend"}},
        {"single gen 1", 1, "s,s1", {"Alias", "Type", "Mode", "Rate"}, {"Primary", "Resend"}},
        {"priority gen 3", 3, "p,s1,s2", {"Alias", "Type", "Mode", "Rate", "Hold", "RDM"},
         {"Tertiary", "Secondary", "Primary", "Resend"}},
        {"softpatch gen 2 flex", 2, "sp,s1,s2", {"Alias", "Type", "Mode", "Rate", "Hold", "RDM"},
         {"FlexSettings", "Secondary", "Primary", "Resend", "Channel_Settings"}},
        {"softpatch gen 3", 3, "sp,s1,s2,s3", {"Alias", "Type", "Mode", "Rate", "Hold", "RDM"},
         {"Tertiary", "Secondary", "Primary", "Resend", "Channel_Settings"}},
        {"dual custom", 1, "d,s1,s2", {"Alias", "Type", "Mode", "Rate"},
         {"Secondary", "Primary", "Resend", "Channel_Settings"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TwoOutputNode node(c.generation);
        tbOutputPortProperty& p = node.m_A;
        p.FromPortString(wxString::FromUTF8(c.text));
        p.m_Alias = wxT("Stage left");
        // A negative rate checks that the sign survives the save and the read.
        p.m_Rate = -1;
        p.m_Hold = 600;
        p.m_RdmMode = 1;
        p.m_FlexMode = 2;
        p.m_FlexChannel = 7;
        // Moves the resend universe to 9, the value checked after reading at 112.
        p.SetUniverse(p.m_ResendNumber, p.m_ResendKind, 9, 0);
        wxXmlNode category(wxXML_ELEMENT_NODE, wxT("Port"));
        p.SaveToXml(&category);
        wxXmlNode* e = Child(&category, wxT("Output_1"));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(AttributeNames(e), c.attributes);
        EXPECT_EQ(ChildNames(e), c.children);
        EXPECT_EQ(e->GetAttribute(wxT("Type")), wxT("Output"));

        // Read back into a fresh node: what the grid showed is kept.
        TwoOutputNode back(c.generation);
        back.m_A.m_RdmMode = -1;
        EXPECT_TRUE(back.m_A.LoadValueFromXml(&category));
        EXPECT_EQ(back.m_A.m_OutputMode, p.m_OutputMode);
        EXPECT_EQ(back.m_A.m_Alias, wxT("Stage left"));
        // A disabled port writes only Alias, Type and Mode, so the remaining checks apply to the
        // other modes only.
        if (p.m_OutputMode != tbOUTPUT_DISABLED)
        {
            EXPECT_EQ(back.m_A.m_Rate, -1);
            EXPECT_EQ(back.m_A.m_ResendNumber, 9);
            // Only generation 2 and later write Hold, so a generation 1 port reads it back as 0.
            EXPECT_EQ(back.m_A.m_Hold, c.generation >= 2 ? 600 : 0);
            EXPECT_EQ(back.m_A.GetPortString(), p.GetPortString());
        }
    }
}

// Entry text is one-based: a stored value v is written as v+1. A value of 512 or more is written
// as F followed by v-512, so 512 becomes "F0" and 517 becomes "F5".
TEST_F(OutputXml, ChannelSettings)
{
    TwoOutputNode node(2);
    node.m_A.FromPortString(wxT("sp,s1,s2"));
    node.m_A.m_SoftpatchName = wxT("Truss");
    node.m_A.EditTables().m_Merge[1] = 5;  // generation 2 has no name for 5: "Primary"
    node.m_A.EditTables().m_Primary[2] = 517;
    wxXmlNode category(wxXML_ELEMENT_NODE, wxT("Port"));
    node.m_A.SaveToXml(&category);
    wxXmlNode* settings = Child(Child(&category, wxT("Output_1")), wxT("Channel_Settings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetAttribute(wxT("Name")), wxT("Truss"));
    std::vector<wxXmlNode*> outputs;
    for (wxXmlNode* o = settings->GetChildren(); o; o = o->GetNext())
        outputs.push_back(o);
    // One Output child per channel, carrying the one-based Channel number 1 to 512.
    ASSERT_EQ(outputs.size(), 512u);
    EXPECT_EQ(outputs[0]->GetAttribute(wxT("Channel")), wxT("1"));
    EXPECT_EQ(outputs[511]->GetAttribute(wxT("Channel")), wxT("512"));
    // Generation 2 writes no Tertiary attribute, and Merge comes last.
    EXPECT_EQ(AttributeNames(outputs[0]), (std::vector<std::string>{"Channel", "Primary", "Secondary", "Merge"}));
    EXPECT_EQ(outputs[0]->GetAttribute(wxT("Primary")), wxT("1"));
    EXPECT_EQ(outputs[0]->GetAttribute(wxT("Secondary")), wxT("F0"));
    EXPECT_EQ(outputs[0]->GetAttribute(wxT("Merge")), wxT("Primary"));
    EXPECT_EQ(outputs[1]->GetAttribute(wxT("Merge")), wxT("Primary"));
    EXPECT_EQ(outputs[2]->GetAttribute(wxT("Primary")), wxT("F5"));

    // Read: F0, F5 and 12; merge names and generation are the node's,
    // whether the element has a "Tertiary" or not.
    wxXmlNode in(wxXML_ELEMENT_NODE, wxT("Channel_Settings"));
    // A null argument leaves that attribute out. This lets the rows below model missing Channel,
    // Tertiary or Merge values.
    auto add = [&in](const char* channel, const char* primary, const char* tertiary, const char* merge) {
        wxXmlNode* o = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Output"));
        if (channel)
            o->AddAttribute(wxT("Channel"), wxString::FromUTF8(channel));
        if (primary)
            o->AddAttribute(wxT("Primary"), wxString::FromUTF8(primary));
        if (tertiary)
            o->AddAttribute(wxT("Tertiary"), wxString::FromUTF8(tertiary));
        if (merge)
            o->AddAttribute(wxT("Merge"), wxString::FromUTF8(merge));
        in.AddChild(o);
    };
    // "F0" is stored as 512. HTP then maps to the reading node's generation-3 code (3) even though
    // this row has no Tertiary.
    add("1", "F0", nullptr, "HTP");
    add("2", "F5", "4", "HTP");
    // "12" is stored as 11. A Tertiary of a bare "F" gives 512, and LTP_Flex is not a generation-3
    // merge name, so it gives 0.
    add("3", "12", "F", "LTP_Flex");
    add("513", "1", nullptr, "HTP");
    add("0", "1", nullptr, "HTP");
    add(nullptr, "1", nullptr, "HTP");
    // Two rows for channel 4: the second one's "8" (stored as 7) and "Secondary" (code 1) are the
    // values that remain.
    add("4", "7", nullptr, "LTP_Flex");
    add("4", "8", nullptr, "Secondary");
    // The reader is generation 3 although the rows were shaped like a generation 2 file. Merge
    // names are read by the reader's own generation.
    TwoOutputNode reader(3);
    reader.m_A.FromPortString(wxT("sp,s1,s2,s3"));
    reader.m_A.LoadChannelSettings(&in);
    // The element here has no Name attribute, so the softpatch name reads as empty.
    EXPECT_EQ(reader.m_A.m_SoftpatchName, wxT(""));
    EXPECT_EQ(reader.m_A.GetTables().m_Primary[0], 512u);
    EXPECT_EQ(reader.m_A.GetTables().m_Merge[0], 3u) << "HTP is 3 in generation 3, also without a Tertiary";
    EXPECT_EQ(reader.m_A.GetTables().m_Tertiary[0], 512u) << "a missing Tertiary is none";
    EXPECT_EQ(reader.m_A.GetTables().m_Primary[1], 517u);
    EXPECT_EQ(reader.m_A.GetTables().m_Tertiary[1], 3u);
    EXPECT_EQ(reader.m_A.GetTables().m_Merge[1], 3u) << "HTP is 3 with a Tertiary";
    EXPECT_EQ(reader.m_A.GetTables().m_Primary[2], 11u);
    EXPECT_EQ(reader.m_A.GetTables().m_Tertiary[2], 512u) << "F alone";
    EXPECT_EQ(reader.m_A.GetTables().m_Merge[2], 0u) << "LTP_Flex is no generation-3 name";
    EXPECT_EQ(reader.m_A.GetTables().m_Secondary[2], 512u) << "a missing Secondary is none";
    EXPECT_EQ(reader.m_A.GetTables().m_Primary[3], 7u + 0) << "the later of two elements wins";
    EXPECT_EQ(reader.m_A.GetTables().m_Merge[3], 1u);
    EXPECT_EQ(reader.m_A.GetTables().m_Primary[4], 4u) << "untouched";
    EXPECT_EQ(reader.m_A.m_SoftpatchGeneration, 3) << "generation is the node's";

    // In Dual Custom a channel without sources keeps them.
    TwoOutputNode dual(1);
    dual.m_A.FromPortString(wxT("d,s1,s2"));
    // Primary is set to 33 only to show that row 1's "F0" overwrites it. That row has no
    // Secondary, so the secondary entry is left as it was.
    dual.m_A.EditTables().m_Primary[0] = 33;
    dual.m_A.LoadChannelSettings(&in);
    EXPECT_EQ(dual.m_A.GetTables().m_Primary[0], 512u);
    EXPECT_EQ(dual.m_A.GetTables().m_Secondary[0], 512u) << "kept";
}

TEST_F(OutputXml, NodeSavedAndOpenedAgainIsByteIdentical)
{
    // Fixes the Art-Net number format so that the first save and the re-save use the same text.
    tbSettingsDialog::ms_ArtNetHex = false;
    struct Case
    {
        int generation;
        const char* a;
        const char* b;
    } cases[] = {{1, "d,a1,n1", "z"}, {2, "sp,a1,n1", "s,s0"}, {3, "p,a1,n1,s0", "sp,s5,s6,s7"}, {2, "-", "h,n1,a2"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.a);
        TwoOutputNode node(c.generation);
        node.m_A.FromPortString(wxString::FromUTF8(c.a));
        node.m_B.FromPortString(wxString::FromUTF8(c.b));
        node.m_A.m_Rate = 25;
        node.m_B.m_Rate = 40;
        node.m_A.m_FlexMode = 3;
        node.m_A.m_FlexChannel = 100;
        // Gives port A's flex universe the values 4 and 2 so that the flex settings take part in
        // the round trip.
        node.m_A.SetUniverse(node.m_A.m_FlexNumber, node.m_A.m_FlexKind, 4, 2);
        // Fills every table entry with a non-default pattern. Merge codes stay below 7 in
        // generation 3 and below 4 otherwise, and only generation 3 fills the tertiary table.
        for (uint32_t ch = 0; ch < 512; ++ch)
        {
            node.m_A.EditTables().m_Primary[ch] = (ch * 7) % 512;
            // Two channels in every three get 512 (no secondary source); the rest get ch/2.
            node.m_A.EditTables().m_Secondary[ch] = ch % 3 ? 512 : ch / 2;
            node.m_A.EditTables().m_Merge[ch] = ch % (c.generation == 3 ? 7 : 4);
            if (c.generation == 3)
                node.m_A.EditTables().m_Tertiary[ch] = 511 - ch;
        }
        wxXmlNode root(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
        node.SaveToXml(&root);
        // The first save is the baseline. The node re-saved after opening must match it byte for
        // byte at 235.
        const std::string first = Text(&root);

        TwoOutputNode opened(c.generation);
        // The node's own element is the first child of the NetworkItems root.
        opened.LoadFromXml(root.GetChildren());
        EXPECT_EQ(opened.m_A.GetPortString(), node.m_A.GetPortString());
        EXPECT_EQ(opened.m_B.GetPortString(), node.m_B.GetPortString());
        // A disabled port saves no rate, so the opened port reads it as 0.
        EXPECT_EQ(opened.m_A.m_Rate, node.m_A.m_OutputMode == tbOUTPUT_DISABLED ? 0 : 25);
        EXPECT_EQ(opened.m_B.m_Rate, 40) << "Out Zero and generation 1 keep the rate";
        wxXmlNode again(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
        opened.SaveToXml(&again);
        EXPECT_EQ(Text(&again), first);

        // Art-Net 0 and the lowest Orbalis universe come back as themselves.
        if (node.m_A.m_OutputMode >= tbOUTPUT_PRIORITY)
        {
            EXPECT_EQ(opened.m_A.m_UniverseKind[0], 1);
            EXPECT_EQ(opened.m_A.m_UniverseNumber[0], 0);
            EXPECT_EQ(opened.m_A.m_UniverseKind[1], 2);
            EXPECT_EQ(opened.m_A.m_UniverseNumber[1], 1);
        }
        // A device record of the opened port agrees with the saved port.
        std::vector<uint8_t> record(164, 0);
        node.m_A.BuildDeviceConfig(0, record.data());
        EXPECT_TRUE(opened.m_A.CompareDeviceConfig(record.data(), 164, false)) << opened.m_A.m_MismatchText;
    }
}

// Reads elements onto a port that already has settings, checking what an incomplete element keeps
// and what it replaces.
TEST_F(OutputXml, ReadingOntoAPortWithSettings)
{
    TwoOutputNode node(2);
    node.m_A.FromPortString(wxT("p,s1,s2"));
    node.m_A.m_Rate = 25;
    wxXmlNode category(wxXML_ELEMENT_NODE, wxT("Port"));
    wxXmlNode* e = new wxXmlNode(&category, wxXML_ELEMENT_NODE, wxT("Output_1"));
    // Generation 2 ends the reading at the DualCustom mode. The alias is already read by then,
    // while the mode and the rate keep their earlier values.
    e->AddAttribute(wxT("Mode"), wxT("DualCustom"));
    e->AddAttribute(wxT("Alias"), wxT("x"));
    node.m_A.LoadValueFromXml(&category);
    EXPECT_EQ(node.m_A.m_OutputMode, tbOUTPUT_PRIORITY) << "DualCustom ends the reading in generation 2";
    EXPECT_EQ(node.m_A.m_Alias, wxT("x"));
    EXPECT_EQ(node.m_A.m_Rate, 25);

    // The attribute is deleted and then added again so that only one Mode attribute remains.
    e->DeleteAttribute(wxT("Mode"));
    e->AddAttribute(wxT("Mode"), wxT("Single"));
    wxXmlNode* secondary = new wxXmlNode(e, wxXML_ELEMENT_NODE, wxT("Secondary"));
    secondary->AddAttribute(wxT("UniverseID"), wxT("8"));
    secondary->AddAttribute(wxT("UniverseType"), wxT("sACN"));
    node.m_A.LoadValueFromXml(&category);
    EXPECT_EQ(node.m_A.m_OutputMode, tbOUTPUT_SINGLE);
    // This time the reading runs to the end, and the missing Rate attribute gives 0 rather than
    // keeping 25.
    EXPECT_EQ(node.m_A.m_Rate, 0) << "missing: 0";
    EXPECT_EQ(node.m_A.m_UniverseNumber[1], 8) << "read in Single too";
    // Universe 2 was the secondary source from "p,s1,s2". After the read, only universe 8 lists
    // the node among its users.
    tbUniverse* eight = tbUniverse::FindInPool(8, 0);
    tbUniverse* two = tbUniverse::FindInPool(2, 0);
    ASSERT_TRUE(eight && two);
    EXPECT_TRUE(eight->GetUsers()->Contains(&node));
    EXPECT_FALSE(two->GetUsers()->Contains(&node)) << "the port's registration moved";
    // The element has no Primary child, so the primary universe keeps its earlier value of 1.
    EXPECT_EQ(node.m_A.m_UniverseNumber[0], 1) << "no Primary child: kept";
}
