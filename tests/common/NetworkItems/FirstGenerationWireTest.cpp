// The first-generation nodes' port dialect against a scripted fake device on
// loopback: a port request names the port from 1 and a side (1 input, 2
// output). The Finch, the Linnet and the Robin read and verify a
// bidirectional port through both of its sides; the Egret maps its eight
// input and output positions onto four connectors.
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/ModalSeam.h"
#include "common/PropertyGridWithPool.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"
#include "tests/common/NetworkItems/NodeWire.h"

#include <wx/defs.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <utility>

using namespace tbtest;

namespace
{
// A model on the fake device's address; it logs the port number with which
// each record reaches a port.
template <class Model>
class Wire : public Model
{
public:
    Wire()
    {
        this->SetIpAddress(kDevice);
        this->m_IpAddress.SetValue(wxT("127.0.0.5"));
    }
    bool IsReachable() const override { return true; }
    void ApplyPortRecord(pqProperty* port, const uint8_t* packet, uint32_t length) override
    {
        seen.push_back(packet[8]);
        Model::ApplyPortRecord(port, packet, length);
    }
    bool ComparePortRecord(pqProperty* port, const uint8_t* packet, uint32_t length) override
    {
        seen.push_back(packet[8]);
        return Model::ComparePortRecord(port, packet, length);
    }
    std::vector<int> seen;
};

template <class Model>
Wire<Model>* Make(int softpatchGeneration = 2)
{
    const int saved = tbPreferences::ms_SoftpatchGeneration;
    tbPreferences::ms_SoftpatchGeneration = softpatchGeneration;
    auto* node = new Wire<Model>();
    tbPreferences::ms_SoftpatchGeneration = saved;
    return node;
}

// A port-configuration reply (opcode 0x31): byte 8 the port number the
// device names, byte 9 the record type; length as the record needs.
Bytes PortReply(uint8_t status, uint8_t port, uint8_t type, size_t length = 10)
{
    Bytes b = Header(status, 0x31);
    b.push_back(port);  // port number, from 1
    b.push_back(type);  // record type
    b.resize(length, 0);
    return b;
}

// An input record on Art-Net universe n; mode 0 is a bidirectional port's
// Normal, an input port's Disabled (its Normal is 1).
Bytes InputRecord(uint8_t port, uint8_t n, uint8_t mode = 0x00)
{
    Bytes b = PortReply(0x00, port, 1, 14);
    b[10] = 0x01;  // 1
    b[11] = mode;  // input mode
    b[12] = 0x02;  // Art-Net
    b[13] = n;     // universe
    return b;
}

// An output record of the first generation (156 bytes, or 160 from the
// second): Single, or the mode code given, on Art-Net universe n.
Bytes OutputRecord(uint8_t port, uint8_t n, size_t length = 156, uint8_t mode = 0x02)
{
    Bytes b = PortReply(0x00, port, 2, length);
    b[10] = 0x01;  // 1
    b[11] = mode;  // output mode code
    b[12] = 0x02;  // primary: Art-Net
    b[13] = n;     // universe
    return b;
}

// A record as the port itself reads it: its port number from 0.
Bytes ZeroBased(Bytes record)
{
    record[8] = (uint8_t)(record[8] - 1);
    return record;
}

// "31 p/s" for a port request, "30 p", "33 p/page", the opcode otherwise.
std::vector<std::string> Sent(const std::vector<Bytes>& requests, size_t from = 0)
{
    std::vector<std::string> out;
    for (size_t i = from; i < requests.size(); ++i)
    {
        const Bytes& r = requests[i];
        char text[32];
        if (r.size() >= 10 && (r[7] == 0x31 || r[7] == 0x33 || r[7] == 0x32))
            snprintf(text, sizeof(text), "%02X %d/%d", r[7], r[8], r[9]);
        else if (r.size() >= 10 && r[7] == 0x30)
            snprintf(text, sizeof(text), "%02X %d", r[7], r[8]);
        else
            snprintf(text, sizeof(text), "%02X", r.size() >= 8 ? r[7] : 0);
        out.push_back(text);
    }
    return out;
}

using Replies = std::map<std::pair<int, int>, Bytes>;  // (port, side) -> reply

// The device answers the general request, the port requests from a table
// (type 0 for what it lacks), pages by echo, and acknowledges programming.
void Script(FakeDevice& device, const Bytes& general, const Replies& replies)
{
    device.script = [general, replies](const Bytes& r) -> std::vector<Bytes> {
        if (r.size() >= 10 && r[7] == 0x31)
        {
            auto it = replies.find({r[8], r[9]});
            return {it != replies.end() ? it->second : PortReply(0x00, r[8], 0)};
        }
        return DeviceAnswers(r, general);
    };
}

class FirstGeneration : public NodeWireTest
{
protected:
    void SetUp() override
    {
        NodeWireTest::SetUp();
        if (IsSkipped() || !g_Pool)
            return;
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        g_Pool->AddReference(g_UniverseList);
    }
    void TearDown() override
    {
        if (g_UniverseList)
        {
            PumpEvents();
            g_Pool->Clear(true, true);
            g_Pool->RemoveReference(g_UniverseList);
            delete g_UniverseList;
            g_UniverseList = nullptr;
        }
        NodeWireTest::TearDown();
    }
    // Waits for the request a call sent; nothing when none arrives.
    Bytes Next(size_t before)
    {
        RunUntil([&] { return m_Device->requests.size() > before; });
        return m_Device->requests.size() > before ? m_Device->requests[before] : Bytes();
    }
};

const Bytes kGeneral = GeneralReply("Node", 0x00, 1, 1);

class WireSparrowShot : public tbRVTSparrow
{
public:
    WireSparrowShot()
    {
        SetIpAddress(kDevice);
        m_IpAddress.SetValue(wxT("127.0.0.5"));
    }
    bool IsReachable() const override { return true; }
};
}  // namespace

