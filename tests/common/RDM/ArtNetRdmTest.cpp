// RDM through Art-Net nodes on loopback: the ArtTodRequest and ArtRdm that
// leave the program's Art-Net socket byte for byte, the tables a node sends
// and the answers it relays, with the retries on the test's clock.
#include "ArtNetRdmShow.h"
#include "Library/Object/TickWalk.h"

#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/RDM/ArtNetRdm.h"
#include "common/RDM/RdmPids.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/App/TembraApp.h"
#include "tests/common/Socket/FakeNode.h"
#include "tests/common/Socket/SocketFixture.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace tbtest;

namespace
{
class ArtNetRdm : public ArtNetRdmShow
{
protected:
    // A listed root whose device information, read, gives it two sub-devices.
    tbRdmDevice* RootOfTwoSubDevices(tbNetworkItem* item)
    {
        tbRdmDevice* root = ListedDevice(item);
        RdmDeviceInfo info;
        info.subDevices = 2;
        EXPECT_TRUE(root->QueueGet(tbRDM_PID_DEVICE_INFO, nullptr, 0));
        Send(item, root);
        Sent();
        Rdm(ArtRdm(Answer(kA, 0x21, tbRDM_PID_DEVICE_INFO, DeviceInfoData(info))));
        return root;
    }
};
}  // namespace

TEST_F(ArtNetRdm, TodRequestByteForByte)
{
    struct Case
    {
        uint32_t portAddress;
        uint8_t net, address;
    };
    for (const Case& c : {Case{0x0123, 0x01, 0x23}, Case{0xFFFFFFFF, 0x00, 0xFF}})
    {
        tbNetworkItem* item = AddItem();
        item->m_OutputPortAddress[0] = c.portAddress;
        SendTodRequest(item);
        Bytes golden = {'A', 'r', 't', '-', 'N', 'e', 't', 0x00,  // ID
                        0x00, 0x80,                                // OpTodRequest
                        0x00, 14,                                  // ProtVer
                        0x00, 0x00,                                // Filler
                        0, 0, 0, 0, 0, 0, 0,                       // Spare
                        c.net,                                     // Net
                        0x00,                                      // Command: TodFull
                        0x01,                                      // AdCount
                        c.address};                                // Address[0]: Sub-Net, Universe
        golden.resize(56, 0);                                      // Address[1..31]
        const std::vector<Bytes> sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << c.portAddress;
        EXPECT_EQ(sent[0], golden) << c.portAddress;
        g_Pool->Remove(item, true, false, true);
    }
}

