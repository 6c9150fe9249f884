// The RDM device's request records, its queue, and its timer on given
// elapsed times: identify, blink, highlight, pauses, the answer wait,
// presence, ACK_TIMER follow-ups and the hand-over to its port. The port's
// side is played here as the take-over thread plays it: under the port's
// lock, take a device from the device queue and pop its request.
#include "RdmShow.h"

#include "Library/Object/ObjectFifo.h"
#include "common/CustomProperties/PortFixture.h"
#include "common/NetworkItems/NetworkItem.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using tbtest::RdmShow;

namespace
{
std::vector<uint8_t> Bytes(const tbRdmPacket& p)
{
    return std::vector<uint8_t>(p.m_Bytes, p.m_Bytes + tbRDM_PACKET_SIZE);
}

// 256 bytes: the given start, zeros after.
std::vector<uint8_t> Golden(std::initializer_list<uint8_t> start)
{
    std::vector<uint8_t> out(start);
    out.resize(tbRDM_PACKET_SIZE, 0);
    return out;
}

// The take-over thread's visit of a port: the next device of its queue and
// that device's request, under the port's lock.
const uint8_t* Serve(tbBasePortProperty& port, tbRdmDevice** which = nullptr)
{
    wxMutexLocker lock(port.m_Lock);
    auto* device = static_cast<tbRdmDevice*>(port.m_RdmQueue->Pop());
    if (which)
        *which = device;
    return device ? device->PopRequest() : nullptr;
}
}  // namespace

class RdmRequestQueue : public RdmShow
{
protected:
    // A device behind a port, listed there as the port's device list does.
    tbRdmDevice* DeviceOnPort()
    {
        tbRdmDevice* device = NewDevice();
        device->m_Port = &m_Port;
        m_Port.m_RdmDevices.push_back(device);
        // Its reading is done: only what a test queues goes out.
        device->m_ReadStep = 0;
        return device;
    }
    // Ticks of 50 ms adding up to ms.
    static void Run(tbRdmDevice* device, int ms)
    {
        for (; ms > 0; ms -= 50)
            device->OnTimer(std::min(ms, 50));
    }
    // (PID, data byte 0) of the queued records.
    static std::vector<std::pair<int, int>> Queued(const tbRdmDevice* device)
    {
        std::vector<std::pair<int, int>> out;
        for (const tbRdmPacket& p : Requests(device))
            out.emplace_back(p.GetPid(), p.GetPdl() ? p.GetData()[0] : -1);
        return out;
    }
    tbtest::TestPort m_Port;
};

TEST_F(RdmRequestQueue, RecordsAreE120MessagesWithoutStartCodeAndChecksum)
{
    tbRdmDevice* device = NewDevice();
    device->m_SubDevice = 0x10003;  // only the low 16 bits go out
    const uint8_t sensor = 2;
    ASSERT_TRUE(device->QueueGet(0x0201, &sensor, 1));
    const uint8_t on = 1;
    ASSERT_TRUE(device->QueueSet(0x1000, &on, 1));
    device->QueuePause(5000);
    device->QueuePause(70000);
    const std::vector<tbRdmPacket> q = Requests(device);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(Bytes(q[0]), Golden({
                               0x01,                                // sub-start code
                               25,                                  // message length: 24 + PDL
                               0x41, 0x42, 0x01, 0x02, 0x03, 0x04,  // destination UID
                               0, 0, 0, 0, 0, 0,                    // source UID: left to the node
                               0,                                   // transaction number
                               0,                                   // port ID
                               0,                                   // message count
                               0x00, 0x03,                          // sub-device
                               0x20,                                // GET_COMMAND
                               0x02, 0x01,                          // SENSOR_VALUE
                               1,                                   // PDL
                               2,                                   // sensor number
                           }));
    EXPECT_EQ(Bytes(q[1]), Golden({
                               0x01, 25,                            // sub-start code, length
                               0x41, 0x42, 0x01, 0x02, 0x03, 0x04,  // destination UID
                               0, 0, 0, 0, 0, 0, 0, 0, 0,           // source UID, transaction, port, count
                               0x00, 0x03,                          // sub-device
                               0x30,                                // SET_COMMAND
                               0x10, 0x00,                          // IDENTIFY_DEVICE
                               1,                                   // PDL
                               1,                                   // on
                           }));
    std::vector<uint8_t> pause(tbRDM_PACKET_SIZE, 0);
    pause[19] = 0xFF;  // pause entry
    pause[20] = 0x88;  // 5000 ms, least significant byte first
    pause[21] = 0x13;
    EXPECT_EQ(Bytes(q[2]), pause);
    // A longer pause is clamped to 65535 ms.
    EXPECT_EQ(q[3].GetPauseMs(), 65535);
}

