// The native node page and the switch page against a scripted fake node on
// loopback: port rows and their labels as nodes and switches of different
// sizes are shown one after the other; the RDM control, identify,
// connection test and cable test requests as the fake node receives them,
// byte for byte; and the universe page's levels as they reach the fake node
// in the take-over frame of the port that the universe feeds, and the
// fixture page's slider for a fixture patched to a node port.
#include "common/Control/ControlPanel.h"
#include "common/Control/ControlPanelRVTNode.h"
#include "common/Control/ControlPanelFixture.h"
#include "common/Control/ControlPanelParameter.h"
#include "common/Control/ControlPanelUniverse.h"
#include "common/NetworkItems/FalconSwitch.h"
#include "common/Socket/TakeOverThread.h"
#include "tests/common/NetworkItems/NodeWire.h"
#include "tests/common/NetworkItems/OutputNode.h"
#include "support/DefaultFixtureLibrary.h"

#include <wx/button.h>
#include <wx/slider.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using namespace tbtest;

namespace
{
class NodePage : public NodeWireListsTest
{
protected:
    void SetUp() override
    {
        NodeWireListsTest::SetUp();
        if (IsSkipped() || !g_Pool)
            return;
        m_RdmWasEnabled = g_RdmEnabled;
        g_RdmEnabled = false;
        m_Panel = new tbControlPanel(m_Frame, wxID_ANY);
    }
    void TearDown() override
    {
        if (m_Panel)
        {
            // The show goes first, as when the program closes.
            PumpEvents();
            g_Pool->Clear(true, true);
            m_Panel->Destroy();
            m_Panel = nullptr;
            g_RdmEnabled = m_RdmWasEnabled;
        }
        NodeWireListsTest::TearDown();
    }
    // A node at the fake node's address with RDM and that many output ports.
    OutputNode* AddNode(size_t ports, bool rdm = true, const wxString& name = wxT("Node"))
    {
        auto* node = new OutputNode(ports, kDevice);
        node->m_RdmCapable = rdm;
        node->m_Name.SetValue(name);
        g_Pool->Add(node, true);
        return node;
    }
    // A third-generation switch whose units bring these port counts.
    tbRVTSwitchV3* AddSwitch(std::initializer_list<int> unitPorts)
    {
        auto* sw = new tbRVTPetrel();
        int unit = 0;
        for (int ports : unitPorts)
        {
            sw->AddSlaveUnit(new tbRVTHarrier());
            sw->m_PortCounts[unit++] = ports;
        }
        sw->BuildPortArray();
        g_Pool->Add(sw, true);
        return sw;
    }
    void Show(pqObjectWithProperties* object)
    {
        g_Pool->DeselectAll(true);
        object->SetSelected(true, true, 0);
        m_Panel->OnTimer(100);
    }
    void Press(wxWindow* page, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        page->GetEventHandler()->ProcessEvent(click);
    }
    // The labels of the rows shown, in order.
    static std::vector<std::string> ShownRows(tbControlPanelRVTNode* page)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < page->m_RowCount; ++i)
            if (page->m_MainSizer->IsShown(page->m_PortRows[i]))
                rows.push_back(page->m_PortLabels[i]->GetLabel().ToStdString());
        return rows;
    }
    static std::vector<std::string> Labels(const char* format, int from, int to)
    {
        std::vector<std::string> labels;
        for (int i = from; i <= to; ++i)
            labels.push_back(wxString::Format(format, i).ToStdString());
        return labels;
    }
    // Serves the fake node for a while.
    void Settle()
    {
        for (int i = 0; i < 50; ++i)
        {
            PumpEvents();
            while (m_Device->Serve())
                PumpEvents();
            wxMilliSleep(2);
        }
    }
    // Serves until the fake node has received this many requests in all.
    bool Received(size_t count)
    {
        return RunUntil([&] { return m_Device->requests.size() >= count; }) && m_Device->requests.size() == count;
    }

    tbControlPanel* m_Panel = nullptr;
    bool m_RdmWasEnabled = false;
};

