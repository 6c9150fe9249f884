// The ports' RDM transport on loopback against the scripted fake node: the
// request packet byte for byte, device lists, retries and hold-offs on the
// test's clock, RDM switched off, and the routing of responses.
#include "RdmWire.h"

#include "common/CustomProperties/BasePortProperty.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

using namespace tbtest;

namespace
{
const Uid kA = {0x41, 0x42, 0x01, 0x02, 0x03, 0x04};
const Uid kB = {0x41, 0x42, 0x01, 0x02, 0x03, 0x05};
const Uid kC = {0x7A, 0x70, 0xFF, 0x00, 0x00, 0x01};
const Uid kD = {0x7A, 0x70, 0xFF, 0x00, 0x00, 0x02};
const Uid kZero = {0, 0, 0, 0, 0, 0};

// Sends a datagram to the program's RVT-Net socket from another address.
void SendFrom(uint32_t address, const Bytes& b)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(address);
    bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(tbRvtnetSocket::ms_Port);
    to.sin_addr.s_addr = htonl(kLoopback);
    sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    close(fd);
}

class RdmTransportWire : public RdmWireTest
{
protected:
    tbRdmDevice* Device(size_t i) { return i < m_Port->m_RdmDevices.size() ? m_Port->m_RdmDevices[i] : nullptr; }
    static std::vector<std::string> UidTexts(const tbBasePortProperty* port)
    {
        std::vector<std::string> out;
        for (tbRdmDevice* d : port->m_RdmDevices)
            out.push_back(d->GetValueText(wxT("GenericUID")).ToStdString());
        return out;
    }
};
}  // namespace

TEST_F(RdmTransportWire, RequestGoesOutByteForByteAndTheDeviceIsReadInFull)
{
    MakeSwitch();
    List(0x21, DeviceList(0x21, {kA}));
    tbRdmDevice* device = Device(0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetValueText(wxT("GenericUID")), wxT("4142-01020304"));
    EXPECT_EQ(device->GetValueText(wxT("InfoPort")), wxT("B-2"));
    EXPECT_EQ(device->GetValueText(wxT("InfoNode")), wxT("Truss & (left)"));
    EXPECT_EQ(device->m_PortByte, 0x21u);
    EXPECT_EQ(device->m_NetworkItem, m_Node);
    EXPECT_EQ(device->m_Port, m_Port);
    EXPECT_TRUE(g_Pool->Contains(device));
    EXPECT_EQ(m_Node->m_RdmDevices.GetCount(), 1u);

    m_Responders[kA] = DimmerResponder("Stage left");
    m_Port->m_RdmHoldOff = 0;  // the list's hold-off is over
    Tick({device}, 50);
    ASSERT_TRUE(Serve());
    ASSERT_EQ(RdmRequests().size(), 1u);
    Bytes golden = {
        0x00, 0x36, 0x93, 0x16,              // RVT-Net id
        0x00, 0x01,                          // version
        0x00,                                // status
        0xB2,                                // opcode: RDM request
        0x21,                                // port byte: unit B, its second port
        0x01,                                // packet counter
        0x01,                                // sub-start code
        0x18,                                // message length: 24
        0x41, 0x42, 0x01, 0x02, 0x03, 0x04,  // destination UID
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // source UID: the node's
        0x00,                                // transaction number: the node's
        0x00,                                // port ID
        0x00,                                // message count
        0x00, 0x00,                          // sub-device: the root
        0x20,                                // GET_COMMAND
        0x00, 0x60,                          // DEVICE_INFO
        0x00,                                // parameter data length
    };
    golden.resize(266, 0x00);  // the rest of the 266 bytes
    EXPECT_EQ(RdmRequests()[0], golden);
    EXPECT_NE(m_Trace.find("--> RDM Packet Send, Node Id: 0, Port: 21, PID: 0060, to 4142-01020304, Subdevice 0, "
                           "- No Data -\n"),
              std::string::npos);
    EXPECT_NE(m_Trace.find("<-- RDM Packet Received, Port: 33, PID: 0060, from 4142-01020304, Subdevice 0\n"),
              std::string::npos);
    EXPECT_EQ(device->m_ReadStep, 3);

    // A second device of the model on the same line.
    List(0x21, DeviceList(0x21, {kA, kB}));
    tbRdmDevice* second = Device(1);
    ASSERT_NE(second, nullptr);
    m_Responders[kB] = DimmerResponder("Stage right");
    ReadAll({device, second});
    tbRdmLibDevice* record = device->m_LibDevice;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(second->m_LibDevice, record);
    EXPECT_EQ(record->m_Reader, device);
    EXPECT_EQ(g_RdmLibrary.GetDevices().size(), 1u);
    Tick({device, second}, 1000);  // the rows follow the record at the presence tick
    for (tbRdmDevice* d : {device, second})
    {
        EXPECT_EQ(d->GetValueText(wxT("GenericManufacturer")), wxT("Maker"));
        EXPECT_EQ(d->GetValueText(wxT("GenericType")), wxT("Dimmer 4"));
        EXPECT_EQ(d->GetDisplayText(wxT("InfoMode")), wxT("Basic (4)"));
        ASSERT_EQ(d->m_ModeRow.GetChoices().GetCount(), 2u);
        EXPECT_EQ(d->m_ModeRow.GetChoices().GetLabel(1), wxT("Extended 16 bit (8)"));
        EXPECT_EQ(d->GetDisplayText(wxT("LampLamp State")), wxT("Lamp On"));
        EXPECT_EQ(d->GetDisplayText(wxT("LampLamp On Mode")), wxT("On"));
        EXPECT_EQ(d->m_Sensors.GetSensorDescription(1), wxT("Mains"));
    }
    EXPECT_EQ(device->GetValueText(wxT("GenericLabel")), wxT("Stage left"));
    EXPECT_EQ(second->GetValueText(wxT("GenericLabel")), wxT("Stage right"));
    // The second asked only for its own: DEVICE_INFO, label and lamp rows.
    EXPECT_EQ(m_Responders[kB].requests, 4);
    EXPECT_GT(m_Responders[kA].requests, 10);
    // The packet counter moves on when a request is taken and when it is
    // sent: every other number here, none of them tried again.
    const std::vector<Bytes> sent = RdmRequests();
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i][9], (uint8_t)(2 * i + 1)) << i;
}

