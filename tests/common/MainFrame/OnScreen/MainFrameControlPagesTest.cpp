// The control pane of a frame at its first size (1200 x 700) with its
// first arrangement: pages taller or wider than the pane scroll, and every
// button is reached by scrolling, at least at its best size. The real wheel
// (X buttons 4 and 5 through xdotool) over a page and over its controls
// scrolls and never changes a control's value. With
// TEMBRA_SHOT_DIR set it keeps screenshots there. Run alone: the layouts
// that scroll bars bring follow the toolkit's allocation, late on a busy display.
#include "common/PrivateNetwork.h"
#include "Library/Object/Pool.h"
#include "common/Control/ControlPanel.h"
#include "common/Control/ControlPanelFixture.h"
#include "common/Control/ControlPanelPanTiltParameter.h"
#include "common/Control/ControlPanelUniverse.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/FrameHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Each test gets a fresh main frame over a home with a small fixture library: a Head with pan and
// tilt, and a Spot with ranged Strobe and Iris parameters and three macros. Tests select one
// object, wait for the control pane to settle, then measure it or scroll it with the real pointer.
class MainFrameControlPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips before anything is created, so m_Home stays null and TearDown returns at once.
        if (!tbtest::EnterPrivateNetwork())
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        m_Home = std::make_unique<tbtest::FrameHome>("manufacturer = Acme\n"
                                                     "fixture = Head, Standard\n"
                                                     "parameter = Intensity\n"
                                                     "parameter = Pan\n"
                                                     "parameter = Pan, fine\n"
                                                     "parameter = Tilt\n"
                                                     "parameter = Tilt, fine\n"
                                                     "parameter = Gobo\n"
                                                     "fixture = Spot, Standard\n"
                                                     "parameter = Intensity\n"
                                                     "parameter = Pan\n"
                                                     "parameter = Pan, fine\n"
                                                     "parameter = Tilt\n"
                                                     "parameter = Tilt, fine\n"
                                                     "parameter = Strobe\n"
                                                     "range = 0, 9, Open\n"
                                                     "range = 10, 127, Slow\n"
                                                     "range = 128, 255, Fast\n"
                                                     "parameter = Zoom\n"
                                                     "parameter = Focus\n"
                                                     "parameter = Iris\n"
                                                     "range = 0, 127, Open\n"
                                                     "range = 128, 255, Closed\n"
                                                     "parameter = Frost\n"
                                                     "macro = Lamp On\n"
                                                     "step = set, Intensity, 255, 0\n"
                                                     "macro = RESET\n"
                                                     "step = set, Intensity, 0, 0\n"
                                                     "macro = Lamp Off\n"
                                                     "step = set, Intensity, 0, 0\n");
        tbtest::WriteFile(m_Home->GetLibraryFolder() + wxT("/parameter.txt"),
                          "basic = Intensity\nbasic = Pan\nbasic = Tilt\nbeam = Gobo\n"
                          "basic = Strobe\nbasic = Zoom\nbasic = Focus\nbasic = Iris\nbasic = Frost\n");
        m_Frame = new tbMainFrame(nullptr, wxID_ANY);
        m_Frame->Show();
        // Lets the shown frame finish its first layout before anything is measured.
        tbtest::PumpEvents(300);
        // Reloads after the parameter file is written, so AddFixture's lookups see both files of
        // the home.
        g_FixtureLibrary->Reload();
    }
    void TearDown() override
    {
        if (!m_Home)
            return;
        tbtest::CloseMainFrame(m_Frame);
        EXPECT_EQ(g_MainFrame, nullptr);
        m_Home.reset();
    }
    void SelectOnly(pqObjectWithProperties* object)
    {
        // Deselecting everything first leaves the given object as the only selection, which the
        // pane's page follows.
        g_Pool->DeselectAll(true);
        object->SetSelected(true, true, 0);
        // Drives the pane's timer by hand with 100 ms, so the new selection is handled now rather
        // than on the pane's own schedule.
        m_Frame->m_ControlPanel->OnTimer(100);
        // Until the scroll bars that the layout brings have taken their
        // room and the pages are laid out again for it.
        wxSize client;
        // Polls in rounds of 100 ms; a client size counts as settled only from the fourth round (i
        // = 3) and only when it equals the previous round's, so the wait lasts from 400 ms to 2 s.
        for (int i = 0; i < 20; ++i)
        {
            tbtest::PumpEvents(100);
            const wxSize now = m_Frame->m_ControlPanel->GetClientSize();
            if (i >= 3 && now == client)
                break;
            client = now;
        }
    }
    // Scrolls the window so that the child's top-left corner comes first
    // into view; then the child lies whole in the window's client area.
    static void ExpectReachable(wxScrolledWindow* scrolled, wxWindow* child, const wxString& what)
    {
        // A unit of 0 means the window does not scroll on that axis; the scroll below then stays
        // at 0 there.
        int unitX = 0, unitY = 0;
        scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
        scrolled->Scroll(0, 0);
        tbtest::PumpEvents(20);
        // Measured with the view at the origin, so the unscrolled position is the child's place in
        // the virtual area.
        const wxPoint at = scrolled->ScreenToClient(child->GetScreenPosition());
        const wxPoint virt = scrolled->CalcUnscrolledPosition(at);
        const wxSize client = scrolled->GetClientSize();
        // The least scroll that brings the child's far corner into view.
        const wxSize size = child->GetSize();
        // Ceiling division to whole units: with unitY 10, virt.y 650, a 30 px child and a 600 px
        // client, the overflow is 80 px, y = (80 + 9) / 10 = 8, and the child ends at 650 + 30 -
        // 80 = 600, the client's bottom edge.
        const int x = unitX > 0 ? (std::max(0, virt.x + size.x - client.x) + unitX - 1) / unitX : 0;
        const int y = unitY > 0 ? (std::max(0, virt.y + size.y - client.y) + unitY - 1) / unitY : 0;
        scrolled->Scroll(x, y);
        tbtest::PumpEvents(20);
        const wxRect view(scrolled->ClientToScreen(wxPoint(0, 0)), client);
        // A child larger than the client, or one past where the scroll range is clamped, cannot
        // lie whole in view, and this fails.
        EXPECT_TRUE(view.Contains(child->GetScreenRect())) << what << " at " << child->GetScreenRect().x << ","
                                                          << child->GetScreenRect().y << " " << child->GetSize().x << "x"
                                                          << child->GetSize().y << " in " << view.x << "," << view.y << " "
                                                          << view.width << "x" << view.height;
        // Back at the origin, so the next child is measured from the same view.
        scrolled->Scroll(0, 0);
        tbtest::PumpEvents(20);
    }
    static void ExpectBestSize(wxWindow* child, const wxString& what)
    {
        // A squeezed button could be reachable with its label cut, so each button gets this check
        // besides reachability.
        const wxSize best = child->GetBestSize();
        EXPECT_GE(child->GetSize().x, best.x) << what;
        EXPECT_GE(child->GetSize().y, best.y) << what;
    }
    static std::vector<wxButton*> Buttons(wxWindow* parent)
    {
        std::vector<wxButton*> buttons;
        // Only direct children are searched; buttons nested in a further panel are not counted.
        for (wxWindow* w : parent->GetChildren())
            if (auto* b = dynamic_cast<wxButton*>(w))
                buttons.push_back(b);
        return buttons;
    }
    static void Shot(const char* name)
    {
        const char* dir = getenv("TEMBRA_SHOT_DIR");
        // Screenshots are optional: an unset or empty variable means no shot.
        if (!dir || !*dir)
            return;
        // Gives the screen time to repaint before the root window is captured.
        tbtest::PumpEvents(400);
        const std::string command = std::string("import -window root '") + dir + "/" + name + "' >/dev/null 2>&1";
        // A failed capture adds a failure but lets the test go on.
        if (system(command.c_str()) != 0)
            ADD_FAILURE() << command;
    }

    tbFixture* AddFixture(const wxString& type, unsigned id)
    {
        auto* fixture = new tbFixture();
        fixture->AttachToShow();
        fixture->m_Id.SetValue(id);
        fixture->m_Manufacturer.SetValue(wxT("Acme"));
        fixture->m_Type.SetValue(type);
        fixture->m_Mode.SetValue(wxT("Standard"));
        fixture->m_Name.SetValue(type + wxString::Format(wxT(" %u"), id));
        // The library lookup uses the manufacturer, type and mode set above, so all three must
        // match an entry of the home's library text; the name becomes type and id, such as "Spot
        // 1".
        fixture->SetLibraryFixture(g_FixtureLibrary->GetLibFixture(wxT("Acme"), type, wxT("Standard")));
        g_Pool->Add(fixture, true, false);
        return fixture;
    }

    // ---- the real pointer and wheel
    static bool Shell(const wxString& command) { return system(command.utf8_str()) == 0; }
    // Needs both a display variable and the command on the path; without either the wheel tests
    // skip.
    static bool HaveXdotool() { return wxGetenv(wxT("DISPLAY")) && Shell(wxT("command -v xdotool >/dev/null 2>&1")); }
    // The pointer on the middle of what the pane shows of the window.
    bool PointAt(wxWindow* window, wxScrolledWindow* content) const
    {
        // Only the part of the window the pane shows is a target; a window scrolled out gives an
        // empty rectangle and false. A visible part at 100,200 of 50 by 40 puts the pointer at
        // 125,220.
        const wxRect r = window->GetScreenRect().Intersect(Seen(content));
        if (r.IsEmpty())
            return false;
        const bool moved = Shell(wxString::Format(wxT("xdotool mousemove %d %d"), r.x + r.width / 2, r.y + r.height / 2));
        tbtest::PumpEvents(100);
        return moved;
    }
    static bool WaitFor(const std::function<bool()>& done)
    {
        // Up to 80 polls 25 ms apart, about 2 s, then 50 ms more so late events land before the
        // final answer.
        for (int i = 0; i < 80 && !done(); ++i)
            tbtest::PumpEvents(25);
        tbtest::PumpEvents(50);
        return done();
    }
    // Where the pane and the page's scrolling content stand.
    std::pair<wxPoint, wxPoint> ViewStarts(wxScrolledWindow* content) const
    {
        // Both views, because the wheel may scroll the pane or the page's own content; a notch
        // counts when either moved.
        return {m_Frame->m_ControlPanel->GetViewStart(), content->GetViewStart()};
    }
    // One notch of the wheel at the pointer (X button 4 up, 5 down); true
    // when the pane or the content scrolled for it.
    bool Notch(bool down, wxScrolledWindow* content)
    {
        const auto before = ViewStarts(content);
        // A failed command returns false at once, without waiting.
        if (!Shell(down ? wxT("xdotool click 5") : wxT("xdotool click 4")))
            return false;
        // No movement within WaitFor's time means the notch scrolled nothing, which is how the end
        // of a range is found.
        return WaitFor([&] { return ViewStarts(content) != before; });
    }
    // What the pane shows of the content, on the screen.
    wxRect Seen(wxScrolledWindow* content) const
    {
        tbControlPanel* pane = m_Frame->m_ControlPanel;
        // The content's visible area clipped by the pane's client area, so parts the pane has
        // scrolled away do not count.
        return wxRect(pane->ClientToScreen(wxPoint(0, 0)), pane->GetClientSize())
            .Intersect(wxRect(content->ClientToScreen(wxPoint(0, 0)), content->GetClientSize()));
    }
    // Whether the window is whole in what the pane shows of the content.
    bool InView(wxWindow* window, wxScrolledWindow* content) const { return Seen(content).Contains(window->GetScreenRect()); }
    // Scrolls the content, then the pane, so that the window's top comes
    // to the top of what the pane shows.
    void ScrollToTop(wxWindow* window, wxScrolledWindow* content)
    {
        tbControlPanel* pane = m_Frame->m_ControlPanel;
        pane->Scroll(0, 0);
        content->Scroll(0, 0);
        tbtest::PumpEvents(20);
        // The content scrolls first; that moves the window on screen, so the pane's step reads the
        // new position. Division floors: with unitY 10 and y 437 the view goes to 430 px, leaving
        // the window top 7 px below the view's top.
        for (wxScrolledWindow* scrolled : {content, static_cast<wxScrolledWindow*>(pane)})
        {
            int unitX = 0, unitY = 0;
            scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
            const int y = scrolled->CalcUnscrolledPosition(scrolled->ScreenToClient(window->GetScreenPosition())).y;
            scrolled->Scroll(0, unitY > 0 ? y / unitY : 0);
            tbtest::PumpEvents(50);
        }
    }
    static bool CanScrollDown(wxScrolledWindow* scrolled)
    {
        int unitX = 0, unitY = 0;
        scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
        // Further down is possible while the view start is short of range minus thumb: with range
        // 100 and thumb 40, starts 0 to 59 can still scroll.
        return unitY > 0 && scrolled->GetViewStart().y < scrolled->GetScrollRange(wxVERTICAL) - scrolled->GetScrollThumb(wxVERTICAL);
    }
    // Every value the page's controls show and every fixture level they set.
    static std::vector<int> Values(tbControlPanelFixture* page, tbFixture* fixture)
    {
        // A fixed order of reads, so two snapshots compare element by element; held counts as 1 or
        // 0, and any control or level a notch changed shows as a difference.
        std::vector<int> values{page->GetMacroChoice()->GetSelection()};
        for (tbControlPanelParameter* control : page->GetParameters())
        {
            values.push_back(control->GetValue());
            values.push_back(control->IsHeld() ? 1 : 0);
            if (wxSlider* slider = control->GetSlider())
                values.push_back(slider->GetValue());
            if (wxChoice* choice = control->GetRangeChoice())
                values.push_back(choice->GetSelection());
        }
        if (tbControlPanelPanTiltParameter* pad = page->GetPanTilt())
            for (int v : {pad->GetPan(), pad->GetTilt(), pad->GetPanSlider()->GetValue(), pad->GetTiltSlider()->GetValue()})
                values.push_back(v);
        // The direct layer is where a chosen range's value arrives, so a value sent out shows here
        // even if the control's display did not change.
        for (tbFixtureParameter* parameter : fixture->m_Parameters)
            values.push_back(parameter->GetLayerValue(tbLAYER_DIRECT));
        return values;
    }
    static tbControlPanelParameter* ControlOf(tbControlPanelFixture* page, const wxString& name)
    {
        // First control with the name; nullptr when the page has none.
        for (tbControlPanelParameter* control : page->GetParameters())
            if (control->GetName() == name)
                return control;
        return nullptr;
    }
    // The spot's page shown with its range choices on their first range.
    tbControlPanelFixture* ShowSpot(tbFixture*& spot)
    {
        spot = AddFixture(wxT("Spot"), 1);
        SelectOnly(spot);
        tbControlPanelFixture* page = m_Frame->m_ControlPanel->m_FixturePage;
        // Returns null rather than asserting, so each test asserts on the result itself.
        if (!page || !page->IsShownOnScreen() || !page->GetMacroChoice())
            return nullptr;
        // Every range choice starts on its first entry, so the snapshots and the click test begin
        // from a known selection: Down then moves Strobe from 0 to 1.
        for (tbControlPanelParameter* control : page->GetParameters())
            if (wxChoice* choice = control->GetRangeChoice())
                choice->SetSelection(0);
        return page;
    }

    // Null in a skipped test; TearDown returns early on it.
    std::unique_ptr<tbtest::FrameHome> m_Home;
    tbMainFrame* m_Frame = nullptr;
};
}  // namespace