TEST_F(ArtNetRdm, GetAndSetGoOutAsArtRdmByteForByte)
{
    tbNetworkItem* item = AddItem();
    tbRdmDevice* device = ListedDevice(item);
    ASSERT_TRUE(device->QueueGet(tbRDM_PID_DEVICE_INFO, nullptr, 0));
    Send(item, device);
    const Bytes get = {
        'A', 'r', 't', '-', 'N', 'e', 't', 0x00,  // ID
        0x00, 0x83,                                // OpRdm
        0x00, 14,                                  // ProtVer
        0x01,                                      // RdmVer: E1.20
        0x00,                                      // Filler2
        0, 0, 0, 0, 0, 0, 0,                       // Spare
        0x01,                                      // Net of the listing table
        0x00,                                      // Command: ArProcess
        0x23,                                      // Address of the listing table
        0x01,                                      // sub-start code
        0x18,                                      // message length (start code counted)
        0x41, 0x42, 0x01, 0x02, 0x03, 0x04,        // destination UID
        0x7F, 0xF0, 0x7F, 0x00, 0x00, 0x01,        // source UID: 7FF0 and the interface's address
        0x00,                                      // transaction number
        0x01,                                      // port ID
        0x00,                                      // message count
        0x00, 0x00,                                // sub-device
        0x20,                                      // GET_COMMAND
        0x00, 0x60,                                // DEVICE_INFO
        0x00,                                      // PDL
        0x03, 0xE2};                               // checksum
    std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], get);

    Rdm(ArtRdm(Answer(kA, 0x21, tbRDM_PID_DEVICE_INFO, RdmBytes(19, 0))));
    EXPECT_EQ(item->m_RdmOutstandingDevice, nullptr);
    device->SetRequestIdle();
    device->m_ReadStep = 0;
    const uint8_t address[2] = {0x00, 0x2A};
    ASSERT_TRUE(device->QueueSet(tbRDM_PID_DMX_START_ADDRESS, address, 2));
    Send(item, device);
    Bytes set = get;
    set.resize(24);
    const Bytes message = {
        0x01, 0x1A,                          // sub-start code, message length
        0x41, 0x42, 0x01, 0x02, 0x03, 0x04,  // destination UID
        0x7F, 0xF0, 0x7F, 0x00, 0x00, 0x01,  // source UID
        0x01,                                // transaction number: the item's next
        0x01,                                // port ID
        0x00,                                // message count
        0x00, 0x00,                          // sub-device
        0x30,                                // SET_COMMAND
        0x00, 0xF0,                          // DMX_START_ADDRESS
        0x02,                                // PDL
        0x00, 0x2A,                          // address 42
        0x04, 0xB1};                         // checksum
    set.insert(set.end(), message.begin(), message.end());
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], set);
}

TEST_F(ArtNetRdm, TablesMakeAndRefreshDevices)
{
    struct Case
    {
        const char* name;
        std::vector<Bytes> packets;
        std::vector<std::string> listed;
        std::vector<int> codes;
    };
    const std::string a = "4142-01020304=4142-01020304", b = "4142-01020305=4142-01020305",
                      c = "7A70-FF000001=7A70-FF000001";
    const std::vector<Case> cases = {
        {"count 0", {TodData(0, 1, {kA}, 0)}, {}, {}},
        {"a UID twice", {TodData(0, 1, {kA, kB, kA})}, {a, b}, {6006, 6007}},
        {"count past the datagram", {TodData(0, 1, {kA, kB}, 9)}, {a, b}, {6006, 6007}},
        {"a UID cut by the datagram's end", {Cut(TodData(0, 1, {kA, kB}), 28 + 6 + 5)}, {a}, {6006, 6007}},
        {"a second table", {TodData(0, 1, {kA, kC}), TodData(0, 1, {kC, kA})}, {a, c}, {6006, 6007}},
        {"too short for a count", {Cut(TodData(0, 1, {kA}), 27)}, {}, {}},
    };
    for (const Case& t : cases)
    {
        tbNetworkItem* item = AddItem();
        m_PoolCodes.clear();
        for (const Bytes& p : t.packets)
            Tod(p);
        EXPECT_EQ(Uids(item), t.listed) << t.name;
        std::vector<int> codes;
        for (int code : m_PoolCodes)
            if (code != pqPOOL_OBJECT_CHANGED)
                codes.push_back(code);
        EXPECT_EQ(codes, t.codes) << t.name;
        for (tbRdmDevice* d : item->m_RdmDevices)
        {
            EXPECT_TRUE(d->m_ViaArtNet);
            EXPECT_EQ(d->m_NetworkItem, item);
            EXPECT_EQ(d->m_Port, nullptr);
            EXPECT_EQ(d->GetValueText(wxT("InfoPort")), wxT("Ethernet"));
            EXPECT_EQ(d->GetValueText(wxT("InfoNode")), wxT("Networked Devices"));
            EXPECT_EQ(d->m_IpAddressText.GetValue(), wxT("127.0.0.5"));
            EXPECT_EQ(d->m_IpAddressText.GetFlags(), (wxUint32)pqPROPERTY_READONLY);
            EXPECT_TRUE(g_Pool->Contains(d));
        }
        g_Pool->Clear(true, true);
    }
}

