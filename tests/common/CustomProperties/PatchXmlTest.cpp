// The patch in the show file: the "Patch" element of a fixture, its part
// elements last part first, repeated cell names, and a whole show saved,
// opened and saved again.
#include "PatchShow.h"

#include "common/ShowFile/ShowFile.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

using tbtest::PatchShow;

namespace
{
// The element as text, attributes in order, children nested.
std::string Text(wxXmlNode* node)
{
    std::string text = "<" + node->GetName().ToStdString();
    for (wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        text += " " + a->GetName().ToStdString() + "=" + a->GetValue().ToStdString();
    text += ">";
    for (wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE)
            text += Text(c);
    return text + "</" + node->GetName().ToStdString() + ">";
}

std::string Saved(tbMultiPatchProperty& patch)
{
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Patch_Information"));
    new wxXmlNode(&parent, wxXML_ELEMENT_NODE, wxT("Other"));  // the patch goes before it
    patch.SaveToXml(&parent);
    return Text(&parent);
}

// Parses one element from text.
std::unique_ptr<wxXmlDocument> Parse(const std::string& xml)
{
    auto doc = std::make_unique<wxXmlDocument>();
    wxStringInputStream in(wxString::FromUTF8(xml.c_str()));
    EXPECT_TRUE(doc->Load(in));
    return doc;
}
}  // namespace

class PatchXml : public PatchShow
{
};

TEST_F(PatchXml, ElementNamesAttributesAndOrder)
{
    tbFixture* f = Make({{wxT("Dimmer"), 1}, {wxT("Color Wheel (1)"), 1}, {wxT("Gobo"), 1}});
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.1,-,12.B.7"), nullptr));
    EXPECT_EQ(Saved(f->m_Patch),
              "<Patch_Information>"
              "<Patch>"
              "<Gobo Patch_Mode=1 Node_ID=12 Port=1 Address=7></Gobo>"
              "<Color_Wheel_1 Patch_Mode=-1></Color_Wheel_1>"
              "<Dimmer Patch_Mode=0 Universe=1 Universe_Type=0 Address=1></Dimmer>"
              "</Patch>"
              "<Other></Other>"
              "</Patch_Information>");

    // Unset fields are left out; "-" keeps only the mode.
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("-.5,-,-"), nullptr));
    f->m_Patch.GetPart(2)->m_PatchMode = tbPATCH_NODE_PORT;
    f->m_Patch.GetPart(2)->m_NodeId = -1;
    f->m_Patch.GetPart(2)->m_Port = -1;
    f->m_Patch.GetPart(2)->m_Address = -1;
    EXPECT_EQ(Saved(f->m_Patch),
              "<Patch_Information><Patch>"
              "<Gobo Patch_Mode=1></Gobo>"
              "<Color_Wheel_1 Patch_Mode=-1></Color_Wheel_1>"
              "<Dimmer Patch_Mode=0 Address=5></Dimmer>"
              "</Patch><Other></Other></Patch_Information>");
}