TEST_F(RdmTransportWire, DeviceListsAsATable)
{
    MakeSwitch();
    int rebuilds = 0;
    wxEvtHandler listener;
    listener.Bind(pqEVT_POOL_CHANGED, [&](wxCommandEvent& e) { rebuilds += e.GetInt() == pqPOOL_REBUILD; });
    g_Pool->AddReference(&listener);
    struct Case
    {
        const char* name;
        Bytes reply;
        std::vector<std::string> devices;
        int rebuilds;
    } cases[] = {
        {"new", DeviceList(0x21, {kA}), {"4142-01020304"}, 1},
        {"repeated, and one more", DeviceList(0x21, {kA, kB}), {"4142-01020304", "4142-01020305"}, 1},
        {"zero UID", DeviceList(0x21, {kZero, kC}), {"4142-01020304", "4142-01020305", "7A70-FF000001"}, 1},
        {"count past the datagram", DeviceList(0x21, {kA, kZero}, 200),
         {"4142-01020304", "4142-01020305", "7A70-FF000001"}, 0},
        {"no entries", DeviceList(0x21, {}), {"4142-01020304", "4142-01020305", "7A70-FF000001"}, 0},
        {"a new UID twice", DeviceList(0x21, {kD, kA, kD}),
         {"4142-01020304", "4142-01020305", "7A70-FF000001", "7A70-FF000002"}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rebuilds = 0;
        g_RdmDevicesChanged = false;
        m_Port->m_RdmHoldOff = 0;
        for (tbRdmDevice* d : m_Port->m_RdmDevices)
        {
            d->m_PresenceCountdown = 10;
            d->m_ReadStep = 0;
        }
        const size_t pool = g_Pool->GetCount();
        List(0x21, c.reply);
        EXPECT_EQ(UidTexts(m_Port), c.devices);
        EXPECT_EQ(g_Pool->GetCount() - pool, (size_t)c.rebuilds);  // one new device a list here
        EXPECT_EQ(rebuilds, c.rebuilds);
        EXPECT_EQ(g_RdmDevicesChanged, c.rebuilds > 0);
        // Every list holds the port back a second, an empty one too.
        EXPECT_EQ(m_Port->m_RdmHoldOff.load(), 1000);
        ASSERT_EQ(m_Port->m_RdmManufacturerIds.size(), c.devices.size());
        ASSERT_EQ(m_Port->m_RdmDeviceIds.size(), c.devices.size());
        for (size_t i = 0; i < c.devices.size(); ++i)
        {
            tbRdmDevice* d = Device(i);
            EXPECT_EQ(m_Port->FindRdmUid(d->m_Uid), (int32_t)i);
            EXPECT_EQ(m_Port->m_RdmManufacturerIds[i], (uint32_t)(d->m_Uid[0] << 8 | d->m_Uid[1]));
        }
    }
    // A listed device without a model record reads again, fully; its
    // presence starts over.
    List(0x21, DeviceList(0x21, {kA}));
    tbRdmDevice* a = Device(0);
    EXPECT_EQ(a->m_PresenceCountdown, 32000);
    EXPECT_EQ(a->m_ReadStep, 1);
    EXPECT_TRUE(a->m_FullRead);
    EXPECT_EQ(Device(1)->m_PresenceCountdown, 10);  // not listed
    g_Pool->RemoveReference(&listener);

    // Unit A's fourth port.
    tbBasePortProperty* port = m_Node->GetPort(0x13);
    ASSERT_NE(port, nullptr);
    List(0x13, DeviceList(0x13, {kA}));
    ASSERT_EQ(port->m_RdmDevices.size(), 1u);
    EXPECT_EQ(port->m_RdmDevices[0]->GetValueText(wxT("InfoPort")), wxT("A-4"));

    // A port of a node itself: its number. The node at the fake node's
    // address is now a Harrier of its own.
    g_Pool->Clear(true, true);
    const int generation = tbPreferences::ms_SoftpatchGeneration;
    tbPreferences::ms_SoftpatchGeneration = 3;
    auto* harrier = new tbRVTHarrier();
    tbPreferences::ms_SoftpatchGeneration = generation;
    harrier->SetIpAddress(kDevice);
    harrier->m_IpAddress.SetValue(wxT("127.0.0.5"));
    harrier->m_State = tbNETWORK_ITEM_ONLINE;
    Add(harrier);
    m_Node = harrier;
    List(0x03, DeviceList(0x03, {kA}));
    ASSERT_EQ(harrier->m_Ports[3].m_RdmDevices.size(), 1u);
    tbRdmDevice* own = harrier->m_Ports[3].m_RdmDevices[0];
    EXPECT_EQ(own->GetValueText(wxT("InfoPort")), wxT("4"));
    EXPECT_EQ(own->m_PortByte, 0x03u);
    EXPECT_EQ(own->m_NetworkItem, harrier);
    const struct
    {
        uint8_t portByte;
        const char* text;
    } texts[] = {{0x03, "4"}, {0x00, "1"}, {0x21, "B-2"}, {0x1F, "A-16"}, {0xF0, "O-1"}};
    for (const auto& t : texts)
        EXPECT_EQ(tbBasePortProperty::FormatRdmPortText(t.portByte), wxString::FromUTF8(t.text));
}

TEST_F(RdmTransportWire, SilentDeviceIsAskedThreeTimesThenThePortIsIdle)
{
    MakeSwitch();
    List(0x21, DeviceList(0x21, {kA}));
    tbRdmDevice* device = Device(0);
    m_Responders[kA].silent = true;
    m_Port->m_RdmHoldOff = 0;
    Tick({device}, 50);
    EXPECT_TRUE(Serve());
    Tick({}, 150);
    EXPECT_FALSE(Serve());  // 150 ms: still waiting
    Tick({}, 50);
    EXPECT_TRUE(Serve());  // 200 ms: again
    Tick({}, 200);
    EXPECT_TRUE(Serve());  // and once more
    Tick({}, 200);
    EXPECT_FALSE(Serve());  // given up: nothing else waits
    EXPECT_EQ(m_Port->GetRdmRequestState(), 0);
    EXPECT_EQ(m_Port->GetRdmOutstandingDevice(), nullptr);
    std::vector<Bytes> sent = RdmRequests();
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sent[i][9], (uint8_t)(i + 1));  // a new counter each time
        sent[i][9] = 0;
    }
    EXPECT_EQ(sent[1], sent[0]);
    EXPECT_EQ(sent[2], sent[0]);
    size_t retries = 0;
    for (size_t at = 0; (at = m_Trace.find("Retry [Dest UID: 4142-1020304, PID: 0060]\n", at)) != std::string::npos;
         ++at)
        ++retries;
    EXPECT_EQ(retries, 2u);

    // An answer after the first retry ends the wait; the next request has
    // its three tries again.
    m_Responders[kA] = DimmerResponder("L");
    m_Responders[kA].skip = 1;
    device->SetRequestIdle();
    device->RestartReading();
    Tick({device}, 50);
    EXPECT_TRUE(Serve());
    Tick({}, 200);
    EXPECT_TRUE(Serve());
    EXPECT_EQ(m_Port->GetRdmRequestState(), 0);
    EXPECT_EQ(device->m_ReadStep, 3);
    m_Responders[kA].silent = true;
    // The device gives a request up after 3 s of its own, then hands over
    // the next one.
    int sends = 0;
    for (int i = 0; i < 30; ++i)
    {
        Tick({device}, i == 0 ? 50 : 200);
        sends += Serve();
    }
    EXPECT_EQ(sends, 3 + 3);  // SOFTWARE_VERSION_LABEL, then SUPPORTED_PARAMETERS, three times each
    EXPECT_EQ(RdmRequests().size(), 3u + 2u + 6u);
}

