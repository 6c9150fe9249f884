// A universe's levels reach exactly the output ports that name it, through
// the routing index, while ports' universes are changed, undone and cleared
// and nodes are removed and deleted; and the index follows every way a
// port's mode, type and offsets change.
#include "ItemShow.h"
#include "OutputNode.h"

#include "common/CustomProperties/BidirectionalPortProperty.h"
#include "common/TembraObjects/Universe.h"

#include <wx/propgrid/propgrid.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <functional>
#include <vector>

using tbtest::OutputNode;

namespace
{
class UniverseRouting : public tbtest::ItemShow
{
protected:
    void SetUp() override
    {
        ItemShow::SetUp();
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        g_Pool->AddReference(g_UniverseList);
    }
    void TearDown() override
    {
        tbtest::PumpEvents();
        g_Pool->Clear(true, true);
        g_Pool->RemoveReference(g_UniverseList);
        delete g_UniverseList;
        g_UniverseList = nullptr;
        ItemShow::TearDown();
    }
    // A node in the show whose port 1 names the universe text given.
    OutputNode* AddNode(const wxString& port, uint32_t ipv4)
    {
        auto* node = new OutputNode(2, ipv4);
        node->Port(0).FromPortString(port);
        g_Pool->Add(node, true);
        return node;
    }
    // Every channel of sACN universe `number` set to `level`.
    static void Send(int number, uint8_t level)
    {
        tbUniverseOutput output;
        output.m_UniverseId = (uint32_t)number;
        output.m_UniverseType = tbUNIVERSE_SACN;
        std::memset(output.m_Set, 1, 512);
        std::memset(output.m_Levels, level, 512);
        tbRVTNode::RouteUniverseOutput(output);
    }
    // What port 1 of the node took from its primary universe (channel 7).
    static int Level(OutputNode* node) { return node->Port(0).GetLayerLevel(0, 7); }
};
}  // namespace

TEST_F(UniverseRouting, PortsGetTheirOwnUniverseThroughChangeUndoAndClear)
{
    OutputNode* a = AddNode(wxT("s,s1"), 0x7F000001);
    OutputNode* b = AddNode(wxT("s,s2"), 0x7F000002);
    ASSERT_EQ(g_NetworkItemList->GetList().GetCount(), 2u);

    Send(1, 10);
    Send(2, 20);
    EXPECT_EQ(Level(a), 10);
    EXPECT_EQ(Level(b), 20);

    // Changed: universe 1 no longer reaches the port, universe 3 does.
    void* before = a->Port(0).CreateUndoState();
    a->Port(0).FromPortString(wxT("s,s3"));
    Send(1, 30);
    EXPECT_EQ(Level(a), 10);
    Send(3, 40);
    EXPECT_EQ(Level(a), 40);
    EXPECT_EQ(Level(b), 20);

    // Undone: back on universe 1, deaf to universe 3.
    a->Port(0).RestoreUndoState(before);
    a->Port(0).DeleteUndoState(before);
    Send(3, 50);
    EXPECT_EQ(Level(a), 40);
    Send(1, 60);
    EXPECT_EQ(Level(a), 60);

    // A second port of b takes universe 1 too; both nodes get it.
    b->Port(1).FromPortString(wxT("s,s1"));
    Send(1, 70);
    EXPECT_EQ(Level(a), 70);
    EXPECT_EQ(b->Port(1).GetLayerLevel(0, 7), 70);
    EXPECT_EQ(Level(b), 20);

    // Cleared: the port keeps what it had and hears no universe.
    a->Port(0).FromPortString(wxT("s,"));
    EXPECT_TRUE(a->Port(0).GetRegisteredUniverses().empty());
    Send(1, 80);
    EXPECT_EQ(Level(a), 70);
    EXPECT_EQ(b->Port(1).GetLayerLevel(0, 7), 80);
}

