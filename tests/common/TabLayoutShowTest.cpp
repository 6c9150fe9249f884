// A layout holding all four tab kinds goes through a saved and reopened show
// unchanged, byte for byte, also while the process runs under a locale that
// writes numbers with a decimal comma.
#include "PrivateNetwork.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Canvas/FilterFixtureCanvas.h"
#include "common/TabPanel/TabInfo.h"
#include "common/TabPanel/TabPanel.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <clocale>
#include <cstdlib>
#include <memory>

namespace
{
// Fixture that runs each test in a private network namespace with HOME pointed at a temporary
// folder and a main frame open; TearDown undoes this only when SetUp got past its skip.
class TabLayoutShowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // When the namespace cannot be entered, the test is skipped before m_Started is set, so
        // TearDown returns at once and touches neither HOME nor a frame.
        if (!tbtest::EnterPrivateNetwork())
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        const char* home = getenv("HOME");
        m_OldHome = home ? home : "";
        setenv("HOME", m_Home.Path().utf8_str(), 1);
        m_Started = true;
        m_Frame = new tbMainFrame(nullptr, wxID_ANY);
        m_Frame->Show();
        // Runs one schedule tick 50 past the last tick time, so the new frame has ticked once
        // before tabs are added.
        m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 50);
    }
    void TearDown() override
    {
        if (!m_Started)
            return;
        // The decimal-comma locale object is released before the frame closes, so closing runs
        // without it.
        m_Comma.reset();
        tbtest::ModalRecorder rec(wxNO);
        m_Frame->Close(true);
        // Closing can finish on later idle rounds, so idle and events are pumped until g_MainFrame
        // clears; the limit of 200 rounds stops a frame that never goes from hanging the run, and
        // only then is HOME restored.
        for (int i = 0; i < 200 && g_MainFrame; ++i)
        {
            wxTheApp->ProcessIdle();
            tbtest::PumpEvents();
        }
        setenv("HOME", m_OldHome.c_str(), 1);
    }
    // The centre panel is the one named "0" among the AUI manager's panels; nullptr when no panel
    // has that name.
    tbTabPanel* Centre()
    {
        for (tbTabPanel* p : FindTabPanels(&m_Frame->m_AuiManager))
            if (p->GetName() == wxT("0"))
                return p;
        return nullptr;
    }
    // A locale that writes a decimal comma; false when the system cannot
    // build one.
    bool UseDecimalCommaLocale()
    {
        m_Comma.reset(new tbtest::DecimalCommaLocale());
        return m_Comma->Ok();
    }

    bool m_Started = false;
    tbtest::TempDir m_Home;
    tbtest::TempDir m_Shows;
    std::unique_ptr<tbtest::DecimalCommaLocale> m_Comma;
    std::string m_OldHome;
    tbMainFrame* m_Frame = nullptr;
};
}  // namespace

