// Real key presses under X (xdotool): each letter toggles its option once,
// whichever of the toolkit's paths delivers it.
#include "PlanShow.h"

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
        GTEST_SKIP() << "needs an X display and xdotool";
    m_PlanFrame->Raise();
    tbtest::PumpEvents(100);
    const wxPoint centre = m_Canvas->ClientToScreen(wxPoint(150, 150));
    Shell(wxString::Format(wxT("xdotool mousemove %d %d"), centre.x, centre.y));
    m_Canvas->SetFocus();
    tbtest::PumpEvents(200);
    if (wxWindow::FindFocus() != m_Canvas)
    {
        Shell(wxT("xdotool mousemove 1599 999"));
        GTEST_SKIP() << "the canvas did not get the keyboard focus here";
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
        const bool before = k.option(m_Canvas);
        ASSERT_TRUE(Shell(wxString::Format(wxT("xdotool key %s"), k.key)));
        for (int i = 0; i < 40 && k.option(m_Canvas) == before; ++i)
            tbtest::PumpEvents(25);
        // Time for a second delivery of the same press, which must not come.
        tbtest::PumpEvents(200);
        EXPECT_NE(k.option(m_Canvas), before) << k.key;
    }
    // The pointer leaves for a corner, so that no later window of the same
    // test program finds it inside.
    Shell(wxT("xdotool mousemove 1599 999"));
    tbtest::PumpEvents(50);
}
