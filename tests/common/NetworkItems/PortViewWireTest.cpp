// A universe view of a node's port: the node's port-status replies, sent by a
// fake device on loopback, fill the port's monitor universe that the view
// shows; the views of a port count their status requests through the port's
// view flag; the view survives its port and its node.
#include "common/Canvas/UniverseCanvas.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "tests/common/NetworkItems/NodeWire.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include <memory>

using namespace tbtest;

namespace
{
// Two output ports; the second may not take over.
class ViewNode : public tbRVTNode
{
public:
    ViewNode()
    {
        m_Name.SetValue(wxT("Falcon"));
        m_P1.Create(this, wxT("Port 1"), wxPG_LABEL_STRING, 3, 512, 1, 0);
        AddProperty(&m_P1);
        m_P2 = new tbOutputPortProperty();
        m_P2->Create(this, wxT("Port 2"), wxPG_LABEL_STRING, 3, 512, 0, 1);
        AddProperty(m_P2);
        BuildPortArray();
        SetIpAddress(kDevice);
        m_IpAddress.SetValue(wxT("127.0.0.5"));
    }
    ~ViewNode() override { DropSecond(); }
    void DropSecond()
    {
        if (!m_P2)
            return;
        RemoveProperty(m_P2);
        BuildPortArray();
        delete m_P2;
        m_P2 = nullptr;
    }
    bool IsReachable() const override { return true; }
    tbOutputPortProperty m_P1;
    tbOutputPortProperty* m_P2 = nullptr;
};

// A port-status reply (opcode 0x80) for a port: four source addresses, the
// port's output levels and the mask of its taken-over channels.
Bytes PortStatus(uint8_t port, uint8_t level0, size_t size = 602)
{
    Bytes b = Header(0x00, 0x80);
    b.resize(602, 0);
    b[8] = port;                                                 // port index
    const uint8_t sources[16] = {10, 0, 0, 1, 10, 0, 0, 2, 0, 0, 0, 0, 10, 0, 0, 4};
    std::copy(sources, sources + 16, b.begin() + 10);            // primary, secondary, tertiary, control
    b[26] = level0;                                              // level of channel 1
    b[26 + 511] = 200;                                           // level of channel 512
    b[538] = 0x01;                                               // mask: channel 1 taken over
    b.resize(size);
    return b;
}

class PortViewWire : public NodeWireTest
{
protected:
    // Opens a view of a port the way the node menu does.
    tbUniverseCanvas* Open(tbRVTNode* node, int index)
    {
        auto* view = new tbUniverseCanvas(m_Frame, wxID_ANY, wxT("View Falcon"), node->GetPortMonitorUniverse(index));
        view->SetSourcePort(node, index);
        node->SetPortStatusRequest(index);
        return view;
    }
    static void Paint(tbUniverseCanvas* view)
    {
        wxTimer timer;
        wxTimerEvent tick(timer);
        view->OnTimer(tick);
        wxBitmap bitmap(600, 400);
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        view->Paint(gc.get());
    }
};
}  // namespace

TEST_F(PortViewWire, StatusRepliesFillTheUniverseTheViewShows)
{
    if (IsSkipped())
        return;
    ViewNode* node = Add(new ViewNode());
    tbUniverseCanvas* view = Open(node, 0);
    EXPECT_EQ(view->GetUniverse(), node->m_P1.GetMonitorUniverse()) << "the port's own monitor universe";
    EXPECT_TRUE(node->m_P1.m_PortViewOpen.load()) << "the take-over thread asks for the port's status";
    EXPECT_FALSE(node->m_P2->m_PortViewOpen.load());

    // A short reply and one for a port the node lacks change nothing.
    m_Device->Send(PortStatus(0, 9, 601));
    m_Device->Send(PortStatus(7, 9));
    m_Device->Send(PortStatus(1, 33));
    m_Device->Send(PortStatus(0, 77));
    tbUniverse* shown = view->GetUniverse();
    ASSERT_TRUE(RunUntil([shown] { return shown->GetChannel(0) == 77; }));
    EXPECT_EQ(shown->GetChannel(511), -1) << "not taken over";
    EXPECT_EQ(shown->m_PortSenders[0], 0x0A000001u);
    EXPECT_EQ(shown->m_PortSenders[2], 0u);
    EXPECT_EQ(node->m_P2->GetMonitorUniverse()->GetChannel(0), 33) << "the other port's reply went to it";
    std::unique_ptr<wxMenu> menu(view->MakeMenu(2));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->FindItem(6008)->GetItemLabelText(), wxT("Primary: 10.0.0.1"));
    EXPECT_EQ(menu->FindItem(6010)->GetItemLabelText(), wxT("Tertiary: -"));
    // Only ports that can take over are offered.
    EXPECT_TRUE(node->CanPortTakeOver(0));
    EXPECT_FALSE(node->CanPortTakeOver(1));
    EXPECT_FALSE(node->CanPortTakeOver(2));
    EXPECT_TRUE(menu->IsEnabled(6012));
    EXPECT_FALSE(menu->IsEnabled(6013));
    Paint(view);

    view->Destroy();
    PumpEvents();
    EXPECT_FALSE(node->m_P1.m_PortViewOpen.load()) << "the last view closed";
}