// A native node that also speaks Art-Net: its table's devices join the
// item's Art-Net lists, not the native node's own, and leave them on delete.
TEST_F(ArtNetRdm, NativeNodesTableListsItsDevicesAsArtNetDevices)
{
    auto* node = new tbRVTNode();
    node->SetIpAddress(kNode);
    node->m_IpAddress.SetValue(FormatIpAddress(kNode));
    g_Pool->Add(node);
    tbNetworkItem* item = node;
    Tod(TodData(1, 0x23, {kA, kB}));
    ASSERT_EQ(item->m_RdmDevices.size(), 2u);
    EXPECT_EQ(node->m_RdmDevices.GetCount(), 0u);
    for (tbRdmDevice* d : item->m_RdmDevices)
    {
        EXPECT_TRUE(d->m_ViaArtNet);
        EXPECT_EQ(d->m_NetworkItem, item);
        EXPECT_EQ(d->m_ArtNetAddress, 0x0123);
    }
    tbRdmDevice* a = item->m_RdmDevices[0];
    tbRdmDevice* b = item->m_RdmDevices[1];
    g_Pool->Remove(a, true, true, true);
    ASSERT_EQ(item->m_RdmDevices.size(), 1u);
    EXPECT_EQ(item->m_RdmDevices[0], b);
    EXPECT_EQ(FindRdmDeviceIndex(item, kA.data()), -1);
    // The node goes first; its device stays in the show, linked to nothing.
    g_Pool->Remove(node, true, true, true);
    EXPECT_EQ(b->m_NetworkItem, nullptr);
    g_Pool->Remove(b, true, true, true);
}

TEST_F(ArtNetRdm, TableRefreshesPresenceAndRestartsAnUnreadDevice)
{
    tbNetworkItem* item = AddItem();
    Tod(TodData(0, 1, {kA}));
    tbRdmDevice* device = item->m_RdmDevices[0];
    device->m_PresenceCountdown = 5;
    device->m_ReadStep = 7;
    Tod(TodData(0, 1, {kA}, 0));  // an empty table refreshes nothing
    EXPECT_EQ(device->m_PresenceCountdown, 5);
    Tod(TodData(0, 1, {kA}));
    EXPECT_EQ(device->m_PresenceCountdown, tbRdmDevice::ms_PresenceTime);
    EXPECT_EQ(device->m_ReadStep, 1);
    EXPECT_TRUE(device->m_FullRead);
}

TEST_F(ArtNetRdm, TableGoesToTheFirstItemOfTheAddressAndNoneElsewhere)
{
    tbNetworkItem* first = AddItem();
    tbNetworkItem* second = AddItem();
    m_PoolCodes.clear();
    Tod(TodData(0, 1, {kA}));
    Tod(TodData(0, 1, {kB}), kOther);
    EXPECT_EQ(first->m_RdmDevices.size(), 1u);
    EXPECT_TRUE(second->m_RdmDevices.empty());
    EXPECT_EQ(m_PoolCodes, (std::vector<int>{6006, 6007}));
}

TEST_F(ArtNetRdm, ItemListsAtMostItsQueuesWorthOfDevices)
{
    tbNetworkItem* item = AddItem();
    // Sub-devices count with the roots: the send queue holds each once.
    RootOfTwoSubDevices(item);
    ASSERT_EQ(item->m_RdmSubDevices.size(), 2u);
    std::vector<Uid> uids;
    for (uint32_t i = 0; i < 200; ++i)
        uids.push_back({0x12, 0x34, 0, 0, (uint8_t)(i >> 8), (uint8_t)i});
    for (int packet = 0; packet < 6; ++packet)
    {
        for (Uid& u : uids)
            u[2] = (uint8_t)packet;
        Tod(TodData(0, 1, uids));
    }
    const size_t roots = tbNetworkItem::ms_MaxRdmDevices - 2;
    EXPECT_EQ(item->m_RdmDevices.size(), roots);
    EXPECT_EQ(item->m_RdmManufacturerIds.GetCount(), roots);
    EXPECT_EQ(item->m_RdmDeviceIds.GetCount(), roots);
    EXPECT_EQ(item->m_RdmSubDevices.size(), 2u);
}

