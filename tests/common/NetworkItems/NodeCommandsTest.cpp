// The native node's commands and the take-over thread's packets as a fake
// node on loopback receives them, byte for byte; the connection test, the
// keep-alive's line status and the RDM cascade on an injected clock.
#include "Library/Dialogs/MessageDialog.h"
#include "common/SingleTypeList.h"
#include "common/Socket/TakeOverThread.h"
#include "common/TembraObjects/Universe.h"
#include "tests/common/NetworkItems/NodeWire.h"
#include "tests/common/CustomProperties/PortFixture.h"
#include "tests/common/NetworkItems/OutputNode.h"

#include <gtest/gtest.h>

using namespace tbtest;

namespace
{
int64_t g_Now = 0;
int64_t TestClock()
{
    return g_Now;
}

class NodeCommands : public NodeWireTest
{
protected:
    void SetUp() override
    {
        NodeWireTest::SetUp();
        m_Clock = tbRVTNode::ms_Clock;
        tbRVTNode::ms_Clock = TestClock;
        m_Rdm = g_RdmEnabled;
        m_RdmMode = tbPreferences::ms_RdmMode.load();
        g_Now = 0x0102030405060708LL;
    }
    void TearDown() override
    {
        tbRVTNode::ms_Clock = m_Clock;
        g_RdmEnabled = m_Rdm;
        tbPreferences::ms_RdmMode = m_RdmMode;
        NodeWireTest::TearDown();
    }
    OutputNode* AddNode(size_t ports = 4)
    {
        OutputNode* node = new OutputNode(ports, kDevice);
        g_Pool->Add(node, true);
        return node;
    }
    // The next request the fake node got (empty after about 5 s).
    Bytes Next()
    {
        if (!RunUntil([&] { return m_Device->requests.size() > m_Read; }))
            return Bytes();
        return m_Device->requests[m_Read++];
    }
    size_t m_Read = 0;
    // Serves the device and pumps the GUI thread for a while.
    void Settle(int ms = 100)
    {
        for (int i = 0; i < ms / 2; ++i)
        {
            PumpEvents();
            while (m_Device->Serve())
                PumpEvents();
            wxMilliSleep(2);
        }
    }
    int64_t (*m_Clock)() = nullptr;
    bool m_Rdm = false;
    int m_RdmMode = 0;
};

// A node whose one port is an input.
class InputNode : public tbRVTNode
{
public:
    InputNode() : m_In(this, 0, false)
    {
        m_In.m_Output = false;
        AddProperty(&m_In);
        BuildPortArray();
        SetIpAddress(kDevice);
    }
    ~InputNode() override { RemoveProperty(&m_In); }
    TestPort m_In;
};

Bytes Zeros(Bytes b, size_t size)
{
    b.resize(size, 0);
    return b;
}
}  // namespace

// ---------------------------------------------------------------- golden packets

TEST_F(NodeCommands, TakeOverFrameAndPortStatusRequestOnTheWire)
{
    if (IsSkipped())
        return;
    OutputNode* node = AddNode(4);
    tbSingleTypeList list(wxT("Network Item"), nullptr);
    list.Append(node);
    tbRVTNetTakeOverThread thread(nullptr, m_Socket.get(), &list);
    node->Port(2).SetTakeOverChannel(0, 0x11, 3);
    node->Port(2).SetTakeOverChannel(9, 0x22, 0);
    node->Port(2).m_PortViewOpen = true;
    for (int i = 0; i < 3; ++i)
        thread.Step();
    Bytes frame = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // RVT-Net header
                   0x00, 0x50,                          // opcode 0x0050, take-over frame
                   0x02,                                // port index
                   0x00,                                // zero
                   0x13, 0x88};                         // hold 5000, big-endian
    frame.resize(588, 0);
    frame[12 + 0] = 0x11;  // level of channel index 0 (layer 3)
    frame[12 + 9] = 0x22;  // level of channel index 9 (layer 0)
    frame[524] = 0x01;     // mask: channel index 0
    frame[525] = 0x02;     // mask: channel index 9, bit 1 of byte 525
    EXPECT_EQ(Next(), frame);
    const Bytes status = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // RVT-Net header
                          0x00, 0x80,                          // opcode 0x0080, port status
                          0x02,                                // port index
                          0x00};                               // zero
    EXPECT_EQ(Next(), status);
    list.Empty();
}

