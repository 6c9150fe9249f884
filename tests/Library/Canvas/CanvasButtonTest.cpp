// Canvas buttons: the row layout (hidden buttons take no room, 3 pixels
// apart, corners truncated) and which button a point finds.
#include "Library/Canvas/CanvasButton.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

namespace
{
class Row
{
public:
    // Fields are built in declaration order, so the memory DC already holds the bitmap when the
    // graphics context is created from it; reordering the fields would create the context before
    // the DC exists.
    Row() : m_Bitmap(300, 60), m_Dc(m_Bitmap), m_Gc(wxGraphicsContext::Create(m_Dc))
    {
        m_Handler.m_Font = wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
        m_Handler.m_Colour = wxColour(150, 150, 150);
    }
    // Text buttons carry the label "Label" and may start hidden; each new button goes to the end
    // of the handler's list, so its index is its position in the row.
    pqCanvasButton* AddText(int width, bool visible = true)
    {
        auto* button = new pqCanvasButton(width, wxT("Label"), visible);
        m_Handler.m_Buttons.Append(button);
        return button;
    }
    pqCanvasButton* AddIcon(int type)
    {
        // Icon buttons are 16 wide with an empty label and choose their drawing through
        // m_IconType.
        auto* button = new pqCanvasButton(16, wxEmptyString, true);
        button->m_IconType = type;
        m_Handler.m_Buttons.Append(button);
        return button;
    }
    void Draw(double x, double y) { m_Handler.Draw(m_Gc.get(), x, y); }
    pqCanvasButtonHandler& Handler() { return m_Handler; }

private:
    wxBitmap m_Bitmap;
    wxMemoryDC m_Dc;
    std::unique_ptr<wxGraphicsContext> m_Gc;
    pqCanvasButtonHandler m_Handler;
};
}  // namespace

TEST(CanvasButton, RowLayoutAndHitTests)
{
    Row row;
    pqCanvasButton* text = row.AddText(100);
    EXPECT_EQ(text->m_Height, 16);
    EXPECT_EQ(text->m_IconType, -1);
    row.AddText(40, false);
    row.AddIcon(0);
    // Layout from x 10: the text button covers 10 to 110; the hidden one takes no room; the icon
    // starts at 10 + 100 + 3 = 113.
    row.Draw(10, 5);
    EXPECT_EQ(row.Handler().GetButtonPosition(0), wxPoint(10, 5));
    EXPECT_EQ(row.Handler().GetButtonPosition(1), wxPoint(0, 0)) << "a hidden button is not drawn";
    EXPECT_EQ(row.Handler().GetButtonPosition(2), wxPoint(113, 5));
    // Each hit box includes its right and bottom edges, 16 high: button 0 spans x 10 to 110 and y
    // 5 to 21; x 111 falls in the 3-pixel gap; y 22 lies below the row; x 9 lies left of it.
    struct Case
    {
        wxPoint point;
        int index;
    } cases[] = {
        {wxPoint(10, 5), 0},   {wxPoint(110, 21), 0}, {wxPoint(111, 5), -1}, {wxPoint(113, 5), 2},
        {wxPoint(129, 21), 2}, {wxPoint(130, 5), -1}, {wxPoint(120, 22), -1}, {wxPoint(9, 10), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(row.Handler().HitTest(c.point), c.index) << c.point.x << "," << c.point.y;
}

TEST(CanvasButton, ZeroWidthTakesNoRoomAndCornersAreTruncated)
{
    Row row;
    row.AddText(0);
    row.AddText(20);
    row.AddIcon(3);
    // Corners are truncated while the running x keeps its fraction: 10.9 plus 0 for the zero-width
    // button, plus 20 and the gap of 3, gives 33.9, stored as 33.
    row.Draw(10.9, 5.5);
    EXPECT_EQ(row.Handler().GetButtonPosition(0), wxPoint(10, 5));
    EXPECT_EQ(row.Handler().GetButtonPosition(1), wxPoint(10, 5)) << "width 0 takes no room";
    EXPECT_EQ(row.Handler().GetButtonPosition(2), wxPoint(33, 5)) << "x advanced from 10.9 by 23: 33.9";
}

TEST(CanvasButton, BeforeDrawingAndAfterHidingAndOutOfRangeIndexes)
{
    Row row;
    EXPECT_EQ(row.Handler().HitTest(wxPoint(0, 0)), -1) << "an empty handler";
    row.AddText(30, false);
    row.AddText(30);
    row.AddText(30);
    // Not drawn yet: every corner is (0, 0); the first visible button answers.
    EXPECT_EQ(row.Handler().HitTest(wxPoint(0, 0)), 1);
    EXPECT_EQ(row.Handler().GetButtonPosition(1), wxPoint(0, 0));

    row.Draw(0, 0);
    EXPECT_EQ(row.Handler().HitTest(wxPoint(5, 5)), 1);
    EXPECT_EQ(row.Handler().HitTest(wxPoint(40, 5)), 2);
    // Hiding a button does not clear its stored corner; only the next Draw lays the row out again.
    row.Handler().SetButtonVisible(1, false);
    EXPECT_EQ(row.Handler().HitTest(wxPoint(5, 5)), -1) << "hidden, though it keeps its corner";
    EXPECT_EQ(row.Handler().GetButtonPosition(1), wxPoint(0, 0));
    row.Draw(0, 0);
    EXPECT_EQ(row.Handler().HitTest(wxPoint(5, 5)), 2) << "the next button moved into its place";

    // Indexes outside the list, 7 and -1, are expected to change nothing, and a position asked for
    // them reads (0, 0).
    row.Handler().SetButtonLabel(7, wxT("x"));
    row.Handler().SetButtonVisible(-1, true);
    row.Handler().SetButtonLabel(2, wxT("Zoom"));
    EXPECT_EQ(row.Handler().m_Buttons.Item(2)->GetData()->m_Label, wxT("Zoom"));
    EXPECT_EQ(row.Handler().GetButtonPosition(7), wxPoint(0, 0));
}

TEST(CanvasButton, EveryIconTypeDrawsInsideItsFrame)
{
    // Drawn on white in black: every icon stays within its 16 by 16 frame.
    wxBitmap bitmap(200, 30);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetPen(*wxBLACK_PEN);
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        pqCanvasButtonHandler handler;
        // Icon types 0 to 7 are drawn side by side, 19 apart: 16 of frame plus the 3-pixel gap.
        for (int type = 0; type <= 7; ++type)
        {
            auto* button = new pqCanvasButton(16, wxEmptyString, true);
            button->m_IconType = type;
            handler.m_Buttons.Append(button);
        }
        handler.Draw(gc.get(), 2, 5);
        EXPECT_EQ(handler.GetButtonPosition(7), wxPoint(2 + 7 * 19, 5));
    }
    const wxImage image = bitmap.ConvertToImage();
    // The frames span y 5 to 20, so rows 0 to 2 above them and rows 25 and 29 below them must stay
    // white.
    for (int x = 0; x < 200; ++x)
        for (int y : {0, 1, 2, 25, 29})
            EXPECT_EQ(image.GetRed(x, y), 255) << x << "," << y;
    // The plus (type 1) has ink at its centre, the minus (2) only across.
    EXPECT_LT(image.GetRed(2 + 19 + 8, 5 + 5), 200);
    // The point 5 below the top of the frame's middle column lies on the plus's upright stroke but
    // above the minus's bar, so the minus leaves it white.
    EXPECT_EQ(image.GetRed(2 + 38 + 8, 5 + 5), 255);
}