// ---------------------------------------------------------------- requests per cursor

TEST_F(FirstGeneration, PortRequestPerCursor)
{
    if (IsSkipped())
        return;
    tbRVTNode* finch = Add(Make<tbRVTFinch>());
    tbRVTNode* linnet = Add(Make<tbRVTLinnet>());
    tbRVTNode* starling = Add(Make<tbTPWStarling>());
    tbRVTNode* robin = Add(Make<tbRVTRobin>());
    tbRVTNode* egret = Add(Make<tbRVTEgret>());
    struct Case
    {
        tbRVTNode* node;
        int cursor;
        int port;  // byte 8; -1: nothing is sent
        int side;  // byte 9
    } cases[] = {
        {finch, 0, 1, 1},    {finch, 1, 1, 2},    {finch, 2, -1, 0},    {linnet, 0, 1, 1},   {linnet, 1, 1, 2},
        {linnet, 2, -1, 0},  {starling, 1, 1, 2}, {robin, 0, 1, 1},     {robin, 1, 2, 1},    {robin, 2, 1, 2},
        {robin, 3, 2, 2},    {robin, 4, -1, 0},   {egret, 0, 1, 1},     {egret, 1, 2, 1},    {egret, 2, 3, 1},
        {egret, 3, 4, 1},    {egret, 4, 1, 2},    {egret, 5, 2, 2},     {egret, 6, 3, 2},    {egret, 7, 4, 2},
        {egret, 8, -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.node->m_ItemType.GetValue().ToStdString() + " cursor " + std::to_string(c.cursor));
        const size_t before = m_Device->requests.size();
        c.node->RequestPortConfig(c.cursor);
        if (c.port < 0)
        {
            PumpEvents(20);
            while (m_Device->Serve())
                ;
            EXPECT_EQ(m_Device->requests.size(), before);
            continue;
        }
        const Bytes want = {
            0x00, 0x36, 0x93, 0x16,  // RVT-Net id
            0x00, 0x01,              // version
            0x00,                    // status
            0x31,                    // read port configuration
            (uint8_t)c.port,         // port number, from 1
            (uint8_t)c.side,         // side: 1 input, 2 output
        };
        EXPECT_EQ(Next(before), want);
    }
}

// ---------------------------------------------------------------- Finch and Linnet

