// The XML import dialog: the tree a patch file becomes (items, kinds and
// colours), the locations of its items, the depth bound, and Learn and
// Reset on the role labels.
#include "ImportShow.h"
#include "common/ImportFile/ImportXML.h"
#include "common/ImportFile/XmlPatchTree.h"
#include "support/GrowingXml.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

using namespace imptest;

namespace
{
// The tree as one line per item: indentation by depth, "E" for an element
// (or the root), "A" for an attribute, "C" for a content.
std::vector<std::string> Outline(const tbXmlPatchTree& tree)
{
    // Depth-first walk with an explicit stack of item and depth, so even a file nested to the
    // depth bound needs no recursion here.
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> stack;
    if (!tree.IsEmpty())
        stack.emplace_back(tree.GetRoot(), 0);
    while (!stack.empty())
    {
        const auto [item, depth] = stack.back();
        stack.pop_back();
        const tbXmlPatchTree::Item& it = tree.Get(item);
        // Any item that is neither attribute nor content, the root included, counts as an element.
        const char kind = it.m_Kind == tbXmlPatchTree::ATTRIBUTE ? 'A' : it.m_Kind == tbXmlPatchTree::CONTENT ? 'C' : 'E';
        // Two spaces per level: an attribute of a child of the root, at depth 2, gives "    A c:
        // 2".
        lines.push_back(std::string(size_t(depth) * 2, ' ') + kind + " " + std::string(it.m_Text.utf8_str()));
        std::vector<int> children;
        // Children form a list from m_FirstChild through m_Next, ended by a negative index; they
        // are pushed in reverse so the first child is popped first and lines come out in document
        // order.
        for (int c = it.m_FirstChild; c >= 0; c = tree.Get(c).m_Next)
            children.push_back(c);
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            stack.emplace_back(*c, depth + 1);
    }
    return lines;
}

// The first item with the text, in tree order; -1 when none.
int FindItem(const tbXmlPatchTree& tree, const wxString& text)
{
    // Scans items by index, which the tests take as tree order; the first match wins, so texts
    // looked up should be unique in the file.
    for (size_t i = 0; i < tree.GetCount(); ++i)
        if (tree.Get(int(i)).m_Text == text)
            return int(i);
    return -1;
}

tbXmlPatchTree TreeOf(const std::string& xml)
{
    tbXmlPatchTree tree;
    // EXPECT rather than ASSERT, because this returns a value; a failed load still returns the
    // empty tree and the caller goes on.
    EXPECT_EQ(tree.LoadBytes(xml.data(), xml.size()), tbXmlPatchTree::Load::Loaded) << xml;
    return tree;
}

// Depth levels of <e> with no text, e.g. Nested(2) is "<e><e></e></e>".
std::string Nested(int depth)
{
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<e>";
    for (int i = 0; i < depth; ++i)
        xml += "</e>";
    return xml;
}

// Shared file: an attribute on the root, a name with a namespace colon, an empty attribute value,
// an entity in content and a childless element.
const char* kPatch =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Patch version=\"2\">\n"
    "  <Fixture make=\"Acme\" model=\"Spot 1\" ns:dmx=\"1.10\" note=\"\">\n"
    "    <Name>Front &amp; back</Name>\n"
    "    <Place/>\n"
    "  </Fixture>\n"
    "</Patch>\n";
}  // namespace

