/*
 * Checks the countdown of the load-last-show dialog tick by tick, then drives the dialog itself by
 * calling its timer and button handlers directly. No real time passes in these tests. They check
 * that Yes comes from the countdown or the button, and that No or Supersede hold against later
 * ticks. They also check that the loading dialog's title carries only the file's base name.
 */
#include "common/LoadLastShowDialog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>

TEST(LastShowCountdown, AnswersYesOnTheHundredAndFortiethTick)
{
    tbLastShowCountdown c;
    int tick = 0;
    int lowest = c.m_Value;
    // Tick returns true only on the tick that answers, so the loop counts the ticks before it.
    // ASSERT_LT stops a countdown that never answers after 1000 ticks.
    while (!c.Tick(50))
    {
        ++tick;
        lowest = std::min(lowest, c.m_Value);
        ASSERT_LT(tick, 1000);
    }
    // The answering tick counts too: 139 false ticks plus this one make 140.
    ++tick;
    EXPECT_EQ(tick, 140);
    EXPECT_EQ(lowest, 50);          // the gauge never shows less than 50
    EXPECT_FALSE(c.Tick(50));        // and it answers once
}

namespace
{
// Calls OnTimer directly with an event built from the dialog's own timer, so each call is one tick
// without waiting on the clock.
void RunTicks(tbLoadLastShowDialog* d, int n)
{
    wxTimerEvent ev(d->m_Timer);
    for (int i = 0; i < n; ++i)
        d->OnTimer(ev);
}
}  // namespace

TEST(LoadLastShowDialog, CountdownAnswersYesAndHides)
{
    tbLoadLastShowDialog* d = new tbLoadLastShowDialog(nullptr, 6095, wxT("/shows/venue.tmb"));
    EXPECT_EQ(d->GetTitle(), wxT("/shows/venue.tmb"));
    d->Show();
    RunTicks(d, 139);
    EXPECT_EQ(d->GetReturnCode(), 0);
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(d->m_Gauge->GetValue(), 50);
    RunTicks(d, 1);
    EXPECT_EQ(d->GetReturnCode(), wxYES);
    EXPECT_FALSE(d->IsShown());
    EXPECT_FALSE(d->m_Timer.IsRunning());
    d->Destroy();
}

TEST(LoadLastShowDialog, NoStandsAgainstTheCountdown)
{
    tbLoadLastShowDialog* d = new tbLoadLastShowDialog(nullptr, 6095, wxT("/shows/venue.tmb"));
    d->Show();
    RunTicks(d, 100);
    wxCommandEvent no(wxEVT_BUTTON, wxID_NO);
    d->OnNo(no);
    EXPECT_EQ(d->GetReturnCode(), wxNO);
    EXPECT_FALSE(d->IsShown());
    RunTicks(d, 100);  // a tick already queued must not turn the No into a Yes
    EXPECT_EQ(d->GetReturnCode(), wxNO);
    d->Destroy();
}

TEST(LoadLastShowDialog, YesButtonAndSupersede)
{
    tbLoadLastShowDialog* d = new tbLoadLastShowDialog(nullptr, 6095, wxT("/shows/venue.tmb"));
    d->Show();
    wxCommandEvent yes(wxEVT_BUTTON, wxID_YES);
    d->OnYes(yes);
    EXPECT_EQ(d->GetReturnCode(), wxYES);
    d->Destroy();

    d = new tbLoadLastShowDialog(nullptr, 6095, wxT("/shows/venue.tmb"));
    d->Show();
    d->Supersede();
    EXPECT_EQ(d->GetReturnCode(), wxNO);
    EXPECT_TRUE(d->m_Superseded);
    EXPECT_FALSE(d->IsShown());
    // Supersede already set the answer to No, and 200 more ticks, well past the 140 that would
    // answer, leave it No.
    RunTicks(d, 200);
    EXPECT_EQ(d->GetReturnCode(), wxNO);
    d->Destroy();
}

TEST(LoadingShowDialog, TitleNamesTheFile)
{
    EXPECT_EQ(tbLoadingShowDialog::MakeTitle(wxT("Loading Show"), wxT("/shows/venue.tmb")), wxT("Loading Show 'venue.tmb'"));
    // With an empty path the title is the bare prefix, with no quotes or trailing space.
    EXPECT_EQ(tbLoadingShowDialog::MakeTitle(wxT("Loading Show"), wxString()), wxT("Loading Show"));
}
