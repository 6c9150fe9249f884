// A look as a user would have it, against the fake node on loopback: the
// take-over thread's frame carries a level set on a universe, the keep-alive
// replies put line-status rows into the log, and the connection test ends
// with its result message. Runs only with TEMBRA_SCREENSHOT_HOLD set
// (seconds to keep the view up for a screen capture); otherwise skipped.
#include "common/SingleTypeList.h"
#include "common/Socket/TakeOverThread.h"
#include "common/TembraObjects/Universe.h"
#include "tests/common/NetworkItems/NodeWire.h"
#include "tests/common/NetworkItems/OutputNode.h"

#include <cstdlib>
#include <iostream>

using namespace tbtest;

TEST_F(NodeWireTest, ScreenshotConnectionTestAndLineStatus)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (IsSkipped())
        return;
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the log and the test result";
    const int ms = atoi(hold) * 1000;
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
    g_Pool->AddReference(g_NetworkItemList);
    m_Frame->SetSize(20, 20, 900, 420);
    m_Frame->SetTitle(wxT("Log"));
    m_Frame->Show();

    OutputNode* node = new OutputNode(2, kDevice);
    node->m_Name.SetValue(wxT("Stage left"));
    node->m_IsGeneration3 = true;
    Add(node);
    node->Port(0).FromPortString(wxT("s,s1"));
    tbUniverse* universe = tbUniverse::FindInPool(1, 0);
    ASSERT_NE(universe, nullptr);

    // The fake node: keep-alive replies with line states (first all
    // connected, then port 1 terminated and port 2 shorted), and the
    // connection test's echo.
    int keepAlives = 0;
    m_Device->script = [&keepAlives](const Bytes& r) -> std::vector<Bytes> {
        if (r.size() < 8)
            return {};
        if (r[7] == 0x1F)
        {
            Bytes b = Header(0x00, 0x1F);
            b.resize(72, 0);
            b[8] = 2;  // two records
            b[36] = keepAlives ? 2 : 1;
            b[37] = 0;
            b[64] = keepAlives ? 3 : 1;
            b[65] = 1;
            ++keepAlives;
            return {b};
        }
        if (r[7] == 0x01 && r.size() >= 36)
        {
            Bytes b = Header(0x80, 0x01);
            b.resize(602, 0);
            std::copy(r.begin() + 28, r.begin() + 32, b.begin() + 28);  // echoed send time
            return {b};
        }
        return {};
    };

    // A level set on the universe reaches the node in the port's frame.
    universe->SetChannel(0, 200);
    universe->OnTimer(0);  // the universe's output step on its tick
    tbRVTNetTakeOverThread thread(nullptr, m_Socket.get(), g_NetworkItemList);
    thread.Step();
    ASSERT_TRUE(RunUntil([&] { return !m_Device->requests.empty(); }));
    const Bytes& frame = m_Device->requests.front();
    ASSERT_EQ(frame.size(), 588u);
    EXPECT_EQ(frame[12], 200);

    pqObjectWithPropertiesPool items;
    items.Append(node);
    for (int i = 0; i < 2; ++i)
    {
        PollAllNodes(items);
        ASSERT_TRUE(RunUntil([&] { return keepAlives > i; }));
        PumpEvents(100);
    }
    ASSERT_TRUE(RunUntil([&] { return Log().size() >= 2; }));

    node->StartConnectionTest();
    while (node->m_Operation == tbNODE_CONNECTION_TEST)
    {
        ASSERT_TRUE(RunUntil([&] { return node->m_TestReceived >= node->m_TestSent; }));
        node->StepConnectionTest(50);
    }
    EXPECT_EQ(node->m_TestResult.BeforeFirst(wxT('\n')), wxT("500 Packets Sent"));
    if (wxWindow* result = node->m_Dialogs.FindById(tbNODE_DIALOG_MESSAGE))
        result->Move(560, 300);
    PumpEvents(300);
    std::cout << "SHOT result" << std::endl;
    PumpEvents(ms);

    g_Pool->Clear(true, true);
    g_Pool->RemoveReference(g_UniverseList);
    g_Pool->RemoveReference(g_NetworkItemList);
    delete g_UniverseList;
    g_UniverseList = nullptr;
    delete g_NetworkItemList;
    g_NetworkItemList = nullptr;
}
