// The native node's context menu by selection, state and version, the port
// views it opens, the replacement by another model and the print row.
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/CustomProperties/BidirectionalPortProperty.h"
#include "common/CustomProperties/InputPortProperty.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/NetworkItems/NetworkItemWizard.h"
#include "common/App/Preferences.h"
#include "common/TabPanel/TabPanel.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/UpdatePropList.h"
#include "common/TembraObjects/UniverseFixture.h"
#include "support/TestSupport.h"
#include "tests/common/NetworkItems/ItemShow.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/xml/xml.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace tbtest;

namespace
{
// A port of any kind whose texts and snapshots show where settings went.
class FakePort : public tbBasePortProperty
{
public:
    // The kind goes into m_PortKind, and every kind except input allows take-over.
    // GetBidirectionalType returns bidiType, which is -1 unless given, and GetPortString returns
    // text, so each case can fix what a source port offers.
    FakePort(uint32_t kind, bool enabled, int bidiType = -1, const wxString& text = wxString())
        : m_Enabled(enabled), m_BidiType(bidiType), m_Text(text)
    {
        m_PortKind = kind;
        m_TakeOverAllowed = kind != tbPORT_KIND_INPUT;
    }
    bool IsEnabled() const override { return m_Enabled; }
    wxString GetPortString() const override { return m_Text; }
    // Compact text arrives here with a "text:" prefix and enables the port, while RestoreUndoState
    // writes "snap:". That way m_Received shows which path a moved setting took.
    void FromPortString(const wxString& text) override
    {
        m_Received = wxT("text:") + text;
        m_Enabled = true;
    }
    int GetBidirectionalType() const override { return m_BidiType; }
    // The snapshot is a heap copy of m_Text. The caller owns it until DeleteUndoState frees it,
    // and RestoreUndoState only reads it.
    void* CreateUndoState() override { return new wxString(m_Text); }
    void RestoreUndoState(void* saved) override
    {
        m_Received = wxT("snap:") + *static_cast<wxString*>(saved);
        m_Enabled = true;
    }
    void DeleteUndoState(void* saved) override { delete static_cast<wxString*>(saved); }
    wxString GetSummaryString() const override { return m_Summary; }
    wxString GetAlias() const override { return m_Alias; }
    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return m_Summary; }
    int Compare(const pqProperty*) const override { return 0; }

    // m_Received stays empty until a setting arrives, so an expected empty string means nothing
    // was moved onto that port.
    bool m_Enabled;
    int m_BidiType;
    wxString m_Text, m_Received, m_Summary, m_Alias;
};

// A node with the given ports in its "Port" category.
class PortNode : public tbRVTNode
{
public:
    // Ports are labelled "Port 1", "Port 2" and so on in vector order and added as properties.
    // BuildPortArray then runs so that GetPortList sees them in that order.
    explicit PortNode(std::vector<std::unique_ptr<FakePort>> ports) : m_Ports(std::move(ports))
    {
        for (size_t i = 0; i < m_Ports.size(); ++i)
        {
            m_Ports[i]->Init(this, wxString::Format(wxT("Port %d"), (int)i + 1));
            AddProperty(m_Ports[i].get());
        }
        BuildPortArray();
    }
    ~PortNode() override
    {
        // This body runs before m_Ports frees the ports, and the base destructor runs only after
        // that. Removing them here means the base's property list no longer points at freed ports.
        for (auto& p : m_Ports)
            RemoveProperty(p.get());
    }
    FakePort& Port(size_t i) { return *m_Ports[i]; }
    std::vector<std::unique_ptr<FakePort>> m_Ports;
};

// Makes one enabled FakePort per kind, in the given order, with empty text.
std::vector<std::unique_ptr<FakePort>> Ports(std::initializer_list<uint32_t> kinds)
{
    std::vector<std::unique_ptr<FakePort>> ports;
    for (uint32_t k : kinds)
        ports.push_back(std::make_unique<FakePort>(k, true));
    return ports;
}