TEST_F(MainFrameControlPagesTest, EveryKeyOfTheUniverseKeypadIsReached)
{
    // The later checks hold for the frame's first size only.
    ASSERT_EQ(m_Frame->GetSize(), wxSize(1200, 700));
    auto* universe = new tbUniverse();
    universe->m_UniverseType.SetValue(1);
    universe->m_Id.SetValue(1);
    g_Pool->Add(universe, true, false);
    SelectOnly(universe);
    tbControlPanelUniverse* page = m_Frame->m_ControlPanel->m_UniversePage;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsShownOnScreen());
    Shot("keypad.png");
    const std::vector<wxButton*> keys = Buttons(page);
    // The keypad must have exactly 20 buttons as direct children of its page.
    ASSERT_EQ(keys.size(), 20u);
    for (wxButton* key : keys)
        ExpectBestSize(key, key->GetLabel());
    // The pane is what scrolls, whichever page it shows.
    auto* pane = dynamic_cast<wxScrolledWindow*>(static_cast<wxWindow*>(m_Frame->m_ControlPanel));
    ASSERT_NE(pane, nullptr) << "the control pane does not scroll";
    // Each key must lie whole in the pane's client area after the least scroll that brings its far
    // corner into view.
    for (wxButton* key : keys)
        ExpectReachable(pane, key, key->GetLabel());
}