// The devices a table adds end a bulk change; the live lists take that in
// from the new objects alone, not from a walk of the whole show.
TEST_F(ArtNetRdm, TablesThatAddDevicesDoNotRefillTheLiveLists)
{
    tbNetworkItem* item = AddItem();
    const unsigned long refills = g_NetworkItemList->GetRefillCount();
    for (int packet = 0; packet < 3; ++packet)
    {
        std::vector<Uid> uids;
        for (uint32_t i = 0; i < 100; ++i)
            uids.push_back({0x12, 0x34, 0, (uint8_t)packet, (uint8_t)(i >> 8), (uint8_t)i});
        Tod(TodData(0, 1, uids));
    }
    EXPECT_EQ(item->m_RdmDevices.size(), 300u);
    EXPECT_EQ(g_NetworkItemList->GetRefillCount(), refills);
    wxMutexLocker lock(g_NetworkItemList->GetLock());
    ASSERT_EQ(g_NetworkItemList->GetList().GetCount(), 1u);
    EXPECT_EQ(g_NetworkItemList->GetList().GetFirst()->GetData(), item);
}

TEST_F(ArtNetRdm, OnlyTheAnswerOfTheDeviceAskedIsTaken)
{
    struct Case
    {
        const char* name;
        Bytes datagram;
        uint32_t from;
        bool taken;
    };
    const RdmBytes label = {'S', 't', 'a', 'g', 'e'};
    RdmBytes bad = Answer(kA, 0x21, tbRDM_PID_DEVICE_LABEL, label);
    bad.back() ^= 1;
    const std::vector<Case> cases = {
        {"the answer", ArtRdm(Answer(kA, 0x21, tbRDM_PID_DEVICE_LABEL, label)), kNode, true},
        {"another address", ArtRdm(Answer(kA, 0x21, tbRDM_PID_DEVICE_LABEL, label)), kOther, false},
        {"another UID", ArtRdm(Answer(kB, 0x21, tbRDM_PID_DEVICE_LABEL, label)), kNode, false},
        {"a sub-device", ArtRdm(Answer(kA, 0x21, tbRDM_PID_DEVICE_LABEL, label, 1)), kNode, false},
        {"a bad checksum", ArtRdm(bad), kNode, false},
        {"no response", ArtRdm(Answer(kA, 0x20, tbRDM_PID_DEVICE_LABEL, label)), kNode, false},
        {"another PID", ArtRdm(Answer(kA, 0x21, tbRDM_PID_MANUFACTURER_LABEL, label)), kNode, false},
        {"a SET answer to the GET", ArtRdm(Answer(kA, 0x31, tbRDM_PID_DEVICE_LABEL, label)), kNode, false},
        {"cut before its checksum", Cut(ArtRdm(Answer(kA, 0x21, tbRDM_PID_DEVICE_LABEL, label)), 24 + 28), kNode,
         false},
        {"header only", Cut(ArtRdm({}), 24), kNode, false},
    };
    for (const Case& c : cases)
    {
        tbNetworkItem* item = AddItem();
        tbRdmDevice* device = ListedDevice(item);
        ASSERT_TRUE(device->QueueGet(tbRDM_PID_DEVICE_LABEL, nullptr, 0));
        Send(item, device);
        Sent();
        ASSERT_EQ(item->m_RdmOutstandingDevice, device) << c.name;
        device->m_PresenceCountdown = 100;
        Rdm(c.datagram, c.from);
        EXPECT_EQ(item->m_RdmOutstandingDevice == nullptr, c.taken) << c.name;
        EXPECT_EQ(device->m_PresenceCountdown == tbRdmDevice::ms_PresenceTime, c.taken) << c.name;
        EXPECT_EQ(device->GetValueText(wxT("GenericLabel")) == wxT("Stage"), c.taken) << c.name;
        g_Pool->Clear(true, true);
    }
}