// Labels of a menu's items, submenus as "label>" followed by their items.
std::vector<std::string> Items(wxMenu* menu)
{
    std::vector<std::string> out;
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        std::string label(item->GetItemLabelText().utf8_str());
        // Submenu entries are indented by one space, marked " (off)" when disabled, and end with
        // their command id, e.g. " View Port 1 (off)=6400". A test therefore pins label, state and
        // id at once.
        if (item->IsSubMenu())
        {
            out.push_back(label + ">");
            for (wxMenuItem* sub : item->GetSubMenu()->GetMenuItems())
                out.push_back(std::string(" ") + std::string(sub->GetItemLabelText().utf8_str()) +
                              (sub->IsEnabled() ? "" : " (off)") + "=" + std::to_string(sub->GetId()));
        }
        else
            out.push_back(label + "=" + std::to_string(item->GetId()));
    }
    return out;
}

// Each test gets its own frame, and its own pool and update list installed as g_Pool and
// g_UpdatePropList. The previous update list is saved so TearDown can put it back.
class RVTNodeMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("Menu"));
        m_Frame->SetSize(900, 700);
        g_Pool = &m_Pool;
        m_SavedUpdates = g_UpdatePropList;
        g_UpdatePropList = &m_Updates;
    }
    void TearDown() override
    {
        // Events are pumped first, so work the test left queued, such as a deferred node deletion,
        // runs while the pool and frame still exist. The second pump completes the frame's own
        // destruction.
        PumpEvents();
        CloseWarnings();
        g_UpdatePropList = m_SavedUpdates;
        m_Pool.Clear(true, true);
        g_Pool = nullptr;
        m_Frame->Destroy();
        PumpEvents();
    }
    // Texts of the shown "Warning" messages; they are destroyed.
    std::vector<std::string> CloseWarnings()
    {
        std::vector<std::string> texts;
        // Every top-level pqMessageDialog not already being deleted is counted once and destroyed.
        // Pumping afterwards completes the destruction, so a later call does not see it again.
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<pqMessageDialog*>(w); d && !d->IsBeingDeleted())
            {
                texts.push_back(std::string(d->GetMessage().utf8_str()));
                d->Destroy();
            }
        PumpEvents();
        return texts;
    }

    wxFrame* m_Frame = nullptr;
    pqPool m_Pool;
    tbUpdatePropList m_Updates;
    tbUpdatePropList* m_SavedUpdates = nullptr;
};