// Two views of a port: closing one leaves the other's request; moving a view
// to another port moves its request.
TEST_F(PortViewWire, ViewsCountTheirRequests)
{
    if (IsSkipped())
        return;
    ViewNode* node = Add(new ViewNode());
    tbUniverseCanvas* a = Open(node, 0);
    tbUniverseCanvas* b = Open(node, 0);
    delete b;
    EXPECT_TRUE(node->m_P1.m_PortViewOpen.load());
    EXPECT_TRUE(node->HasPortStatusRequest(0));
    a->SelectPort(1);
    EXPECT_FALSE(node->m_P1.m_PortViewOpen.load());
    EXPECT_TRUE(node->m_P2->m_PortViewOpen.load());
    EXPECT_EQ(a->GetUniverse(), node->m_P2->GetMonitorUniverse());
    // Something else stopping the port's monitor is not undone by a view.
    tbUniverseCanvas* c = Open(node, 1);
    node->ClearPortView(1);
    EXPECT_FALSE(node->HasPortStatusRequest(1));
    delete c;
    delete a;
    EXPECT_FALSE(node->m_P2->m_PortViewOpen.load());
    EXPECT_FALSE(node->HasPortStatusRequest(1));
    // Indexes outside the port array ask for nothing.
    node->SetPortStatusRequest(5);
    node->SetPortStatusRequest(-1);
    EXPECT_FALSE(node->HasPortStatusRequest(5));
    EXPECT_EQ(node->GetPortMonitorUniverse(5), nullptr);
    node->ClearPortStatusRequest(5);
}

// The port or the node goes while views show it: the views drop the monitor
// universe (and the node), and neither a later reply, their timer, painting,
// SelectPort nor their destructor touches what went (AddressSanitizer).
TEST_F(PortViewWire, ViewsSurviveThePortAndTheNode)
{
    if (IsSkipped())
        return;
    ViewNode* node = Add(new ViewNode());
    tbUniverseCanvas* onFirst = Open(node, 0);
    tbUniverseCanvas* onSecond = Open(node, 1);
    node->DropSecond();
    EXPECT_EQ(onSecond->GetUniverse(), nullptr);
    EXPECT_EQ(onSecond->GetNode(), node);
    m_Device->Send(PortStatus(1, 5));
    m_Device->Send(PortStatus(0, 6));
    ASSERT_TRUE(RunUntil([&] { return onFirst->GetUniverse()->GetChannel(0) == 6; }));
    Paint(onSecond);
    onSecond->SelectPort(1);
    delete onSecond;

    g_Pool->Remove(node, true, false, true);
    EXPECT_EQ(onFirst->GetNode(), nullptr);
    EXPECT_EQ(onFirst->GetUniverse(), nullptr);
    m_Device->Send(PortStatus(0, 8));
    int rounds = 0;
    RunUntil([&rounds] { return ++rounds > 50; });  // the reply arrives and is dropped
    Paint(onFirst);
    onFirst->SelectPort(0);
    EXPECT_EQ(onFirst->MakeMenu(2), nullptr);
    delete onFirst;
}