TEST_F(NodeCommands, UniverseLevelReachesTheNodeAtThePortsNextVisit)
{
    if (IsSkipped())
        return;
    // The universe list that the ports' universe registrations go through.
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    OutputNode* node = AddNode(2);
    node->Port(1).FromPortString(wxT("s,s1"));
    tbSingleTypeList list(wxT("Network Item"), nullptr);
    list.Append(node);
    tbRVTNetTakeOverThread thread(nullptr, m_Socket.get(), &list);
    // What sACN universe 1 hands the nodes when channel 5 is set to 200.
    tbUniverseOutput output;
    output.m_UniverseId = 1;
    output.m_UniverseType = 0;
    output.m_Set[4] = 1;
    output.m_Levels[4] = 200;
    node->MergeUniverseDmx(output);
    thread.Step();  // index 0: nothing for port 1
    Settle();
    EXPECT_TRUE(m_Device->requests.empty());
    thread.Step();  // index 1
    const Bytes frame = Next();
    ASSERT_EQ(frame.size(), 588u);
    EXPECT_EQ(frame[8], 1);        // port index
    EXPECT_EQ(frame[12 + 4], 200);  // channel 5's level
    EXPECT_EQ(frame[524], 0x10);   // its mask bit
    list.Empty();
    g_Pool->Clear(true, true);
    g_Pool->RemoveReference(g_UniverseList);
    delete g_UniverseList;
    g_UniverseList = nullptr;
}

TEST_F(NodeCommands, CommandPacketsOnTheWire)
{
    if (IsSkipped())
        return;
    OutputNode* node = AddNode(4);
    node->m_IsGeneration3 = true;
    g_RdmEnabled = true;
    tbPreferences::ms_RdmMode = 1;

    node->Identify();
    EXPECT_EQ(Next(), (Bytes{0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // RVT-Net header
                             0x00, 0x04,                          // status 0, identify
                             0x00, 0x00, 0x27, 0x10}));           // 10000 ms, big-endian

    pqObjectWithPropertiesPool items;
    items.Append(node);
    PollAllNodes(items);
    EXPECT_EQ(Next(), (Bytes{0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // RVT-Net header
                             0x00, 0x1F}));                       // status 0, keep-alive

    node->SetRdmControl(1, 2);
    EXPECT_EQ(Next(), (Bytes{0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // RVT-Net header
                             0x00, 0xB0,                          // status 0, RDM control
                             0x02,                                // port index
                             0x01,                                // mode 1, RDM on
                             0x00, 0x00, 0x00, 0x00}));           // zero

    // The device-list cycle asks the first RDM port whose control mode is on.
    node->Port(1).m_RdmMode = 1;
    node->Port(1).m_RdmControl = 0;
    node->Port(3).m_RdmMode = 1;
    node->Port(3).m_RdmControl = 1;
    node->RestartRdmCycle();
    const Bytes list = Zeros({0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // RVT-Net header
                              0x00, 0xB1,                          // status 0, RDM device list
                              0x03},                               // port index
                             1450);                                // zero to 1450 bytes
    EXPECT_EQ(Next(), list);
    EXPECT_EQ(node->m_RdmPortCursor, 3);
    EXPECT_EQ(node->m_RdmCycleCountdown, 5000);

    node->StartConnectionTest();
    Bytes test = Zeros({0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // RVT-Net header
                        0x00, 0x01},                         // status 0, connection test
                       602);
    test[26] = 0x00;  // sequence 1, big-endian
    test[27] = 0x01;
    const uint8_t time[8] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};  // send time, little-endian
    std::copy(time, time + 8, test.begin() + 28);
    EXPECT_EQ(Next(), test);
    node->FinishConnectionTest();
}

// ---------------------------------------------------------------- connection test