// The item's address edited while a request is out: the retry goes to the
// new address and only an answer from there ends the wait.
TEST_F(ArtNetRdm, AddressEditWhileARequestIsOut)
{
    FakeNode moved(kOther, tbArtNetSocket::ms_Port);
    ASSERT_TRUE(moved.IsBound());
    tbNetworkItem* item = AddItem();
    tbRdmDevice* device = ListedDevice(item);
    ASSERT_TRUE(device->QueueGet(tbRDM_PID_DEVICE_LABEL, nullptr, 0));
    Send(item, device);
    const std::vector<Bytes> first = Sent();
    ASSERT_EQ(first.size(), 1u);
    item->SetIpAddress(kOther);
    item->m_IpAddress.SetValue(FormatIpAddress(kOther));
    const Bytes answer = ArtRdm(Answer(kA, 0x21, tbRDM_PID_DEVICE_LABEL, {'S', 't', 'a', 'g', 'e'}));
    Rdm(answer, kNode);
    EXPECT_EQ(item->m_RdmOutstandingDevice, device);
    item->ServeRdm(200);
    EXPECT_TRUE(Sent().empty());
    const std::vector<Bytes> retry = moved.Take();
    ASSERT_EQ(retry.size(), 1u);
    EXPECT_EQ(retry[0], first[0]);
    Rdm(answer, kOther);
    EXPECT_EQ(item->m_RdmOutstandingDevice, nullptr);
    EXPECT_EQ(device->GetValueText(wxT("GenericLabel")), wxT("Stage"));
}

TEST_F(ArtNetRdm, SilentDeviceIsAskedThreeTimesThenTheNextGoesOut)
{
    tbNetworkItem* item = AddItem();
    tbRdmDevice* a = ListedDevice(item, kA);
    tbRdmDevice* b = ListedDevice(item, kB);
    QueueLabelsAndServe(item, {a, b});
    const std::vector<Bytes> first = Sent();
    ASSERT_EQ(first.size(), 1u);
    // (wait in ms, datagrams expected then)
    const std::vector<std::pair<int, size_t>> steps = {{150, 0}, {50, 1}, {199, 0}, {1, 1}};
    for (const auto& s : steps)
    {
        item->ServeRdm(s.first);
        const std::vector<Bytes> sent = Sent();
        ASSERT_EQ(sent.size(), s.second);
        if (!sent.empty())
            EXPECT_EQ(sent[0], first[0]) << "a retry repeats the request";
    }
    // Given up on A: B's request goes out in the same turn.
    item->ServeRdm(200);
    const std::vector<Bytes> next = Sent();
    ASSERT_EQ(next.size(), 1u);
    ASSERT_GT(next[0].size(), 24u + 8u);
    EXPECT_EQ(Bytes(next[0].begin() + 26, next[0].begin() + 32), Bytes(kB.begin(), kB.end()));
    EXPECT_EQ(item->m_RdmOutstandingDevice, b);
}