// Three tabs are added, and the show is saved, reopened and saved again; the two files must match.
// Then the second file is reopened and saved under a decimal-comma locale, and it must still match
// the first.
TEST_F(TabLayoutShowTest, AllFourTabKindsComeBackByteIdentical)
{
    tbTabPanel* centre = Centre();
    ASSERT_NE(centre, nullptr);
    tbTabInfo plan;
    plan.Type = wxT("tbFilterCanvas");
    plan.Name = wxT("Stage");
    plan.Filter = wxT("GenericDescription==Fixture");
    // -40.25, 12.5 and 1.5 are exact in binary, so the text round trip can be compared exactly and
    // "-40.25" can be searched for literally.
    plan.PositionX = -40.25;
    plan.PositionY = 12.5;
    plan.Zoom = 1.5f;
    plan.GridSize = 25;
    plan.Options = 5;
    ASSERT_TRUE(centre->AddTab(&plan, -1));
    // A universe view shows a universe of the show.
    auto* truss = new tbUniverse();
    // Id 7 and type 1 are the pair the universe tab below names, so that tab has a universe of the
    // show to view.
    truss->m_Id.SetValue(7);
    truss->m_UniverseType.SetValueFromVariant(wxVariant(1L));
    truss->m_Name.SetValue(wxT("Truss"));
    ASSERT_TRUE(g_Pool->Add(truss, true, false));
    tbTabInfo universe;
    universe.Type = wxT("tbUniverseCanvas");
    universe.Name = wxT("View Truss");
    universe.UniverseID = 7;
    universe.UniverseType = 1;
    universe.Zoom = 4000.0f;  // the universe view keeps its shown span in ms
    universe.Options = 18;
    ASSERT_TRUE(centre->AddTab(&universe, -1));
    tbTabInfo levels;
    levels.Type = wxT("tbFilterFixtureCanvas");
    levels.Name = wxT("Levels");
    levels.Filter = wxT("GenericDescription==Fixture");
    levels.Options = 1;
    ASSERT_TRUE(centre->AddTab(&levels, -1));
    tbtest::PumpEvents(20);

    const wxString first = m_Shows.File(wxT("first.tmb"));
    const wxString second = m_Shows.File(wxT("second.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(first, false));
    const std::string saved = tbtest::ReadFile(first);
    // tbFilterList is looked for although no list tab is added here; the test expects the frame's
    // own layout to hold one.
    for (const char* kind : {"tbFilterList", "tbFilterCanvas", "tbUniverseCanvas", "tbFilterFixtureCanvas"})
        EXPECT_NE(saved.find(kind), std::string::npos) << kind;
    EXPECT_NE(saved.find("PositionX=\"-40.25\""), std::string::npos);
    EXPECT_NE(saved.find("Zoom=\"4000.00\""), std::string::npos);

    ASSERT_TRUE(m_Frame->OpenShow(first));
    tbtest::PumpEvents(20);
    // The reopened plan and fixture views hold the stored view again.
    bool planSeen = false, fixturesSeen = false;
    // Centre() is looked up again on each step after reopening, and the loop stops if no centre
    // panel is found.
    for (size_t i = 0; Centre() && i < Centre()->GetPageCount(); ++i)
    {
        // Only the plan and fixture views are read back; the universe view is covered by the byte
        // comparison alone.
        if (Centre()->GetPage(i)->GetName() != wxT("Stage") && Centre()->GetPage(i)->GetName() != wxT("Levels"))
            continue;
        if (auto* page = dynamic_cast<tbFilterCanvas*>(Centre()->GetPage(i)))
        {
            tbTabInfo back;
            page->StoreTabInfo(&back);
            EXPECT_EQ(back.Name, wxT("Stage"));
            EXPECT_EQ(back.Filter, wxT("GenericDescription==Fixture"));
            EXPECT_DOUBLE_EQ(back.PositionX, -40.25);
            EXPECT_DOUBLE_EQ(back.PositionY, 12.5);
            EXPECT_FLOAT_EQ(back.Zoom, 1.5f);
            EXPECT_FLOAT_EQ(back.GridSize, 25);
            EXPECT_EQ(back.Options, 5);
            planSeen = true;
        }
        if (auto* page = dynamic_cast<tbFilterFixtureCanvas*>(Centre()->GetPage(i)))
        {
            tbTabInfo back;
            page->StoreTabInfo(&back);
            EXPECT_EQ(back.Name, wxT("Levels"));
            EXPECT_EQ(back.Options, 1);
            fixturesSeen = true;
        }
    }
    EXPECT_TRUE(planSeen);
    EXPECT_TRUE(fixturesSeen);
    ASSERT_TRUE(m_Frame->SaveShow(second, false));
    EXPECT_EQ(tbtest::ReadFile(second), saved);

    if (!UseDecimalCommaLocale())
        TEMBRA_SKIP_ENV() << "no locale with a decimal comma can be built here";
    // Confirms the comma locale is in effect: 1.5 with "%.2f" gives "1,50".
    ASSERT_EQ(wxString::Format(wxT("%.2f"), 1.5), wxT("1,50"));
    const wxString third = m_Shows.File(wxT("third.tmb"));
    ASSERT_TRUE(m_Frame->OpenShow(second));
    tbtest::PumpEvents(20);
    ASSERT_TRUE(m_Frame->SaveShow(third, false));
    // Under the comma locale the bytes must still match; for example, "4000.00" must not become
    // "4000,00".
    EXPECT_EQ(tbtest::ReadFile(third), saved);
}