Bytes RdmControl(uint8_t port, uint8_t mode)
{
    return {0x00, 0x36, 0x93, 0x16,  // RVT-Net id
            0x00, 0x01,              // version
            0x00,                    // status
            0xB0,                    // RDM control
            port,                    // port index
            mode,                    // mode: 0 off, 1 on, 3 full, 4 additional discovery
            0x00, 0x00, 0x00, 0x00};
}
}  // namespace

TEST_F(NodePage, RowsAndLabelsFollowTheShownNode)
{
    if (IsSkipped())
        return;
    auto* three = AddNode(3);
    auto* eight = AddNode(8);
    auto* plain = AddNode(4, false);
    auto* small = AddSwitch({8, 8, 2});
    auto* large = AddSwitch({8, 8, 8});
    ASSERT_EQ(small->GetPortList().size(), 18u);
    std::vector<std::string> switchLabels;
    for (char unit : {'A', 'B', 'C'})
        for (int port = 1; port <= 8; ++port)
            switchLabels.push_back(wxString::Format(wxT("Port %c-%d"), unit, port).ToStdString());

    const struct
    {
        pqObjectWithProperties* node;
        std::vector<std::string> rows;
        int built;
    } cases[] = {
        {three, Labels("Port %d", 1, 3), 3},
        {eight, Labels("Port %d", 1, 8), 8},
        {three, Labels("Port %d", 1, 3), 8},
        {plain, {}, 8},
        {small, std::vector<std::string>(switchLabels.begin(), switchLabels.begin() + 18), 18},
        {large, switchLabels, 24},
        {eight, Labels("Port %d", 1, 8), 24},
    };
    for (const auto& c : cases)
    {
        Show(c.node);
        auto* page = m_Panel->m_NodePage;
        ASSERT_TRUE(page);
        EXPECT_EQ(ShownRows(page), c.rows) << static_cast<tbNetworkItem*>(c.node)->GetName();
        EXPECT_EQ(page->m_RowCount, c.built);
    }
    // Hidden rows of a node shown later are labelled as that node's too.
    EXPECT_EQ(m_Panel->m_NodePage->m_PortLabels[20]->GetLabel(), wxT("Port 21"));
}

TEST_F(NodePage, NodeWithMoreThanTheRowsShowsTheFirst120)
{
    if (IsSkipped())
        return;
    auto* sw = AddSwitch({8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8});
    ASSERT_EQ(sw->GetPortList().size(), 120u);
    Show(sw);
    EXPECT_EQ(m_Panel->m_NodePage->m_RowCount, 120);
    EXPECT_EQ(m_Panel->m_NodePage->m_PortLabels[119]->GetLabel(), wxT("Port O-8"));
    // A 121st port has no row (its ids would run into the next range).
    sw->m_UnitPortList.push_back(sw->m_UnitPortList.front());
    Show(sw);
    EXPECT_EQ(m_Panel->m_NodePage->m_RowCount, 120);
    sw->m_UnitPortList.pop_back();
}