TEST_F(RdmTransportWire, HoldOffsAfterListsAndNodeErrors)
{
    MakeSwitch();
    m_Responders[kA] = DimmerResponder("L");
    List(0x21, DeviceList(0x21, {kA}));
    tbRdmDevice* device = Device(0);
    // A device list holds the port back 1000 ms.
    Tick({device}, 50);
    EXPECT_FALSE(Serve());
    Tick({}, 900);
    EXPECT_FALSE(Serve());
    Tick({}, 50);
    EXPECT_TRUE(Serve());
    EXPECT_EQ(device->m_ReadStep, 3);

    // A response with the error bit: dropped, and 100 ms of hold-off.
    m_Raw = [](const Bytes& r) {
        tbtest::RdmAnswerFields f;
        f.pid = 0x00C0;
        f.data = Text("2.1.0");
        return std::vector<Bytes>{RdmResponse(r[8], RdmAnswer(kA.data(), f), 0x40)};
    };
    Tick({device}, 50);
    EXPECT_TRUE(Serve());
    Settle();
    EXPECT_EQ(m_Port->m_RdmHoldOff.load(), 100);
    EXPECT_EQ(device->GetValueText(wxT("GenericVersion")), wxT("N/A"));
    EXPECT_EQ(m_Port->GetRdmRequestState(), 1);
    m_Raw = nullptr;
    // A device list with the error bit: nothing listed, 100 ms.
    m_Port->m_RdmHoldOff = 0;
    List(0x21, DeviceList(0x21, {kB}, -1, 0x40));
    EXPECT_EQ(m_Port->m_RdmHoldOff.load(), 100);
    EXPECT_EQ(m_Port->m_RdmDevices.size(), 1u);
    // The wait's retries go on under a hold-off; new requests wait for it.
    Tick({}, 200);
    EXPECT_TRUE(Serve());  // the retry, answered now
    EXPECT_EQ(m_Port->GetRdmRequestState(), 0);
    m_Port->m_RdmHoldOff = 100;
    Tick({device}, 50);
    EXPECT_FALSE(Serve());
    Tick({}, 50);
    EXPECT_TRUE(Serve());

    // While the port's or the program's RDM is off nothing counts down.
    m_Port->m_RdmHoldOff = 100;
    m_Port->m_RdmActive = false;
    Tick({}, 500);
    EXPECT_EQ(m_Port->m_RdmHoldOff.load(), 100);
    m_Port->m_RdmActive = true;
    g_RdmEnabled = false;
    Tick({}, 500);
    EXPECT_EQ(m_Port->m_RdmHoldOff.load(), 100);
}