TEST_F(ArtNetRdm, DeletedDevicesAndItemsLeaveNothingBehind)
{
    // The item goes while devices are queued and one request is out.
    tbNetworkItem* item = AddItem();
    tbRdmDevice* a = ListedDevice(item, kA);
    tbRdmDevice* b = ListedDevice(item, kB);
    QueueLabelsAndServe(item, {a, b});
    ASSERT_EQ(item->m_RdmOutstandingDevice, a);
    g_Pool->Remove(item, true, false, true);
    EXPECT_EQ(a->m_NetworkItem, nullptr);
    EXPECT_EQ(b->m_NetworkItem, nullptr);
    g_Pool->Remove(a, true, false, true);
    b->OnTimer(50);

    // A device goes while its request is out and it is queued again.
    item = AddItem();
    a = ListedDevice(item, kA);
    ASSERT_TRUE(a->QueueGet(tbRDM_PID_DEVICE_LABEL, nullptr, 0));
    Send(item, a);
    ASSERT_EQ(item->m_RdmOutstandingDevice, a);
    item->m_RdmSendQueue->Push(a);
    g_Pool->Remove(a, true, false, true);
    EXPECT_EQ(item->m_RdmOutstandingDevice, nullptr);
    EXPECT_EQ(item->m_RdmSendQueue->GetCount(), 0u);
    item->ServeRdm(1000);
    Rdm(ArtRdm(Answer(kA, 0x21, tbRDM_PID_DEVICE_LABEL, {'x'})));
    EXPECT_TRUE(item->m_RdmDevices.empty());
}

TEST_F(ArtNetRdm, SubDevicesOfAListedRootJoinItsItem)
{
    tbNetworkItem* item = AddItem();
    RootOfTwoSubDevices(item);
    ASSERT_EQ(item->m_RdmSubDevices.size(), 2u);
    tbRdmDevice* sub = item->m_RdmSubDevices[1];
    EXPECT_TRUE(sub->m_ViaArtNet);
    EXPECT_EQ(sub->m_NetworkItem, item);
    EXPECT_EQ(sub->m_SubDevice, 2u);
    // Its request goes out with its sub-device, and only its answer ends the wait.
    sub->m_ReadStep = 0;
    sub->SetRequestIdle();
    ASSERT_TRUE(sub->QueueGet(tbRDM_PID_DEVICE_LABEL, nullptr, 0));
    Send(item, sub);
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_GT(sent[0].size(), 24u + 18u);
    EXPECT_EQ(sent[0][24 + 17], 0x00);
    EXPECT_EQ(sent[0][24 + 18], 0x02);
    Rdm(ArtRdm(Answer(kA, 0x21, tbRDM_PID_DEVICE_LABEL, {'r'}, 0)));
    EXPECT_EQ(item->m_RdmOutstandingDevice, sub);
    Rdm(ArtRdm(Answer(kA, 0x21, tbRDM_PID_DEVICE_LABEL, {'s'}, 2)));
    EXPECT_EQ(item->m_RdmOutstandingDevice, nullptr);
    g_Pool->Remove(item, true, false, true);
    EXPECT_EQ(sub->m_NetworkItem, nullptr);
}

TEST_F(ArtNetRdm, SubDevicesStayPresentWhileTheTablesListTheirRoot)
{
    tbNetworkItem* item = AddItem();
    tbRdmDevice* root = RootOfTwoSubDevices(item);
    ASSERT_EQ(item->m_RdmSubDevices.size(), 2u);
    std::vector<tbRdmDevice*> devices = {root, item->m_RdmSubDevices[0], item->m_RdmSubDevices[1]};
    for (tbRdmDevice* d : devices)
        d->m_ReadStep = 0;
    auto run = [&](int ms, int tableEvery) {
        for (int t = 0; t < ms; t += 50)
        {
            if (tableEvery > 0 && t > 0 && t % tableEvery == 0)
                Tod(TodData(1, 0x23, {kA}));
            for (tbRdmDevice* d : devices)
                d->OnTimer(50);
        }
    };
    auto states = [&] {
        std::vector<int> out;
        for (tbRdmDevice* d : devices)
            out.push_back(d->m_State);
        return out;
    };

    // The node's table names the root every 10 s, and nothing else is heard.
    run(40000, 10000);
    EXPECT_EQ(states(), std::vector<int>(3, tbRDM_STATE_ONLINE));
    EXPECT_TRUE(Log().empty());
    tbRdmDevice::RemoveLostDevices();
    ASSERT_EQ(tbRdmDevice::GetDevicesIn(g_Pool), devices);
    EXPECT_EQ(item->m_RdmSubDevices.size(), 2u);

    // No table: lost together; the next table brings all three back.
    run(34000, 0);
    EXPECT_EQ(states(), std::vector<int>(3, tbRDM_STATE_LOST));
    Tod(TodData(1, 0x23, {kA}));
    run(1000, 0);
    EXPECT_EQ(states(), std::vector<int>(3, tbRDM_STATE_ONLINE));

    // The item goes, then the root: the sub-devices age alone (AddressSanitizer).
    g_Pool->Remove(item, true, false, true);
    g_Pool->Remove(root, true, false, true);
    devices.erase(devices.begin());
    run(34000, 0);
    EXPECT_EQ(states(), std::vector<int>(2, tbRDM_STATE_LOST));
    tbRdmDevice::RemoveLostDevices();
    EXPECT_TRUE(tbRdmDevice::GetDevicesIn(g_Pool).empty());
}

