// The take-over thread's schedule, step by step on its own clock (each Step
// is 5 ms), against nodes with real output ports and a recording socket;
// then the running thread: pause, stop, and the GUI thread changing levels,
// nodes and port lists while it serves them.
#include "common/NetworkItems/DeviceModels.h"
#include "common/SingleTypeList.h"
#include "common/Socket/TakeOverThread.h"
#include "common/App/TembraApp.h"
#include "tests/common/NetworkItems/OutputNode.h"
#include "tests/common/TembraObjects/UniverseFixture.h"

#include <gtest/gtest.h>

#include <wx/stopwatch.h>

#include <memory>
#include <string>
#include <vector>

using namespace tbtest;

namespace
{
class TakeOverSchedule : public UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        tbRVTNode::SetRequestSocket(&m_Socket);
        m_Thread.reset(new tbRVTNetTakeOverThread(nullptr, &m_Socket, g_NetworkItemList));
    }
    void TearDown() override
    {
        m_Thread.reset();
        tbRVTNode::SetRequestSocket(nullptr);
        UniverseShow::TearDown();
    }
    OutputNode* Add(size_t ports, uint32_t lastOctet, bool takeOver = true)
    {
        OutputNode* node = new OutputNode(ports, 0x7F000000u | lastOctet, takeOver);
        g_Pool->Add(node, true);
        return node;
    }
    // Runs the steps and returns what went out, each send prefixed by the
    // step it went in ("s12 50 4 .5": step 12, take-over frame, port 4,
    // node 127.0.0.5).
    std::vector<std::string> Steps(int count)
    {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
        {
            m_Thread->Step();
            for (const std::string& s : m_Socket.Take())
                out.push_back("s" + std::to_string(m_Step) + " " + s);
            ++m_Step;
        }
        return out;
    }
    RecordingSocket m_Socket;
    std::unique_ptr<tbRVTNetTakeOverThread> m_Thread;
    int m_Step = 0;
};

using Sends = std::vector<std::string>;
}  // namespace

TEST_F(TakeOverSchedule, EachPortEveryEightStepsAndOnlyOnChange)
{
    OutputNode* eight = Add(8, 5);
    OutputNode* four = Add(4, 6);
    for (size_t p = 0; p < 8; ++p)
        eight->Port(p).SetTakeOverChannel(0, 10, 3);
    for (size_t p = 0; p < 4; ++p)
        four->Port(p).SetTakeOverChannel(0, 10, 3);
    // Index 0 to 7 in turn; the 4-port node is skipped on 4 to 7.
    EXPECT_EQ(Steps(8), (Sends{"s0 50 0 .5", "s0 50 0 .6", "s1 50 1 .5", "s1 50 1 .6", "s2 50 2 .5", "s2 50 2 .6",
                               "s3 50 3 .5", "s3 50 3 .6", "s4 50 4 .5", "s5 50 5 .5", "s6 50 6 .5", "s7 50 7 .5"}));
    // Nothing changed: nothing goes.
    EXPECT_EQ(Steps(8), Sends{});
    // A change goes at its port's next visit.
    eight->Port(2).SetTakeOverChannel(7, 99, 3);
    EXPECT_EQ(Steps(8), (Sends{"s18 50 2 .5"}));
}

TEST_F(TakeOverSchedule, NodesNotOnlineAndPortsThatCannotTakeOverGetNothing)
{
    OutputNode* lost = Add(2, 5);
    OutputNode* fixed = Add(2, 6, false);
    lost->m_State = tbNETWORK_ITEM_LOST;
    for (OutputNode* n : {lost, fixed})
        for (size_t p = 0; p < 2; ++p)
        {
            n->Port(p).SetTakeOverChannel(3, 1, 0);
            n->Port(p).m_PortViewOpen = true;
            n->Port(p).m_Queued = 1;
        }
    EXPECT_EQ(Steps(16), Sends{});
    // Back online: RDM first, the frame at the next visit; the watched port
    // is asked for its status at every visit.
    lost->m_State = tbNETWORK_ITEM_ONLINE;
    EXPECT_EQ(Steps(9), (Sends{"s16 B2 0 .5", "s16 80 0 .5", "s17 B2 1 .5", "s17 80 1 .5", "s24 50 0 .5",
                               "s24 80 0 .5"}));
}