TEST_F(MainFrameControlPagesTest, TheFixturePageKeepsItsButtonsWholeAndReachable)
{
    auto* head = new tbFixture();
    head->AttachToShow();
    head->m_Id.SetValue(1);
    head->m_Manufacturer.SetValue(wxT("Acme"));
    head->m_Type.SetValue(wxT("Head"));
    head->m_Mode.SetValue(wxT("Standard"));
    head->m_Name.SetValue(wxT("Head 1"));
    head->SetLibraryFixture(g_FixtureLibrary->GetLibFixture(wxT("Acme"), wxT("Head"), wxT("Standard")));
    g_Pool->Add(head, true, false);
    SelectOnly(head);
    tbControlPanelFixture* page = m_Frame->m_ControlPanel->m_FixturePage;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsShownOnScreen());
    tbControlPanelPanTiltParameter* pad = page->GetPanTilt();
    ASSERT_NE(pad, nullptr);
    // The pad's button sits in the page's scrolling content, so its parent is the window the
    // buttons scroll within.
    auto* content = dynamic_cast<wxScrolledWindow*>(pad->GetPanButton()->GetParent());
    ASSERT_NE(content, nullptr);
    Shot("fixture-basic.png");
    std::vector<wxButton*> buttons = Buttons(content);
    ASSERT_GE(buttons.size(), 8u);  // Release, On, Grab, Lock, Run, the intensity's and the pad's
    // The tab's own scroll bars take their room in the same way.
    wxSize client;
    for (int i = 0; i < 20; ++i)
    {
        tbtest::PumpEvents(100);
        const wxSize now = content->GetClientSize();
        // Besides a steady client size, waits until the virtual width is no wider than the larger
        // of the client width and the sizer's minimum, so no horizontal overflow beyond the
        // sizer's need remains.
        if (i >= 3 && now == client && content->GetVirtualSize().x <= std::max(now.x, content->GetSizer()->GetMinSize().x))
            break;
        client = now;
    }
    for (wxButton* button : buttons)
    {
        ExpectBestSize(button, button->GetLabel());
        ExpectReachable(content, button, button->GetLabel());
    }
}

