// The line, rectangle, circle and text on a real canvas: each twice, and
// the lower copies selected by clicks on the canvas, so their marks show in
// the canvas's buffer. Set TEMBRA_CANVAS_HOLD_MS to look at the window.
#include "CanvasFixture.h"
#include "CanvasTestObjects.h"
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Canvas/DrawObjectText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using canvastest::IsColour;
using canvastest::Mouse;
using canvastest::PixelAt;

namespace
{
class DrawObjectCanvasTest : public canvastest::CanvasFixture
{
protected:
    void SetUp() override { MakeFrame(wxSize(900, 560)); }

    // The pixel of a world point at zoom 1 and pan (0, 0).
    wxColour Pixel(double x, double y) { return PixelAt(m_Canvas->GetBuffer(), int(x + 450), int(y + 280)); }
};
}  // namespace

TEST_F(DrawObjectCanvasTest, ShapesUnselectedAndSelected)
{
    m_Frame->Move(0, 0);
    m_Frame->SetTitle(wxT("Drawing objects"));
    std::vector<pqDrawObject*> rows[2];
    for (int row = 0; row < 2; ++row)
    {
        const double y = row == 0 ? -130 : 120;
        auto* line = Make<pqDrawObjectLine>();
        line->m_Rotation.SetValue(330);
        line->SetPosition(false, -330, static_cast<float>(y));
        auto* rect = Make<pqDrawObjectRectangle>();
        rect->m_FillColor.SetColour(wxColour(120, 160, 255));
        rect->m_LineWeight.SetValue(4);
        rect->m_RectWidth.SetValue(150);
        rect->m_RectLength.SetValue(110);
        rect->m_RoundingRadius.SetValue(12);
        rect->SetPosition(false, -110, static_cast<float>(y));
        auto* circle = Make<pqDrawObjectCircel>();
        circle->m_FillColor.SetColour(wxColour(255, 220, 120));
        circle->m_Radius.SetValue(60);
        circle->SetPosition(false, 90, static_cast<float>(y));
        auto* text = Make<pqDrawObjectText>();
        text->m_Name.SetValue(wxT("Stage left"));
        text->m_Rotation.SetValue(row == 0 ? 0 : 10);
        text->SetPosition(false, 300, static_cast<float>(y));
        rows[row] = {line, rect, circle, text};
        for (pqDrawObject* o : rows[row])
            o->UpdateSize();
    }
    // The text measures its box when first drawn.
    m_Canvas->m_ViewChanged = true;
    m_Canvas->RenderBuffer();
    for (pqDrawObject* o : rows[1])
        o->UpdateSize();
    m_Canvas->m_ViewChanged = true;
    m_Canvas->RenderBuffer();

    // Select the lower row by clicks on each shape's body.
    Mouse mouse(m_Canvas);
    auto clickWorld = [&](double x, double y, int mods) {
        // The fixture's helper places world points in a 400 by 400 window.
        mouse.Click(x + 450 - 200, y + 280 - 200, mods);
    };
    clickWorld(-330, 120, canvastest::kNone);  // the line's middle
    clickWorld(-110 - 60, 120, canvastest::kCtrl);  // inside the rectangle
    clickWorld(90, 120, canvastest::kCtrl);
    clickWorld(300, 120, canvastest::kCtrl);
    for (int row = 0; row < 2; ++row)
        for (pqDrawObject* o : rows[row])
            EXPECT_EQ(o->IsSelected(), row == 1) << o->m_Type.GetValue() << " row " << row;
    EXPECT_EQ(m_Canvas->m_Selection.GetCount(), 4u);

    m_Canvas->Refresh();
    tbtest::PumpEvents(200);
    // The centre crosses: red on the selected copies, none on the others;
    // the selected outline is grey.
    for (double x : {-330.0, -110.0, 90.0})
    {
        EXPECT_TRUE(IsColour(Pixel(x, 120), *wxRED)) << x;
        EXPECT_FALSE(IsColour(Pixel(x, -130), *wxRED)) << x;
    }
    EXPECT_TRUE(IsColour(Pixel(-110 - 75, 120 + 30), wxColour(200, 200, 200)));
    EXPECT_TRUE(IsColour(Pixel(-110 - 75, -130 + 30), *wxBLACK));

    if (const char* hold = std::getenv("TEMBRA_CANVAS_HOLD_MS"))
        tbtest::PumpEvents(std::atoi(hold));
}