TEST_F(FirstGeneration, FinchReadTakesBothSidesOutputLast)
{
    if (IsSkipped())
        return;
    struct Case
    {
        const char* what;
        Bytes input, output;
        int type;    // the port's type after the read; -1 as it was
        int number;  // its input or primary universe
    } cases[] = {
        {"output side wins", InputRecord(1, 3), OutputRecord(1, 4), tbBIDI_OUTPUT, 4},
        {"type 0 skipped", InputRecord(1, 3), PortReply(0x00, 1, 0), tbBIDI_INPUT, 3},
        {"status 0x40 skipped", InputRecord(1, 3), [] { Bytes b = OutputRecord(1, 4); b[6] = 0x40; return b; }(),
         tbBIDI_INPUT, 3},
        {"nothing usable", PortReply(0x00, 1, 0), PortReply(0x40, 1, 2, 156), -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* node = Add(Make<tbRVTFinch>());
        tbBidirectionalPortProperty& port = node->m_Ports[0];
        // What the show held: an output on universe 9.
        const Bytes held = ZeroBased(OutputRecord(1, 9));
        port.ApplyDeviceConfig(held.data(), (int32_t)held.size());
        ASSERT_EQ(port.m_Type, tbBIDI_OUTPUT);
        m_Device->requests.clear();
        Script(*m_Device, kGeneral, {{{1, 1}, c.input}, {{1, 2}, c.output}});
        node->StartRead();
        ASSERT_TRUE(RunToIdle(node));
        EXPECT_EQ(Sent(m_Device->requests), (std::vector<std::string>{"21", "31 1/1", "31 1/2"}));
        EXPECT_EQ(port.m_Type, c.type < 0 ? tbBIDI_OUTPUT : c.type);
        EXPECT_EQ(port.m_Type == tbBIDI_INPUT ? port.m_InputNumber : port.m_UniverseNumber[0], c.number < 0 ? 9 : c.number);
        for (int n : node->seen)
            EXPECT_EQ(n, 0) << "the port reads its number from 0";
        g_Pool->Remove(node, true, false, true);
    }
}

TEST_F(FirstGeneration, LateReplyForAnotherPortMovesNothing)
{
    if (IsSkipped())
        return;
    auto* node = Add(Make<tbRVTRobin>());
    node->StartRead();
    // Answer the general request only.
    m_Device->script = [](const Bytes& r) -> std::vector<Bytes> {
        return r[7] == 0x21 ? std::vector<Bytes>{kGeneral} : std::vector<Bytes>{};
    };
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 2; }));
    ASSERT_EQ(node->m_PortIndex, 0);
    // Port 2's record while port 1 is asked, and a reply too short to name one.
    const Bytes late = InputRecord(2, 7);
    node->HandlePacket(late.data(), (uint32_t)late.size(), kDevice);
    const Bytes shortReply = Header(0x00, 0x31);
    node->HandlePacket(shortReply.data(), (uint32_t)shortReply.size(), kDevice);
    EXPECT_EQ(node->m_PortIndex, 0);
    EXPECT_EQ(node->m_Ports[1].m_Type, tbBIDI_DISABLED);
    EXPECT_TRUE(node->seen.empty());
    g_Pool->Remove(node, true, false, true);
}

