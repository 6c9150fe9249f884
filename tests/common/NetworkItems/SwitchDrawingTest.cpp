// The switches on the plan: the status disc by state (yellow with a unit
// missing) and one LED per switch port in its link state's colour, in one
// row on the second generation and in two rows on the third (after the 4th
// of 10 ports, the 8th of 18). The screenshot test shows them for a person
// (TEMBRA_SCREENSHOT_HOLD set).
#include "common/NetworkItems/DeviceModels.h"
#include "tests/common/NetworkItems/ItemShow.h"
#include "../PlanRender.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cstdlib>

using namespace tbtest;

namespace
{
// Expected colours for link states 0 to 3, in that order; the tests look them up as
// kLinkColours[state].
const wxColour kLinkColours[] = {wxColour(177, 0, 0), wxColour(250, 250, 50), wxColour(220, 100, 20),
                                 wxColour(55, 177, 0)};
// One zoom serves both for rendering and for sampling, so ColourAt maps switch coordinates onto
// the image at the scale it was drawn with.
const float kZoom = 0.1f;

class SwitchDrawing : public ItemShow
{
};

// The LED centre of a third-generation port in the switch's own units.
void V3Led(size_t i, size_t breakAfter, double& x, double& y)
{
    // Ports before breakAfter sit in the upper row; the rest restart at column 0 in the lower row.
    // With breakAfter 4, port 5 is column 1: x = (11 + 16 + 3 + 4.5) × 0.25 = 8.625 and y = (128 +
    // 3 + 4.5) × 0.25 = 33.875.
    const size_t column = i < breakAfter ? i : i - breakAfter;
    x = (11 + 16.0 * (double)column + 3 + 4.5) * 0.25;
    y = ((i < breakAfter ? 112 : 128) + 3 + 4.5) * 0.25;
}
}  // namespace

TEST_F(SwitchDrawing, SecondGenerationLedRow)
{
    tbRVTCondor sw;
    sw.m_State = tbNETWORK_ITEM_ONLINE;
    for (int i = 0; i < 8; ++i)
        sw.m_LinkStates[i] = (uint8_t)(i % 4);
    const wxImage image = RenderOnPlan(sw, kZoom);
    // (22, 17) samples the status disc; an online switch shows green.
    EXPECT_TRUE(Near(ColourAt(image, kZoom, 22, 17), wxColour(55, 177, 0))) << "online disc";
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        // LEDs are 20 apart starting at 14 and are sampled at their centre (+6). Port 3 is at x =
        // (14 + 60 + 6) × 0.25 = 20.
        const double x = (14 + 20.0 * i + 6) * 0.25, y = (124 + 6) * 0.25;
        EXPECT_TRUE(Near(ColourAt(image, kZoom, x, y), kLinkColours[i % 4]));
    }
}

TEST_F(SwitchDrawing, ThirdGenerationRowsBreakByModel)
{
    struct Case
    {
        const char* what;
        std::function<tbRVTSwitchV3*()> make;
        size_t ports, breakAfter;
    } cases[] = {
        {"Albatross", [] { return new tbRVTAlbatross(); }, 18, 8},
        {"Petrel", [] { return new tbRVTPetrel(); }, 10, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<tbRVTSwitchV3> sw(c.make());
        sw->m_State = tbNETWORK_ITEM_UNIT_MISSING;
        for (size_t i = 0; i < c.ports; ++i)
            sw->m_LinkStates[i] = (uint8_t)((i + 1) % 4);
        const wxImage image = RenderOnPlan(*sw, kZoom);
        // UNIT_MISSING turns the disc yellow, not green.
        EXPECT_TRUE(Near(ColourAt(image, kZoom, 22, 17), wxColour(207, 200, 0))) << "a unit missing: yellow";
        for (size_t i = 0; i < c.ports; ++i)
        {
            SCOPED_TRACE(i);
            double x = 0, y = 0;
            V3Led(i, c.breakAfter, x, y);
            EXPECT_TRUE(Near(ColourAt(image, kZoom, x, y), kLinkColours[(i + 1) % 4]));
        }
    }
}

TEST(SwitchScreenshot, BothKindsAndALostUnit)
{
    // The test is skipped unless the variable is set; its value, read through atoi, sets how long
    // the frame stays up.
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the drawings";
    tbRVTCondor condor;
    condor.m_Name.SetValue(wxT("FOH Condor"));
    condor.m_State = tbNETWORK_ITEM_ONLINE;
    const uint8_t v2[] = {3, 3, 2, 1, 0, 0, 3, 2};
    std::copy(std::begin(v2), std::end(v2), condor.m_LinkStates);
    tbRVTAlbatross albatross;
    albatross.m_Name.SetValue(wxT("Stage Albatross"));
    albatross.m_State = tbNETWORK_ITEM_ONLINE;
    for (int i = 0; i < 18; ++i)
        albatross.m_LinkStates[i] = (uint8_t)((i * 7 + 3) % 4);
    tbRVTPetrel petrel;
    petrel.m_Name.SetValue(wxT("Truss Petrel"));
    petrel.m_State = tbNETWORK_ITEM_ONLINE;
    std::vector<uint8_t> block(1354, 0);
    // Unit 0's count is in the low nibble and unit 1's in the high nibble. 0x88 reports A and B
    // with 8 each; 0x08 then reports only A, so B is lost.
    block[1346] = 0x88;  // units A and B
    petrel.UpdateSlave(block.data());
    block[1346] = 0x08;  // B gone
    petrel.UpdateSlave(block.data());
    for (int i = 0; i < 10; ++i)
        petrel.m_LinkStates[i] = (uint8_t)(i % 4);

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Switches"), wxPoint(0, 0), wxSize(1500, 700));
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    for (tbNetworkItem* item : {(tbNetworkItem*)&condor, (tbNetworkItem*)&albatross, (tbNetworkItem*)&petrel})
    {
        auto* cell = new wxBoxSizer(wxVERTICAL);
        wxString caption = item->GetName();
        // The Petrel's caption adds its two unit labels, so the lost unit's marking is visible.
        if (item == &petrel)
            caption += wxT(": ") + petrel.m_UnitCategories[0].GetLabel() + wxT(", ") +
                       petrel.m_UnitCategories[1].GetLabel();
        cell->Add(new wxStaticText(frame, wxID_ANY, caption));
        wxImage image = RenderOnPlan(*item, 0.12f, wxColour(30, 30, 30));
        cell->Add(new wxStaticBitmap(frame, wxID_ANY, wxBitmap(image)));
        line->Add(cell, 0, wxALL, 10);
    }
    frame->SetSizer(line);
    frame->Show();
    frame->Layout();
    PumpEvents(atoi(hold) * 1000);
    // Destroy defers the frame's deletion; the last PumpEvents lets it run before the test
    // returns.
    frame->Destroy();
    PumpEvents();
}