TEST_F(NodePage, RdmControlOfAPortAsTheNodeReceivesIt)
{
    if (IsSkipped())
        return;
    OutputNode* node = AddNode(3);
    Show(node);
    auto* page = m_Panel->m_NodePage;
    wxButton* rdm = page->m_RdmButtons[1];
    EXPECT_EQ(rdm->GetLabel(), wxT("Enable RDM"));
    EXPECT_FALSE(page->m_DiscoveryButtons[1]->IsEnabled());
    EXPECT_FALSE(page->m_AdditionalDiscoveryButtons[1]->IsEnabled());

    // On: the program-wide switch goes on first, so the node sends mode 1.
    Press(page, tbControlPanelRVTNode::ID_RDM + 1);
    EXPECT_TRUE(g_RdmEnabled);
    ASSERT_TRUE(Received(1));
    EXPECT_EQ(m_Device->requests[0], RdmControl(1, 1));
    EXPECT_EQ(rdm->GetLabel(), wxT("Disable RDM"));
    EXPECT_TRUE(page->m_DiscoveryButtons[1]->IsEnabled());
    EXPECT_TRUE(page->m_AdditionalDiscoveryButtons[1]->IsEnabled());
    // The other rows are untouched.
    EXPECT_EQ(page->m_RdmButtons[0]->GetLabel(), wxT("Enable RDM"));

    Press(page, tbControlPanelRVTNode::ID_DISCOVERY + 1);
    ASSERT_TRUE(Received(2));
    EXPECT_EQ(m_Device->requests[1], RdmControl(1, 3));
    Press(page, tbControlPanelRVTNode::ID_ADDITIONAL_DISCOVERY + 1);
    ASSERT_TRUE(Received(3));
    EXPECT_EQ(m_Device->requests[2], RdmControl(1, 4));
    EXPECT_EQ(rdm->GetLabel(), wxT("Disable RDM"));

    // Off again: mode 0, discovery buttons disabled.
    Press(page, tbControlPanelRVTNode::ID_RDM + 1);
    ASSERT_TRUE(Received(4));
    EXPECT_EQ(m_Device->requests[3], RdmControl(1, 0));
    EXPECT_EQ(rdm->GetLabel(), wxT("Enable RDM"));
    EXPECT_FALSE(page->m_DiscoveryButtons[1]->IsEnabled());

    // Shown again, the row shows the port's mode as it is.
    node->Port(2).m_RdmControl = 1;
    Show(node);
    EXPECT_EQ(page->m_RdmButtons[2]->GetLabel(), wxT("Disable RDM"));
}

TEST_F(NodePage, DiscoveryOnARowWithoutAPortOnlyTurnsRdmOn)
{
    if (IsSkipped())
        return;
    // Unit B brings four ports: row B-5 (the 13th) names a port it lacks.
    auto* sw = AddSwitch({8, 4, 2});
    sw->SetIpAddress(kDevice);
    Show(sw);
    auto* page = m_Panel->m_NodePage;
    ASSERT_EQ(page->m_PortLabels[12]->GetLabel(), wxT("Port B-5"));
    Press(page, tbControlPanelRVTNode::ID_DISCOVERY + 12);
    EXPECT_TRUE(g_RdmEnabled);
    g_RdmEnabled = false;
    Press(page, tbControlPanelRVTNode::ID_ADDITIONAL_DISCOVERY + 12);
    EXPECT_TRUE(g_RdmEnabled);
    Press(page, tbControlPanelRVTNode::ID_RDM + 12);
    Settle();
    EXPECT_TRUE(m_Device->requests.empty());
}

TEST_F(NodePage, SwitchRowsActOnTheUnitPortTheyShow)
{
    if (IsSkipped())
        return;
    auto* sw = AddSwitch({8, 8, 2});
    sw->SetIpAddress(kDevice);
    Show(sw);
    auto* page = m_Panel->m_NodePage;
    const struct
    {
        int row;
        const char* label;
        uint8_t address;  // unit number in the high nibble, port in the low
    } cases[] = {
        {0, "Port A-1", 0x10}, {7, "Port A-8", 0x17}, {8, "Port B-1", 0x20},
        {15, "Port B-8", 0x27}, {16, "Port C-1", 0x30}, {17, "Port C-2", 0x31},
    };
    size_t sent = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(page->m_PortLabels[c.row]->GetLabel(), wxString::FromUTF8(c.label));
        tbBasePortProperty* port = sw->GetPort(c.address);
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(sw->GetPortList().at(c.row), port);
        // On, discovery, additional discovery and off, each for that port.
        const struct
        {
            int id;
            uint8_t mode;
            const char* rdmLabel;
        } presses[] = {
            {tbControlPanelRVTNode::ID_RDM, 1, "Disable RDM"},
            {tbControlPanelRVTNode::ID_DISCOVERY, 3, "Disable RDM"},
            {tbControlPanelRVTNode::ID_ADDITIONAL_DISCOVERY, 4, "Disable RDM"},
            {tbControlPanelRVTNode::ID_RDM, 0, "Enable RDM"},
        };
        for (const auto& p : presses)
        {
            Press(page, p.id + c.row);
            ASSERT_TRUE(Received(++sent));
            EXPECT_EQ(m_Device->requests.back(), RdmControl(c.address, p.mode));
            EXPECT_EQ(port->m_RdmControl, p.mode);
            EXPECT_EQ(page->m_RdmButtons[c.row]->GetLabel(), wxString::FromUTF8(p.rdmLabel));
        }
    }
    // No other port of the switch was touched.
    for (tbBasePortProperty* port : sw->GetPortList())
        EXPECT_EQ(port->m_RdmControl, 0u);
}