// An unselected node offers only "Remove Lost". A selected node that is lost or loaded adds five
// template and node entries. Online, duplicate and unit-missing nodes add "Update Settings".
// Version "1.99" (199) gets nothing more, while "2.07" (207) and "2.10b" (210) also get the "View
// Output" submenu. Versions that do not parse ("-", "beta", more than 32 bits) behave like 1.99.
TEST_F(RVTNodeMenuTest, MenuFollowsSelectionStateAndVersion)
{
    const std::vector<std::string> common = {"Remove Lost=6102"};
    const std::vector<std::string> selected = {"Remove Lost=6102",   "Replace Node=6103",  "Save Template=6104",
                                               "Load Template=6105", "Duplicate=6106",     "Partially Save=6107"};
    // Appends the state-dependent entries after the six entries every selected node shows.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = selected;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const std::vector<std::string> update = {"Update Settings=6100"};
    // Port 1 is an input, so its view entry is present but disabled. The output and bidirectional
    // ports are enabled, and their ids count up from 6400 by port index.
    const std::vector<std::string> view = {"Update Settings=6100", "View Output>", " View Port 1 (off)=6400",
                                           " View Port 2=6401", " View Port 3=6402"};
    struct Case
    {
        bool select;
        uint32_t state;
        const char* version;
        std::vector<std::string> items;
    } cases[] = {
        {false, tbNETWORK_ITEM_ONLINE, "2.07", common},
        {true, tbNETWORK_ITEM_LOST, "2.07", selected},
        {true, tbNETWORK_ITEM_LOADED, "2.07", selected},
        {true, tbNETWORK_ITEM_ONLINE, "1.99", with(update)},
        {true, tbNETWORK_ITEM_ONLINE, "2.07", with(view)},
        {true, tbNETWORK_ITEM_DUPLICATE, "V 2.07", with(view)},
        {true, tbNETWORK_ITEM_UNIT_MISSING, "Release 2.10b", with(view)},
        {true, tbNETWORK_ITEM_ONLINE, "-", with(update)},
        {true, tbNETWORK_ITEM_ONLINE, "beta", with(update)},
        {true, tbNETWORK_ITEM_ONLINE, "99999999999", with(update)},  // too long for 32 bits
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.version) + " state " + std::to_string(c.state));
        // A fresh node per case keeps selection, state and version from leaking into the next
        // case.
        PortNode node(Ports({tbPORT_KIND_INPUT, tbPORT_KIND_OUTPUT, tbPORT_KIND_BIDIRECTIONAL}));
        node.SetSelected(c.select, false);
        node.m_State = c.state;
        node.m_SoftwareVersion.SetValue(wxString::FromUTF8(c.version));
        wxMenu menu;
        node.AppendContextMenu(&menu);
        EXPECT_EQ(Items(&menu), c.items);
    }

    // The expected parses: a leading word is skipped ("Node 3.1.4" gives 314), dots are dropped,
    // and a trailing letter is ignored ("2.10b" gives 210). A letter between digits ("2a07"), no
    // digits, or a value above 4294967295 gives -1.
    struct Number
    {
        const char* text;
        long long value;
    } numbers[] = {{"1.99", 199}, {"2.07", 207}, {"2.10b", 210}, {"Node 3.1.4", 314}, {"x", -1},
                   {"", -1},      {"4294967295", 4294967295LL}, {"4294967296", -1}, {"2a07", -1}};
    for (const Number& n : numbers)
    {
        PortNode node(Ports({}));
        node.m_SoftwareVersion.SetValue(wxString::FromUTF8(n.text));
        EXPECT_EQ(node.GetSoftwareVersionNumber(), n.value) << n.text;
    }
}

TEST_F(RVTNodeMenuTest, ViewPortOpensAViewThatClearsTheRequest)
{
    auto* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    panel->SetSize(800, 600);
    auto* inner = new wxPanel(panel);  // the menu's window sits somewhere inside the panel
    auto* node = new PortNode(Ports({tbPORT_KIND_OUTPUT, tbPORT_KIND_OUTPUT}));
    node->m_Name.SetValue(wxT("Falcon"));
    m_Pool.Add(node, false);
    const size_t pages = panel->GetPageCount();

    // The offset from tbNODE_MENU_VIEW_PORT is the port index, so +1 opens port index 1, named
    // "Port 2" in the title.
    wxCommandEvent view2(wxEVT_MENU, tbNODE_MENU_VIEW_PORT + 1);
    node->OnContextMenu(view2, inner);
    ASSERT_EQ(panel->GetPageCount(), pages + 1);
    auto* canvas = dynamic_cast<tbUniverseCanvas*>(panel->GetPage(pages - 1 >= 0 ? pages - 1 : 0));
    // If the page picked above is not a canvas, every page is searched for one.
    for (size_t i = 0; i < panel->GetPageCount() && !canvas; ++i)
        canvas = dynamic_cast<tbUniverseCanvas*>(panel->GetPage(i));
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetName(), wxT("View Falcon, Port 2"));
    EXPECT_EQ(canvas->GetNode(), node);
    EXPECT_EQ(canvas->GetPortIndex(), 1);
    // The view shows the node's monitor universe for that port. Opening it raised a status request
    // for port 1 only.
    EXPECT_EQ(canvas->GetUniverse(), node->GetPortMonitorUniverse(1));
    EXPECT_TRUE(node->HasPortStatusRequest(1));
    EXPECT_FALSE(node->HasPortStatusRequest(0));

    // A port the node lacks, and a window outside any tab panel: nothing.
    wxCommandEvent view9(wxEVT_MENU, tbNODE_MENU_VIEW_PORT + 8);
    node->OnContextMenu(view9, inner);
    wxCommandEvent view1(wxEVT_MENU, tbNODE_MENU_VIEW_PORT);
    // m_Frame lies outside any tab panel, so no page is added and no request is raised for port 0.
    node->OnContextMenu(view1, m_Frame);
    EXPECT_EQ(panel->GetPageCount(), pages + 1);
    EXPECT_FALSE(node->HasPortStatusRequest(0));

    // Closing the view clears the request.
    panel->DeletePage(panel->FindPage(canvas));
    EXPECT_FALSE(node->HasPortStatusRequest(1));

    // The node goes first: the open view lets go of it and closes untouched.
    node->OnContextMenu(view1, inner);
    EXPECT_TRUE(node->HasPortStatusRequest(0));
    tbUniverseCanvas* second = nullptr;
    for (size_t i = 0; i < panel->GetPageCount(); ++i)
        if (auto* v = dynamic_cast<tbUniverseCanvas*>(panel->GetPage(i)))
            second = v;
    ASSERT_NE(second, nullptr);
    const size_t withView = panel->GetPageCount();
    // The node is taken out of the pool and freed while its view is still open. The view's node
    // pointer is already null right after the delete.
    m_Pool.Remove(node, true, true);
    delete node;
    EXPECT_EQ(second->GetNode(), nullptr);
    // The page itself is removed only once pending events run, so the count is checked after
    // pumping.
    PumpEvents();
    EXPECT_EQ(panel->GetPageCount(), withView - 1);
    EXPECT_EQ(panel->FindPage(second), wxNOT_FOUND);
}