TEST(XmlPatchTree, FilesBecomeTrees)
{
    // Each case pairs a file with the Outline it must give; attribute lines read "name: value", so
    // a value may hold colons of its own.
    struct Case
    {
        const char* what;
        std::string xml;
        std::vector<std::string> outline;
    } cases[] = {
        {"root attributes before the elements", "<P a=\"1\" b=\"x: y\"><F c=\"2\"/></P>",
         {"E P", "  A a: 1", "  A b: x: y", "  E F", "    A c: 2"}},
        {"an element with text shows only its text", "<P><N kind=\"long\">Spot<X/></N></P>", {"E P", "  E N", "    C Spot"}},
        {"an empty attribute value", "<P><F a=\"\"/></P>", {"E P", "  E F", "    A a: "}},
        {"white-space text and comments dropped", "<P>\n  <!-- note -->\n  <F>\n  </F>\n</P>", {"E P", "  E F"}},
        {"CDATA as content", "<P><F><![CDATA[a<b]]></F></P>", {"E P", "  E F", "    C a<b"}},
        {"the root's own text is not shown", "<P>text<F/></P>", {"E P", "  E F"}},
        {"document order of siblings", "<P><A/><B><C/></B><D/></P>", {"E P", "  E A", "  E B", "    E C", "  E D"}},
        {"text after a child still makes the element show only its text", "<P><N k=\"1\"><X y=\"2\"><Z/></X>\n tail</N><M/></P>",
         {"E P", "  E N", "    C \n tail", "  E M"}},
        {"the first piece of text between markup is the content", "<P><N>a &amp; b<!-- c -->d</N></P>", {"E P", "  E N", "    C a & b"}},
        {"an 8-bit encoding the file declares", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><P><F a=\"\x80 \xe9\"/></P>",
         {"E P", "  E F", "    A a: \xe2\x82\xac \xc3\xa9"}},
        {"entities the file declares are not expanded", "<!DOCTYPE P [<!ENTITY e \"boom\">]><P><N>x&e;</N><F a=\"&lt;\"/></P>",
         {"E P", "  E N", "    C x", "  E F", "    A a: <"}},
    };
    // The trace names the case, since one loop runs them all.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Outline(TreeOf(c.xml)), c.outline);
    }
}

TEST(XmlPatchTree, LocationsOfItems)
{
    const tbXmlPatchTree tree = TreeOf(kPatch);
    // Each case is an item's text and the location GetItemPath gives: an attribute adds its own
    // name to its element's path, a content takes its element's path, a childless element takes
    // its parent's, and the root gives an empty string.
    struct Case
    {
        const char* item;
        const char* path;
    } cases[] = {
        {"make: Acme", "~Patch~Fixture~make"},
        {"version: 2", "~Patch~version"},
        {"ns:dmx: 1.10", "~Patch~Fixture~ns:dmx"},  // the name holds its colon
        {"note: ", "~Patch~Fixture~note"},
        {"Front & back", "~Patch~Fixture~Name"},  // a content: its element's
        {"Place", "~Patch~Fixture"},              // a childless element: its parent's
        {"Patch", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.item);
        // Items are found by their shown text, so an attribute is looked up as "name: value".
        const int item = FindItem(tree, wxString::FromUTF8(c.item));
        ASSERT_GE(item, 0);
        EXPECT_EQ(tree.GetItemPath(item), wxString::FromUTF8(c.path));
    }
}

TEST(XmlPatchTree, ValuesBelowAnItem)
{
    const tbXmlPatchTree tree = TreeOf(kPatch);
    const int fixture = FindItem(tree, wxT("Fixture"));
    // Locations are relative to the Fixture item and step through children by whole names; a step
    // that matches nothing, a partial name or an attribute's shown text gives an empty value, the
    // same as an empty attribute.
    struct Case
    {
        const char* location;
        const char* value;
    } cases[] = {
        {"make", "Acme"},
        {"ns:dmx", "1.10"},  // read whole, not as "ns" with "dmx: 1.10"
        {"Name", "Front & back"},
        {"note", ""},
        {"missing", ""},
        {"Name~deeper", ""},
        {"mak", ""},         // a name's beginning is not the name
        {"make: Acme", ""},  // an attribute's whole text is no step
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(tree.GetValueAt(wxString::FromUTF8(c.location), fixture), wxString::FromUTF8(c.value));
    }
    // FindChildItem compares the attribute name whole, so the part before the colon of "ns:dmx"
    // finds nothing.
    EXPECT_EQ(tree.FindChildItem(wxT("ns"), fixture), -1);
    // The attribute texts here are "a: b: c" and "a:: d", so neither a name nor a value can be
    // found by cutting the text at the first ": ".
    const tbXmlPatchTree values = TreeOf("<P><F a=\"b: c\" a:=\"d\"/></P>");
    const int f = FindItem(values, wxT("F"));
    EXPECT_EQ(values.GetValueAt(wxT("a"), f), wxT("b: c")) << "the value holds a \": \" of its own";
    EXPECT_EQ(values.FindChildItem(wxT("a: b"), f), -1);
    EXPECT_EQ(values.GetValueAt(wxT("a:"), f), wxT("d")) << "a name ending in a colon";
    // Contents can be read as an element's value but are not children to step into.
    EXPECT_EQ(tree.FindChildItem(wxT("Front & back"), FindItem(tree, wxT("Name"))), -1) << "a content is no step";
}