TEST_F(NodeCommands, ConnectionTestResults)
{
    if (IsSkipped())
        return;
    struct Case
    {
        int replies;
        const char* result;
        int stepsAfterLast;  // 50 ms ticks after the 500th packet until the result
    } cases[] = {
        {480, "500 Packets Sent\n480 Packets Received\nAverage RTT: 7 ms", 20},
        {500, "500 Packets Sent\n500 Packets Received\nAverage RTT: 7 ms", 0},
        {0, "This function is not supported right now", 20},
    };
    OutputNode* node = AddNode(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.replies);
        node->m_TestResult.clear();
        node->StartConnectionTest();
        ASSERT_EQ(node->m_Operation, (uint32_t)tbNODE_CONNECTION_TEST);
        int steps = 0;
        while (node->m_Operation == tbNODE_CONNECTION_TEST && steps < 1000)
        {
            const int sent = node->m_TestSent;
            uint8_t echo[4];
            for (int i = 0; i < 4; ++i)
                echo[i] = (uint8_t)((uint64_t)g_Now >> (8 * i));
            g_Now += 7;
            if (sent <= c.replies && sent > 0 && node->m_TestReceived < sent)
            {
                Bytes reply = Zeros(Header(0x80, 0x01), 602);
                std::copy(echo, echo + 4, reply.begin() + 28);
                // A reply without status 0x80, and one echoing a time before
                // the test, are not counted.
                Bytes wrongStatus = reply;
                wrongStatus[6] = 0x00;
                node->HandlePacket(wrongStatus.data(), (uint32_t)wrongStatus.size(), kDevice);
                Bytes stale = reply;
                stale[31] ^= 0x40;
                node->HandlePacket(stale.data(), (uint32_t)stale.size(), kDevice);
                node->HandlePacket(reply.data(), (uint32_t)reply.size(), kDevice);
            }
            if (node->m_Operation != tbNODE_CONNECTION_TEST)
                break;
            g_Now += 43;
            const bool allSent = node->m_TestSent == 500;
            node->StepConnectionTest(50);
            if (allSent)
                ++steps;
        }
        EXPECT_EQ(node->m_TestResult.ToStdString(), c.result);
        EXPECT_EQ(steps, c.stepsAfterLast);
        EXPECT_EQ(node->m_TestSent, 500);
        EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_IDLE);
    }
    // Not online, or busy: no test.
    PumpEvents();
    while (m_Device->Serve())
        ;
    const size_t before = m_Device->requests.size();
    for (int busy = 0; busy < 2; ++busy)
    {
        node->m_TestResult.clear();
        node->m_State = busy ? tbNETWORK_ITEM_ONLINE : tbNETWORK_ITEM_LOST;
        if (busy)
            node->StartRead();
        const uint32_t operation = node->m_Operation;
        node->StartConnectionTest();
        EXPECT_EQ(node->m_Operation, operation);
        EXPECT_NE(node->m_Dialogs.FindById(tbNODE_DIALOG_MESSAGE), nullptr);
    }
    PumpEvents();
    while (m_Device->Serve())
        ;
    for (size_t i = before; i < m_Device->requests.size(); ++i)
        EXPECT_NE(m_Device->requests[i][7], 0x01);
}

// ---------------------------------------------------------------- keep-alive