TEST_F(RdmTransportWire, RdmOffInThePreferencesSendsNothingYetCountsTheTries)
{
    MakeSwitch();
    List(0x21, DeviceList(0x21, {kA}));
    tbRdmDevice* device = Device(0);
    m_Port->m_RdmHoldOff = 0;
    tbPreferences::ms_RdmMode = 0;
    g_RdmPacketSent = false;
    Tick({device}, 50);
    EXPECT_TRUE(Serve());  // taken: the device left the queue
    EXPECT_EQ(device->GetRequestState(), tbRDM_REQUEST_SENT);
    EXPECT_EQ(m_Port->m_RdmQueue->GetCount(), 0u);
    EXPECT_EQ(m_Port->GetRdmRequestState(), 1);
    Tick({}, 200);
    EXPECT_TRUE(Serve());
    Tick({}, 200);
    EXPECT_TRUE(Serve());
    Tick({}, 200);
    EXPECT_FALSE(Serve());
    EXPECT_EQ(m_Port->GetRdmRequestState(), 0);
    wxMilliSleep(20);
    while (m_Device->Serve())
    {
    }
    EXPECT_TRUE(RdmRequests().empty());
    EXPECT_FALSE(g_RdmPacketSent.load());
}

// Only the answer to the request out reaches a device: from the UID and
// sub-device asked, of the class and PID asked, from the node's address.
TEST_F(RdmTransportWire, ResponsesRouteAsATable)
{
    enum Who
    {
        None,
        A,
        B
    };
    struct Case
    {
        const char* name;
        Uid from;
        uint16_t subDevice;
        uint32_t sender;
        Who parsed;
        bool idle;
        uint16_t pid = 0x0082;
        uint8_t commandClass = 0x21;
        uint16_t asked = 0x0082;
    } cases[] = {
        {"the device asked", kA, 0, kDevice, A, true},
        {"another device of the port", kB, 0, kDevice, None, false},
        {"an unknown UID", kC, 0, kDevice, None, false},
        {"the sub-device of the one asked", kA, 1, kDevice, None, false},
        {"from another address", kA, 0, 0x7F000006, None, false},
        {"another PID", kA, 0, kDevice, None, false, 0x0081},
        {"a SET answer to the GET", kA, 0, kDevice, None, false, 0x0082, 0x31},
        // A queued message comes under its own PID.
        {"a queued message", kA, 0, kDevice, A, true, 0x0082, 0x21, 0x0020},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Pool->Clear(true, true);
        g_RdmLibrary.ClearDevices();
        MakeSwitch();
        List(0x21, DeviceList(0x21, {kA, kB}));
        tbRdmDevice* a = Device(0);
        tbRdmDevice* b = Device(1);
        for (tbRdmDevice* d : {a, b})
            d->m_ReadStep = 0;
        m_Port->m_RdmHoldOff = 0;
        a->QueueGet(c.asked, nullptr, 0);
        Tick({a}, 50);
        ASSERT_TRUE(Serve());  // no responder: the request stays out
        ASSERT_EQ(m_Port->GetRdmOutstandingDevice(), a);
        for (tbRdmDevice* d : {a, b})
            d->m_PresenceCountdown = 10;
        RdmAnswerFields f;
        f.pid = c.pid;
        f.commandClass = c.commandClass;
        f.data = Text("Answered");
        f.subDevice = c.subDevice;
        const Bytes routed = RdmResponse(0x21, RdmAnswer(c.from.data(), f));
        if (c.sender == kDevice)
            m_Device->Send(routed);
        else
            SendFrom(c.sender, routed);
        Settle();
        EXPECT_EQ(a->GetValueText(wxT("GenericLabel")), c.parsed == A ? wxT("Answered") : wxT("N/A"));
        EXPECT_EQ(b->GetValueText(wxT("GenericLabel")), c.parsed == B ? wxT("Answered") : wxT("N/A"));
        EXPECT_EQ(a->m_PresenceCountdown, c.parsed == A ? 32000 : 10);
        EXPECT_EQ(b->m_PresenceCountdown, c.parsed == B ? 32000 : 10);
        EXPECT_EQ(m_Port->GetRdmRequestState(), c.idle ? 0 : 1);
    }
}

