// The take-over thread serving the ports' RDM while the GUI thread lists
// devices, ticks and answers them, removes devices, resets and empties the
// ports and deletes whole nodes with their ports (run under ThreadSanitizer
// and AddressSanitizer: no race, nothing reached after it was freed).
#include "RdmAnswer.h"
#include "RdmNode.h"
#include "RdmShow.h"

#include "Library/Object/ObjectFifo.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/Socket/TakeOverThread.h"
#include "common/App/TembraApp.h"
#include "tests/common/NetworkItems/OutputNode.h"

#include <wx/stopwatch.h>

#include <vector>

using tbtest::RdmNode;
using tbtest::RdmShow;

namespace
{
class RdmTransportThread : public RdmShow
{
protected:
    void SetUp() override
    {
        RdmShow::SetUp();
        m_Enabled = g_RdmEnabled;
        m_Mode = tbPreferences::ms_RdmMode.load();
        g_RdmEnabled = true;
        tbPreferences::ms_RdmMode = 2;
        tbRVTNode::SetRequestSocket(&m_Socket);
    }
    void TearDown() override
    {
        Stop();
        tbRVTNode::SetRequestSocket(nullptr);
        g_RdmEnabled = m_Enabled;
        tbPreferences::ms_RdmMode = m_Mode;
        RdmShow::TearDown();
    }
    RdmNode* AddNode(uint32_t lastOctet)
    {
        auto* node = new RdmNode(0x7F000000u | lastOctet);
        g_Pool->Add(node, true);
        return node;
    }
    void Start()
    {
        m_Thread = new tbRVTNetTakeOverThread(nullptr, &m_Socket, g_NetworkItemList);
        ASSERT_EQ(m_Thread->Create(), wxTHREAD_NO_ERROR);
        {
            wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
            tbTembrav4App::m_Threads.push_back(m_Thread);
        }
        ASSERT_EQ(m_Thread->Run(), wxTHREAD_NO_ERROR);
    }
    void Stop()
    {
        if (!m_Thread)
            return;
        tbRVTNetTakeOverThread* t = m_Thread;
        m_Thread = nullptr;
        t->Delete();
        wxStopWatch sw;
        while (tbTembrav4App::IsThreadRegistered(t) && sw.Time() < 10000)
            wxMilliSleep(1);
    }
    static tbtest::RdmBytes List(uint8_t portByte, uint32_t first, uint32_t count)
    {
        tbtest::RdmBytes b = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0xB1, portByte, (uint8_t)count};
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t id = first + i;
            b.insert(b.end(), {0x41, 0x42, (uint8_t)(id >> 24), (uint8_t)(id >> 16), (uint8_t)(id >> 8), (uint8_t)id,
                               0x00, 0x01});
        }
        return b;
    }
    tbtest::RecordingSocket m_Socket;
    tbRVTNetTakeOverThread* m_Thread = nullptr;
    bool m_Enabled = false;
    int m_Mode = 0;
};
}  // namespace

TEST_F(RdmTransportThread, TakeOverThreadServesWhileTheGuiThreadChangesEverything)
{
    std::vector<RdmNode*> nodes;
    for (uint32_t i = 0; i < 6; ++i)
        nodes.push_back(AddNode(10 + i));
    Start();
    testing::internal::CaptureStdout();
    wxStopWatch sw;
    uint32_t round = 0, answered = 0, uid = 1;
    while (sw.Time() < 1500 || round < 200)
    {
        ++round;
        RdmNode* node = nodes[round % nodes.size()];
        tbOutputPortProperty& port = node->m_Ports[round % 4];
        // New devices and devices seen again.
        const tbtest::RdmBytes list = List((uint8_t)(round % 4), uid, 3);
        uid += round % 2;
        node->OnPortRdmReply(&port, list.data(), (uint32_t)list.size());
        port.m_RdmHoldOff = 0;
        // Every device ticks: its reading queues requests and hands it to
        // its port, whose turn the thread takes.
        std::vector<tbRdmDevice*> devices;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* d = dynamic_cast<tbRdmDevice*>(o))
                devices.push_back(d);
        for (tbRdmDevice* d : devices)
            d->OnTimer(50);
        for (RdmNode* n : nodes)
            n->TickPorts(50);
        // The device asked answers its DEVICE_INFO now and then.
        for (RdmNode* n : nodes)
            for (tbOutputPortProperty& p : n->m_Ports)
                if (tbRdmDevice* out = p.GetRdmOutstandingDevice(); out && round % 3 == 0)
                {
                    tbtest::RdmDeviceInfo info;
                    info.subDevices = round % 7 == 0 ? 2 : 0;
                    const tbtest::RdmBytes answer =
                        tbtest::RdmGetAnswer(out->m_Uid, 0x0060, tbtest::DeviceInfoData(info));
                    tbtest::RdmBytes packet = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0xB2, (uint8_t)p.m_PortIndex, 0};
                    packet.insert(packet.end(), answer.begin(), answer.end());
                    n->OnPortRdmReply(&p, packet.data(), (uint32_t)packet.size());
                    ++answered;
                }
        // A device goes; lost devices leave; a port starts again.
        if (!devices.empty() && round % 5 == 0)
            g_Pool->Remove(devices[round % devices.size()], true, true, true);
        if (round % 11 == 0)
        {
            for (tbRdmDevice* d : port.m_RdmDevices)
                d->m_PresenceCountdown = 0;
            node->RemoveAbsentRdmDevices();
        }
        if (round % 17 == 0)
            node->ResetRdm();
        // A node with its ports and the devices they list is replaced.
        if (round % 23 == 0)
        {
            RdmNode*& gone = nodes[(round / 23) % nodes.size()];
            g_Pool->Remove(gone, true, true, true);
            gone = AddNode(10 + round % 200);
        }
        // The devices that lost their port or node go with the show's clean-up.
        if (round % 29 == 0)
            for (pqObjectWithProperties* o : std::vector<pqObjectWithProperties*>(g_Pool->GetSnapshot()))
                if (auto* d = dynamic_cast<tbRdmDevice*>(o); d && !d->m_Port)
                    g_Pool->Remove(d, true, true, true);
        tbtest::PumpEvents();
        wxMilliSleep(1);
    }
    Stop();
    testing::internal::GetCapturedStdout();
    EXPECT_GT(answered, 0u);
    size_t requests = 0;
    for (const auto& p : m_Socket.TakePackets())
        requests += p.size() == 266 && p[7] == 0xB2;
    EXPECT_GT(requests, 0u);
}
