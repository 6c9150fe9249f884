#pragma once
// A third-generation switch with two slave units at the scripted fake
// node's address on loopback: the node's RDM requests leave through a real
// RVT-Net socket, and the fake node answers device lists from a queue and
// RDM requests from a table of responders kept per UID. The test plays the
// take-over thread (ServiceRdm) and the main timer (the ticks) itself, so
// every time-out runs on the test's clock.
#include "RdmAnswer.h"

#include "common/NetworkItems/DeviceModels.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/TembraObjects/RdmDevice.h"
#include "tests/common/NetworkItems/NodeWire.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tbtest
{
using Uid = std::array<uint8_t, 6>;

// What a fake responder answers: per PID of a GET its parameter data; a PID
// it lacks is refused (NACK_REASON, unknown PID).
struct FakeResponder
{
    std::map<uint16_t, RdmBytes> get;
    // GETs with parameter data, by PID and the data's last byte (a
    // personality, sensor or slot number).
    std::map<std::pair<uint16_t, int>, RdmBytes> getIndexed;
    bool silent = false;
    int skip = 0;  // requests dropped before it answers
    int requests = 0;
};

// The node's device-list reply (opcode 0xB1): port byte, count, then the
// UID and two further bytes per entry.
inline Bytes DeviceList(uint8_t portByte, const std::vector<Uid>& uids, int count = -1, uint8_t status = 0)
{
    Bytes b = Header(status, 0xB1);
    b.push_back(portByte);                                            // port byte
    b.push_back((uint8_t)(count < 0 ? (int)uids.size() : count));     // entries
    for (const Uid& u : uids)
    {
        b.insert(b.end(), u.begin(), u.end());  // UID, manufacturer ID first
        b.push_back(0x00);                      // two further bytes
        b.push_back(0x01);
    }
    return b;
}

// The node's RDM response (opcode 0xB2): port byte, a byte the node keeps,
// then the E1.20 message without start code.
inline Bytes RdmResponse(uint8_t portByte, const RdmBytes& message, uint8_t status = 0)
{
    Bytes b = Header(status, 0xB2);
    b.push_back(portByte);
    b.push_back(0x00);
    b.insert(b.end(), message.begin(), message.end());
    return b;
}

// What the fake node answers: device lists from a queue, RDM requests from
// the responders by destination UID (or from m_Raw when set).
struct FakeRdmNode
{
    std::vector<Bytes> Answer(const Bytes& r)
    {
        if (r.size() < 8)
            return {};
        if (r[7] == 0xB1)
        {
            if (m_Lists.empty())
                return {};
            Bytes reply = m_Lists.front();
            m_Lists.pop_front();
            return {reply};
        }
        if (r[7] != 0xB2 || r.size() < 34)
            return {};
        if (m_Raw)
            return m_Raw(r);
        // The message from byte 10: destination UID, sub-device, class, PID.
        Uid uid;
        std::copy(r.begin() + 12, r.begin() + 18, uid.begin());
        auto it = m_Responders.find(uid);
        if (it == m_Responders.end() || it->second.silent)
            return {};
        FakeResponder& responder = it->second;
        ++responder.requests;
        if (responder.skip > 0)
        {
            --responder.skip;
            return {};
        }
        RdmAnswerFields f;
        f.subDevice = (uint16_t)(r[27] << 8 | r[28]);
        f.commandClass = (uint8_t)(r[29] + 1);
        f.pid = (uint16_t)(r[30] << 8 | r[31]);
        const uint8_t pdl = r[32];
        auto indexed = pdl > 0 && r.size() >= (size_t)33 + pdl
                           ? responder.getIndexed.find({f.pid, r[32 + pdl]})
                           : responder.getIndexed.end();
        auto data = responder.get.find(f.pid);
        if (r[29] == 0x20 && indexed != responder.getIndexed.end())
            f.data = indexed->second;
        else if (r[29] == 0x20 && data != responder.get.end())
            f.data = data->second;
        else if (r[29] == 0x20)
        {
            f.responseType = 2;  // NACK_REASON
            f.data = {0x00, 0x00};  // unknown PID
        }
        ++m_Answered;
        return {RdmResponse(r[8], RdmAnswer(uid.data(), f))};
    }

    std::deque<Bytes> m_Lists;
    std::map<Uid, FakeResponder> m_Responders;
    // Answers every RDM request when set, in place of the responders.
    std::function<std::vector<Bytes>(const Bytes&)> m_Raw;
    int m_Answered = 0;
};

// A third-generation switch at the fake node's address, online, with slave
// units A and B of the port counts given.
inline tbRVTPetrel* NewUnitSwitch(int unitAPorts, int unitBPorts, const wxString& name)
{
    const int saved = tbPreferences::ms_SoftpatchGeneration;
    tbPreferences::ms_SoftpatchGeneration = 3;
    auto* sw = new tbRVTPetrel();
    sw->AddSlaveUnit(new tbRVTHarrier());
    sw->AddSlaveUnit(new tbRVTHarrier());
    tbPreferences::ms_SoftpatchGeneration = saved;
    sw->m_PortCounts[0] = unitAPorts;
    sw->m_PortCounts[1] = unitBPorts;
    sw->BuildPortArray();
    sw->SetIpAddress(kDevice);
    sw->m_IpAddress.SetValue(wxT("127.0.0.5"));
    sw->m_Name.SetValue(name);
    sw->m_State = tbNETWORK_ITEM_ONLINE;
    return sw;
}

class RdmWireTest : public NodeWireTest
{
protected:
    void SetUp() override
    {
        NodeWireTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_RdmLibrary.ResetForTests();
        m_Enabled = g_RdmEnabled;
        m_Mode = tbPreferences::ms_RdmMode.load();
        g_RdmEnabled = true;
        tbPreferences::ms_RdmMode = 1;
        m_Device->script = [this](const Bytes& r) { return Answer(r); };
    }
    void TearDown() override
    {
        if (m_Frame)
        {
            g_RdmEnabled = m_Enabled;
            tbPreferences::ms_RdmMode = m_Mode;
        }
        NodeWireTest::TearDown();
        g_RdmLibrary.ResetForTests();
    }

    // The switch with units A (8 ports) and B (4 ports); unit B's second
    // port (port byte 0x21) outputs with RDM on.
    tbRVTPetrel* MakeSwitch()
    {
        tbRVTPetrel* sw = NewUnitSwitch(8, 4, wxT("Truss & (left)"));
        Add(sw);
        m_Node = sw;
        m_Port = &static_cast<tbRVTHarrier*>(sw->GetUnitNode(1))->m_Ports[1];
        m_Port->FromPortString(wxT("o,s,s1"));
        m_Port->m_RdmMode = 1;
        m_Port->m_RdmActive = true;
        return sw;
    }

    // The node asks for the port's device list and handles the fake's reply.
    void List(uint8_t portByte, const Bytes& reply)
    {
        m_Lists.push_back(reply);
        tbBasePortProperty* port = m_Node->GetPort(portByte);
        if (port)
            port->m_RdmHoldOff = -12345;
        const size_t before = m_Device->requests.size();
        m_Node->RequestRdmDeviceList(portByte);
        ASSERT_TRUE(RunUntil([&] {
            return m_Device->requests.size() > before && (!port || port->m_RdmHoldOff.load() != -12345);
        }));
    }

    // One turn of the take-over thread for the port; when it sent, waits for
    // the fake node to take the request and, if one is due, for the node to
    // handle the answer. Returns whether the port sent.
    bool Serve(tbBasePortProperty* port = nullptr)
    {
        port = port ? port : m_Port;
        const size_t before = m_Device->requests.size();
        const int answered = m_Answered;
        testing::internal::CaptureStdout();
        const bool sent = port->ServiceRdm();
        bool taken = true;
        if (sent && tbPreferences::ms_RdmMode.load() != 0)
            taken = RunUntil([&] { return m_Device->requests.size() > before; });
        m_Trace += testing::internal::GetCapturedStdout();
        EXPECT_TRUE(taken);
        if (sent && m_Answered > answered)
            Settle();
        return sent;
    }
    // Lets the node take what the fake node sent.
    void Settle()
    {
        for (int i = 0; i < 10; ++i)
        {
            testing::internal::CaptureStdout();
            PumpEvents();
            m_Trace += testing::internal::GetCapturedStdout();
            wxMilliSleep(2);
        }
    }
    // The main timer's share: the devices' ticks and the node's port ticks.
    void Tick(const std::vector<tbRdmDevice*>& devices, int ms)
    {
        testing::internal::CaptureStdout();
        for (tbRdmDevice* d : devices)
            d->OnTimer(ms);
        m_Node->TickPorts(ms);
        m_Trace += testing::internal::GetCapturedStdout();
    }
    // Runs ticks and turns until the devices have read everything (or a
    // budget of turns ran out).
    void ReadAll(const std::vector<tbRdmDevice*>& devices, int turns = 400)
    {
        for (int i = 0; i < turns; ++i)
        {
            Tick(devices, 50);
            Serve();
            bool done = true;
            for (tbRdmDevice* d : devices)
                done &= d->m_ReadStep == 0 && d->GetRequestCount() == 0 &&
                        d->GetRequestState() == tbRDM_REQUEST_IDLE;
            if (done && m_Port->GetRdmRequestState() == 0)
                return;
        }
        ADD_FAILURE() << "the reading did not end";
    }
    // The RDM requests (opcode 0xB2) the fake node received.
    std::vector<Bytes> RdmRequests() const
    {
        std::vector<Bytes> out;
        for (const Bytes& r : m_Device->requests)
            if (r.size() > 7 && r[7] == 0xB2)
                out.push_back(r);
        return out;
    }

    std::vector<Bytes> Answer(const Bytes& r) { return m_Fake.Answer(r); }

    tbRVTNode* m_Node = nullptr;
    tbBasePortProperty* m_Port = nullptr;
    FakeRdmNode m_Fake;
    std::deque<Bytes>& m_Lists = m_Fake.m_Lists;
    std::map<Uid, FakeResponder>& m_Responders = m_Fake.m_Responders;
    std::function<std::vector<Bytes>(const Bytes&)>& m_Raw = m_Fake.m_Raw;
    int& m_Answered = m_Fake.m_Answered;
    std::string m_Trace;
    bool m_Enabled = false;
    int m_Mode = 1;
};

// A responder with what the reading asks of a dimmer pack: a model of two
// personalities, two sensors, lamp rows, a label.
inline FakeResponder DimmerResponder(const char* label)
{
    FakeResponder r;
    RdmDeviceInfo info;
    info.personalities = 2;
    info.footprint = 4;
    info.sensors = 2;
    r.get[0x0060] = DeviceInfoData(info);
    r.get[0x0050] = PidList({0x0080, 0x0081, 0x0082, 0x00E1, 0x0200, 0x0201, 0x0403, 0x0404, 0x0401, 0x0402});
    r.get[0x00C0] = Text("2.1.0");
    r.get[0x0080] = Text("Dimmer 4");
    r.get[0x0081] = Text("Maker");
    r.get[0x0082] = Text(label);
    r.get[0x0403] = {1};  // lamp on
    r.get[0x0404] = {2};  // on at power-up
    r.get[0x0401] = {0x00, 0x00, 0x01, 0x2C};
    r.get[0x0402] = {0x00, 0x00, 0x00, 0x21};
    RdmBytes basic = {1, 0x00, 0x04};
    RdmBytes extended = {2, 0x00, 0x08};
    for (RdmBytes* b : {&basic, &extended})
    {
        const RdmBytes name = Text(b == &basic ? "Basic" : "Extended 16 bit");
        b->insert(b->end(), name.begin(), name.end());
    }
    r.getIndexed[{0x00E1, 1}] = basic;
    r.getIndexed[{0x00E1, 2}] = extended;
    // Sensor 0: a temperature in degrees; sensor 1: a voltage.
    RdmBytes temperature = {0, 0x00, 0x01, 0x00, 0xFF, 0xEC, 0x00, 0x78, 0x00, 0x00, 0x00, 0x50, 0};
    RdmBytes voltage = {1, 0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0x2C, 0x00, 0xC8, 0x00, 0xFA, 0};
    for (RdmBytes* b : {&temperature, &voltage})
    {
        const RdmBytes name = Text(b == &temperature ? "Heat sink" : "Mains");
        b->insert(b->end(), name.begin(), name.end());
    }
    r.getIndexed[{0x0200, 0}] = temperature;
    r.getIndexed[{0x0200, 1}] = voltage;
    r.getIndexed[{0x0201, 0}] = {0, 0x00, 0x2A, 0, 0, 0, 0, 0, 0};
    r.getIndexed[{0x0201, 1}] = {1, 0x00, 0xE6, 0, 0, 0, 0, 0, 0};
    return r;
}
}  // namespace tbtest