TEST(XmlPatchTree, SplitsLocations)
{
    // A leading "~" gives no step; a doubled "~" keeps an empty step, and an empty location gives
    // no steps at all.
    EXPECT_EQ(Strings(tbXmlPatchTree::SplitLocation(wxT("~P~F~a"))), (std::vector<std::string>{"P", "F", "a"}));
    EXPECT_EQ(Strings(tbXmlPatchTree::SplitLocation(wxT("F~a"))), (std::vector<std::string>{"F", "a"}));
    EXPECT_EQ(Strings(tbXmlPatchTree::SplitLocation(wxT("a"))), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Strings(tbXmlPatchTree::SplitLocation(wxT("~P~~a"))), (std::vector<std::string>{"P", "", "a"}));
    EXPECT_TRUE(tbXmlPatchTree::SplitLocation(wxString()).empty());
    // This variant drops every empty step, the trailing one too.
    EXPECT_EQ(Strings(tbXmlPatchTree::SplitLocationSkippingEmpty(wxT("~P~~a~"))), (std::vector<std::string>{"P", "a"}));
}

TEST(XmlPatchTree, RefusesWhatItCannotRead)
{
    tbtest::TempDir dir;
    struct Case
    {
        const char* what;
        std::string bytes;
        tbXmlPatchTree::Load result;
    } cases[] = {
        {"256 levels", Nested(tbXmlPatchTree::kMaxDepth), tbXmlPatchTree::Load::Loaded},
        {"257 levels", Nested(tbXmlPatchTree::kMaxDepth + 1), tbXmlPatchTree::Load::TooDeep},
        {"a million levels, unclosed", std::string(), tbXmlPatchTree::Load::TooDeep},
        {"not XML", "Acme,Spot", tbXmlPatchTree::Load::NotXml},
        {"empty", "", tbXmlPatchTree::Load::NotXml},
        {"unclosed", "<P><F>", tbXmlPatchTree::Load::NotXml},
        {"an encoding nobody knows", "<?xml version=\"1.0\" encoding=\"x-none\"?><P/>", tbXmlPatchTree::Load::NotXml},
        {"a broken end after many fixtures", "<P>" + std::string(100000, ' ') + "<F a=\"1\"/></Q>", tbXmlPatchTree::Load::NotXml},
        // Declarations a parser repeats for every element or reference: 20 kB
        // and 200 kB that would grow into 25 and 16 million characters.
        {"declared defaults", tbtest::DeclaredDefaultsXml("P", 10000, 2500), tbXmlPatchTree::Load::TooLarge},
        {"entities in attribute values", tbtest::AttributeEntitiesXml("P", 1000, 16000), tbXmlPatchTree::Load::TooLarge},
        {"declared defaults within the bound", tbtest::DeclaredDefaultsXml("P", 1000, 1000), tbXmlPatchTree::Load::Loaded},
        {"entities within the bound", tbtest::AttributeEntitiesXml("P", 1000, 1000), tbXmlPatchTree::Load::Loaded},
    };
    // Deep unclosed nesting: refused by its depth before the rest is read.
    for (int i = 0; i < 1000000; ++i)
        cases[2].bytes += "<e>";
    // Each case is loaded from memory and then from a file into the same tree, and both loads must
    // give the same result.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbXmlPatchTree tree;
        EXPECT_EQ(tree.LoadBytes(c.bytes.data(), c.bytes.size()), c.result);
        // A tree is left empty exactly when loading did not succeed.
        EXPECT_EQ(tree.IsEmpty(), c.result != tbXmlPatchTree::Load::Loaded);
        const wxString path = dir.File(wxT("p.xml"));
        tbtest::WriteFile(path, c.bytes);
        EXPECT_EQ(tree.LoadFile(path), c.result);
    }
    // The defaults and expansions within the bound are the file's values.
    for (const std::string& xml : {tbtest::DeclaredDefaultsXml("P", 1000, 1000), tbtest::AttributeEntitiesXml("P", 1000, 1000)})
    {
        const tbXmlPatchTree grown = TreeOf(xml);
        // The root plus 2000 more items; the last one is attribute v, whose value is 1000 copies
        // of one letter.
        ASSERT_EQ(grown.GetCount(), 2001u);
        // The entity file is told from the defaults file by its ENTITY declaration; each fills the
        // value with its own letter.
        const char letter = xml.find("ENTITY") != std::string::npos ? 'e' : 'd';
        EXPECT_TRUE(grown.Get(2000).m_Text == wxT("v: ") + wxString(1000, letter));
    }
    tbXmlPatchTree tree;
    // An empty path is no file at all; a missing file and a folder both count as unreadable.
    EXPECT_EQ(tree.LoadFile(wxString()), tbXmlPatchTree::Load::NoFile);
    EXPECT_EQ(tree.LoadFile(dir.File(wxT("missing.xml"))), tbXmlPatchTree::Load::Unreadable);
    EXPECT_EQ(tree.LoadFile(dir.Path()), tbXmlPatchTree::Load::Unreadable) << "a folder";
    const wxString fifo = dir.File(wxT("fifo.xml"));
    // A FIFO with no writer would block a plain open, so LoadFile must return Unreadable without
    // waiting on it.
    ASSERT_EQ(mkfifo(fifo.utf8_str(), 0600), 0);
    EXPECT_EQ(tree.LoadFile(fifo), tbXmlPatchTree::Load::Unreadable) << "a FIFO, without blocking";
}