TEST_F(UniverseRouting, RemovedAndDeletedNodesAreLeftOut)
{
    OutputNode* a = AddNode(wxT("s,s1"), 0x7F000001);
    OutputNode* b = AddNode(wxT("s,s1"), 0x7F000002);
    Send(1, 10);
    ASSERT_EQ(Level(b), 10);

    // Out of the show (kept for undo): not routed; back in: routed again.
    g_Pool->Remove(b, true);
    EXPECT_EQ(g_NetworkItemList->GetList().GetCount(), 1u);
    Send(1, 20);
    EXPECT_EQ(Level(a), 20);
    EXPECT_EQ(Level(b), 10);
    g_Pool->Add(b, true);
    Send(1, 30);
    EXPECT_EQ(Level(b), 30);

    // Deleted (AddressSanitizer watches the index's pointers).
    g_Pool->Remove(b, true, false, true);
    Send(1, 40);
    EXPECT_EQ(Level(a), 40);

    // A node made after the index was built is found.
    OutputNode* c = AddNode(wxT("s,s1"), 0x7F000003);
    Send(1, 50);
    EXPECT_EQ(Level(a), 50);
    EXPECT_EQ(Level(c), 50);

    // Deleted together with the show.
    g_Pool->Clear(true, true);
    Send(1, 60);
}

TEST_F(UniverseRouting, UniverseTickHandsItsLevelsToItsPortsOnly)
{
    OutputNode* a = AddNode(wxT("s,s4"), 0x7F000001);
    OutputNode* b = AddNode(wxT("s,s5"), 0x7F000002);
    // The ports' registrations made the universes.
    tbUniverse* four = tbUniverse::FindInPool(4, tbUNIVERSE_SACN);
    ASSERT_NE(four, nullptr);
    four->SetChannel(7, 99);
    four->OnTimer(0);  // the universe tick hands changed levels on
    EXPECT_EQ(Level(a), 99);
    EXPECT_FALSE(b->Port(0).IsLayerChannelSet(0, 7));
}

namespace
{
class BidiNode : public tbRVTNode
{
public:
    BidiNode()
    {
        m_Port.Create(this, wxT("Port 1"), wxPG_LABEL_STRING, 2, 512, 1, 0);
        AddProperty(&m_Port);
        BuildPortArray();
        SetIpAddress(0x7F000009);
    }
    ~BidiNode() override { RemoveProperty(&m_Port); }
    tbBidirectionalPortProperty m_Port;
};
}  // namespace