TEST_F(TakeOverSchedule, ResendCycleOncePerSecondAtIndexZero)
{
    OutputNode* node = Add(8, 5);
    node->Port(1).SetTakeOverChannel(0, 10, 0);
    node->Port(6).SetTakeOverChannel(0, 10, 0);
    EXPECT_EQ(Steps(8), (Sends{"s1 50 1 .5", "s6 50 6 .5"}));
    // Silent until 1000 ms (step 200), then one cycle of 8 steps.
    EXPECT_EQ(Steps(192), Sends{});
    EXPECT_EQ(Steps(8), (Sends{"s201 50 1 .5", "s206 50 6 .5"}));
    EXPECT_EQ(Steps(192), Sends{});
    // In a resend cycle the frame goes first and the RDM request waits.
    node->Port(1).m_Queued = 1;
    EXPECT_EQ(Steps(16), (Sends{"s401 50 1 .5", "s406 50 6 .5", "s409 B2 1 .5"}));
}

TEST_F(TakeOverSchedule, ReleasedChannelIsSentOnceMore)
{
    OutputNode* node = Add(1, 5);
    node->Port(0).SetTakeOverChannel(9, 77, 3);
    EXPECT_EQ(Steps(8), (Sends{"s0 50 0 .5"}));
    node->Port(0).SetTakeOverChannel(9, 0xFFFFFFFFu, 3);
    EXPECT_EQ(Steps(8), (Sends{"s8 50 0 .5"}));
    const auto frames = m_Socket.TakePackets();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][12 + 9], 77);            // channel index 9's level
    EXPECT_EQ(frames[0][524 + 1], 0x02);         // its mask bit: bit 1 of byte 525
    // The second frame gives the channel back: mask bit clear, level 0.
    EXPECT_EQ(frames[1][12 + 9], 0);
    EXPECT_EQ(frames[1][524 + 1], 0x00);
    // Then nothing, not even in a resend cycle.
    EXPECT_EQ(Steps(400), Sends{});
}

TEST_F(TakeOverSchedule, WatchedPortStatusEveryFortyMilliseconds)
{
    OutputNode* node = Add(3, 5);
    node->Port(2).m_PortViewOpen = true;
    EXPECT_EQ(Steps(24), (Sends{"s2 80 2 .5", "s10 80 2 .5", "s18 80 2 .5"}));
    node->ClearPortView(2);
    EXPECT_EQ(Steps(8), Sends{});
}

TEST_F(TakeOverSchedule, CountersAdvanceFivePerStepAndWrapAfterIndexSeven)
{
    Add(1, 5)->Port(0).SetTakeOverChannel(0, 1, 3);
    m_Thread->Step();
    EXPECT_EQ(m_Thread->m_PortIndex, 1u);
    EXPECT_EQ(m_Thread->m_Milliseconds, 5u);
    for (int i = 0; i < 7; ++i)
        m_Thread->Step();
    EXPECT_EQ(m_Thread->m_PortIndex, 0u);
    EXPECT_EQ(m_Thread->m_Flags, 0u);
}

// The thread keeps the online nodes between steps: nodes added, removed and
// deleted, gone offline and back between two steps are served as the list
// stands at each step, in its order (AddressSanitizer: no read of the
// deleted node).
TEST_F(TakeOverSchedule, TheServedNodesFollowTheListAndTheStatesBetweenSteps)
{
    OutputNode* a = Add(1, 5);
    OutputNode* b = Add(1, 6);
    auto change = [](OutputNode* n, uint32_t level) { n->Port(0).SetTakeOverChannel(0, level, 3); };
    change(a, 1);
    change(b, 1);
    EXPECT_EQ(Steps(8), (Sends{"s0 50 0 .5", "s0 50 0 .6"}));
    OutputNode* c = Add(1, 7);
    change(c, 1);
    change(a, 2);
    EXPECT_EQ(Steps(8), (Sends{"s8 50 0 .5", "s8 50 0 .7"}));
    g_Pool->Remove(b, true, true, true);
    change(c, 2);
    change(a, 3);
    c->m_State = tbNETWORK_ITEM_LOST;
    EXPECT_EQ(Steps(8), (Sends{"s16 50 0 .5"}));
    c->m_State = tbNETWORK_ITEM_ONLINE;
    EXPECT_EQ(Steps(8), (Sends{"s24 50 0 .7"}));
    g_Pool->Remove(a, true, true, true);
    g_Pool->Remove(c, true, true, true);
    EXPECT_EQ(Steps(8), Sends{});
}

