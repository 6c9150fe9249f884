// Real key presses under X (xdotool): each letter toggles its option once,
// whichever of the toolkit's paths delivers it.
#include "../PlanShow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using tbtest::PlanShow;

namespace
{
bool Shell(const wxString& command)
{
    return system(command.utf8_str()) == 0;
}
}  // namespace

TEST_F(PlanShow, EachLetterKeyTogglesItsOptionOnce)
{
    if (!wxGetenv(wxT("DISPLAY")) || !Shell(wxT("command -v xdotool >/dev/null 2>&1")))
        TEMBRA_SKIP_ENV() << "needs an X display and xdotool";
    // Other test programs may share the display and take the focus: the
    // window is found by a title of its own and focused before each key.
    const wxString title = wxString::Format(wxT("plan-keys-%lu"), (unsigned long)wxGetProcessId());
    m_PlanFrame->SetTitle(title);
    m_PlanFrame->Raise();
    tbtest::PumpEvents(100);
    const wxPoint centre = m_Canvas->ClientToScreen(wxPoint(150, 150));
    auto focus = [&]() {
        Shell(wxT("xdotool search --name '") + title + wxT("' windowfocus --sync >/dev/null 2>&1"));
        Shell(wxString::Format(wxT("xdotool mousemove %d %d"), centre.x, centre.y));
        m_Canvas->SetFocus();
        tbtest::PumpEvents(100);
        return wxWindow::FindFocus() == m_Canvas;
    };
    if (!focus())
    {
        Shell(wxT("xdotool mousemove 1599 999"));
        TEMBRA_SKIP_ENV() << "the canvas did not get the keyboard focus here";
    }

    const struct
    {
        const char* key;
        std::function<bool&(tbCanvas*)> option;
    } keys[] = {
        {"g", [](tbCanvas* c) -> bool& { return c->m_GridOn; }},
        {"s", [](tbCanvas* c) -> bool& { return c->m_SnapToGrid; }},
        {"l", [](tbCanvas* c) -> bool& { return c->m_DragLock; }},
        {"m", [](tbCanvas* c) -> bool& { return c->m_ShowMousePosition; }},
        {"c", [](tbCanvas* c) -> bool& { return c->m_ShowConnections; }},
        {"d", [](tbCanvas* c) -> bool& { return c->m_DetailsOn; }},
    };
    for (const auto& k : keys)
    {
        // A press lost to another window is tried again; a press that runs
        // its command twice leaves the option as it was every time.
        bool toggled = false;
        for (int attempt = 0; attempt < 3 && !toggled; ++attempt)
        {
            const bool before = k.option(m_Canvas);
            focus();
            ASSERT_TRUE(Shell(wxString::Format(wxT("xdotool key %s"), k.key)));
            for (int i = 0; i < 40 && k.option(m_Canvas) == before; ++i)
                tbtest::PumpEvents(25);
            // Time for a second delivery of the same press, which must not come.
            tbtest::PumpEvents(200);
            toggled = k.option(m_Canvas) != before;
        }
        EXPECT_TRUE(toggled) << k.key;
    }
    // The pointer leaves for a corner, so that no later window of the same
    // test program finds it inside.
    Shell(wxT("xdotool mousemove 1599 999"));
    tbtest::PumpEvents(50);
}
