// Real pointer drags under X (xdotool) on the fixture page's pan and tilt
// pad and on its pan slider: the fixtures of the page's type receive what
// the pad and the slider show, and a drag past the pad's edge stops at 0.
#include "../FixturePageShow.h"

#include "common/Control/ControlPanelPanTiltParameter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <functional>

using namespace tbtest;

namespace
{
// Runs the command through the shell and reports success only when it exits with status 0; some
// callers ignore the result.
bool Shell(const wxString& command)
{
    return system(command.utf8_str()) == 0;
}

// Puts a real top-level frame with a fixture page on screen, so pointer events sent by xdotool
// reach the pan and tilt pad and its sliders.
class PadDrag : public FixturePageShow
{
protected:
    void SetUp() override
    {
        FixturePageShow::SetUp();
        m_Head = Fixture(wxT("Head"), 1);
        m_Head->SetSelected(true, true, 0);
        // The process id in the title lets xdotool search by name find this test's window and no
        // other.
        m_Title = wxString::Format(wxT("pad-drag-%lu"), (unsigned long)wxGetProcessId());
        m_Window = new wxFrame(nullptr, wxID_ANY, m_Title, wxPoint(100, 50), wxSize(360, 760));
        m_Page = new tbControlPanelFixture(m_Window);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_Page, 1, wxEXPAND);
        m_Window->SetSizer(sizer);
        m_Window->Show();
        m_Window->Raise();
        // The fixture is given after the frame is shown; the layout and the event pumping that
        // follow give the pad its on-screen size before the test measures it.
        m_Page->SetFixture(m_Head);
        m_Window->Layout();
        PumpEvents(300);
    }
    void TearDown() override
    {
        // Releases button 1 in case a test stopped mid-drag, then moves the pointer off the window
        // before it is destroyed.
        Shell(wxT("xdotool mouseup 1 >/dev/null 2>&1; xdotool mousemove 1599 999"));
        m_Window->Destroy();
        PumpEvents(50);
        FixturePageShow::TearDown();
    }
    // Polls up to 80 times at 25 ms each, then pumps once more and checks again, so the answer
    // reflects events that arrive late.
    bool WaitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 80 && !done(); ++i)
            PumpEvents(25);
        PumpEvents(50);
        return done();
    }
    // Converts client coordinates of the window into the screen coordinates that xdotool expects.
    wxPoint Screen(wxWindow* window, int x, int y) { return window->ClientToScreen(wxPoint(x, y)); }
    bool MoveTo(const wxPoint& p) { return Shell(wxString::Format(wxT("xdotool mousemove %d %d"), p.x, p.y)); }

    wxString m_Title;
    wxFrame* m_Window = nullptr;
    tbControlPanelFixture* m_Page = nullptr;
    tbFixture* m_Head = nullptr;
};
}  // namespace

TEST_F(PadDrag, DragOnThePadAndTheSlider)
{
    if (!wxGetenv(wxT("DISPLAY")) || !Shell(wxT("command -v xdotool >/dev/null 2>&1")))
        TEMBRA_SKIP_ENV() << "needs an X display and xdotool";
    tbControlPanelPanTiltParameter* pad = m_Page->GetPanTilt();
    ASSERT_NE(pad, nullptr);
    wxWindow* square = pad->GetPad();
    ASSERT_TRUE(square->IsShownOnScreen());
    const wxSize size = square->GetClientSize();
    ASSERT_GT(size.GetWidth(), 50);
    ASSERT_GT(size.GetHeight(), 50);
    // Activates the window so the pointer presses go to it; a failure here is not checked.
    Shell(wxT("xdotool search --name '") + m_Title + wxT("' windowactivate --sync >/dev/null 2>&1"));

    // Press in the middle, drag to a quarter, then above the pad.
    ASSERT_TRUE(MoveTo(Screen(square, size.GetWidth() / 2, size.GetHeight() / 2)));
    PumpEvents(50);
    ASSERT_TRUE(Shell(wxT("xdotool mousedown 1")));
    // The expected pan comes from the pad's own conversion at half the width, so the test does not
    // depend on the pad's pixel size.
    const int expectPan = tbControlPanelPanTiltParameter::PadLevel(size.GetWidth() / 2, size.GetWidth());
    EXPECT_TRUE(WaitFor([&] { return pad->GetPan() == expectPan; })) << pad->GetPan();
    ASSERT_TRUE(MoveTo(Screen(square, size.GetWidth() / 4, size.GetHeight() / 4)));
    EXPECT_TRUE(WaitFor([&] { return pad->GetPan() == tbControlPanelPanTiltParameter::PadLevel(size.GetWidth() / 4, size.GetWidth()); }))
        << pad->GetPan();
    // A y of -40 lies above the pad; while the button is held, tilt is expected to stop at 0
    // rather than go past it.
    ASSERT_TRUE(MoveTo(Screen(square, size.GetWidth() / 4, -40)));
    EXPECT_TRUE(WaitFor([&] { return pad->GetTilt() == 0; })) << pad->GetTilt();
    ASSERT_TRUE(Shell(wxT("xdotool mouseup 1")));
    PumpEvents(100);
    EXPECT_TRUE(pad->IsPanHeld() && pad->IsTiltHeld());
    EXPECT_EQ(Param(m_Head, wxT("Pan"))->GetLayerValue(tbLAYER_DIRECT), pad->GetPan());
    EXPECT_EQ(Param(m_Head, wxT("Pan"), true)->GetLayerValue(tbLAYER_DIRECT), pad->GetPan());
    EXPECT_EQ(Param(m_Head, wxT("Tilt"))->GetLayerValue(tbLAYER_DIRECT), 0);
    EXPECT_EQ(pad->GetPanSlider()->GetValue(), pad->GetPan());
    EXPECT_EQ(pad->GetTiltSlider()->GetValue(), 0);

    // A drag along the pan slider: the fixtures follow the slider.
    wxSlider* slider = pad->GetPanSlider();
    const int before = slider->GetValue();
    const wxSize track = slider->GetClientSize();
    // Estimates the thumb position, assuming a 10 px margin at each end and a 0 to 255 range; a
    // 220 px track at 128 gives 10 + 200 * 128 / 255 = 110.
    const int thumbX = 10 + (track.GetWidth() - 20) * before / 255;
    ASSERT_TRUE(MoveTo(Screen(slider, thumbX, track.GetHeight() / 2)));
    PumpEvents(50);
    ASSERT_TRUE(Shell(wxT("xdotool mousedown 1")));
    PumpEvents(50);
    ASSERT_TRUE(MoveTo(Screen(slider, track.GetWidth() - 5, track.GetHeight() / 2)));
    PumpEvents(50);
    // Ends the drag past the slider's right end; only a value above the starting one is checked.
    ASSERT_TRUE(MoveTo(Screen(slider, track.GetWidth() + 30, track.GetHeight() / 2)));
    ASSERT_TRUE(Shell(wxT("xdotool mouseup 1")));
    EXPECT_TRUE(WaitFor([&] { return slider->GetValue() > before; })) << slider->GetValue();
    EXPECT_TRUE(WaitFor([&] { return Param(m_Head, wxT("Pan"))->GetLayerValue(tbLAYER_DIRECT) == slider->GetValue(); }));
    EXPECT_EQ(pad->GetPan(), slider->GetValue());
    EXPECT_EQ(Param(m_Head, wxT("Tilt"))->GetLayerValue(tbLAYER_DIRECT), 0);
}