// ---------------------------------------------------------------- the running thread

namespace
{
class RunningTakeOver : public TakeOverSchedule
{
protected:
    void TearDown() override
    {
        Stop();
        TakeOverSchedule::TearDown();
    }
    void Start()
    {
        m_Running = new tbRVTNetTakeOverThread(nullptr, &m_Socket, g_NetworkItemList);
        ASSERT_EQ(m_Running->Create(), wxTHREAD_NO_ERROR);
        {
            wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
            tbTembrav4App::m_Threads.push_back(m_Running);
        }
        ASSERT_EQ(m_Running->Run(), wxTHREAD_NO_ERROR);
    }
    // Asks the thread to stop and returns how long it took to go.
    long Stop()
    {
        if (!m_Running)
            return 0;
        wxStopWatch sw;
        tbRVTNetTakeOverThread* t = m_Running;
        m_Running = nullptr;
        tbTembrav4App::StopWorkerThread(t);
        return sw.Time();
    }
    tbRVTNetTakeOverThread* m_Running = nullptr;
};

bool WaitForSends(RecordingSocket& socket, std::vector<std::string>& into, size_t count)
{
    wxStopWatch sw;
    while (sw.Time() < 5000)
    {
        for (const std::string& s : socket.Take())
            into.push_back(s);
        if (into.size() >= count)
            return true;
        wxMilliSleep(2);
    }
    return false;
}
}  // namespace

TEST_F(RunningTakeOver, NothingWhilePausedAndStopsWithinASecond)
{
    OutputNode* node = Add(2, 5);
    Start();
    m_Running->m_Paused = true;
    ASSERT_TRUE(m_Running->m_Paused.WaitAcknowledged(2000));
    m_Socket.Take();
    node->Port(1).SetTakeOverChannel(0, 200, 3);
    wxMilliSleep(150);
    EXPECT_TRUE(m_Socket.Take().empty());
    m_Running->m_Paused = false;
    std::vector<std::string> sent;
    ASSERT_TRUE(WaitForSends(m_Socket, sent, 1));
    EXPECT_EQ(sent.front(), "50 1 .5");
    EXPECT_LT(Stop(), 1000);
}

static bool WaitUntilResting(tbRVTNetTakeOverThread* thread)
{
    wxStopWatch sw;
    while (!thread->IsResting() && sw.Time() < 5000)
        wxMilliSleep(1);
    return thread->IsResting();
}

// With no native node online the thread rests until something gives it work;
// each of these wakes it (a missed wake leaves the frame unsent), and a rest
// answers a pause and a stop at once.
TEST_F(RunningTakeOver, RestsWithoutOnlineNodesAndWakesForWork)
{
    OutputNode* node = Add(1, 5);
    node->m_State = tbNETWORK_ITEM_LOST;
    Start();
    ASSERT_TRUE(WaitUntilResting(m_Running));
    EXPECT_TRUE(m_Socket.Take().empty());

    // A node going online.
    node->Port(0).SetTakeOverChannel(0, 10, 3);
    node->m_State = tbNETWORK_ITEM_ONLINE;
    std::vector<std::string> sent;
    ASSERT_TRUE(WaitForSends(m_Socket, sent, 1));
    EXPECT_EQ(sent.front(), "50 0 .5");

    // Gone again: it rests; a node added to the list already online (a
    // change of the list only) wakes it.
    g_Pool->Remove(node, true, true, true);
    ASSERT_TRUE(WaitUntilResting(m_Running));
    m_Socket.Take();
    OutputNode* other = Add(1, 6);
    other->Port(0).SetTakeOverChannel(0, 20, 3);
    sent.clear();
    ASSERT_TRUE(WaitForSends(m_Socket, sent, 1));
    EXPECT_EQ(sent.front(), "50 0 .6");

    // A pause asked while it rests is acknowledged; the end of the pause
    // lets it serve the node again.
    other->m_State = tbNETWORK_ITEM_LOST;
    ASSERT_TRUE(WaitUntilResting(m_Running));
    m_Running->m_Paused = true;
    EXPECT_TRUE(m_Running->m_Paused.WaitAcknowledged(2000));
    other->m_State = tbNETWORK_ITEM_ONLINE;
    other->Port(0).SetTakeOverChannel(0, 30, 3);
    m_Running->m_Paused = false;
    sent.clear();
    m_Socket.Take();
    ASSERT_TRUE(WaitForSends(m_Socket, sent, 1));
    EXPECT_EQ(sent.front(), "50 0 .6");

    other->m_State = tbNETWORK_ITEM_LOST;
    ASSERT_TRUE(WaitUntilResting(m_Running));
    EXPECT_LT(Stop(), 1000);
}