TEST_F(NodeCommands, KeepAliveLineStatus)
{
    if (IsSkipped())
        return;
    OutputNode* node = AddNode(2);
    // Records: (line status, port byte).
    auto reply = [](uint8_t status, std::vector<std::pair<uint8_t, uint8_t>> records, uint8_t count, size_t length) {
        Bytes b = Header(status, 0x1F);
        b.resize(length, 0);
        b[8] = count;  // number of records
        for (size_t i = 0; i < records.size(); ++i)
            if (37 + 28 * i < length)
            {
                b[36 + 28 * i] = records[i].first;   // line status
                b[37 + 28 * i] = records[i].second;  // port index
            }
        return b;
    };
    struct Case
    {
        const char* what;
        Bytes packet;
        std::vector<std::string> logged;
    } cases[] = {
        {"first report is silent", reply(0, {{1, 0}, {1, 1}}, 2, 72), {}},
        {"a change is logged", reply(0, {{2, 0}, {1, 1}}, 2, 72), {"Port 1 Terminated"}},
        {"bit 0x40 reports nothing", reply(0x40, {{3, 0}, {3, 1}}, 2, 72), {}},
        {"a record past the datagram is not read", reply(0, {{2, 0}, {4, 1}}, 2, 44 + 27), {}},
        {"a missing port is skipped", reply(0, {{4, 7}, {4, 1}}, 2, 72), {"Pin 1 & 3 Short Circuit on port 2"}},
        {"no records", reply(0, {{9, 0}}, 0, 72), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Log->Clear();
        node->HandlePacket(c.packet.data(), (uint32_t)c.packet.size(), kDevice);
        EXPECT_EQ(Log(), c.logged);
    }
}

// ---------------------------------------------------------------- RDM cascade

TEST_F(NodeCommands, FindNextRdmPort)
{
    if (IsSkipped())
        return;
    OutputNode* node = AddNode(4);
    node->Port(1).m_RdmMode = 1;
    node->Port(3).m_RdmMode = 2;
    const int cases[][2] = {{-2, -2}, {-1, 1}, {0, 1}, {1, 3}, {3, -1}, {7, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(node->FindNextRdmPort(c[0]), c[1]) << c[0];
    // An input-only RDM port does not count.
    InputNode* input = Add(new InputNode());
    input->m_In.m_RdmMode = 1;
    EXPECT_EQ(input->FindNextRdmPort(-1), -1);
}

TEST_F(NodeCommands, RdmCascade)
{
    if (IsSkipped())
        return;
    OutputNode* node = AddNode(4);
    for (int p : {0, 2, 3})
        node->Port(p).m_RdmMode = 1;
    // The device acknowledges every RDM control request, RDM on.
    m_Device->script = [](const Bytes& r) -> std::vector<Bytes> {
        if (r.size() >= 10 && r[7] == 0xB0)
        {
            Bytes b = r;
            b[6] = 0x80;
            return {b};
        }
        return {};
    };
    auto controls = [this](size_t from) {
        std::vector<std::string> out;
        for (size_t i = from; i < m_Device->requests.size(); ++i)
        {
            const Bytes& r = m_Device->requests[i];
            if (r.size() == 14 && r[7] == 0xB0)
                out.push_back(std::to_string(r[8]) + ":" + std::to_string(r[9]));
        }
        return out;
    };
    // RDM off for the program: mode 0 goes, mode 1 does not.
    g_RdmEnabled = false;
    size_t from = m_Device->requests.size();
    node->EnableRdm();
    Settle();
    EXPECT_EQ(controls(from), std::vector<std::string>{});
    from = m_Device->requests.size();
    node->DisableRdm();
    RunUntil([&] { return controls(from).size() >= 3; });
    EXPECT_EQ(controls(from), (std::vector<std::string>{"0:0", "2:0", "3:0"}));
    EXPECT_EQ(node->m_RdmPortCursor, -1);
    // On: the cascade reaches every RDM port in turn.
    g_RdmEnabled = true;
    from = m_Device->requests.size();
    node->EnableRdm();
    RunUntil([&] { return controls(from).size() >= 3; });
    EXPECT_EQ(controls(from), (std::vector<std::string>{"0:1", "2:1", "3:1"}));
    EXPECT_TRUE(node->Port(3).m_RdmActive);
    // A control panel command stops after its port.
    from = m_Device->requests.size();
    node->ControlRdmPort(3, 2);
    Settle();
    EXPECT_EQ(controls(from), std::vector<std::string>{"2:3"});
    // A missing port gets nothing.
    from = m_Device->requests.size();
    node->SetRdmControl(1, 9);
    Settle();
    EXPECT_EQ(controls(from), std::vector<std::string>{});
}

// ---------------------------------------------------------------- port lines and edits

TEST_F(NodeCommands, DescribeAndGridEdits)
{
    if (IsSkipped())
        return;
    OutputNode* node = AddNode(2);
    node->Port(1).m_Alias = wxT("Stage left");
    const wxArrayString lines = node->Describe();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], wxT("Port 1: ") + node->Port(0).GetSummaryString());
    EXPECT_EQ(lines[1], wxT("Port 2 (Stage left): ") + node->Port(1).GetSummaryString());

    // An address of three parts keeps the old one; four parts are taken.
    node->m_IpAddress.SetValue(wxT("127.0.0"));
    node->OnPropertyChanged(wxT("GenericIP Address"));
    EXPECT_EQ((uint32_t)node->m_IPv4, kDevice);
    EXPECT_TRUE(node->m_Modified);
    node->m_IpAddress.SetValue(wxT("127.0.0.9"));
    node->OnPropertyChanged(wxT("GenericIP Address"));
    EXPECT_EQ((uint32_t)node->m_IPv4, 0x7F000009u);
    node->m_IpAddress.SetValue(wxT("127.0.0.5"));
    node->OnPropertyChanged(wxT("GenericIP Address"));

    // Heard from: online, the address read-only; unheard: lost, editable.
    node->m_State = tbNETWORK_ITEM_LOST;
    node->AddSender(kDevice, wxT("node"), 0);
    node->UpdateStatus();
    EXPECT_EQ((uint32_t)node->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
    EXPECT_TRUE(node->m_IpAddress.HasFlag(pqPROPERTY_READONLY));
    node->m_Senders.clear();
    node->UpdateStatus();
    EXPECT_EQ((uint32_t)node->m_State, (uint32_t)tbNETWORK_ITEM_LOST);
    EXPECT_FALSE(node->m_IpAddress.HasFlag(pqPROPERTY_READONLY));
    EXPECT_TRUE(node->m_IpAddress.HasFlag(pqPROPERTY_TELL_OWNER));
}
