// A third-generation switch's slave units come and go on the GUI thread while
// the running take-over thread serves the units' ports (run under
// ThreadSanitizer and AddressSanitizer: no race, no freed port).
#include "common/NetworkItems/DeviceModels.h"
#include "common/SingleTypeList.h"
#include "common/Socket/TakeOverThread.h"
#include "common/App/TembraApp.h"
#include "tests/common/NetworkItems/OutputNode.h"
#include "tests/common/TembraObjects/UniverseFixture.h"

#include <gtest/gtest.h>

#include <wx/stopwatch.h>

#include <vector>

using namespace tbtest;

namespace
{
// Puts the recording socket in as the nodes' request socket and runs a real take-over thread.
// TearDown stops that thread before it clears the socket and tears down the universe.
class SwitchUnitsThread : public UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        tbRVTNode::SetRequestSocket(&m_Socket);
    }
    void TearDown() override
    {
        // The thread is asked to stop first, so the request socket and the pool are torn down only
        // after that.
        Stop();
        tbRVTNode::SetRequestSocket(nullptr);
        UniverseShow::TearDown();
    }
    void Start()
    {
        m_Running = new tbRVTNetTakeOverThread(nullptr, &m_Socket, g_NetworkItemList);
        ASSERT_EQ(m_Running->Create(), wxTHREAD_NO_ERROR);
        {
            // The thread goes into the app's thread list, under the app's critical section, before
            // it runs.
            wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
            tbTembrav4App::m_Threads.push_back(m_Running);
        }
        ASSERT_EQ(m_Running->Run(), wxTHREAD_NO_ERROR);
    }
    void Stop()
    {
        if (!m_Running)
            return;
        // The member is cleared before stopping, so the test's own Stop followed by the one in
        // TearDown stops the thread only once.
        tbRVTNetTakeOverThread* t = m_Running;
        m_Running = nullptr;
        tbTembrav4App::StopWorkerThread(t);
    }
    static std::vector<uint8_t> Block(int a, int b)
    {
        // Byte 1346 carries unit A in the low nibble and unit B in the high nibble. For example,
        // Block(8, 8) gives 8 | 0x80 = 0x88, and Block(8, 0) gives 8.
        std::vector<uint8_t> block(1354, 0);
        block[1346] = (uint8_t)(a | (b << 4));  // units A and B
        return block;
    }
    RecordingSocket m_Socket;
    tbRVTNetTakeOverThread* m_Running = nullptr;
};
}  // namespace

TEST_F(SwitchUnitsThread, UnitsComeAndGoWhileTheThreadServesTheirPorts)
{
    tbRVTPetrel* sw = new tbRVTPetrel();
    sw->SetIpAddress(0x7F000005);
    g_Pool->Add(sw, true);
    sw->m_State = tbNETWORK_ITEM_ONLINE;
    Start();
    wxStopWatch watch;
    uint32_t round = 0;
    size_t served = 0;
    while (watch.Time() < 1500)
    {
        ++round;
        // Rounds 1, 2, 3 and 4 take cases 1, 2, default and 0, so the units cycle through lost,
        // removed, lost and back again.
        switch (round % 4)
        {
        case 0: sw->UpdateSlave(Block(8, 8).data()); break;   // A and B found or back
        case 1: sw->UpdateSlave(Block(8, 0).data()); break;   // B lost
        case 2: sw->RemoveLastSlaveUnit(); break;             // B removed
        default: sw->UpdateSlave(Block(0, 0).data()); break;  // A lost
        }
        // These are set again every round, whatever the slave update left in them, so the thread
        // keeps finding the switch online and idle.
        sw->m_State = tbNETWORK_ITEM_ONLINE;
        sw->m_Operation = tbNODE_IDLE;
        // Every port the list holds after this round's change gets a new channel. Round 300, for
        // example, gives channel 300 and level 44.
        for (tbBasePortProperty* port : sw->GetPortList())
            port->SetTakeOverChannel(round % 512, round & 255, 3);
        served += m_Socket.Take().size();
        PumpEvents();
        wxMilliSleep(1);
    }
    Stop();
    // The units are taken down only after the thread has been stopped.
    while (sw->GetUnitCount() > 0)
        sw->RemoveLastSlaveUnit();
    served += m_Socket.Take().size();
    EXPECT_GT(served, 0u);
}