TEST_F(RdmRequestQueue, ParameterDataUpTo231Bytes)
{
    tbRdmDevice* device = NewDevice();
    std::vector<uint8_t> data(232, 0xA5);
    EXPECT_TRUE(device->QueueSet(0x8001, data.data(), 231));
    EXPECT_FALSE(device->QueueSet(0x8001, data.data(), 232));
    EXPECT_FALSE(device->QueueGet(0x8001, data.data(), 1000));
    const std::vector<tbRdmPacket> q = Requests(device);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].m_Bytes[1], 255);  // 24 + 231
    EXPECT_EQ(q[0].GetPdl(), 231);
    EXPECT_EQ(q[0].m_Bytes[23 + 230], 0xA5);
    EXPECT_EQ(q[0].m_Bytes[23 + 231], 0);
}

TEST_F(RdmRequestQueue, NothingIsQueuedWhileNotOnline)
{
    for (int state : {tbRDM_STATE_OFFLINE, tbRDM_STATE_LOST, tbRDM_STATE_ERROR})
    {
        SCOPED_TRACE(state);
        tbRdmDevice* device = NewDevice();
        device->m_State = state;
        EXPECT_FALSE(device->QueueGet(0x0060, nullptr, 0));
        device->SendIdentify(true, 30000);
        device->QueueReset(0x01);
        device->AddManufacturerPid(0x8001);
        EXPECT_EQ(device->GetRequestCount(), 0u);
        // Not kept for later either.
        device->m_State = tbRDM_STATE_ONLINE;
        EXPECT_EQ(device->GetRequestCount(), 0u);
        // The identify-off time is set whatever the state; a pause is queued.
        EXPECT_EQ(device->m_IdentifyOffTimer, 30000);
        device->m_State = state;
        device->QueuePause(10);
        EXPECT_EQ(device->GetRequestCount(), 1u);
    }
}

TEST_F(RdmRequestQueue, IdentifyOffAfterItsTimeAndTheBlink)
{
    tbRdmDevice* device = NewDevice();
    device->m_ReadStep = 0;  // read: only identify goes out
    device->SendIdentify(true, 30000);
    EXPECT_EQ(Queued(device), (std::vector<std::pair<int, int>>{{0x1000, 1}}));
    Run(device, 29950);
    EXPECT_EQ(device->GetRequestCount(), 1u);
    Run(device, 50);
    EXPECT_EQ(Queued(device), (std::vector<std::pair<int, int>>{{0x1000, 1}, {0x1000, 0}}));
    EXPECT_EQ(device->m_IdentifyOffTimer, 0);
    Run(device, 10000);
    EXPECT_EQ(device->GetRequestCount(), 2u);

    // The blink: on about every 2 s, off 500 ms after each.
    tbRdmDevice* blink = NewDevice(0x4142, 2);
    blink->m_ReadStep = 0;
    blink->m_IdentifyBlink = 0;
    std::vector<std::pair<int, int>> seen;  // (time, data)
    size_t before = 0;
    for (int t = 50; t <= 6000; t += 50)
    {
        blink->OnTimer(50);
        const auto q = Queued(blink);
        for (; before < q.size(); ++before)
            seen.emplace_back(t, q[before].second);
    }
    // The off time starts in the tick that switches on.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2050, 1}, {2500, 0}, {4100, 1}, {4550, 0}}));
    blink->m_IdentifyBlink = -1;
    Run(blink, 5000);
    EXPECT_EQ(blink->GetRequestCount(), 4u);
}