TEST_F(NodePage, IdentifyAndTestReachOnlyTheSelectedNativeItems)
{
    if (IsSkipped())
        return;
    OutputNode* a = AddNode(1, true, wxT("A"));
    OutputNode* b = AddNode(1, true, wxT("B"));
    OutputNode* c = AddNode(1, true, wxT("C"));
    OutputNode* unselected = AddNode(1, true, wxT("D"));
    auto* foreign = new tbNetworkItem();
    foreign->SetIpAddress(kDevice);
    g_Pool->Add(foreign, true);
    // The page is shown for the unselected node's neighbour; which node it
    // shows does not matter.
    Show(b);
    for (pqObjectWithProperties* o : std::initializer_list<pqObjectWithProperties*>{a, c, foreign})
        o->SetSelected(true, true, 0);
    (void)unselected;
    auto* page = m_Panel->m_NodePage;
    Press(page, tbControlPanelRVTNode::ID_IDENTIFY);
    ASSERT_TRUE(Received(3));
    for (const Bytes& request : m_Device->requests)
        EXPECT_EQ(request, (Bytes{0x00, 0x36, 0x93, 0x16,  // RVT-Net id
                                  0x00, 0x01,              // version
                                  0x00, 0x04,              // identify
                                  0x00, 0x00, 0x27, 0x10}));  // 10000 ms
    // An unselected shown node is skipped too.
    b->SetSelected(false, true, 0);
    m_Device->requests.clear();
    Press(page, tbControlPanelRVTNode::ID_IDENTIFY);
    ASSERT_TRUE(Received(2));

    // The connection test starts on each selected native item: its first
    // test packet goes out at once.
    m_Device->requests.clear();
    Press(page, tbControlPanelRVTNode::ID_TEST_CONNECTION);
    ASSERT_TRUE(Received(2));
    for (const Bytes& request : m_Device->requests)
    {
        ASSERT_EQ(request.size(), 602u);
        EXPECT_EQ(request[7], 0x01);  // connection test
    }
    EXPECT_EQ(a->m_Operation, (uint32_t)tbNODE_CONNECTION_TEST);
    EXPECT_EQ(c->m_Operation, (uint32_t)tbNODE_CONNECTION_TEST);
    EXPECT_EQ(b->m_Operation, (uint32_t)tbNODE_IDLE);
}