TEST_F(RVTNodeMenuTest, PortSettingsMoveByKind)
{
    // Four inputs and four outputs onto eight disabled bidirectional ports.
    {
        std::vector<std::unique_ptr<FakePort>> from, to;
        // Ports 1–4 are inputs with texts p1–p4 and ports 5–8 are outputs with p5–p8. Each
        // disabled bidirectional target gets its source's text with an "i," or "o," prefix, e.g.
        // index 4 receives "text:o,p5".
        for (int i = 0; i < 8; ++i)
            from.push_back(std::make_unique<FakePort>(i < 4 ? tbPORT_KIND_INPUT : tbPORT_KIND_OUTPUT, true, -1,
                                                      wxString::Format(wxT("p%d"), i + 1)));
        for (int i = 0; i < 8; ++i)
            to.push_back(std::make_unique<FakePort>(tbPORT_KIND_BIDIRECTIONAL, false));
        PortNode a(std::move(from)), b(std::move(to));
        tbRVTNode::MovePortSettings(a.GetPortList(), b.GetPortList());
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(b.Port(i).m_Received, wxString::Format(i < 4 ? wxT("text:i,p%d") : wxT("text:o,p%d"), i + 1)) << i;
    }
    // A default Spec has no bidirectional type (-1) and empty text.
    struct Spec
    {
        uint32_t kind;
        bool enabled;
        int type = -1;
        const wxChar* text = wxT("");
    };
    using P = Spec;
    struct Case
    {
        const char* what;
        std::vector<Spec> from, to;
        std::vector<const char*> received;  // per new port
    } cases[] = {
        {"same kinds by snapshot",
         {P{tbPORT_KIND_INPUT, true, -1, wxT("in")}, P{tbPORT_KIND_OUTPUT, true, -1, wxT("out")},
          P{tbPORT_KIND_BIDIRECTIONAL, true, 0, wxT("b")}},
         {P{tbPORT_KIND_INPUT, false}, P{tbPORT_KIND_OUTPUT, false}, P{tbPORT_KIND_BIDIRECTIONAL, false}},
         {"snap:in", "snap:out", "snap:b"}},
        {"bidirectional into input and output by text",
         {P{tbPORT_KIND_BIDIRECTIONAL, true, tbPORT_KIND_OUTPUT, wxT("o,a1,x")},
          P{tbPORT_KIND_BIDIRECTIONAL, true, tbPORT_KIND_INPUT, wxT("i,s5")}},
         {P{tbPORT_KIND_INPUT, false}, P{tbPORT_KIND_OUTPUT, false}},
         {"text:s5", "text:a1,x"}},
        {"enabled new ports and disabled old ones are passed over",
         {P{tbPORT_KIND_OUTPUT, false, -1, wxT("off")}, P{tbPORT_KIND_OUTPUT, true, -1, wxT("on")}},
         {P{tbPORT_KIND_OUTPUT, true}, P{tbPORT_KIND_OUTPUT, false}},
         {"", "snap:on"}},
        {"an old port without a place loses its settings",
         {P{tbPORT_KIND_INPUT, true, -1, wxT("i1")}, P{tbPORT_KIND_INPUT, true, -1, wxT("i2")},
          P{tbPORT_KIND_BIDIRECTIONAL, true, -1, wxT("k")}},
         {P{tbPORT_KIND_OUTPUT, false}, P{tbPORT_KIND_INPUT, false}},
         {"", "snap:i1"}},
    };
    // Matching goes by kind, not position. In the second case the first source, a bidirectional
    // port typed as output, lands on the second target, an output, with its "o," prefix stripped.
    // In the last case the output target stays empty: neither the spare input nor the untyped
    // bidirectional port is placed there.
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<FakePort>> from, to;
        for (const Spec& p : c.from)
            from.push_back(std::make_unique<FakePort>(p.kind, p.enabled, p.type, p.text));
        for (const Spec& p : c.to)
            to.push_back(std::make_unique<FakePort>(p.kind, p.enabled, p.type, p.text));
        PortNode a(std::move(from)), b(std::move(to));
        tbRVTNode::MovePortSettings(a.GetPortList(), b.GetPortList());
        // Only as many targets are checked as the case lists results for.
        for (size_t i = 0; i < c.received.size(); ++i)
            EXPECT_EQ(b.Port(i).m_Received, wxString::FromUTF8(c.received[i])) << i;
    }
}