TEST_F(RdmRequestQueue, HighlightIdentifiesTheSelectionWithoutAutomaticOff)
{
    tbRdmDevice* device = NewDevice();
    device->m_ReadStep = 0;
    device->m_IdentifyOffTimer = 700;
    device->SetSelected(true, false);
    EXPECT_EQ(device->GetRequestCount(), 0u);  // highlight off: selection only
    EXPECT_TRUE(device->IsSelected());
    device->SetSelected(false, false);
    g_HighlightOn = true;
    device->SetSelected(true, false);
    EXPECT_TRUE(device->IsSelected());
    EXPECT_EQ(device->m_IdentifyOffTimer, 0);
    Run(device, 20000);
    EXPECT_EQ(Queued(device), (std::vector<std::pair<int, int>>{{0x1000, 1}}));
    device->SetSelected(false, false);
    EXPECT_EQ(Queued(device), (std::vector<std::pair<int, int>>{{0x1000, 1}, {0x1000, 0}}));
}

TEST_F(RdmRequestQueue, PausesCountFromTheHeadOfTheQueue)
{
    tbRdmDevice* device = DeviceOnPort();
    const uint8_t personality = 2;
    device->QueueSet(0x00E0, &personality, 1);
    device->QueuePause(5000);
    device->QueueGet(0x0060, nullptr, 0);
    device->OnTimer(50);
    ASSERT_NE(Serve(m_Port), nullptr);
    // The SET's answer takes a while: the pause has not started yet.
    Run(device, 1000);
    device->SetRequestIdle();
    int handed = -1;
    for (int t = 50; t <= 6000 && handed < 0; t += 50)
    {
        device->OnTimer(50);
        if (m_Port.m_RdmQueue->GetCount() > 0)
            handed = t;
    }
    // 5000 ms of pause, its removal and the hand-over tick.
    EXPECT_GE(handed, 5000);
    EXPECT_LE(handed, 5150);
    const uint8_t* request = Serve(m_Port);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request[20] << 8 | request[21], 0x0060);

    // A pause of 0 ms goes at the first tick that reaches it.
    device->SetRequestIdle();
    device->QueuePause(0);
    device->QueueGet(0x0082, nullptr, 0);
    device->OnTimer(50);
    EXPECT_EQ(device->GetRequestCount(), 1u);
    EXPECT_EQ(m_Port.m_RdmQueue->GetCount(), 0u);
    device->OnTimer(50);
    EXPECT_EQ(m_Port.m_RdmQueue->GetCount(), 1u);
}

TEST_F(RdmRequestQueue, PopRequestTakesTheHeadUnlessItIsAPause)
{
    tbRdmDevice* device = NewDevice();
    EXPECT_EQ(device->PopRequest(), nullptr);
    EXPECT_EQ(device->GetRequestState(), tbRDM_REQUEST_IDLE);
    device->QueuePause(100);
    device->QueueGet(0x0060, nullptr, 0);
    EXPECT_EQ(device->PopRequest(), nullptr);
    EXPECT_EQ(device->GetRequestCount(), 2u);
    EXPECT_EQ(device->GetRequestState(), tbRDM_REQUEST_IDLE);
}

TEST_F(RdmRequestQueue, AnswerWaitOfThreeSeconds)
{
    tbRdmDevice* device = DeviceOnPort();
    device->QueueGet(0x0060, nullptr, 0);
    device->QueueGet(0x0050, nullptr, 0);
    device->OnTimer(50);
    EXPECT_EQ(device->GetRequestState(), tbRDM_REQUEST_HANDED_OVER);
    const uint8_t* request = Serve(m_Port);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request[20] << 8 | request[21], 0x0060);
    EXPECT_EQ(device->GetRequestState(), tbRDM_REQUEST_SENT);
    Run(device, 2950);
    EXPECT_EQ(device->GetRequestState(), tbRDM_REQUEST_SENT);
    EXPECT_EQ(m_Port.m_RdmQueue->GetCount(), 0u);
    // Given up: the tick that ends the wait hands the next request over.
    device->OnTimer(50);
    EXPECT_EQ(device->GetRequestState(), tbRDM_REQUEST_HANDED_OVER);
    EXPECT_EQ(m_Port.m_RdmQueue->GetCount(), 1u);
    request = Serve(m_Port);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request[20] << 8 | request[21], 0x0050);
}