TEST_F(FirstGeneration, VerifyStopsAtTheFirstDifferenceAndOnEmptySides)
{
    if (IsSkipped())
        return;
    struct Case
    {
        const char* what;
        Bytes show;  // the port in the show, as its record (empty: disabled)
        Bytes input, output;
        bool equal;
        size_t requests;  // general, then one per side asked
    } cases[] = {
        {"equal output", OutputRecord(1, 4), PortReply(0x00, 1, 0), OutputRecord(1, 4), true, 3},
        {"equal input", InputRecord(1, 3), InputRecord(1, 3), PortReply(0x00, 1, 0), true, 3},
        {"other universe", OutputRecord(1, 4), PortReply(0x00, 1, 0), OutputRecord(1, 5), false, 3},
        {"input side differs first", OutputRecord(1, 4), InputRecord(1, 3), OutputRecord(1, 4), false, 2},
        {"both sides empty", OutputRecord(1, 4), PortReply(0x00, 1, 0), PortReply(0x00, 1, 0), false, 3},
        {"both sides empty, port off", Bytes(), PortReply(0x00, 1, 0), PortReply(0x00, 1, 0), true, 3},
        {"type 4 counts equal", Bytes(), PortReply(0x00, 1, 4, 14), PortReply(0x00, 1, 0), true, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* node = Add(Make<tbRVTFinch>());
        node->m_Name.SetValue(wxT("Node"));
        if (!c.show.empty())
        {
            const Bytes show = ZeroBased(c.show);
            node->m_Ports[0].ApplyDeviceConfig(show.data(), (int32_t)show.size());
        }
        m_Device->requests.clear();
        Script(*m_Device, kGeneral, {{{1, 1}, c.input}, {{1, 2}, c.output}});
        node->StartVerify();
        ASSERT_TRUE(RunToIdle(node));
        PumpEvents(20);
        while (m_Device->Serve())
            ;
        EXPECT_EQ(m_Device->requests.size(), c.requests);
        EXPECT_EQ(node->m_ReportDifferences, !c.equal);
        EXPECT_EQ(g_UpdatePropList->CountOf(node), 0u) << "the side dialect lists no port difference";
        g_Pool->Remove(node, true, false, true);
    }
}

TEST_F(FirstGeneration, LinnetProgramsItsPortAndPagesAsPortOne)
{
    if (IsSkipped())
        return;
    auto* node = Add(Make<tbTPWStarling>(2));
    node->m_Name.SetValue(wxT("Node"));
    node->m_Ports[0].FromPortString(wxT("o,a1"));
    node->m_Ports[0].m_OutputMode = tbOUTPUT_SOFTPATCH;
    Script(*m_Device, kGeneral, {});
    node->StartProgram();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(Sent(m_Device->requests),
              (std::vector<std::string>{"90", "20", "30 1", "32 1/0", "32 1/1", "32 1/2"}));
    EXPECT_FALSE(node->m_Modified);

    // A read asks both sides and no page, whatever the port's mode.
    m_Device->requests.clear();
    Script(*m_Device, kGeneral, {{{1, 2}, OutputRecord(1, 1, 160, 0x08)}});
    node->StartRead();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(Sent(m_Device->requests), (std::vector<std::string>{"21", "31 1/1", "31 1/2"}));
    EXPECT_TRUE(node->m_Ports[0].UsesSoftpatch());
    g_Pool->Remove(node, true, false, true);
}

// ---------------------------------------------------------------- Robin

TEST_F(FirstGeneration, RobinReadsInputSidesThenOutputSides)
{
    if (IsSkipped())
        return;
    auto* node = Add(Make<tbRVTRobin>());
    Script(*m_Device, kGeneral,
           {{{1, 1}, InputRecord(1, 1)},
            {{2, 1}, [] { Bytes b = InputRecord(2, 2); b[6] = 0x40; return b; }()},  // no usable record
            {{2, 2}, OutputRecord(2, 6)}});
    node->StartRead();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(Sent(m_Device->requests), (std::vector<std::string>{"21", "31 1/1", "31 2/1", "31 1/2", "31 2/2"}));
    EXPECT_EQ(node->m_Ports[0].m_Type, tbBIDI_INPUT);
    EXPECT_EQ(node->m_Ports[0].m_InputNumber, 1);
    EXPECT_EQ(node->m_Ports[1].m_Type, tbBIDI_OUTPUT);
    EXPECT_EQ(node->m_Ports[1].m_UniverseNumber[0], 6);
    EXPECT_EQ(node->seen, (std::vector<int>{0, 1})) << "port 1 as 0, port 2 as 1; the 0x40 reply skipped";

    // The verify of what was read: type-0 sides count equal.
    m_Device->requests.clear();
    Script(*m_Device, kGeneral, {{{1, 1}, InputRecord(1, 1)}, {{2, 2}, OutputRecord(2, 6)}});
    node->StartVerify();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(m_Device->requests.size(), 5u);
    EXPECT_FALSE(node->m_ReportDifferences);

    // Port 2 off on the device while the show outputs on it.
    m_Device->requests.clear();
    Script(*m_Device, kGeneral, {{{1, 1}, InputRecord(1, 1)}});
    node->StartVerify();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(m_Device->requests.size(), 5u);
    EXPECT_TRUE(node->m_ReportDifferences);
    g_Pool->Remove(node, true, false, true);
}

TEST_F(FirstGeneration, RobinProgramsTwoPortPacketsWithoutPages)
{
    if (IsSkipped())
        return;
    auto* node = Add(Make<tbRVTRobin>());
    node->m_Ports[0].FromPortString(wxT("o,a1"));
    node->m_Ports[0].m_OutputMode = tbOUTPUT_SOFTPATCH;
    node->m_Ports[1].FromPortString(wxT("i,a2"));
    // The device acknowledges the general record, not yet the ports.
    m_Device->script = [](const Bytes& r) -> std::vector<Bytes> {
        return r[7] == 0x20 ? DeviceAnswers(r, kGeneral) : std::vector<Bytes>{};
    };
    node->StartProgram();
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 2; }));
    // Only a port acknowledgement (0x30) moves on.
    Bytes other = Header(0x40, 0x32);
    other.resize(10, 0);
    node->OnProgramReply(other.data(), (uint32_t)other.size());
    Bytes ack = m_Device->requests[1];
    ack[6] = 0x40;
    ack[8] = 1;  // the acknowledgement of another port
    node->OnProgramReply(ack.data(), (uint32_t)ack.size());
    PumpEvents(20);
    while (m_Device->Serve())
        ;
    EXPECT_EQ(m_Device->requests.size(), 2u);
    EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_PROGRAM);

    m_Device->script = [](const Bytes& r) { return DeviceAnswers(r, kGeneral); };
    // The device's own acknowledgement of port 0.
    ack[8] = 0;
    node->HandlePacket(ack.data(), (uint32_t)ack.size(), kDevice);
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(Sent(m_Device->requests), (std::vector<std::string>{"20", "30 0", "30 1"})) << "no password, no page";
    EXPECT_EQ(m_Device->requests[1][9], 2);  // output record
    EXPECT_EQ(m_Device->requests[2][9], 1);  // input record
    EXPECT_FALSE(node->m_Modified);
    g_Pool->Remove(node, true, false, true);
}

