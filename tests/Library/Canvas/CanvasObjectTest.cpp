// The canvas object's geometry: size rules, point and rectangle tests, the
// edge distance along a direction and where drawing starts.
#include "CanvasTestObjects.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>

#include <cmath>

using canvastest::PlainObject;

TEST(CanvasObject, NewObjectIsFiftySquareWithTheDefaultMargin)
{
    PlainObject o;
    EXPECT_EQ(o.m_Width, 50.0);
    EXPECT_EQ(o.m_Height, 50.0);
    EXPECT_EQ(o.m_Margin, 2.5f);
    float w = 0, h = 0;
    o.GetInnerSize(w, h);
    EXPECT_EQ(w, 45.0f);
    EXPECT_EQ(h, 45.0f);
    EXPECT_FALSE(o.m_Moved);
    EXPECT_FALSE(o.m_ResizeGripHit);
    EXPECT_EQ(o.m_ResizeGrip, 0);
    EXPECT_TRUE(o.IsKindOf(wxCLASSINFO(pqCanvasObjectWithProperties)));
    EXPECT_TRUE(o.IsKindOf(wxCLASSINFO(pqObjectWithProperties)));
    EXPECT_STREQ(wxCLASSINFO(pqCanvasObjectWithProperties)->GetBaseClassName1(), wxT("pqObjectWithProperties"));
}

TEST(CanvasObject, SizesNotAboveTwoMarginsBecomeSixAndCentredSizingSetsTheOffset)
{
    struct Case
    {
        bool centred;
        float w, h;
        double width, height, offsetX, offsetY;
    } cases[] = {
        {false, 5, 5, 6.0, 6.0, 0, 0},     // 5 is not greater than 2 margins
        {false, 5.5f, 3, 5.5, 6.0, 0, 0},  // each side on its own
        {true, 20, 10, 20, 10, -10, -5},
        {true, 4, 4, 6.0, 6.0, -2, -2},  // the offset comes from the values given
        {false, 20, 10, 20, 10, 0, 0},   // back to no offset
    };
    PlainObject o;
    for (const Case& c : cases)
    {
        o.SetSize(c.centred, c.w, c.h);
        EXPECT_EQ(o.m_Width, c.width) << c.w;
        EXPECT_EQ(o.m_Height, c.height) << c.h;
        EXPECT_EQ(o.m_OffsetX, c.offsetX) << c.w;
        EXPECT_EQ(o.m_OffsetY, c.offsetY) << c.h;
    }
}

TEST(CanvasObject, PositionFromTheCornerTakesTheOffsetOffAndMoveByAdds)
{
    PlainObject o;
    o.SetSize(true, 20, 10);
    o.SetPosition(true, 100, 50);
    double x = 0, y = 0;
    o.GetPosition(x, y);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 55);
    o.SetPosition(false, 100, 50);
    o.MoveBy(2.5, -60);
    o.GetPosition(x, y);
    EXPECT_EQ(x, 102.5);
    EXPECT_EQ(y, -10);
}