TEST_F(RdmRequestQueue, OneHandOverPerRequestAndARefusedPushIsTriedAgain)
{
    tbRdmDevice* device = DeviceOnPort();
    device->QueueGet(0x0060, nullptr, 0);
    device->QueueGet(0x0050, nullptr, 0);
    Run(device, 500);
    EXPECT_EQ(m_Port.m_RdmQueue->GetCount(), 1u);
    tbRdmDevice* served = nullptr;
    ASSERT_NE(Serve(m_Port, &served), nullptr);
    EXPECT_EQ(served, device);
    device->SetRequestIdle();  // the answer
    Run(device, 500);
    EXPECT_EQ(m_Port.m_RdmQueue->GetCount(), 1u);
    ASSERT_NE(Serve(m_Port), nullptr);
    device->SetRequestIdle();

    // The port's device queue is full: the device stays idle and waits.
    tbRdmDevice* other = NewDevice(0x4142, 9);
    for (int i = 0; i < m_Port.m_RdmQueue->GetCapacity(); ++i)
        m_Port.m_RdmQueue->Push(other);
    device->QueueGet(0x0082, nullptr, 0);
    testing::internal::CaptureStdout();
    Run(device, 200);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(device->GetRequestState(), tbRDM_REQUEST_IDLE);
    m_Port.RemoveRdmDevice(other);
    EXPECT_EQ(m_Port.m_RdmQueue->GetCount(), 0u);
    device->OnTimer(50);
    EXPECT_EQ(device->GetRequestState(), tbRDM_REQUEST_HANDED_OVER);
    EXPECT_EQ(m_Port.m_RdmQueue->GetCount(), 1u);

    // Without port or item the requests stay queued.
    tbRdmDevice* alone = NewDevice(0x4142, 10);
    alone->m_ReadStep = 0;
    alone->QueueGet(0x0060, nullptr, 0);
    Run(alone, 500);
    EXPECT_EQ(alone->GetRequestState(), tbRDM_REQUEST_IDLE);
    EXPECT_EQ(alone->GetRequestCount(), 1u);

    // A device an Art-Net node listed goes into its item's send queue.
    auto* item = new tbNetworkItem();
    g_Pool->Add(item, true, false);
    tbRdmDevice* remote = NewDevice(0x4142, 11);
    remote->m_ReadStep = 0;
    remote->m_ViaArtNet = true;
    remote->m_NetworkItem = item;
    item->m_RdmDevices.push_back(remote);
    remote->QueueGet(0x0060, nullptr, 0);
    Run(remote, 500);
    EXPECT_EQ(remote->GetRequestState(), tbRDM_REQUEST_HANDED_OVER);
    EXPECT_EQ(item->m_RdmSendQueue->GetCount(), 1u);
}

TEST_F(RdmRequestQueue, LostOnceAfterThirtyTwoSecondsAndBackWithoutALogRow)
{
    tbRdmDevice* device = NewDevice();
    std::vector<int> states;
    tbtest::RdmListener listener(device, pqEVT_OBJECT_STATE_CHANGED, [&] { states.push_back(device->m_State); });
    int lostAt = -1;
    for (int t = 50; t <= 40000; t += 50)
    {
        device->OnTimer(50);
        if (lostAt < 0 && device->m_State == tbRDM_STATE_LOST)
            lostAt = t;
    }
    EXPECT_GE(lostAt, 32000);
    EXPECT_LE(lostAt, 33000);
    EXPECT_EQ(device->GetValueText(wxT("GenericStatus")), wxT("Lost"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"Lost RDM Device 4142-01020304"}));
    EXPECT_EQ(states, (std::vector<int>{tbRDM_STATE_LOST}));
    EXPECT_FALSE(device->QueueGet(0x0060, nullptr, 0));

    // A sign of life: Online at the next presence tick, no log row.
    device->m_PresenceCountdown = 32000;
    Run(device, 1000);
    EXPECT_EQ(device->m_State, tbRDM_STATE_ONLINE);
    EXPECT_EQ(Log().size(), 1u);
    EXPECT_EQ(states, (std::vector<int>{tbRDM_STATE_LOST, tbRDM_STATE_ONLINE}));

    // A status message of a type other than 0 shows as Error, and an Error
    // device that goes silent is Lost too.
    device->m_HasStatus = true;
    device->m_StatusType = 0x04;
    Run(device, 1000);
    EXPECT_EQ(device->m_State, tbRDM_STATE_ERROR);
    Run(device, 32000);
    EXPECT_EQ(device->m_State, tbRDM_STATE_LOST);
    EXPECT_EQ(Log().size(), 2u);
}