// ---------------------------------------------------------------- Egret

TEST_F(FirstGeneration, EgretReadsInputsThenOutputsWithOutputPages)
{
    if (IsSkipped())
        return;
    auto* node = Add(Make<tbRVTEgret>());
    // Every connector answers both sides: inputs and outputs off but
    // Input 2, Output 2 (Softpatch) and Output 4.
    Replies replies;
    for (uint8_t c = 1; c <= 4; ++c)
    {
        replies[{c, 1}] = InputRecord(c, 0, 0x00);
        replies[{c, 2}] = OutputRecord(c, 0, 156, 0x00);
    }
    replies[{2, 1}] = InputRecord(2, 5, 0x01);          // Normal
    replies[{2, 2}] = OutputRecord(2, 6, 156, 0x07);    // Softpatch
    replies[{4, 2}] = OutputRecord(4, 8);               // Single
    Script(*m_Device, kGeneral, replies);
    node->StartRead();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(Sent(m_Device->requests),
              (std::vector<std::string>{"21", "31 1/1", "31 2/1", "31 3/1", "31 4/1", "31 1/2", "31 2/2", "33 1/0",
                                        "33 1/1", "33 1/2", "31 3/2", "31 4/2"}));
    EXPECT_EQ(node->m_Inputs[1].m_Mode, tbINPUT_NORMAL);
    EXPECT_EQ(node->m_Inputs[1].m_UniverseNumber, 5);
    EXPECT_EQ(node->m_Outputs[1].m_OutputMode, tbOUTPUT_SOFTPATCH);
    EXPECT_EQ(node->m_Outputs[3].m_UniverseNumber[0], 8);
    EXPECT_EQ(node->seen, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4})) << "the base hands the number unchanged";

    // Program: no password; inputs as 0-3, outputs as 0-3, pages for the
    // softpatch output only.
    m_Device->requests.clear();
    node->StartProgram();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(Sent(m_Device->requests),
              (std::vector<std::string>{"20", "30 0", "30 1", "30 2", "30 3", "30 0", "30 1", "32 1/0", "32 1/1",
                                        "32 1/2", "30 2", "30 3"}));
    for (size_t i = 1; i <= 4; ++i)
        EXPECT_EQ(m_Device->requests[i][9], 1) << "input record " << i;
    EXPECT_EQ(m_Device->requests[6][9], 2);

    // Verify against the same device: equal.
    node->StartVerify();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_FALSE(node->m_ReportDifferences);
    g_Pool->Remove(node, true, false, true);
}

TEST_F(FirstGeneration, EgretTakeOverOnlyForOutputs)
{
    if (IsSkipped())
        return;
    auto* node = Add(Make<tbRVTEgret>());
    for (uint32_t p = 0; p <= 8; ++p)
    {
        uint8_t frame[tbTAKEOVER_FRAME_SIZE];
        std::memset(frame, 0xAA, sizeof(frame));
        const bool output = p >= 4 && p <= 7;
        EXPECT_EQ(node->FillTakeOverFrame(p, frame), output) << p;
        EXPECT_EQ(frame[8], output ? p - 4 : 0xAA) << p;
    }
    g_Pool->Remove(node, true, false, true);
}