// Each step changes a port the way the program does, then hands a universe
// over through the index and checks one channel of one layer: reached (the
// new level) or untouched (what it held). The index is built before each
// step by the hand-over of the one before, so a step whose change the index
// missed would route by the old settings. Several steps change no
// registration at all (mode by grid, record, undo to the same universes),
// the case the index's own revision exists for.
TEST_F(UniverseRouting, IndexFollowsEveryChangeOfModeTypeAndOffsets)
{
    OutputNode* a = AddNode(wxT("p,s1,s2"), 0x7F000001);
    tbOutputPortProperty& port = a->Port(0);
    auto* locked = new OutputNode(1, 0x7F000002, false);  // may not take over
    locked->Port(0).FromPortString(wxT("s,s3"));
    g_Pool->Add(locked, true);
    auto* bidi = new BidiNode;
    bidi->m_Port.FromPortString(wxT("o,s5"));
    g_Pool->Add(bidi, true);

    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(500, 400));
    auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(500, 400));
    frame->Show();
    wxPGProperty* top = port.AddPropertyToPropertyGrid(grid);
    ASSERT_NE(top, nullptr);
    auto gridMode = [&](int mode) {
        wxPGProperty* row = top->Item(tbOUTPUT_ROW_MODE);
        row->SetValue(wxVariant((long)mode));
        port.SetValueFromGrid(row, nullptr);
        ASSERT_EQ(port.m_OutputMode, mode);
    };
    // The Priority settings as a device record and as a show-file element.
    std::vector<uint8_t> priority(tbOUTPUT_RECORD_SIZE);
    ASSERT_EQ(port.BuildDeviceConfig(0, priority.data()), (uint32_t)tbOUTPUT_RECORD_SIZE);
    std::vector<uint8_t> dualCustom = priority;
    dualCustom[11] = 5;  // mode code: Dual Custom
    wxXmlNode saved(wxXML_ELEMENT_NODE, wxT("Port"));
    port.SaveToXml(&saved);
    void* undo = nullptr;

    struct Step
    {
        const char* what;
        std::function<void()> change;
        tbBasePortProperty* port;
        int universe, layer, channel;
        bool reached;
    };
    tbBasePortProperty* out = &port;
    const std::vector<Step> steps = {
        {"compact text, Priority: secondary to layer 1", [] {}, out, 2, 1, 7, true},
        {"grid: Single leaves the kept secondary out",
         [&] {
             undo = port.CreateUndoState();
             gridMode(tbOUTPUT_SINGLE);
         },
         out, 2, 1, 7, false},
        {"grid: Single still takes its primary", [] {}, out, 1, 0, 7, true},
        {"undo: Priority again",
         [&] {
             port.RestoreUndoState(undo);
             port.DeleteUndoState(undo);
             undo = nullptr;
         },
         out, 2, 1, 7, true},
        {"grid: Disabled", [&] { gridMode(tbOUTPUT_DISABLED); }, out, 1, 0, 7, false},
        {"record: Priority", [&] { port.ApplyDeviceConfig(priority.data(), (int32_t)priority.size()); }, out, 1, 0, 7,
         true},
        {"grid: Out Zero", [&] { gridMode(tbOUTPUT_OUT_ZERO); }, out, 2, 1, 7, false},
        {"show file: Priority", [&] { ASSERT_TRUE(port.LoadValueFromXml(&saved)); }, out, 2, 1, 7, true},
        {"record: Dual Custom, offset 0", [&] { port.ApplyDeviceConfig(dualCustom.data(), (int32_t)dualCustom.size()); },
         out, 1, 0, 7, true},
        // The softpatch editor writes the offsets in place.
        {"editor: primary offset 10 leaves channel 7", [&] { port.m_PrimaryOffset = 10; }, out, 1, 0, 7, false},
        {"editor: primary offset 10 moves channel 0 to 10", [] {}, out, 1, 0, 10, true},
        {"editor: secondary offset -5 leaves channel 508", [&] { port.m_SecondaryOffset = -5; }, out, 2, 1, 508, false},
        {"compact text: Single", [&] { port.FromPortString(wxT("s1")); }, out, 1, 0, 10, true},
        {"compact text: Disabled", [&] { port.FromPortString(wxT("-")); }, out, 1, 0, 7, false},
        {"compact text: HTP", [&] { port.FromPortString(wxT("h,s1")); }, out, 1, 0, 7, true},
        {"no take-over", [] {}, &locked->Port(0), 3, 0, 7, false},
        {"bidirectional output", [] {}, &bidi->m_Port, 5, 0, 7, true},
        {"bidirectional: input type", [&] { bidi->m_Port.FromPortString(wxT("i,-")); }, &bidi->m_Port, 5, 0, 7,
         false},
        {"bidirectional: output again", [&] { bidi->m_Port.FromPortString(wxT("o,s5")); }, &bidi->m_Port, 5, 0, 7,
         true},
        // The universe deleted: the index keeps no pointer to it.
        {"universe deleted",
         [&] {
             tbUniverse* one = tbUniverse::FindInPool(1, tbUNIVERSE_SACN);
             ASSERT_NE(one, nullptr);
             g_Pool->Remove(one, true, false, true);
         },
         out, 1, 0, 7, true},
    };
    int level = 100;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        const uint8_t before = step.port->GetLayerLevel((uint32_t)step.layer, (uint32_t)step.channel);
        const bool wasSet = step.port->IsLayerChannelSet((uint32_t)step.layer, (uint32_t)step.channel);
        Send(step.universe, (uint8_t)++level);
        if (step.reached)
        {
            EXPECT_EQ(step.port->GetLayerLevel((uint32_t)step.layer, (uint32_t)step.channel), level);
            EXPECT_TRUE(step.port->IsLayerChannelSet((uint32_t)step.layer, (uint32_t)step.channel));
        }
        else
        {
            EXPECT_EQ(step.port->GetLayerLevel((uint32_t)step.layer, (uint32_t)step.channel), before);
            EXPECT_EQ(step.port->IsLayerChannelSet((uint32_t)step.layer, (uint32_t)step.channel), wasSet);
        }
    }
    if (undo)
        port.DeleteUndoState(undo);
    grid->Clear();

    // Port, node and show deleted under the index (AddressSanitizer).
    g_Pool->Remove(bidi, true, false, true);
    Send(5, 1);
    g_Pool->Remove(a, true, false, true);
    Send(1, 2);
    g_Pool->Clear(true, true);
    Send(3, 3);
    frame->Destroy();
}