TEST_F(RdmRequestQueue, AckTimerFollowUpsWaitForTheDelayAndAnIdleDevice)
{
    tbRdmDevice* device = DeviceOnPort();
    device->m_AckTimerCount = 2;
    device->m_AckTimerDelay = 300;
    testing::internal::CaptureStdout();
    Run(device, 250);
    EXPECT_EQ(device->GetRequestCount(), 0u);
    device->OnTimer(50);
    // Queued and handed over in the same tick.
    EXPECT_EQ(device->m_AckTimerCount, 1);
    ASSERT_EQ(m_Port.m_RdmQueue->GetCount(), 1u);
    const uint8_t* request = Serve(m_Port);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request[19], 0x20);
    EXPECT_EQ(request[20] << 8 | request[21], 0x0020);  // QUEUED_MESSAGE
    EXPECT_EQ(request[22], 1);
    EXPECT_EQ(request[23], 0x04);  // STATUS_ERROR
    // While the request is out no second follow-up goes.
    Run(device, 1000);
    EXPECT_EQ(device->m_AckTimerCount, 1);
    device->SetRequestIdle();
    device->OnTimer(50);
    EXPECT_EQ(device->m_AckTimerCount, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Get Queued Messages\n") != std::string::npos, true);
}

TEST_F(RdmRequestQueue, ManufacturerPidsAreAskedForOnce)
{
    tbRdmDevice* device = NewDevice();
    device->AddManufacturerPid(0x8001);
    device->AddManufacturerPid(0x8002);
    device->AddManufacturerPid(0x8001);
    ASSERT_EQ(device->m_ManufacturerPids.GetCount(), 2u);
    EXPECT_EQ(device->m_ManufacturerPids[0], 0x8001);
    EXPECT_EQ(device->m_ManufacturerPids[1], 0x8002);
    EXPECT_EQ(device->m_ManufacturerPidValues.GetCount(), 2u);
    EXPECT_EQ(Queued(device), (std::vector<std::pair<int, int>>{{0x8001, -1}, {0x8002, -1}}));
}

// The take-over thread pops requests under the port's lock while the GUI
// thread queues, pauses, clears, ticks and times out (run under
// ThreadSanitizer as well).
TEST_F(RdmRequestQueue, PopRequestOnAnotherThreadWhileTheGuiThreadWorks)
{
    tbRdmDevice* device = DeviceOnPort();
    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    std::thread takeOver([&] {
        while (!stop.load())
        {
            uint8_t copy[tbRDM_PACKET_SIZE];
            {
                wxMutexLocker lock(m_Port.m_Lock);
                if (auto* d = static_cast<tbRdmDevice*>(m_Port.m_RdmQueue->Pop()))
                    if (const uint8_t* r = d->PopRequest())
                    {
                        std::memcpy(copy, r, sizeof(copy));
                        ++taken;
                    }
            }
            std::this_thread::yield();
        }
    });
    // At least 2000 rounds, and on until the other thread took some.
    for (int round = 0; round < 2000 || (taken.load() < 100 && round < 2000000); ++round)
    {
        device->m_PresenceCountdown = 32000;  // it answers
        const uint8_t data = (uint8_t)round;
        device->QueueGet(0x0201, &data, 1);
        if (round % 7 == 0)
            device->QueuePause((uint32_t)(round % 3) * 50);
        if (round % 53 == 0)
            device->ClearRequests();
        device->OnTimer(round % 11 == 0 ? 3000 : 50);  // now and then the answer wait runs out
        if (round % 5 == 0)
            device->SetRequestIdle();  // an answer
        (void)device->GetRequestCount();
    }
    stop = true;
    takeOver.join();
    EXPECT_GT(taken.load(), 0);
    // Deleting the device takes it out of the port's queue under the lock.
    g_Pool->Remove(device, true, true, true);
    EXPECT_EQ(m_Port.m_RdmQueue->GetCount(), 0u);
    EXPECT_TRUE(m_Port.m_RdmDevices.empty());
}