// The thread serves 64 nodes while the GUI thread sets channels, rebuilds
// port lists, sends requests, adds and removes nodes (run under ThreadSanitizer and
// AddressSanitizer: no race, no freed port).
TEST_F(RunningTakeOver, GuiThreadChangesWhileServing)
{
    std::vector<OutputNode*> nodes;
    for (uint32_t i = 0; i < 64; ++i)
        nodes.push_back(Add(8, 10 + i));
    Start();
    wxStopWatch sw;
    uint32_t round = 0;
    while (sw.Time() < 1500)
    {
        ++round;
        for (OutputNode* n : nodes)
            for (size_t p = 0; p < n->m_Count; ++p)
                n->Port(p).SetTakeOverChannel(round % 512, round & 255, round % 4);
        OutputNode* victim = nodes[round % nodes.size()];
        victim->BuildPortArray();
        victim->Port(round % 8).m_PortViewOpen = (round & 1) != 0;
        victim->m_State = (round & 2) ? tbNETWORK_ITEM_ONLINE : tbNETWORK_ITEM_LOST;
        // RDM requests leave on the thread through the node's request slot
        // while the GUI thread sends its own requests through it.
        victim->Port(round % 8).m_Queued = 1;
        victim->Identify();
        // Replace one node: removed and deleted, a new one added.
        OutputNode* gone = nodes[(round * 7) % nodes.size()];
        g_Pool->Remove(gone, true, true, true);
        nodes[(round * 7) % nodes.size()] = Add(1 + round % 8, 10 + (round % 200));
        PumpEvents();
        wxMilliSleep(1);
    }
    EXPECT_LT(Stop(), 1000);
    EXPECT_FALSE(m_Socket.Take().empty());
}

// Bidirectional ports change type (output, input, Korvalink, disabled) on the
// GUI thread while the thread asks each whether it takes over and sends its
// frame (run under ThreadSanitizer: no race on the port's type).
TEST_F(RunningTakeOver, BidirectionalTypesChangeWhileServing)
{
    std::vector<tbRVTHarrier*> nodes;
    for (uint32_t i = 0; i < 8; ++i)
    {
        auto* node = new tbRVTHarrier();
        node->SetIpAddress(0x7F000000u | (100 + i));
        node->m_State = tbNETWORK_ITEM_ONLINE;
        g_Pool->Add(node, true);
        nodes.push_back(node);
    }
    static const wxChar* const kTexts[] = {wxT("o,s,s1"), wxT("i,n,s2"), wxT("v,3"), wxT("-")};
    Start();
    wxStopWatch sw;
    uint32_t round = 0;
    while (sw.Time() < 1000)
    {
        ++round;
        for (tbRVTHarrier* n : nodes)
            for (size_t p = 0; p < 8; ++p)
            {
                n->m_Ports[p].FromPortString(kTexts[(round + p) % 4]);
                n->m_Ports[p].SetTakeOverChannel(round % 512, round & 255, 3);
            }
        PumpEvents();
        wxMilliSleep(1);
    }
    EXPECT_LT(Stop(), 1000);
    EXPECT_FALSE(m_Socket.Take().empty());
}