TEST_F(ArtNetRdm, ReceiveThreadHandsTablesToTheGuiThread)
{
    // The receive thread reads the node's tables while the GUI thread
    // handles the events it queued.
    tbNetworkItem* item = AddItem();
    auto* thread = new tbArtNetReceiveThread(&m_Owner, m_Socket.get());
    ASSERT_EQ(thread->Create(), wxTHREAD_NO_ERROR);
    {
        wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
        tbTembrav4App::m_Threads.push_back(thread);
    }
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    for (uint32_t i = 0; i < 40; ++i)
    {
        m_Node->SendTo(kLoopback, tbArtNetSocket::ms_Port, TodData(0, 1, {{0x12, 0x34, 0, 0, 0, (uint8_t)i}}));
        if (i % 8 == 0)
            PumpEvents();
    }
    const bool all = WaitFor([&] { return item->m_RdmDevices.size() == 40; });
    tbTembrav4App::StopWorkerThread(thread);
    EXPECT_TRUE(all);
}

// A new node's poll reply makes the item its table is for. Poll replies and
// RDM datagrams wait in hand-overs of their own; when another host's table
// already waits, the RDM turn comes first and once delivered both tables
// before the reply, so the new node's table found no item and its devices
// were lost until the next discovery.
TEST_F(ArtNetRdm, ANewNodesTableFollowsItsOwnPollReply)
{
    m_Owner.Bind(tbEVT_ARTPOLL_REPLY, [](tbArtPollReplyEvent& e) { ProcessArtPollReply(e.m_Sender, e.m_Data); });
    tbNetworkItem* other = AddItem(kOther);
    FakeNode otherNode(kOther, uint16_t{tbArtNetSocket::ms_Port});
    ASSERT_TRUE(otherNode.IsBound());
    auto* thread = new tbArtNetReceiveThread(&m_Owner, m_Socket.get());
    ASSERT_EQ(thread->Create(), wxTHREAD_NO_ERROR);
    {
        wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
        tbTembrav4App::m_Threads.push_back(thread);
    }
    ASSERT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
    // Waits, without running the GUI thread, until the receive thread has
    // handed over so many datagrams.
    auto handedOver = [&](size_t replies, size_t rdm) {
        for (int i = 0; i < 2500; ++i)
        {
            if (thread->PollReplies().Waiting() == replies && ArtNetRdmHandOver().Waiting() == rdm)
                return true;
            wxMilliSleep(2);
        }
        return false;
    };
    for (const bool otherFirst : {false, true})
    {
        SCOPED_TRACE(otherFirst ? "another host's table waits first" : "nothing waits");
        // A node of its own each round, so its reply makes a new item.
        const uint32_t address = otherFirst ? kNode + 2 : kNode;
        FakeNode node(address, uint16_t{tbArtNetSocket::ms_Port});
        ASSERT_TRUE(node.IsBound());
        if (otherFirst)
            ASSERT_TRUE(otherNode.SendTo(kLoopback, tbArtNetSocket::ms_Port, TodData(0, 1, {kC})));
        ASSERT_TRUE(handedOver(0, otherFirst ? 1 : 0));
        ASSERT_TRUE(node.SendTo(kLoopback, tbArtNetSocket::ms_Port, ArtPollReply(uint8_t(address & 0xFF), "New node")));
        ASSERT_TRUE(handedOver(1, otherFirst ? 1 : 0));
        ASSERT_TRUE(node.SendTo(kLoopback, tbArtNetSocket::ms_Port, TodData(0, 1, {kA})));
        ASSERT_TRUE(handedOver(1, otherFirst ? 2 : 1));
        PumpEvents();
        tbNetworkItem* made = FindNetworkItemInPool(address, [](tbNetworkItem*) { return true; });
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->m_RdmDevices.size(), 1u);
        EXPECT_EQ(other->m_RdmDevices.size(), otherFirst ? 1u : 0u);
    }
    tbTembrav4App::StopWorkerThread(thread);
}

