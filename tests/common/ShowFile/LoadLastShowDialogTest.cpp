/*
 * Tests the prompt that offers to load the last show. tbLastShowCountdown answers yes on one tick
 * only; the dialog drives that countdown from its timer, and its Yes, No and Supersede paths set
 * the return code and hide it. Once a return code is set, later ticks leave it unchanged, and
 * ticks while another modal window is up do not count. The tests call OnTimer directly rather than
 * waiting on the timer. Path shortening and the loading dialog's title are checked as static
 * helpers.
 */
#include "common/ShowFile/LoadLastShowDialog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/msgdlg.h>

TEST(LastShowCountdown, AnswersYesOnTheHundredAndFortiethTick)
{
    tbLastShowCountdown c;
    int tick = 0;
    int lowest = c.m_Value;
    while (!c.Tick(50))
    {
        ++tick;
        lowest = std::min(lowest, c.m_Value);
        // Guards against a countdown that never answers, which would otherwise loop forever.
        ASSERT_LT(tick, 1000);
    }
    // The loop exits on the call that returned true without counting it, so this increment counts
    // that call as tick 140.
    ++tick;
    EXPECT_EQ(tick, 140);
    EXPECT_EQ(lowest, 50);          // the gauge never shows less than 50
    EXPECT_FALSE(c.Tick(50));        // and it answers once
}

namespace
{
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
    // After 139 ticks the return code is still 0, meaning unanswered, and the gauge already shows
    // its lowest value, 50; the next tick answers.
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
    // These ticks arrive after the No; the return code must stay wxNO.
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
    // Supersede answers No, records it in m_Superseded and hides the dialog; 200 more ticks leave
    // the No in place.
    d->Supersede();
    EXPECT_EQ(d->GetReturnCode(), wxNO);
    EXPECT_TRUE(d->m_Superseded);
    EXPECT_FALSE(d->IsShown());
    RunTicks(d, 200);
    EXPECT_EQ(d->GetReturnCode(), wxNO);
    d->Destroy();
}

TEST(LoadingShowDialog, TitleNamesTheFile)
{
    // Only the file name, in quotes, is added to the caption; an empty path leaves the caption
    // alone.
    EXPECT_EQ(tbLoadingShowDialog::MakeTitle(wxT("Loading Show"), wxT("/shows/venue.tmb")), wxT("Loading Show 'venue.tmb'"));
    EXPECT_EQ(tbLoadingShowDialog::MakeTitle(wxT("Loading Show"), wxString()), wxT("Loading Show"));
}

// Another modal window is up (an error box, a file dialog): the countdown
// waits, so it never answers for a user who is reading that window.
TEST(LoadLastShowDialog, CountdownWaitsWhileAnotherModalWindowIsUp)
{
    tbLoadLastShowDialog* d = new tbLoadLastShowDialog(nullptr, 6095, wxT("/shows/venue.tmb"));
    d->Show();
    wxDialog* other = new wxDialog(nullptr, wxID_ANY, wxT("another question"));
    int codeDuringModal = -1;
    // CallAfter runs inside the other dialog's modal loop. So 300 ticks, more than a full
    // countdown, happen while it is modal and still leave the code at 0.
    other->CallAfter([&] {
        RunTicks(d, 300);
        codeDuringModal = d->GetReturnCode();
        other->EndModal(wxID_OK);
    });
    other->ShowModal();
    other->Destroy();
    EXPECT_EQ(codeDuringModal, 0);
    EXPECT_TRUE(d->IsShown());
    // A fresh 140 ticks answer yes, so the ticks taken during the modal window did not advance the
    // countdown.
    RunTicks(d, 140);  // the full countdown after the other window closed
    EXPECT_EQ(d->GetReturnCode(), wxYES);
    d->Destroy();
}

// A very long last show path shows its start and its file name, and the
// question stays within the display.
TEST(LoadLastShowDialog, LongPathIsShortenedInTheMiddleAndTheDialogFitsTheDisplay)
{
    const wxString path = wxT("/shows/") + wxString(wxT('x'), 100000) + wxT("/venue.tmb");
    tbLoadLastShowDialog* d = new tbLoadLastShowDialog(nullptr, 6095, path);
    EXPECT_EQ(d->m_ShowPath, path) << "the full path is the one loaded";
    const wxRect area = wxDisplay(static_cast<const wxWindow*>(d)).GetClientArea();
    EXPECT_LE(d->GetSize().GetWidth(), area.GetWidth());
    EXPECT_LE(d->GetSize().GetHeight(), area.GetHeight());
    wxStaticText* text = dynamic_cast<wxStaticText*>(d->FindWindow(wxT("staticText")));
    ASSERT_NE(text, nullptr);
    const wxString label = text->GetLabel();
    EXPECT_TRUE(label.StartsWith(wxT("Load /shows/"))) << label.Left(40);
    EXPECT_TRUE(label.EndsWith(wxT("venue.tmb?"))) << label.Right(40);
    EXPECT_LT(label.length(), 300u);
    EXPECT_LE(d->GetTitle().length(), tbLoadLastShowDialog::ms_TitleChars);
    d->Destroy();

    struct Case
    {
        const char* path;
        size_t max;
        const char* shown;
    } cases[] = {
        {"/a/b.tmb", 20, "/a/b.tmb"},
        {"/shows/long/venue.tmb", 21, "/shows/long/venue.tmb"},
        {"/shows/long/venue.tmb", 11, "/sho....tmb"},
        {"/shows/long/venue.tmb", 12, "/sho...e.tmb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tbLoadLastShowDialog::ShortenPath(c.path, c.max), wxString(c.shown)) << c.path << " " << c.max;
}
