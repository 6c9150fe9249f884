// A look as a user would have it: a plan view with native nodes, plain
// network items, universes and fixtures, one universe selected so that its
// lines to the nodes that use it show in their role colours. Runs only with
// TEMBRA_SCREENSHOT_HOLD set (seconds to keep the window up, for a screen
// capture); otherwise skipped.
#include "PlanShow.h"

#include <gtest/gtest.h>

#include <cstdlib>

using tbtest::PlanShow;

TEST_F(PlanShow, ScreenshotOfTheLinesOfASelectedUniverse)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the plan";
    m_PlanFrame->SetClientSize(wxSize(900, 600));
    m_PlanFrame->Move(0, 0);
    tbUniverse* selected = AddUniverseAt(0, 1, -150, -150);
    AddUniverseAt(0, 2, 150, -150);
    for (int role = 1; role <= 4; ++role)
        AddNode(-300.0 + 150 * (role - 1), 50, role);
    AddItem(wxT("10.0.0.20"), 300, 50);
    for (int i = 0; i < 6; ++i)
    {
        tbFixture* f = AddFixture(101 + i, -250.0 + 100 * i, 200);
        f->m_Colour.SetColour(i % 2 ? wxColour(200, 160, 40) : wxColour(60, 140, 220));
    }
    selected->SetSelected(true, true);
    m_Canvas->SetZoom(0, 1.2f);
    const int seconds = atoi(hold);
    for (int i = 0; i < seconds * 20; ++i)
        tbtest::PumpEvents(50);
}