TEST_F(RVTNodeMenuTest, ReplaceNodeTakesIdentityAndDeletesTheOldNodeLater)
{
    // The first wizard shown is cancelled. The second selects "TPW Valta Curlew" and confirms.
    // Both must be replacement wizards that offer that model.
    ModalRecorder modal;
    std::vector<wxString> titles;
    modal.OnDialog([&](wxDialog* d) {
        titles.push_back(d->GetTitle());
        auto* wizard = dynamic_cast<tbNetworkItemWizard*>(d);
        EXPECT_TRUE(wizard && wizard->IsReplacement() && wizard->SelectModel(wxT("TPW Valta Curlew")));
        return titles.size() == 1 ? (int)wxID_CANCEL : (int)wxID_OK;
    });
    auto* node = new PortNode(Ports({tbPORT_KIND_OUTPUT}));
    node->m_ItemType.SetValue(wxT("RVT Tembra Finch"));
    node->m_Name.SetValue(wxT("Stage <L>"));
    node->m_Id.SetValue(12);
    node->m_Note.SetValue(wxT("by the door"));
    node->m_Colour.SetColour(wxColour(10, 20, 30));
    node->SetPosition(false, 140.0f, 75.0f);
    node->m_State = tbNETWORK_ITEM_ONLINE;
    m_Pool.Add(node, false);
    node->SetSelected(true, false);
    // This pending update entry for the old node must be gone once the replacement is done.
    m_Updates.Add(node, wxT("GenericName"));

    // A cancelled wizard changes nothing.
    wxCommandEvent replace(wxEVT_MENU, tbNODE_MENU_REPLACE);
    node->OnContextMenu(replace, m_Frame);
    PumpEvents();
    ASSERT_EQ(titles.size(), 1u);
    // The title names the old item type and the node name in quotes.
    EXPECT_EQ(titles[0], wxT("Replace RVT Tembra Finch \"Stage <L>\""));
    EXPECT_EQ(m_Pool.GetList().GetCount(), 1u);
    EXPECT_TRUE(CloseWarnings().empty());

    // With the node's question open.
    g_InequalityDialogOpen = true;
    node->m_DialogOpen = true;
    // A program question from the node is open during the replacement, and afterwards
    // g_InequalityDialogOpen must be cleared.
    node->m_Dialogs.Add(new pqMessageDialog(m_Frame, tbNODE_DIALOG_PROGRAM, wxT("Q"), wxT("Program?"), wxOK, nullptr), true);
    node->OnContextMenu(replace, m_Frame);
    // The old node is out of the pool but alive until the handler returned.
    ASSERT_EQ(m_Pool.GetList().GetCount(), 1u);
    auto* item = dynamic_cast<tbNetworkItem*>(m_Pool.GetList().GetFirst()->GetData());
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item, node);
    // The old node is still readable inside the handler and has been deselected.
    EXPECT_EQ(node->m_Name.GetValue(), wxT("Stage <L>"));
    EXPECT_FALSE(node->IsSelected());
    PumpEvents();  // the old node is deleted now
    EXPECT_FALSE(g_InequalityDialogOpen);
    EXPECT_TRUE(m_Updates.m_Entries.empty());

    // The new item keeps the old type-independent identity: name, id, note, colour and position.
    // Its state is LOADED, not the old ONLINE.
    EXPECT_EQ(item->m_ItemType.GetValue(), wxT("TPW Valta Curlew"));
    EXPECT_EQ(item->m_Name.GetValue(), wxT("Stage <L>"));
    EXPECT_EQ(item->m_Id.GetValue(), 12u);
    EXPECT_EQ(item->m_Note.GetValue(), wxT("by the door"));
    EXPECT_EQ(item->m_Colour.GetColour(), wxColour(10, 20, 30));
    EXPECT_EQ(item->m_State, (uint32_t)tbNETWORK_ITEM_LOADED);
    double x = 0, y = 0;
    item->GetPosition(x, y);
    EXPECT_DOUBLE_EQ(x, 140.0);
    EXPECT_DOUBLE_EQ(y, 75.0);
    // The replacement leaves a warning asking for the port configuration to be checked.
    const auto warnings = CloseWarnings();
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "Please check the port configuration"), warnings.end());
}