// What else comes from the node's address, before a request and after its
// answer, reaches no device: no model records, no log rows, no presence.
// The answer to a request counts once.
TEST_F(RdmTransportWire, UnaskedAnswersFloodingTheNodeChangeNothing)
{
    MakeSwitch();
    List(0x21, DeviceList(0x21, {kA, kB}));
    tbRdmDevice* a = Device(0);
    tbRdmDevice* b = Device(1);
    m_Responders[kA] = DimmerResponder("L");
    m_Port->m_RdmHoldOff = 0;
    ReadAll({a});  // requests went through the node; b asks nothing
    tbRdmLibDevice* record = a->m_LibDevice;
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(g_RdmLibrary.GetDevices().size(), 1u);
    const uint32_t software = a->m_SoftwareVersionId;
    const size_t rows = g_Log->GetRows().Count();
    b->m_PresenceCountdown = 10;

    // Wrong-PIN refusals and DEVICE_INFO answers of a new software version
    // each, for both listed UIDs.
    for (int i = 0; i < 2000; ++i)
    {
        RdmAnswerFields f;
        if (i % 4 < 2)
        {
            f.commandClass = 0x31;
            f.pid = tbRDM_PID_LOCK_STATE;
            f.responseType = 2;  // NACK_REASON
            f.data = {0x00, 0x06};  // data out of range: a wrong PIN
        }
        else
        {
            RdmDeviceInfo info;
            info.software = 0x00020000u + (uint32_t)i;
            f.pid = tbRDM_PID_DEVICE_INFO;
            f.data = DeviceInfoData(info);
        }
        m_Device->Send(RdmResponse(0x21, RdmAnswer((i % 2 ? kA : kB).data(), f)));
        if (i % 100 == 99)
            Settle();
    }

    // A SET LOCK_STATE that goes out and is refused: one row, however often
    // the refusal comes.
    m_Responders[kA].silent = true;
    const uint8_t pin[3] = {0x12, 0x34, 0x01};
    ASSERT_TRUE(a->QueueSet(tbRDM_PID_LOCK_STATE, pin, sizeof(pin)));
    Tick({a}, 50);
    ASSERT_TRUE(Serve());
    RdmAnswerFields refused;
    refused.commandClass = 0x31;
    refused.pid = tbRDM_PID_LOCK_STATE;
    refused.responseType = 2;
    refused.data = {0x00, 0x06};
    for (int i = 0; i < 5; ++i)
        m_Device->Send(RdmResponse(0x21, RdmAnswer(kA.data(), refused)));
    Settle();
    // The node's next list, behind them all, shows they were handled.
    List(0x21, DeviceList(0x21, {kC}));
    ASSERT_EQ(m_Port->m_RdmDevices.size(), 3u);
    Settle();

    EXPECT_EQ(g_RdmLibrary.GetDevices().size(), 1u);
    EXPECT_EQ(a->m_LibDevice, record);
    EXPECT_EQ(a->m_SoftwareVersionId, software);
    EXPECT_EQ(b->m_LibDevice, nullptr);
    EXPECT_EQ(b->m_PresenceCountdown, 10);
    EXPECT_EQ(m_Port->GetRdmRequestState(), 0);
    ASSERT_EQ(g_Log->GetRows().Count(), rows + 1);
    EXPECT_EQ(g_Log->GetRows().At(0).m_Message, wxT("Received NACK Code 0006: Wrong PIN Code"));
}