TEST_F(NodePage, SwitchPageSendsTheCableTestOfEachPort)
{
    if (IsSkipped())
        return;
    auto* falcon = new tbRVTFalcon();
    falcon->SetIpAddress(kDevice);
    falcon->m_IpAddress.SetValue(wxT("127.0.0.5"));
    falcon->m_Name.SetValue(wxT("Core"));
    g_Pool->Add(falcon, true);
    Show(falcon);
    auto* page = m_Panel->m_SwitchPage;
    ASSERT_TRUE(page);
    EXPECT_EQ(m_Panel->m_CurrentPage, page);
    // Eight buttons below Test Connection, in order.
    for (int i = 0; i < 8; ++i)
    {
        auto* button = wxDynamicCast(page->FindWindow(tbControlPanelRVTFalcon::ID_TEST_PORT + i), wxButton);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->GetLabel(), wxString::Format(wxT("Test Port %d"), i + 1));
    }
    Press(page, tbControlPanelRVTFalcon::ID_TEST_PORT + 2);  // "Test Port 3"
    ASSERT_TRUE(Received(1));
    EXPECT_EQ(m_Device->requests[0], (Bytes{0x00, 0x36, 0x93, 0x16,  // RVT-Net id
                                            0x00, 0x01,              // version
                                            0x00, 0x42,              // cable test
                                            0x02,                    // port index
                                            0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(falcon->m_CableTestPort, 2);
    Press(page, tbControlPanelRVTFalcon::ID_TEST_PORT + 7);
    ASSERT_TRUE(Received(2));
    EXPECT_EQ(m_Device->requests[1][8], 7);
}

TEST_F(NodePage, UniverseCommandReachesTheNodeInTheTakeOverFrame)
{
    if (IsSkipped())
        return;
    OutputNode* node = AddNode(2);
    node->Port(0).FromPortString(wxT("s,s4"));
    node->Port(1).FromPortString(wxT("s,s5"));
    tbUniverse* universe = tbUniverse::FindInPool(4, tbUNIVERSE_SACN);
    ASSERT_TRUE(universe);
    PumpEvents();  // the pool's posted notice of the new universe
    Show(universe);
    auto* page = m_Panel->m_UniversePage;
    page->ExecuteCommand(wxT("1 > 10 @ 50"));
    EXPECT_EQ(page->GetDisplayText(), wxT("1 Thru 10 @ 50 "));
    universe->OnTimer(0);  // the universe's tick hands its levels on

    tbRVTNetTakeOverThread thread(nullptr, m_Socket.get(), g_NetworkItemList);
    for (int i = 0; i < 8; ++i)
        thread.Step();
    ASSERT_TRUE(Received(1));
    const Bytes& frame = m_Device->requests[0];
    ASSERT_EQ(frame.size(), 588u);
    EXPECT_EQ(frame[7], 0x50);  // take-over frame
    EXPECT_EQ(frame[8], 0);     // port index 0
    for (int c = 0; c < 512; ++c)
        EXPECT_EQ(frame[12 + c], c < 10 ? 127 : 0) << "channel " << c + 1;
    // The mask: channels 1 to 10 set, nothing else.
    for (int b = 0; b < 64; ++b)
        EXPECT_EQ(frame[524 + b], b == 0 ? 0xFF : (b == 1 ? 0x03 : 0x00)) << "mask byte " << b;
}

// The fixture page's intensity slider for a fixture patched to a native node
// port, as the fake node receives it in that port's take-over frame.
TEST_F(NodePage, FixturePageSliderReachesTheNodeInTheTakeOverFrame)
{
    if (IsSkipped())
        return;
    DefaultFixtureLibrary library;
    OutputNode* node = AddNode(2);
    node->m_Id.SetValue(12);
    auto* fixture = new tbFixture();
    fixture->m_Manufacturer.SetValue(wxT("Manufacturer"));
    fixture->m_Type.SetValue(wxT("Type"));
    fixture->SetLibraryFixture(g_FixtureLibrary->GetLibFixture(wxT("Manufacturer"), wxT("Type"), wxString()));
    ASSERT_NE(fixture->GetLibraryFixture(), nullptr);
    g_Pool->Add(fixture, true);
    ASSERT_TRUE(fixture->m_Patch.SetFromText(wxT("12.B.5"), nullptr));  // node 12, port B, channel 5
    fixture->RefreshPatch();
    Show(fixture);
    tbControlPanelFixture* page = m_Panel->m_FixturePage;
    page->EnsureTabs();  // no parameter classes: Intensity stands in the Extra tab
    ASSERT_EQ(page->GetParameters().size(), 1u);
    wxSlider* slider = page->GetParameters()[0]->GetSlider();
    slider->SetValue(200);
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(moved);

    tbRVTNetTakeOverThread thread(nullptr, m_Socket.get(), g_NetworkItemList);
    for (int i = 0; i < 8; ++i)
        thread.Step();
    ASSERT_TRUE(Received(1));
    const Bytes& frame = m_Device->requests[0];
    ASSERT_EQ(frame.size(), 588u);
    EXPECT_EQ(frame[7], 0x50);  // take-over frame
    EXPECT_EQ(frame[8], 1);     // port index 1 (B)
    for (int c = 0; c < 512; ++c)
        EXPECT_EQ(frame[12 + c], c == 4 ? 200 : 0) << "channel " << c + 1;
    // The mask: channel 5 alone.
    for (int b = 0; b < 64; ++b)
        EXPECT_EQ(frame[524 + b], b == 0 ? 0x10 : 0x00) << "mask byte " << b;
    g_Pool->Remove(fixture, true, false, true);
}
