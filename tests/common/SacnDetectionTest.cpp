// The sACN universe detection in a running frame: the dialog's duration
// line and OK, batches of 20 on the timer's elapsed time, and the groups
// the socket's membership registry holds during and after a run.
#include "SacnFrame.h"

using SacnDetectionTest = tbtest::SacnFrameTest;
using tbtest::AddLoopbackAlias;
using tbtest::Iface;

TEST_F(SacnDetectionTest, DialogShowsTheDurationAndSwapsTheRange)
{
    m_Detection->ShowDialog();
    tbtest::PumpEvents(30);
    EXPECT_EQ(m_Detection->GetTitle(), wxT("Detect sACN Universes"));
    EXPECT_TRUE(m_Detection->IsShown());
    EXPECT_EQ(m_Detection->m_FromCtrl->GetValue(), 1);
    EXPECT_EQ(m_Detection->m_ToCtrl->GetValue(), 30);
    EXPECT_EQ(m_Detection->m_FromCtrl->GetMax(), 63999);
    // The two boxes stand one above the other, whatever their labels' widths.
    EXPECT_EQ(m_Detection->m_FromCtrl->GetScreenPosition().x, m_Detection->m_ToCtrl->GetScreenPosition().x);
    struct Case
    {
        int from, to;
        bool existing;
        const char* text;
    } cases[] = {
        {1, 30, false, "This test will take 8 seconds."},
        {100, 110, false, "This test will take 4 seconds."},
        {50, 10, false, "This test will take 12 seconds."},
        {5, 5, false, "This test will take 4 seconds."},
        {1, 30, true, "This test will take 16 seconds."},  // 30 + 45 universes
        {50, 10, false, "This test will take 12 seconds."},
    };
    for (int i = 0; i < 45; ++i)
        AddUniverse(i % 3, 200 + i);
    for (const Case& c : cases)
    {
        m_Detection->m_FromCtrl->SetValue(c.from);
        m_Detection->m_ToCtrl->SetValue(c.to);
        m_Detection->m_IncludeExisting->SetValue(c.existing);
        // As the toolkit tells the dialog of a change.
        wxCommandEvent ticked(wxEVT_CHECKBOX, m_Detection->m_IncludeExisting->GetId());
        ticked.SetEventObject(m_Detection->m_IncludeExisting);
        m_Detection->m_IncludeExisting->GetEventHandler()->ProcessEvent(ticked);
        EXPECT_EQ(m_Detection->m_DurationText->GetLabel(), wxString(c.text)) << c.from << "-" << c.to;
    }
    ASSERT_TRUE(dlgtest::Click(m_Detection, wxID_OK));
    EXPECT_FALSE(m_Detection->IsShown());
    EXPECT_EQ(m_Detection->m_FromCtrl->GetValue(), 10);
    EXPECT_EQ(m_Detection->m_ToCtrl->GetValue(), 50);
    m_Detection->OnTimer(0);
    EXPECT_TRUE(m_Detection->m_Running);
    EXPECT_EQ(m_Detection->m_RangeFrom, 10);
    EXPECT_EQ(m_Detection->m_RangeTo, 50);
}

TEST_F(SacnDetectionTest, BatchesOfTwentyForFourSecondsEach)
{
    RunDialog(wxID_OK);
    EXPECT_FALSE(ToolOn()) << "the tool is off while a run goes on";
    EXPECT_EQ(Joined(1, 40), Range(1, 20));
    Elapse(3950);
    EXPECT_EQ(Joined(1, 40), Range(1, 20)) << "3950 ms: still the first batch";
    Elapse(50);
    EXPECT_EQ(Joined(1, 40), Range(21, 30));
    Elapse(3950);
    EXPECT_TRUE(m_Detection->m_Running);
    Elapse(50);
    EXPECT_EQ(Joined(1, 40), std::vector<int>()) << "the step after the last batch leaves it";
    EXPECT_FALSE(m_Detection->m_Running);
    EXPECT_TRUE(ToolOn());
    EXPECT_TRUE(m_Detection->m_ScanHeld.empty());

    // From 5 to 5 joins universe 5 alone; 100 to 110 is one batch.
    RunDialog(wxID_OK, 5, 5);
    EXPECT_EQ(Joined(1, 200), std::vector<int>({5}));
    Elapse(4000);
    EXPECT_FALSE(m_Detection->m_Running);
    RunDialog(wxID_OK, 100, 110);
    EXPECT_EQ(Joined(1, 200), Range(100, 110));
    Elapse(4000);
    EXPECT_EQ(Joined(1, 200), std::vector<int>());

    // Cancel after a run that was started with OK starts nothing; so does
    // the close box.
    RunDialog(wxID_CANCEL);
    EXPECT_FALSE(m_Detection->m_Running);
    m_Detection->ShowDialog();
    tbtest::PumpEvents(30);
    m_Detection->Close();
    tbtest::PumpEvents();
    m_Detection->OnTimer(0);
    EXPECT_FALSE(m_Detection->IsShown());
    EXPECT_FALSE(m_Detection->m_Running);
    EXPECT_EQ(Joined(1, 200), std::vector<int>());
}