TEST_F(FirstGeneration, EgretSoftpatchDisablesTheConnectorsInput)
{
    if (IsSkipped())
        return;
    int boxes = 0;
    wxString text;
    pqModalHandler saved = pqSetModalHandler([&](const pqModalRequest& r) {
        ++boxes;
        text = r.message;
        return wxOK;
    });
    struct Case
    {
        const char* what;
        int edited;        // position edited (0-3 inputs, 4-7 outputs), -1 the name row
        int outputMode;    // the edited output's mode
        bool inputOn;      // the partner input enabled before
        int wantBoxes;
        bool inputOnAfter;
    } cases[] = {
        {"Output 2 to Softpatch", 5, tbOUTPUT_SOFTPATCH, true, 1, false},
        {"input already off", 5, tbOUTPUT_SOFTPATCH, false, 0, false},
        {"Output 2 to Single", 5, tbOUTPUT_SINGLE, true, 0, true},
        {"an input edited", 1, tbOUTPUT_SOFTPATCH, true, 0, true},
        {"the name edited", -1, tbOUTPUT_SOFTPATCH, true, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* node = Add(Make<tbRVTEgret>());
        node->m_Inputs[1].FromPortString(c.inputOn ? wxT("a3") : wxT("-"));
        node->m_Inputs[0].FromPortString(wxT("a1"));
        node->m_Outputs[1].m_OutputMode = c.outputMode;
        g_UpdatePropList->m_Entries.clear();
        boxes = 0;
        const wxString name = c.edited < 0   ? node->m_Name.GetName()
                              : c.edited < 4 ? node->m_Inputs[c.edited].GetName()
                                             : node->m_Outputs[c.edited - 4].GetName();
        node->OnPropertyChanged(name);
        EXPECT_EQ(boxes, c.wantBoxes);
        if (c.wantBoxes)
            EXPECT_EQ(text, wxT("Using softpatch will disable the corresponding input port"));
        EXPECT_EQ(node->m_Inputs[1].IsEnabled(), c.inputOnAfter);
        EXPECT_TRUE(node->m_Inputs[0].IsEnabled()) << "another connector's input stays";
        EXPECT_TRUE(node->m_Modified) << "the base hook ran";
        ASSERT_EQ(g_UpdatePropList->CountOf(node), 1u);
        EXPECT_EQ(g_UpdatePropList->m_Entries.back().property, name);
        g_Pool->Remove(node, true, false, true);
    }
    pqSetModalHandler(saved);
}

// A look as a user would have it (only with TEMBRA_SCREENSHOT_HOLD set, in
// seconds per view): an Egret and a Sparrow in the property grid after a
// read from the fake device, then the Egret's softpatch message.
TEST_F(FirstGeneration, Screenshot)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (IsSkipped() || !hold)
        return;  // passes: a skip here would leave the fixture's pool behind
    const int ms = atoi(hold) * 1000;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("First generation"), wxPoint(20, 20), wxSize(560, 960));
    auto* grid = new tbPropertyGridWithPool(frame, g_Pool);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    auto show = [&](tbRVTNode* node, const char* shot) {
        node->SetSelected(true, true);
        PumpEvents(300);
        grid->ExpandAll();
        for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
            if (!(*it)->IsCategory() && (*it)->GetChildCount() > 0 && !(*it)->GetLabel().StartsWith(wxT("Output 2")))
                grid->Collapse(*it);
        PumpEvents(300);
        std::cout << "SHOT " << shot << std::endl;
        PumpEvents(ms);
        node->SetSelected(false, true);
        PumpEvents(100);
    };

    auto* egret = Add(Make<tbRVTEgret>());
    egret->SetOwner(grid);
    Replies replies;
    for (uint8_t c = 1; c <= 4; ++c)
    {
        replies[{c, 1}] = InputRecord(c, c, 0x01);
        replies[{c, 2}] = OutputRecord(c, (uint8_t)(c + 10), 156, 0x00);
    }
    replies[{2, 2}] = OutputRecord(2, 12, 156, 0x02);
    replies[{4, 1}] = InputRecord(4, 0, 0x00);
    replies[{4, 2}] = OutputRecord(4, 14, 156, 0x03);
    Script(*m_Device, GeneralReply("Egret FOH", 0x00, 0, 0), replies);
    egret->StartRead();
    ASSERT_TRUE(RunToIdle(egret));
    show(egret, "egret");
    egret->SetIpAddress(0x7F000063);  // the fake device's address goes to the Sparrow

    WireSparrowShot* sparrow = Add(new WireSparrowShot());
    sparrow->SetOwner(grid);
    m_Device->script = [](const Bytes& r) -> std::vector<Bytes> {
        Bytes general = GeneralReply("Sparrow truss", 0x03, 0, 0, "1.14");
        general.resize(222, 0);
        general[92] = 0x01;  // LED address 300
        general[93] = 0x2C;
        if (r.size() >= 10 && r[7] == 0x31)
            return {OutputRecord(r[8], (uint8_t)(r[8] + 20), 164)};
        return DeviceAnswers(r, general);
    };
    sparrow->StartRead();
    ASSERT_TRUE(RunToIdle(sparrow));
    show(sparrow, "sparrow");

    // The message as the grid edit of "Output 2" to Softpatch brings it.
    egret->SetSelected(true, true);
    PumpEvents(200);
    pqModalHandler saved = pqSetModalHandler([&](const pqModalRequest& r) {
        auto* box = new pqMessageDialog(nullptr, wxID_ANY, r.caption, r.message, r.style, nullptr);
        box->Move(600, 200);
        box->Show();
        PumpEvents(300);
        std::cout << "SHOT egret-softpatch" << std::endl;
        PumpEvents(ms);
        box->Destroy();
        return wxOK;
    });
    egret->m_Outputs[1].m_OutputMode = tbOUTPUT_SOFTPATCH;
    egret->OnPropertyChanged(egret->m_Outputs[1].GetName());
    pqSetModalHandler(saved);
    PumpEvents(300);
    std::cout << "SHOT egret-after" << std::endl;
    PumpEvents(ms);
    egret->SetSelected(false, true);
    PumpEvents(100);
    g_Pool->Remove(egret, true, false, true);
    g_Pool->Remove(sparrow, true, false, true);
    g_Pool->RemoveAllReferences();
    frame->Destroy();
    PumpEvents();
}