TEST_F(MainFrameControlPagesTest, TheWheelScrollsTheFixturePageToItsEndAndBack)
{
    if (!HaveXdotool())
        TEMBRA_SKIP_ENV() << "needs an X display and xdotool";
    tbFixture* spot = nullptr;
    tbControlPanelFixture* page = ShowSpot(spot);
    ASSERT_NE(page, nullptr);
    auto* content = dynamic_cast<wxScrolledWindow*>(page->GetMacroChoice()->GetParent());
    ASSERT_NE(content, nullptr);
    // The last parameter's hold button marks the far end of the page; it has to start out of view
    // for the test to mean anything.
    wxWindow* last = page->GetParameters().back()->GetHoldButton();
    ASSERT_FALSE(InView(last, content)) << "the page fits: nothing to scroll";
    const std::vector<int> values = Values(page, spot);
    // The pointer stays in the middle of the page while its choices,
    // sliders and the pad pass under it.
    ASSERT_TRUE(PointAt(content, content));
    int notches = 0;
    // At most 60 notches; the loop also ends when a notch moves nothing.
    while (notches < 60 && !InView(last, content) && Notch(true, content))
        ++notches;
    EXPECT_TRUE(InView(last, content)) << "stopped after " << notches << " notches";
    // At the end a notch moves nothing.
    EXPECT_FALSE(Notch(true, content));
    // The pointer sat over choices, sliders and the pad while the page passed; none of their
    // values or the fixture's levels may change.
    EXPECT_EQ(Values(page, spot), values);
    Shot("fixture-wheel.png");

    notches = 0;
    const std::pair<wxPoint, wxPoint> top{wxPoint(0, 0), wxPoint(0, 0)};
    // Scrolls up until both the pane and the content are at the origin, again within 60 notches.
    while (notches < 60 && ViewStarts(content) != top && Notch(false, content))
        ++notches;
    EXPECT_EQ(ViewStarts(content).first, wxPoint(0, 0));
    EXPECT_EQ(ViewStarts(content).second, wxPoint(0, 0));
    EXPECT_EQ(Values(page, spot), values);
}