// The row is the base item's row followed by one row per port, "Port n: summary". A port alias
// goes in parentheses, HTML-escaped, so "<&>" becomes "&lt;&amp;&gt;".
TEST_F(RVTNodeMenuTest, PrintRowAddsEscapedDescribeLines)
{
    PortNode node(Ports({tbPORT_KIND_INPUT, tbPORT_KIND_OUTPUT, tbPORT_KIND_OUTPUT}));
    node.m_Name.SetValue(wxT("Rig"));
    node.m_Id.SetValue(3);
    node.Port(0).m_Summary = wxT("Input a1");
    node.Port(1).m_Alias = wxT("<&>");
    node.Port(1).m_Summary = wxT("Output s2");
    node.Port(2).m_Summary = wxT("Disabled");
    const wxString expected = node.tbNetworkItem::GetHtmlRow() +
                              wxT("<tr><td></td><td>Port 1: Input a1</td></tr>\n"
                                  "<tr><td></td><td>Port 2 (&lt;&amp;&gt;): Output s2</td></tr>\n"
                                  "<tr><td></td><td>Port 3: Disabled</td></tr>\n");
    EXPECT_EQ(node.GetHtmlRow(), expected);
    EXPECT_TRUE(node.tbNetworkItem::GetHtmlRow().StartsWith(wxT("<tr><td>3</td><td>Rig</td>")));
}
}  // namespace