// The message through the property grid's own edit of "Output 2".
TEST_F(FirstGeneration, EgretSoftpatchFromTheGrid)
{
    if (IsSkipped())
        return;
    int boxes = 0;
    pqModalHandler saved = pqSetModalHandler([&](const pqModalRequest&) {
        ++boxes;
        return wxOK;
    });
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Egret"), wxPoint(20, 20), wxSize(560, 800));
    auto* grid = new tbPropertyGridWithPool(frame, g_Pool);
    frame->Show();
    auto* egret = Add(Make<tbRVTEgret>());
    egret->SetOwner(grid);
    egret->m_Inputs[1].FromPortString(wxT("a3"));
    egret->m_Outputs[1].FromPortString(wxT("a4"));
    egret->SetSelected(true, true);
    // The grid fills on a later tick; a loaded machine may need several.
    wxPGProperty* mode = nullptr;
    for (wxStopWatch sw; !mode && sw.Time() < 5000;)
    {
        PumpEvents(20);
        for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
            if ((*it)->GetLabel() == wxT("Output Mode") && (*it)->GetParent() &&
                (*it)->GetParent()->GetLabel() == wxT("Output 2"))
                mode = *it;
    }
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->GetChoices().IsOk());
    const int softpatch = mode->GetChoices().Index(wxT("Softpatch"));
    ASSERT_NE(softpatch, wxNOT_FOUND);
    grid->ChangePropertyValue(mode, wxVariant((long)mode->GetChoices().GetValue((unsigned)softpatch)));
    PumpEvents(100);
    EXPECT_EQ(egret->m_Outputs[1].m_OutputMode, tbOUTPUT_SOFTPATCH);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(egret->m_Inputs[1].IsEnabled());
    egret->SetSelected(false, true);
    PumpEvents(50);
    g_Pool->Remove(egret, true, false, true);
    g_Pool->RemoveAllReferences();
    frame->Destroy();
    PumpEvents();
    pqSetModalHandler(saved);
}