TEST_F(RdmTransportWire, RemovedOutstandingDeviceLeavesThePortIdleWithoutRetry)
{
    MakeSwitch();
    List(0x21, DeviceList(0x21, {kA, kB}));
    tbRdmDevice* a = Device(0);
    tbRdmDevice* b = Device(1);
    m_Port->m_RdmHoldOff = 0;
    a->m_ReadStep = 0;
    b->m_ReadStep = 0;
    a->QueueGet(0x0082, nullptr, 0);
    Tick({a}, 50);
    ASSERT_TRUE(Serve());
    // Queued twice more while out (a refused push is tried again).
    ASSERT_TRUE(m_Port->QueueRdmDevice(a));
    g_Pool->Remove(a, true, true, true);
    EXPECT_EQ(m_Port->GetRdmRequestState(), 0);
    EXPECT_EQ(m_Port->GetRdmOutstandingDevice(), nullptr);
    EXPECT_EQ(m_Port->m_RdmQueue->GetCount(), 0u);
    EXPECT_EQ(UidTexts(m_Port), (std::vector<std::string>{"4142-01020305"}));
    EXPECT_EQ(m_Port->FindRdmUid(kB.data()), 0);
    EXPECT_EQ(m_Port->FindRdmUid(kA.data()), -1);
    Tick({}, 200);
    EXPECT_FALSE(Serve());
    EXPECT_EQ(RdmRequests().size(), 1u);
    // The next device goes at once.
    b->QueueGet(0x0082, nullptr, 0);
    Tick({b}, 50);
    EXPECT_TRUE(Serve());

    // Lost devices leave the port; a reset empties it.
    b->m_PresenceCountdown = 0;
    static_cast<tbRVTNode*>(m_Node)->RemoveAbsentRdmDevices();
    EXPECT_TRUE(m_Port->m_RdmDevices.empty());
    EXPECT_EQ(b->m_Port, nullptr);
    EXPECT_EQ(m_Port->GetRdmRequestState(), 0);
    List(0x21, DeviceList(0x21, {kA}));
    ASSERT_EQ(m_Port->m_RdmDevices.size(), 1u);
    tbRdmDevice* again = Device(0);
    m_Node->ResetRdm();
    EXPECT_TRUE(m_Port->m_RdmDevices.empty());
    EXPECT_TRUE(m_Port->m_RdmManufacturerIds.empty());
    EXPECT_EQ(m_Port->FindRdmUid(kA.data()), -1);
    EXPECT_EQ(again->m_Port, nullptr);
}