TEST(CanvasObject, PointTestIncludesTheInnerBoxEdgesOnly)
{
    PlainObject o(100, 200);
    struct Case
    {
        double x, y;
        bool hit;
    } cases[] = {
        {100, 200, true},   {122.5, 200, true},  {122.6, 200, false}, {77.5, 200, true},
        {77.4, 200, false}, {100, 222.5, true},  {100, 177.5, true},  {100, 222.6, false},
        {122.5, 222.5, true}, {124, 200, false},  // inside the full box, in the margin
    };
    for (const Case& c : cases)
        EXPECT_EQ(o.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(CanvasObject, RectangleTestWholeAndPartialInAnyDragDirection)
{
    // Inner box of an object at (250, 50): x 227.5 .. 272.5, y 27.5 .. 72.5;
    // as whole pixels for the partial test x 227 .. 271, y 27 .. 71.
    PlainObject o(250, 50);
    struct Case
    {
        wxRect rect;
        bool whole, partial;
    } cases[] = {
        {wxRect(200, 0, 100, 100), true, true},
        {wxRect(300, 100, -100, -100), true, true},  // dragged up and left: x 199 .. 300
        {wxRect(228, 28, 44, 44), false, true},      // the box is larger than the rectangle
        {wxRect(271, 71, 10, 10), false, true},      // shares the pixel (271, 71) only
        {wxRect(273, 0, 10, 100), false, false},     // right of the box
        {wxRect(0, 0, 227, 100), false, false},      // x 0 .. 226
        {wxRect(0, 0, 228, 100), false, true},       // x 0 .. 227 meets the truncated left edge
        {wxRect(227, 27, 46, 46), false, true},      // x 227 .. 272: the right edge 272.5 lies outside
        {wxRect(227, 27, 47, 47), true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(o.IsInRect(c.rect, false), c.whole) << c.rect.x << "," << c.rect.y << " " << c.rect.width;
        EXPECT_EQ(o.IsInRect(c.rect, true), c.partial) << c.rect.x << "," << c.rect.y << " " << c.rect.width;
    }
    // The spans of the two directions: x 199 .. 300 against x 200 .. 299.
    PlainObject edge(199 + 22.5, 50);
    EXPECT_TRUE(edge.IsInRect(wxRect(300, 0, -100, 100), false));
    EXPECT_FALSE(edge.IsInRect(wxRect(200, 0, 100, 100), false));
}

TEST(CanvasObject, ThinInnerBoxStillCountsAsOnePixelInThePartialTest)
{
    PlainObject o(10.2, 10);
    o.m_Margin = 0;
    o.m_Width = 0.4;  // inner box 10.0 .. 10.4: truncated to width 0, counted as 1
    EXPECT_TRUE(o.IsInRect(wxRect(10, 0, 1, 20), true));
    EXPECT_FALSE(o.IsInRect(wxRect(11, 0, 5, 20), true));
}

TEST(CanvasObject, EdgeDistanceAlongADirection)
{
    const float diagonal = static_cast<float>(25 * std::sqrt(2.0));
    struct Case
    {
        double width, height;
        float angle, distance;
    } cases[] = {
        {50, 50, 0, 25},
        {50, 50, static_cast<float>(M_PI / 4), diagonal},
        {50, 50, static_cast<float>(-M_PI / 2), 25},
        {50, 50, static_cast<float>(3 * M_PI / 2), 25},
        {50, 50, static_cast<float>(M_PI), 25},
        {100, 20, 0, 50},                                // along the long side
        {100, 20, static_cast<float>(M_PI / 2), 10},     // across it
        {100, 20, static_cast<float>(-5 * M_PI / 2), 10},  // more than a turn below 0
        {100, 20, static_cast<float>(9 * M_PI), 50},       // several turns above
        {0, 50, 1.0f, 0},
    };
    PlainObject o;
    for (const Case& c : cases)
    {
        o.m_Width = c.width;
        o.m_Height = c.height;
        EXPECT_NEAR(o.GetEdgeDistance(c.angle), c.distance, 1e-3) << c.width << "x" << c.height << " at " << c.angle;
    }
    // A huge angle ends (no loop of subtractions) with some answer.
    o.m_Width = o.m_Height = 50;
    (void)o.GetEdgeDistance(1e30f);
    (void)o.GetEdgeDistance(INFINITY);
}

namespace
{
// Records where the origin was when the object was asked to draw itself.
class OriginProbe : public PlainObject
{
public:
    using PlainObject::PlainObject;
    void DrawObject(wxGraphicsContext* gc, float zoom) override
    {
        m_OriginX = m_OriginY = 0;
        gc->GetTransform().TransformPoint(&m_OriginX, &m_OriginY);
        m_Zoom = zoom;
    }
    void DrawObjectDetails(wxGraphicsContext* gc, int option, float) override
    {
        m_OriginX = m_OriginY = 0;
        gc->GetTransform().TransformPoint(&m_OriginX, &m_OriginY);
        m_Option = option;
    }
    double m_OriginX = 0, m_OriginY = 0;
    float m_Zoom = 0;
    int m_Option = -1;
};
}  // namespace

TEST(CanvasObject, DrawingStartsAtTheInnerBoxCornerOnlyWhenTranslating)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    wxGraphicsContext* gc = wxGraphicsContext::Create(dc);
    ASSERT_TRUE(gc);
    OriginProbe o(100, 40);
    o.SetSize(true, 20, 10);  // offset (-10, -5)

    gc->PushState();
    o.DrawObjectAt(gc, true, 2.0f);
    gc->PopState();
    // x + offsetX - w/2 + m = 100 - 10 - 10 + 2.5
    EXPECT_DOUBLE_EQ(o.m_OriginX, 82.5);
    EXPECT_DOUBLE_EQ(o.m_OriginY, 40 - 5 - 5 + 2.5);
    EXPECT_EQ(o.m_Zoom, 2.0f);

    o.m_OriginX = o.m_OriginY = -1;
    o.DrawObjectAt(gc, false, 1.0f);
    EXPECT_DOUBLE_EQ(o.m_OriginX, 0);
    EXPECT_DOUBLE_EQ(o.m_OriginY, 0);

    gc->PushState();
    o.DrawObjectDetailsAt(gc, true, 1, 1.0f);
    gc->PopState();
    EXPECT_DOUBLE_EQ(o.m_OriginX, 82.5);
    EXPECT_EQ(o.m_Option, 1);
    delete gc;
}