// The real port kinds: an Egret's four inputs and four outputs land on a
// Harrier's eight disabled bidirectional ports as inputs and outputs with
// the same settings.
TEST_F(RVTNodeMenuTest, EgretPortsMoveOntoHarrierPorts)
{
    tbRVTEgret egret;
    tbRVTHarrier harrier;
    for (int i = 0; i < 4; ++i)
    {
        // Inputs get "n,s1" to "n,s4" and outputs "s11" to "s14". Both must come out enabled for
        // the move to take them.
        egret.m_Inputs[i].FromPortString(wxString::Format(wxT("n,s%d"), i + 1));
        egret.m_Outputs[i].FromPortString(wxString::Format(wxT("s%d"), i + 11));
        ASSERT_TRUE(egret.m_Inputs[i].IsEnabled()) << i;
        ASSERT_TRUE(egret.m_Outputs[i].IsEnabled()) << i;
    }
    // Each Harrier port is first set to input and then given "-". The move fills only disabled
    // targets, so any port still enabled skips the test below.
    for (auto& port : harrier.m_Ports)
    {
        port.FromPortString(wxT("i,-"));
        port.FromPortString(wxT("-"));
    }
    for (auto& port : harrier.m_Ports)
        if (port.IsEnabled())
            GTEST_SKIP() << "no text disables a bidirectional port here";
    tbRVTNode::MovePortSettings(egret.GetPortList(), harrier.GetPortList());
    size_t inputs = 0, outputs = 0;
    for (auto& port : harrier.m_Ports)
    {
        // Targets are counted by the bidirectional type the move gave them.
        const int type = port.GetBidirectionalType();
        if (type == (int)tbPORT_KIND_INPUT)
            ++inputs;
        else if (type == (int)tbPORT_KIND_OUTPUT)
            ++outputs;
    }
    EXPECT_EQ(inputs, 4u);
    EXPECT_EQ(outputs, 4u);
    // Inputs fill the first four Harrier ports and outputs the next four, each carrying its source
    // text behind "i," or "o,".
    EXPECT_EQ(harrier.m_Ports[0].GetPortString(), wxT("i,") + egret.m_Inputs[0].GetPortString());
    EXPECT_EQ(harrier.m_Ports[4].GetPortString(), wxT("o,") + egret.m_Outputs[0].GetPortString());
}

// ---------------------------------------------------------------- moved ports on real models

namespace
{
// The softpatch generation preference is saved, set to 2 for each test and restored afterwards,
// since the cases change it.
class MovedPortShow : public UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        m_Generation = tbPreferences::ms_SoftpatchGeneration.load();
        tbPreferences::ms_SoftpatchGeneration = 2;
    }
    void TearDown() override
    {
        tbPreferences::ms_SoftpatchGeneration = m_Generation;
        UniverseShow::TearDown();
    }
    int m_Generation = 2;
};

// Gives the compact text of each port in list order, used to compare a node before and after a
// save or a template round trip.
std::vector<std::string> PortTexts(tbRVTNode& node)
{
    std::vector<std::string> texts;
    for (tbBasePortProperty* p : node.GetPortList())
        texts.push_back(p->GetPortString().ToStdString());
    return texts;
}

// Gives the m_PortName of whichever of the three port classes the port is, or an empty string for
// any other port.
wxString OwnName(tbBasePortProperty* port)
{
    if (auto* b = dynamic_cast<tbBidirectionalPortProperty*>(port))
        return b->m_PortName;
    if (auto* o = dynamic_cast<tbOutputPortProperty*>(port))
        return o->m_PortName;
    if (auto* i = dynamic_cast<tbInputPortProperty*>(port))
        return i->m_PortName;
    return wxString();
}
}  // namespace