namespace
{
// Opens the XML dialog on a patch file written into a fresh show, with an optional adjustment
// file; the recorder answers any modal dialog it shows. Members go in reverse order, so the dialog
// is destroyed before the recorder and the show.
class XmlDialog
{
public:
    explicit XmlDialog(const std::string& xml, const wxString& adjustment = wxString())
    {
        const wxString patch = m_Show.File(wxT("patch.xml"), xml);
        m_Dialog.reset(new tbImportXML(nullptr, patch, adjustment));
    }
    // Selects the items (by text) as a user would, the others deselected.
    void Select(std::initializer_list<const char*> texts)
    {
        m_Dialog->m_TreeCtrl->UnselectAll();
        for (const char* text : texts)
        {
            const int item = FindItem(m_Dialog->GetPatchTree(), wxString::FromUTF8(text));
            ASSERT_GE(item, 0) << text;
            const wxTreeItemId id = m_Dialog->ShowItem(item);
            ASSERT_TRUE(id.IsOk()) << text;
            m_Dialog->m_TreeCtrl->SelectItem(id, true);
        }
    }
    // Sends the button event straight to the dialog's handler, as a click would, without a real
    // button.
    void Press(int id)
    {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(m_Dialog.get());
        m_Dialog->GetEventHandler()->ProcessEvent(e);
    }
    // The role's label as UTF-8, e.g. "Manufacturer Attributes: Unknown" before anything is
    // learned.
    std::string Label(int role) const { return std::string(m_Dialog->GetRoleLabel(role)->GetLabel().utf8_str()); }

    imptest::ImportShow m_Show;
    tbtest::ModalRecorder m_Recorder;
    std::unique_ptr<tbImportXML> m_Dialog;
};
}  // namespace