TEST_F(PatchXml, ReadingTakesThePatchElementOnlyWhenItComesFirst)
{
    struct Case
    {
        const char* xml;
        const char* after;  // the value text of the two parts
        std::set<std::string> users;
    } cases[] = {
        // Node ports read back with the universe fields at their defaults.
        {"<c><Patch><B Patch_Mode='1' Node_ID='12' Port='1' Address='7'/><A Patch_Mode='0' Universe='4' "
         "Universe_Type='0' Address='9'/></Patch></c>",
         "4 sACN.9 | Node Id 12 Port B.7",
         {"s1", "s2", "s4"}},
        // An element without attributes is unpatched; a missing one keeps its part.
        {"<c><Patch><A/></Patch></c>", "Unpatched | 1 sACN.3", {"s1", "s2"}},
        // Not first: nothing is read.
        {"<c><Other/><Patch><A Patch_Mode='0' Universe='4' Universe_Type='0' Address='9'/></Patch></c>",
         "2 sACN.1 | 1 sACN.3",
         {"s1", "s2"}},
        {"<c/>", "2 sACN.1 | 1 sACN.3", {"s1", "s2"}},
        // Elements without a part are skipped; numbers that are not numbers read as 0.
        {"<c><Patch><Z Patch_Mode='1'/><A Patch_Mode='x' Universe='5' Universe_Type='0' Address='99999999999'/></Patch></c>",
         "5 sACN.0 | 1 sACN.3",
         {"s1", "s2", "s5"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        tbFixture* f = Make({{wxT("A"), 4}, {wxT("B"), 4}});
        ASSERT_TRUE(f->m_Patch.SetFromText(wxT("2.1,1.3"), nullptr));
        auto doc = Parse(c.xml);
        EXPECT_TRUE(f->m_Patch.LoadValueFromXml(doc->GetRoot()));
        EXPECT_EQ(f->m_Patch.GetValueAsString().ToStdString(), c.after);
        // Loading adds the fixture to the users of the universe read; it takes
        // it from none.
        EXPECT_EQ(UsersOf(f), c.users);
        g_Pool->Remove(f, true, false, true);
    }
}

TEST_F(PatchXml, RepeatedCellNamesKeepEachPartsPatch)
{
    tbFixture* f = Make({{wxT("Red"), 3}, {wxT("Red"), 3}, {wxT("Red"), 3}, {wxT("Blue"), 3}});
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.1,1.4,12.C.7,2.10"), nullptr));
    const std::string saved = Saved(f->m_Patch);
    EXPECT_EQ(saved,
              "<Patch_Information><Patch>"
              "<Blue Patch_Mode=0 Universe=2 Universe_Type=0 Address=10></Blue>"
              "<Red Patch_Mode=1 Node_ID=12 Port=2 Address=7></Red>"
              "<Red Patch_Mode=0 Universe=1 Universe_Type=0 Address=4></Red>"
              "<Red Patch_Mode=0 Universe=1 Universe_Type=0 Address=1></Red>"
              "</Patch><Other></Other></Patch_Information>");

    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Patch_Information"));
    f->m_Patch.SaveToXml(&parent);
    tbFixture* g = Make({{wxT("Red"), 3}, {wxT("Red"), 3}, {wxT("Red"), 3}, {wxT("Blue"), 3}}, true, 2);
    EXPECT_TRUE(g->m_Patch.LoadValueFromXml(&parent));
    EXPECT_EQ(g->m_Patch.GetValueAsString(), f->m_Patch.GetValueAsString());

    // More elements of a name than parts: the extra ones are skipped.
    tbFixture* h = Make({{wxT("Red"), 3}, {wxT("Blue"), 3}}, true, 3);
    EXPECT_TRUE(h->m_Patch.LoadValueFromXml(&parent));
    EXPECT_EQ(h->m_Patch.GetValueAsString(), wxT("Node Id 12 Port C.7 | 2 sACN.10"));
}

TEST_F(PatchXml, ASinglePartTakesTheFirstElementOfItsName)
{
    const struct
    {
        const char* xml;
        const char* after;
    } cases[] = {
        {"<c><Patch><Z Patch_Mode='0' Universe='7' Universe_Type='0' Address='1'/>"
         "<All Patch_Mode='0' Universe='4' Universe_Type='0' Address='9'/>"
         "<All Patch_Mode='0' Universe='5' Universe_Type='0' Address='2'/></Patch></c>",
         "4 sACN.9"},
        {"<c><Patch><Z Patch_Mode='0' Universe='7' Universe_Type='0' Address='1'/></Patch></c>", "2 sACN.1"},
        {"<c><Patch><All Patch_Mode='1' Node_ID='12' Port='1' Address='7'/></Patch></c>", "Node Id 12 Port B.7"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        tbFixture* f = Make({{wxT("Only"), 4}});
        ASSERT_TRUE(f->m_Patch.SetFromText(wxT("2.1"), nullptr));
        auto doc = Parse(c.xml);
        EXPECT_TRUE(f->m_Patch.LoadValueFromXml(doc->GetRoot()));
        EXPECT_EQ(f->m_Patch.GetValueAsString().ToStdString(), c.after);
        g_Pool->Remove(f, true, false, true);
    }
}

TEST_F(PatchXml, AShowSavedOpenedAndSavedAgainIsByteIdentical)
{
    Add(tbUNIVERSE_SACN, 1, wxT("Stage Left"));
    // A chained batch, a node-port patch and a fixture with repeated cell names.
    tbFixture* previous = nullptr;
    for (unsigned id = 1; id <= 3; ++id)
    {
        tbFixture* f = MakeBound(wxT("Spot"), id);
        ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.1"), previous ? &previous->m_Patch : nullptr));
        previous = f;
    }
    EXPECT_EQ(previous->m_Patch.GetValueAsString(), wxT("Stage Left.9"));
    tbFixture* node = MakeBound(wxT("Wash"), 10);
    ASSERT_TRUE(node->m_Patch.SetFromText(wxT("12.B.1,12.2.2"), nullptr));
    tbFixture* bar = MakeBound(wxT("Bar"), 20);
    ASSERT_EQ(bar->m_Patch.GetPatchItem(1), wxT("Red"));
    ASSERT_TRUE(bar->m_Patch.SetFromText(wxT("a5.1,a5.3"), nullptr));

    tbShowContext context;
    context.m_Pool = g_Pool;
    auto first = tbShowFileWriter::Build(context, false);
    const std::string bytes = tbShowFileWriter::ToBytes(*first);
    EXPECT_NE(bytes.find("<Red Patch_Mode=\"0\" Universe=\"5\" Universe_Type=\"1\" Address=\"3\"/>"), std::string::npos)
        << bytes;

    // The show cleared (universes first, as the frame does) and read back.
    g_Pool->Clear(true, true);
    tbtest::PumpEvents();
    wxXmlDocument doc;
    wxStringInputStream in(wxString::FromUTF8(bytes.c_str()));
    ASSERT_TRUE(doc.Load(in));
    tbShowFileReader::Load(doc.GetRoot(), context);
    g_UniverseList->Rebuild();
    const std::string again = tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
    EXPECT_EQ(bytes, again);

    // And the patches are the patches.
    std::vector<tbFixture*> fixtures;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* f = dynamic_cast<tbFixture*>(o))
            fixtures.push_back(f);
    ASSERT_EQ(fixtures.size(), 5u);
    EXPECT_EQ(fixtures[2]->m_Patch.GetValueAsString(), wxT("Stage Left.9"));
    EXPECT_EQ(fixtures[3]->m_Patch.GetValueAsString(), wxT("Node Id 12 Port B.1 | Node Id 12 Port B.2"));
    EXPECT_EQ(fixtures[4]->m_Patch.GetValueAsString(), wxT("05 Art-Net.1 | 05 Art-Net.3"));
    EXPECT_EQ(UsersOf(fixtures[4]), (std::set<std::string>{"a05"}));
}