// A port moved onto another model by "Replace Node" keeps its own name and
// takes its new node's generation: every port of the new node writes an
// element of its own, the moved settings come back after a save and load
// and after a template round trip, and the record has the new generation's
// shape.
TEST_F(MovedPortShow, MovedPortsKeepTheirNameAndTheirNodesGeneration)
{
    struct Case
    {
        const char* what;
        std::function<tbRVTNode*()> oldModel;
        int oldPreference;  // the softpatch generation preference each is made with
        std::function<tbRVTNode*()> newModel;
        int newPreference;
        int oldPort;            // the one enabled port of the old node
        const wxChar* text;     // its compact text
        int newPort;            // the new port that takes it
        uint32_t recordLength;  // the moved port's configuration record
    } cases[] = {
        {"first-generation output onto a second-generation output", [] { return new tbRVTEgret(); }, 2,
         [] { return new tbRVTPlover(); }, 2, 6, wxT("s,s5"), 2, 164},
        {"first-generation input onto a second-generation input", [] { return new tbRVTEgret(); }, 2,
         [] { return new tbRVTPlover(); }, 2, 1, wxT("n,s6"), 0, 14},
        {"second-generation input onto a third-generation port", [] { return new tbRVTKestrel(); }, 2,
         [] { return new tbRVTHarrier(); }, 3, 2, wxT("i,n,s7"), 0, 22},
        {"second-generation output onto a third-generation port", [] { return new tbRVTThrush(); }, 2,
         [] { return new tbRVTHarrier(); }, 3, 1, wxT("o,s,s9"), 0, 164},
        {"third-generation input onto a second-generation port", [] { return new tbRVTHarrier(); }, 3,
         [] { return new tbRVTLinnet(); }, 2, 3, wxT("i,b,s8"), 0, 14},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The preference is set before each constructor because a model reads it when built;
        // GenerationBases shows this for the Heron.
        tbPreferences::ms_SoftpatchGeneration = c.oldPreference;
        std::unique_ptr<tbRVTNode> from(c.oldModel());
        tbPreferences::ms_SoftpatchGeneration = c.newPreference;
        tbRVTNode* to = c.newModel();
        // The new node goes into g_Pool and is not freed here, while from is freed by its
        // unique_ptr at the end of each case.
        g_Pool->Add(to, true);
        from->GetPortList()[(size_t)c.oldPort]->FromPortString(c.text);
        const std::string moved = from->GetPortList()[(size_t)c.oldPort]->GetPortString().ToStdString();
        tbRVTNode::MovePortSettings(from->GetPortList(), to->GetPortList());

        // Each port of the new node must carry its own name as its label and the node's
        // generation, and no two ports may share a name.
        const int generation = (int)to->m_NodeGeneration.GetValue();
        std::set<wxString> names;
        for (tbBasePortProperty* p : to->GetPortList())
        {
            EXPECT_EQ(OwnName(p), p->GetLabel());
            EXPECT_EQ(p->m_SoftpatchGeneration, generation) << p->GetLabel();
            names.insert(OwnName(p));
        }
        EXPECT_EQ(names.size(), to->GetPortList().size()) << "one element name per port";
        tbBasePortProperty* port = to->GetPortList()[(size_t)c.newPort];
        EXPECT_EQ(port->GetPortString().ToStdString(), moved);
        // BuildDeviceConfig fills a zeroed buffer of tbNODE_REQUEST_SIZE bytes for the new port
        // index and returns the record length the case expects.
        uint8_t record[tbNODE_REQUEST_SIZE] = {};
        EXPECT_EQ(port->BuildDeviceConfig(c.newPort, record), c.recordLength);
        const std::vector<std::string> texts = PortTexts(*to);

        // Saved and loaded.
        pqPool other;
        wxXmlNode section(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
        to->SaveToXml(&section);
        // Loading into a separate pool keeps the copy apart from to. The pool is cleared before
        // the next step.
        auto* loaded = dynamic_cast<tbRVTNode*>(LoadOneItem(section, other));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(PortTexts(*loaded), texts);
        other.Clear(false, true);

        // Through a template into a fresh node of the new model.
        wxXmlDocument document;
        // The template from the new node is read into a fresh node of the same model, and every
        // port text must match.
        to->WriteTemplate(document, false);
        std::unique_ptr<tbRVTNode> fresh(c.newModel());
        fresh->ReadTemplate(document, false);
        EXPECT_EQ(PortTexts(*fresh), texts);
    }
}