TEST_F(ArtNetRdm, FlushOrClearDuringAWaitDropsTheRequestOut)
{
    for (int clear = 0; clear < 2; ++clear)
    {
        tbNetworkItem* item = AddItem();
        tbRdmDevice* a = ListedDevice(item, kA);
        tbRdmDevice* b = ListedDevice(item, kB);
        QueueLabelsAndServe(item, {a, b});
        ASSERT_EQ(item->m_RdmOutstandingDevice, a);
        if (clear)
        {
            g_Pool->Clear(true, true);
            continue;
        }
        tbRdmDevice::RunDiscovery(true, true);
        EXPECT_EQ(item->m_RdmOutstandingDevice, nullptr);
        EXPECT_TRUE(item->m_RdmDevices.empty());
        EXPECT_EQ(item->m_RdmSendQueue->GetCount(), 0u);
        // The late answer and the next turns find nothing of the devices.
        Rdm(ArtRdm(Answer(kA, 0x21, tbRDM_PID_DEVICE_LABEL, {'x'})));
        item->ServeRdm(1000);
        EXPECT_TRUE(Sent().size() <= 1u);
        g_Pool->Clear(true, true);
    }
}

// An idle item is left out of the main timer's walk; a request its device
// hands over brings it back, and the walk's ticks send it and its retries
// until the device is given up, after which the item leaves again.
TEST_F(ArtNetRdm, TheTimerWalksAnItemWhileARequestIsQueuedOrOut)
{
    tbNetworkItem* item = AddItem();
    tbRdmDevice* device = ListedDevice(item);
    pqTickWalk walk;
    auto inWalk = [&] {
        const std::vector<pqObjectWithProperties*>& objects = walk.Objects(*g_Pool);
        return std::find(objects.begin(), objects.end(), item) != objects.end();
    };
    auto tick = [&](int ms) {
        const std::vector<pqObjectWithProperties*> objects(walk.Objects(*g_Pool));
        for (pqObjectWithProperties* o : objects)
            if (o == item)
                o->OnTimer(ms);
    };
    ASSERT_FALSE(inWalk());
    ASSERT_TRUE(device->QueueGet(tbRDM_PID_DEVICE_LABEL, nullptr, 0));
    device->OnTimer(50);
    EXPECT_TRUE(inWalk()) << "a request queued";
    tick(50);
    EXPECT_EQ(Sent().size(), 1u);
    size_t retries = 0;
    for (int i = 0; i < 10; ++i)
    {
        tick(200);
        retries += Sent().size();
    }
    EXPECT_EQ(retries, 2u);
    EXPECT_EQ(item->m_RdmOutstandingDevice, nullptr);
    tick(1000);
    EXPECT_FALSE(inWalk()) << "given up";
}