TEST(ImportXMLDialog, TheTreeShowsTheFileWithItsColours)
{
    XmlDialog d(kPatch);
    wxTreeCtrl* tree = d.m_Dialog->m_TreeCtrl;
    const wxTreeItemId root = tree->GetRootItem();
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(tree->GetItemText(root), wxT("Patch"));
    // Only the root opens expanded; attributes and contents are drawn red, elements blue.
    EXPECT_TRUE(tree->IsExpanded(root));
    const wxTreeItemId version = Child(tree, root, wxT("version: 2"));
    const wxTreeItemId fixture = Child(tree, root, wxT("Fixture"));
    ASSERT_TRUE(version.IsOk() && fixture.IsOk());
    EXPECT_EQ(tree->GetItemTextColour(version), wxColour(255, 0, 0));
    EXPECT_EQ(tree->GetItemTextColour(fixture), wxColour(0, 0, 255));
    EXPECT_FALSE(tree->IsExpanded(fixture));
    tree->Expand(fixture);
    // Children are counted after expanding; the six are four attributes, Name and Place.
    EXPECT_EQ(tree->GetChildrenCount(fixture, false), 6u) << "four attributes, Name and Place";
    const wxTreeItemId name = Child(tree, fixture, wxT("Name"));
    tree->Expand(name);
    const wxTreeItemId content = Child(tree, name, wxT("Front & back"));
    ASSERT_TRUE(content.IsOk());
    EXPECT_EQ(tree->GetItemTextColour(content), wxColour(255, 0, 0));
    // A content's tree item has its element's location.
    EXPECT_EQ(d.m_Dialog->GetItemPath(content), wxT("~Patch~Fixture~Name"));
    EXPECT_EQ(d.m_Dialog->GetTitle(), wxT("Import XML file"));
    // Building the tree of a readable file shows no dialog.
    EXPECT_TRUE(d.m_Recorder.Requests().empty());
}

TEST(ImportXMLDialog, TheDeepestItemOfTheDeepestFileShowsAndIsLearned)
{
    std::string xml;
    // kMaxDepth - 1 levels of e plus last make kMaxDepth elements, the most a file may nest, with
    // the attribute one level further down.
    for (int i = 0; i < tbXmlPatchTree::kMaxDepth - 1; ++i)
        xml += "<e>";
    xml += "<last a=\"1\"/>";
    for (int i = 0; i < tbXmlPatchTree::kMaxDepth - 1; ++i)
        xml += "</e>";
    XmlDialog d(xml);
    d.Select({"a: 1"});
    const wxTreeItemId shown = d.m_Dialog->ShowItem(FindItem(d.m_Dialog->GetPatchTree(), wxT("a: 1")));
    int depth = 0;
    // Counts the shown item and every ancestor up to the root: kMaxDepth elements plus the
    // attribute.
    for (wxTreeItemId id = shown; id.IsOk(); id = d.m_Dialog->m_TreeCtrl->GetItemParent(id))
        ++depth;
    EXPECT_EQ(depth, tbXmlPatchTree::kMaxDepth + 1) << "every ancestor shown, the attribute below the last element";
    // 6001 is the Manufacturer row's Learn; only the end of the learned location is checked, since
    // every e level before it adds a step.
    d.Press(6001);
    ASSERT_EQ(d.m_Dialog->m_ManufacturerAttributes.size(), 1u);
    EXPECT_TRUE(d.m_Dialog->m_ManufacturerAttributes[0].EndsWith(wxT("~e~last~a")));
    EXPECT_TRUE(d.m_Recorder.Requests().empty());
}