TEST_F(MainFrameControlPagesTest, TheWheelOverAControlScrollsAndLeavesItsValue)
{
    if (!HaveXdotool())
        TEMBRA_SKIP_ENV() << "needs an X display and xdotool";
    tbFixture* spot = nullptr;
    tbControlPanelFixture* page = ShowSpot(spot);
    ASSERT_NE(page, nullptr);
    auto* content = dynamic_cast<wxScrolledWindow*>(page->GetMacroChoice()->GetParent());
    ASSERT_NE(content, nullptr);
    tbControlPanel* pane = m_Frame->m_ControlPanel;
    const struct
    {
        const char* what;
        std::function<wxWindow*()> window;
    } cases[] = {
        {"the macro choice", [&] { return page->GetMacroChoice(); }},
        {"a range choice", [&] { return ControlOf(page, wxT("Strobe"))->GetRangeChoice(); }},
        {"a parameter's slider", [&] { return ControlOf(page, wxT("Zoom"))->GetSlider(); }},
        {"the pan slider", [&] { return page->GetPanTilt()->GetPanSlider(); }},
        {"the pan and tilt pad", [&] { return page->GetPanTilt()->GetPad(); }},
    };
    for (const auto& c : cases)
    {
        // Labels failures with the case, since one loop runs all five windows.
        SCOPED_TRACE(c.what);
        // Fetched through its lambda only now, after the page is shown and filled.
        wxWindow* window = c.window();
        ASSERT_NE(window, nullptr);
        // The window at the top of what the pane shows, room left below.
        ScrollToTop(window, content);
        // A notch can only show movement if one of the two can still scroll down from here.
        ASSERT_TRUE(CanScrollDown(content) || CanScrollDown(pane));
        const std::vector<int> values = Values(page, spot);
        ASSERT_TRUE(PointAt(window, content));
        // The first notch down must scroll even with the pointer over a control that takes wheel
        // input itself.
        EXPECT_TRUE(Notch(true, content)) << "the page did not scroll";
        EXPECT_EQ(Values(page, spot), values);
        // Only the first case, the macro choice, is captured.
        if (&c == &cases[0])
            Shot("fixture-wheel-over-macros.png");
    }
}