TEST_F(SacnDetectionTest, ARestartLeavesTheCurrentBatchFirst)
{
    RunDialog(wxID_OK);
    Elapse(4000);
    ASSERT_EQ(Joined(1, 40), Range(21, 30));
    // The tool again during the run: the dialog, then a new range.
    RunDialog(wxID_OK, 300, 305);
    EXPECT_EQ(Joined(1, 400), Range(300, 305));
    EXPECT_EQ(m_Detection->m_Elapsed, 0u);
    Elapse(4000);
    EXPECT_EQ(Joined(1, 400), std::vector<int>());
    EXPECT_TRUE(ToolOn());
}

TEST_F(SacnDetectionTest, ShowUniversesKeepOneMembershipAndScanGroupsAreLeft)
{
    tbUniverse* five = AddUniverse(tbUNIVERSE_SACN, 5);
    AddUniverse(tbUNIVERSE_SACN, 40);
    AddUniverse(tbUNIVERSE_ARTNET, 7);
    ASSERT_EQ(Count(5), 1);
    ASSERT_EQ(Count(40), 1);
    ASSERT_EQ(Count(7), 0) << "an Art-Net universe holds no group";
    // A second reference that the show's universe should not have.
    m_Frame->m_AcnSocket->JoinUniverse(40);
    ASSERT_EQ(Count(40), 2);

    RunDialog(wxID_OK, 1, 30, true);
    EXPECT_EQ(Count(5), 1) << "a show universe in the batch is not joined twice";
    EXPECT_EQ(Count(40), 1) << "\"Detect existing universes\" leaves one membership";
    EXPECT_EQ(Count(6), 1);
    // The receive thread hears 7 meanwhile and the show gets it.
    tbUniverse* heard = AddUniverse(tbUNIVERSE_SACN, 7);
    EXPECT_EQ(Count(7), 2);
    Elapse(8000);
    EXPECT_FALSE(m_Detection->m_Running);
    EXPECT_EQ(Joined(1, 60), std::vector<int>({5, 7, 40})) << "show universes stay joined, scan groups are left";
    EXPECT_EQ(Count(5), 1);
    EXPECT_EQ(Count(7), 1);

    // A deleted universe's group is left and does not come back.
    g_Pool->Remove(five, true, false, true);
    EXPECT_EQ(Count(5), 0);
    RunDialog(wxID_OK, 1, 30, true);
    Elapse(8000);
    EXPECT_EQ(Joined(1, 60), std::vector<int>({7, 40}));
    // Deleted while its batch runs: the universe's own membership goes, the
    // scan's stays until the batch ends.
    RunDialog(wxID_OK, 1, 10, true);
    g_Pool->Remove(heard, true, false, true);
    EXPECT_EQ(Count(7), 0) << "the show universe was not joined a second time by the scan";
    Elapse(4000);
    EXPECT_EQ(Joined(1, 60), std::vector<int>({40}));
}

TEST_F(SacnDetectionTest, TheInterfaceCheckJoinsEachShowUniverseOncePerInterface)
{
    // The preferences see an interface come only when it is no loopback
    // alias; the namespace's own address stands for a new network.
    if (!AddLoopbackAlias("10.99.0.1", "lo:2"))
        TEMBRA_SKIP_ENV() << "cannot add an address here";
    m_Interfaces = {Iface("lo", "127.0.0.1")};
    m_Frame->CheckNetworkInterfaces();
    AddUniverse(tbUNIVERSE_SACN, 12);
    AddUniverse(tbUNIVERSE_ARTNET, 13);
    EXPECT_EQ(Count(12), 0) << "no interface to join on";

    // New interfaces: every sACN universe of the show joins on them.
    m_Interfaces = {Iface("lo", "127.0.0.1"), Iface("lo:1", "127.0.0.2"), Iface("lo:2", "10.99.0.1")};
    m_Frame->CheckNetworkInterfaces();
    EXPECT_EQ(Count(12), 1);
    EXPECT_EQ(Count(13), 0) << "an Art-Net ID joins no group";
    m_Detection->JoinUniverses({12}, false);
    EXPECT_EQ(Count(12), 1) << "never a second membership";
}