TEST(ImportXMLDialog, APatchFileItCannotReadSaysWhyAndLeavesTheTreeEmpty)
{
    // Each case must leave the tree without a root and show exactly one message that starts with
    // the given text.
    struct Case
    {
        const char* what;
        std::string xml;
        const char* start;
    } cases[] = {
        {"too deep", Nested(300), "The patch file is nested deeper than 256 levels"},
        {"not XML", "Acme,Spot\n", "The patch file is no well-formed XML"},
        {"declared defaults", tbtest::DeclaredDefaultsXml("P", 10000, 2500),
         "The patch file is not read: declared attribute defaults or entities would grow it to many times its size"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XmlDialog d(c.xml);
        EXPECT_FALSE(d.m_Dialog->m_TreeCtrl->GetRootItem().IsOk());
        const std::vector<std::string> messages = Messages(d.m_Recorder);
        ASSERT_EQ(messages.size(), 1u);
        // rfind from position 0 only matches at the start, so this tests the message's opening
        // words.
        EXPECT_EQ(messages[0].rfind(c.start, 0), 0u) << messages[0];
    }
}

TEST(ImportXMLDialog, LearnKeepsTheSelectedLocationsOfARole)
{
    XmlDialog d(kPatch);
    // The message for a refused Learn.
    const std::string refused = "Please make sure only attributes are selected (Red items)";

    // Learn with nothing selected shows no message and leaves the role Unknown.
    d.Press(6001);  // nothing selected
    EXPECT_TRUE(d.m_Recorder.Requests().empty());
    EXPECT_EQ(d.Label(tbROLE_MANUFACTURER), "Manufacturer Attributes: Unknown");

    d.Select({"make: Acme"});
    d.Press(6001);
    // The label writes each location with "->" for "~"; the role keeps the "~" form.
    EXPECT_EQ(d.Label(tbROLE_MANUFACTURER), "Manufacturer Attributes: ->Patch->Fixture->make");
    EXPECT_EQ(Strings(d.m_Dialog->m_ManufacturerAttributes), (std::vector<std::string>{"~Patch~Fixture~make"}));

    // Two, in tree order whatever order they were picked in.
    d.Select({"ns:dmx: 1.10", "make: Acme"});
    // 6006 is the Name row's Learn; several locations are joined with " and ".
    d.Press(6006);
    EXPECT_EQ(d.Label(tbROLE_NAME), "Name Attributes: ->Patch->Fixture->make and ->Patch->Fixture->ns:dmx");

    // Learning again replaces; a content and a childless element are accepted.
    d.Select({"Front & back", "Place"});
    d.Press(6006);
    EXPECT_EQ(Strings(d.m_Dialog->m_NameAttributes), (std::vector<std::string>{"~Patch~Fixture~Name", "~Patch~Fixture"}));

    // An element with children, attributes or content is refused whole.
    for (const char* element : {"Fixture", "Name", "Patch"})
    {
        SCOPED_TRACE(element);
        const size_t before = Messages(d.m_Recorder).size();
        // An allowed attribute next to a refused element: the whole selection is refused with one
        // message and the earlier Name locations stay.
        d.Select({"model: Spot 1", element});
        d.Press(6006);
        const std::vector<std::string> messages = Messages(d.m_Recorder);
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.back(), refused);
        EXPECT_EQ(Strings(d.m_Dialog->m_NameAttributes), (std::vector<std::string>{"~Patch~Fixture~Name", "~Patch~Fixture"}));
    }

    // The Info row learns too.
    d.Select({"note: "});
    // 6008 is the Info row's Learn.
    d.Press(6008);
    EXPECT_EQ(d.Label(tbROLE_INFO), "Info Attributes: ->Patch->Fixture->note");
}

TEST(ImportXMLDialog, ResetEmptiesEveryRoleAndKeepsTheAliases)
{
    tbtest::TempDir dir;
    tbXmlAdjustment data;
    // An adjustment that gives every role the same location, plus one fixture alias and one
    // universe alias.
    for (int role = 0; role < tbROLE_COUNT; ++role)
        data.RoleAttributes(role).Add(wxT("~Patch~Fixture~make"));
    data.m_FixtureAliases.Add(wxT("Acme?Spot?~Acme?Spot 1?16ch"));
    data.m_UniverseAliases.Add(wxT("1~Universe 1"));
    const wxString path = dir.File(wxT("a.adj"));
    tbtest::WriteFile(path, data.Write());

    // The dialog opens on the written adjustment, so every label shows the learned location.
    XmlDialog d(kPatch, path);
    for (int role = 0; role < tbROLE_COUNT; ++role)
        EXPECT_NE(d.Label(role).find("->Patch->Fixture->make"), std::string::npos) << role;
    // 6009 is Reset; it empties the locations of all roles and puts back each role's initial
    // label, while both alias lists keep their entries.
    d.Press(6009);
    for (int role = 0; role < tbROLE_COUNT; ++role)
    {
        EXPECT_TRUE(d.m_Dialog->RoleAttributes(role).empty()) << role;
        EXPECT_EQ(wxString::FromUTF8(d.Label(role)), tbImportXML::InitialRoleLabel(role));
    }
    EXPECT_EQ(d.Label(tbROLE_INFO), "Info Attributes: Unknown");
    EXPECT_EQ(d.m_Dialog->m_FixtureAliases.size(), 1u);
    EXPECT_EQ(d.m_Dialog->m_UniverseAliases.size(), 1u);
}