TEST_F(MainFrameControlPagesTest, AClickAndAKeyStillChooseARange)
{
    if (!HaveXdotool())
        TEMBRA_SKIP_ENV() << "needs an X display and xdotool";
    tbFixture* spot = nullptr;
    tbControlPanelFixture* page = ShowSpot(spot);
    ASSERT_NE(page, nullptr);
    tbControlPanelParameter* strobe = ControlOf(page, wxT("Strobe"));
    ASSERT_NE(strobe, nullptr);
    wxChoice* choice = strobe->GetRangeChoice();
    ASSERT_NE(choice, nullptr);
    auto* content = dynamic_cast<wxScrolledWindow*>(choice->GetParent());
    ASSERT_NE(content, nullptr);
    ScrollToTop(choice, content);
    ASSERT_TRUE(InView(choice, content));
    ASSERT_TRUE(PointAt(choice, content));
    // The click opens the list on the chosen range; the key goes one down.
    ASSERT_TRUE(Shell(wxT("xdotool click 1")));
    tbtest::PumpEvents(400);
    ASSERT_TRUE(Shell(wxT("xdotool key Down Return")));
    EXPECT_TRUE(WaitFor([&] { return choice->GetSelection() == 1; })) << choice->GetSelection();
    // The centre of 10 to 127 goes out live.
    EXPECT_EQ(strobe->GetValue(), 68);
    tbFixtureParameter* level = nullptr;
    // Finds the fixture parameter belonging to the Strobe control's library parameter; the last
    // match wins.
    for (tbFixtureParameter* parameter : spot->m_Parameters)
        if (parameter->m_LibParameter == strobe->GetParameter())
            level = parameter;
    ASSERT_NE(level, nullptr);
    // The same 68 must reach the fixture's direct layer, not only the control.
    EXPECT_EQ(level->GetLayerValue(tbLAYER_DIRECT), 68);
}
