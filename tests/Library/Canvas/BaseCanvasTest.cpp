// The canvas view in a real window: defaults, zoom and pan with their
// clamps, fitting, the visible lists, the buffer (checked by its pixels),
// the zoom snapshot, the grid, deleted objects and colour texts.
#include "CanvasFixture.h"
#include "CanvasTestObjects.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using canvastest::FilledShape;
using canvastest::IsColour;
using canvastest::LineNear;
using canvastest::PixelAt;
using canvastest::PlainObject;
using canvastest::TestCanvas;

namespace
{
// Each test gets a 400 by 400 canvas in a frame from the shared fixture.
class BaseCanvasTest : public canvastest::CanvasFixture
{
};
}  // namespace

TEST_F(BaseCanvasTest, NewCanvasShowsTheOriginAtTheCentre)
{
    EXPECT_EQ(m_Canvas->GetZoom(), 1.0f);
    EXPECT_EQ(m_Canvas->GetPanX(), 0.0f);
    EXPECT_EQ(m_Canvas->GetPanY(), 0.0f);
    EXPECT_TRUE(m_Canvas->m_GridOn);
    EXPECT_TRUE(m_Canvas->m_SnapToGrid);
    EXPECT_EQ(m_Canvas->m_GridSize, 50.0f);
    EXPECT_EQ(m_Canvas->m_MouseState, 1);
    EXPECT_TRUE(m_Canvas->m_Timer.IsRunning());
    EXPECT_EQ(m_Canvas->m_Timer.GetInterval(), 50);
    EXPECT_EQ(m_Canvas->m_Timer.GetId(), 6000);
    EXPECT_EQ(m_Canvas->GetName(), wxT("panel"));
    // Item 0 is the zoom and item 2 the vertical pan.
    ASSERT_EQ(m_Canvas->m_Animations.GetCount(), 3u);
    EXPECT_EQ(m_Canvas->m_Animations.Item(0)->GetData(), &m_Canvas->m_Zoom);
    EXPECT_EQ(m_Canvas->m_Animations.Item(2)->GetData(), &m_Canvas->m_PanY);
    double w = 0, h = 0;
    m_Canvas->GetViewSize(w, h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 400);

    // The origin's axes cross at the centre of the rendered buffer.
    m_Canvas->RenderBuffer();
    const wxImage image = m_Canvas->GetBuffer().ConvertToImage();
    // With zoom 1 and no pan the world origin maps to pixel (200, 200), the middle of the 400 by
    // 400 view.
    EXPECT_TRUE(LineNear(image, 200, 100, *wxRED)) << "the y axis";
    bool xAxis = false;
    for (int y = 199; y <= 201; ++y)
        xAxis |= IsColour(PixelAt(m_Canvas->GetBuffer(), 120, y), *wxRED);
    EXPECT_TRUE(xAxis) << "the x axis";
    // With a grid size of 50, the line nearest the axis at column 200 lies at column 150.
    EXPECT_TRUE(LineNear(image, 150, 120, wxColour(200, 200, 200))) << "a grid line";
    EXPECT_TRUE(IsColour(PixelAt(m_Canvas->GetBuffer(), 120, 120), *wxWHITE));
}

// A canvas nobody sees lets its timer rest (unless an animation still runs);
// the paint that shows it again starts the timer.
TEST_F(BaseCanvasTest, HiddenCanvasTimerRestsUntilThePaintThatShowsIt)
{
    // OnTimer is called directly, with no real tick, to see whether the timer is kept running.
    wxTimerEvent tick(m_Canvas->m_Timer);
    m_Canvas->OnTimer(tick);
    EXPECT_TRUE(m_Canvas->m_Timer.IsRunning()) << "shown";

    m_Canvas->Hide();
    m_Canvas->SetZoom(400, 2.0f);
    ASSERT_TRUE(m_Canvas->IsAnimating());
    m_Canvas->OnTimer(tick);
    EXPECT_TRUE(m_Canvas->m_Timer.IsRunning()) << "hidden, animating";
    // StopAt ends the zoom animation, so nothing is animating when the next tick comes.
    m_Canvas->m_Zoom.StopAt(2.0f);
    ASSERT_FALSE(m_Canvas->IsAnimating());
    m_Canvas->OnTimer(tick);
    EXPECT_FALSE(m_Canvas->m_Timer.IsRunning()) << "hidden, idle";

    m_Canvas->Show();
    m_Frame->Layout();
    m_Canvas->Refresh();
    wxStopWatch sw;
    // Paints only arrive through the event loop, so it is pumped for up to 5 s until the timer
    // runs again.
    while (!m_Canvas->m_Timer.IsRunning() && sw.Time() < 5000)
    {
        m_Canvas->Update();
        tbtest::PumpEvents();
        wxMilliSleep(5);
    }
    EXPECT_TRUE(m_Canvas->m_Timer.IsRunning());
    EXPECT_EQ(m_Canvas->m_Timer.GetInterval(), 50);
}

TEST_F(BaseCanvasTest, ZoomIsClampedAndAnUnchangedZoomDoesNothing)
{
    struct Case
    {
        float asked, zoom;
    } cases[] = {{20, 10}, {0.01f, 0.08f}, {0, 1}, {2.5f, 2.5f}, {-3, 0.08f}, {NAN, 0.08f}, {INFINITY, 0.08f}};
    for (const Case& c : cases)
    {
        m_Canvas->SetZoom(0, c.asked);
        EXPECT_EQ(m_Canvas->GetZoom(), c.zoom) << c.asked;
    }
    // The zoom is already 0.08 from the last case, so asking for it again makes no snapshot, marks
    // no view change and starts no animation.
    const int snapshots = m_Canvas->m_Snapshots;
    m_Canvas->m_ViewChanged = false;
    m_Canvas->SetZoom(400, 0.08f);
    EXPECT_EQ(m_Canvas->m_Snapshots, snapshots) << "the current zoom: no snapshot";
    EXPECT_FALSE(m_Canvas->m_ViewChanged);
    EXPECT_FALSE(m_Canvas->IsAnimating());
}

TEST_F(BaseCanvasTest, PanMovesFromTheCurrentCentreAndStopsWhereItIs)
{
    // With a duration of 0 the pan is applied at once, relative to the current centre.
    m_Canvas->PanBy(0, 30, -20);
    EXPECT_EQ(m_Canvas->GetPanX(), 30.0f);
    EXPECT_EQ(m_Canvas->GetPanY(), -20.0f);
    // From 30, a pan of 80 over 400 ms covers half of 80 in four of its eight ticks: 30 + 40 = 70.
    m_Canvas->PanBy(400, 80, 0);
    EXPECT_TRUE(m_Canvas->IsAnimating());
    Ticks(4);
    EXPECT_FLOAT_EQ(m_Canvas->GetPanX(), 70.0f);
    m_Canvas->PanBy(0, 0, 0);
    Ticks(4);
    EXPECT_FALSE(m_Canvas->IsAnimating());
    EXPECT_FLOAT_EQ(m_Canvas->GetPanX(), 70.0f) << "ends where it was stopped";
    // A NaN offset leaves the pan as it was.
    m_Canvas->PanBy(0, NAN, 1);
    EXPECT_FLOAT_EQ(m_Canvas->GetPanX(), 70.0f);
}

TEST_F(BaseCanvasTest, RenderAfterZoomAndPanShowsTheFinalView)
{
    // At zoom 1 and no pan, world x 100 maps to pixel 200 + 100 = 300.
    PlainObject* o = Make<PlainObject>(100, 0, *wxBLUE);
    m_Canvas->RenderBuffer();
    // At zoom 1 and pan 0 the object lies at pixel (300, 200).
    EXPECT_TRUE(IsColour(PixelAt(m_Canvas->GetBuffer(), 300, 200), *wxBLUE));

    m_Canvas->SetZoom(400, 0.5f);
    m_Canvas->PanBy(400, 100, 0);
    EXPECT_TRUE(m_Canvas->IsAnimating());
    // The animation has not stepped yet, but the render already uses the final zoom 0.5 and pan
    // 100.
    EXPECT_EQ(m_Canvas->GetZoom(), 1.0f) << "nothing stepped yet";
    m_Canvas->RenderBuffer();
    EXPECT_EQ(m_Canvas->m_SceneZoom, 0.5f);
    EXPECT_EQ(m_Canvas->m_ScenePan, wxRealPoint(100, 0));
    // The final view: the object at the centre, its 45 units 90 pixels wide.
    const wxBitmap& buffer = m_Canvas->GetBuffer();
    EXPECT_TRUE(IsColour(PixelAt(buffer, 200, 200), *wxBLUE));
    EXPECT_TRUE(IsColour(PixelAt(buffer, 157, 243), *wxBLUE));
    EXPECT_FALSE(IsColour(PixelAt(buffer, 300, 200), *wxBLUE)) << "not where the start view had it";
    EXPECT_FALSE(IsColour(PixelAt(buffer, 150, 200), *wxBLUE));

    // 400 ms is eight 50 ms ticks: after seven the animation still runs and the eighth ends it.
    Ticks(7);
    EXPECT_TRUE(m_Canvas->IsAnimating());
    Ticks(1);
    EXPECT_FALSE(m_Canvas->IsAnimating()) << "400 ms end after eight ticks";
    EXPECT_EQ(m_Canvas->GetZoom(), 0.5f);
    EXPECT_EQ(m_Canvas->GetPanX(), 100.0f);
    EXPECT_GT(o->m_Draws, 0);
}

TEST_F(BaseCanvasTest, OnlyObjectsTouchingTheViewAreCollectedAndDrawn)
{
    PlainObject* near = Make<PlainObject>(0, 0);
    PlainObject* edge = Make<PlainObject>(222, 0);  // inner box from 199.5: touches x = 200
    PlainObject* far = Make<PlainObject>(1000, 1000);
    FilledShape* shape = Make<FilledShape>(-100, 50, *wxGREEN);
    FilledShape* farShape = Make<FilledShape>(-1000, 50, *wxGREEN);
    m_Canvas->RenderBuffer();
    // Only near and edge are visible objects and only shape is a visible drawing object; far and
    // farShape lie outside the 400 by 400 view.
    EXPECT_EQ(m_Canvas->m_VisibleObjects.GetCount(), 2u);
    EXPECT_EQ(m_Canvas->m_VisibleDrawObjects.GetCount(), 1u);
    EXPECT_EQ(near->m_Draws, 1);
    EXPECT_EQ(edge->m_Draws, 1);
    EXPECT_EQ(far->m_Draws, 0);
    EXPECT_EQ(shape->m_Draws, 1);
    EXPECT_EQ(farShape->m_Draws, 0);
    EXPECT_FALSE(m_Canvas->m_ViewChanged);

    pqObjectWithPropertiesPool drawObjects;
    // Both shapes are collected, whether or not they are in view.
    m_Canvas->CollectDrawObjects(drawObjects);
    EXPECT_EQ(drawObjects.GetCount(), 2u);

    // An object that changes anywhere makes the next render rebuild the lists.
    far->SetPosition(false, 0, 100);
    far->NotifyListeners(pqEVT_OBJECT_CHANGED);
    EXPECT_TRUE(m_Canvas->m_ViewChanged);
    m_Canvas->RenderBuffer();
    EXPECT_EQ(m_Canvas->m_VisibleObjects.GetCount(), 3u);
    EXPECT_EQ(far->m_Draws, 1);

    // Draw on top and dragged drawing objects come in the upper pass.
    shape->m_DrawOnTop.SetValue(true);
    near->m_Moved = true;
    m_Canvas->RenderBuffer();
    EXPECT_EQ(shape->m_Draws, 3) << "drawn once, in the upper pass";
    EXPECT_EQ(near->m_Draws, 3) << "a moved object is drawn once, in the moved pass";
}

TEST_F(BaseCanvasTest, ZoomToFitCases)
{
    // Empty: a jump to the origin at zoom 1.
    m_Canvas->SetZoom(0, 3);
    m_Canvas->PanBy(0, 50, 50);
    m_Canvas->ZoomToFit();
    EXPECT_FALSE(m_Canvas->IsAnimating());
    EXPECT_EQ(m_Canvas->GetZoom(), 1.0f);
    EXPECT_EQ(m_Canvas->GetPanX(), 0.0f);

    PlainObject* device = Make<PlainObject>(300, 100);
    FilledShape* shape = Make<FilledShape>(-300, -100, *wxGREEN);
    // Alone, a device gets the smallest zoom, 0.08, and a lone drawing object gets 0.125. Starting
    // from 0.1, the device is fitted at 0.125 instead. Both objects together, or fit all, centre
    // on the origin at 650 / 400.
    struct Case
    {
        const char* what;
        bool selectDevice, selectShape, fitAll;
        float startZoom, zoom, panX, panY;
    } cases[] = {
        {"nothing selected: the origin at zoom 1", false, false, false, 2, 1, 0, 0},
        {"one device: the closest view", true, false, false, 1, 0.08f, 300, 100},
        {"one drawing object counts 0", false, true, false, 1, 0.125f, -300, -100},
        {"one device, zooming out: no closest view", true, false, false, 0.1f, 0.125f, 300, 100},
        {"both", true, true, false, 1, 650.0f / 400, 0, 0},
        {"all", false, false, true, 1, 650.0f / 400, 0, 0},
    };
    for (const Case& c : cases)
    {
        device->SetSelected(c.selectDevice);
        shape->SetSelected(c.selectShape);
        m_Canvas->m_FitAll = c.fitAll;
        m_Canvas->SetZoom(0, c.startZoom);
        // Each case starts from pan 0 by panning back the current offset at once.
        m_Canvas->PanBy(0, -m_Canvas->GetPanX(), -m_Canvas->GetPanY());
        m_Canvas->ZoomToFit();
        Ticks(8);
        EXPECT_FLOAT_EQ(m_Canvas->GetZoom(), c.zoom) << c.what;
        EXPECT_FLOAT_EQ(m_Canvas->GetPanX(), c.panX) << c.what;
        EXPECT_FLOAT_EQ(m_Canvas->GetPanY(), c.panY) << c.what;
    }
    // A click on a new object drops "fit all".
    m_Canvas->m_FitAll = true;
    m_Canvas->m_SelectionClicked = true;
    device->SetSelected(true);
    shape->SetSelected(false);
    m_Canvas->SetZoom(0, 1);
    m_Canvas->ZoomToFit();
    Ticks(8);
    EXPECT_FALSE(m_Canvas->m_FitAll);
    EXPECT_FALSE(m_Canvas->m_SelectionClicked);
    EXPECT_FLOAT_EQ(m_Canvas->GetPanX(), 300);
}

TEST_F(BaseCanvasTest, BoundsCountAndCorners)
{
    FilledShape* shape = Make<FilledShape>(0, 0, *wxGREEN);
    PlainObject* a = Make<PlainObject>(100, 10);
    wxRealPoint topLeft(7, 7), bottomRight(8, 8);
    // Nothing is selected, so the count is 0 and the corners passed in stay as they were.
    EXPECT_EQ(m_Canvas->GetObjectsBounds(false, topLeft, bottomRight), 0);
    EXPECT_EQ(topLeft, wxRealPoint(7, 7)) << "nothing taken: the corners stay";
    // Taking all objects: shape spans -25 to 25 and a spans 75 to 125 by -15 to 35, but only a
    // counts.
    EXPECT_EQ(m_Canvas->GetObjectsBounds(true, topLeft, bottomRight), 1) << "a first drawing object counts 0";
    EXPECT_EQ(topLeft, wxRealPoint(-25, -25));
    EXPECT_EQ(bottomRight, wxRealPoint(125, 35));
    shape->SetSelected(true);
    a->SetSelected(true);
    EXPECT_EQ(m_Canvas->GetObjectsBounds(false, topLeft, bottomRight), 1);
    shape->SetSelected(false);
    EXPECT_EQ(m_Canvas->GetObjectsBounds(false, topLeft, bottomRight), 1);
    // With shape deselected the bounds are a's alone, from (75, -15).
    EXPECT_EQ(topLeft, wxRealPoint(75, -15));
}

TEST_F(BaseCanvasTest, SnapshotCoversBothViewsWithinItsLimits)
{
    Make<PlainObject>(0, 0);
    m_Canvas->SetZoom(400, 2);
    // At zoom 2 the snapshot covers 400 * 2 = 800 units each way and is 800 / 2 = 400 pixels wide.
    EXPECT_EQ(m_Canvas->m_SnapshotZoom, 2.0f);
    EXPECT_EQ(m_Canvas->m_SnapshotSize, wxRealPoint(800, 800));
    EXPECT_EQ(m_Canvas->m_Snapshot.GetWidth(), 400);
    Ticks(8);

    // A pan far away at a wide zoom: sides within bounds, far too many pixels.
    m_Canvas->SetZoom(0, 10);
    m_Canvas->PanBy(400, 990000, 0);
    m_Canvas->SetZoom(400, 9.5f);
    const double area = static_cast<double>(m_Canvas->m_Snapshot.GetWidth()) * m_Canvas->m_Snapshot.GetHeight();
    EXPECT_LE(area, pqBaseCanvas::MaxSnapshotPixels);
    EXPECT_LE(m_Canvas->m_Snapshot.GetWidth(), pqBaseCanvas::MaxSnapshotSide);
    EXPECT_GT(m_Canvas->m_SnapshotZoom, 10.0f) << "made coarser instead";
    EXPECT_GT(m_Canvas->m_Snapshot.GetWidth(), 10000);
    Ticks(8);

    // A snapshot that would be 9 pixels wide is not made: the old one stays.
    const int before = m_Canvas->m_Snapshot.GetWidth();
    // A client width of 9 is too small for a new snapshot, so the one made before stays.
    m_Canvas->SetSize(9, 100);
    ASSERT_EQ(m_Canvas->GetClientSize().x, 9);
    m_Canvas->SetZoom(400, 1);
    EXPECT_EQ(m_Canvas->m_Snapshot.GetWidth(), before);
}

TEST_F(BaseCanvasTest, ADeletedObjectLeavesEveryList)
{
    PlainObject* keep = Make<PlainObject>(0, 0);
    // The canvas does not own this object: resetting the pointer deletes it, and the canvas must
    // then drop it from every list and pointer.
    auto doomed = std::make_unique<PlainObject>(10, 10);
    m_Canvas->Add(doomed.get());
    doomed->SetSelected(true);
    EXPECT_EQ(m_Canvas->m_Selection.GetCount(), 1u);
    m_Canvas->RenderBuffer();
    EXPECT_EQ(m_Canvas->m_VisibleObjects.GetCount(), 2u);
    m_Canvas->m_MovedObjects.Append(doomed.get());
    m_Canvas->m_ArrangeObjects.Append(doomed.get());
    m_Canvas->m_DragObject = doomed.get();
    m_Canvas->m_DoubleClickedObject = doomed.get();

    doomed.reset();
    EXPECT_EQ(m_Canvas->m_Objects.GetCount(), 1u);
    EXPECT_EQ(m_Canvas->m_Objects.GetFirst()->GetData(), keep);
    EXPECT_TRUE(m_Canvas->m_Selection.IsEmpty());
    EXPECT_EQ(m_Canvas->m_VisibleObjects.GetCount(), 1u);
    EXPECT_TRUE(m_Canvas->m_MovedObjects.IsEmpty());
    EXPECT_TRUE(m_Canvas->m_ArrangeObjects.IsEmpty());
    EXPECT_EQ(m_Canvas->m_DragObject, nullptr);
    EXPECT_EQ(m_Canvas->m_DoubleClickedObject, nullptr);
    m_Canvas->RenderBuffer();
    m_Canvas->ZoomToFit();
    // keep was drawn by the render before the delete and by the one after it; ZoomToFit must not
    // reach the deleted object either.
    EXPECT_EQ(keep->m_Draws, 2);
}

TEST_F(BaseCanvasTest, SelectionFollowsTheObjectsEvents)
{
    PlainObject* a = Make<PlainObject>(0, 0);
    PlainObject* b = Make<PlainObject>(60, 0);
    b->SetSelected(true);
    a->SetSelected(true);
    ASSERT_EQ(m_Canvas->m_Selection.GetCount(), 2u);
    // The selection lists objects in the order they were selected, not the order they were made.
    EXPECT_EQ(m_Canvas->m_Selection.GetFirst()->GetData(), b) << "in the order of selection";
    m_Canvas->SelectOnly(a);
    EXPECT_FALSE(b->IsSelected());
    ASSERT_EQ(m_Canvas->m_Selection.GetCount(), 1u);
    EXPECT_EQ(m_Canvas->m_Selection.GetFirst()->GetData(), a);
    // SelectOnly with null deselects everything.
    m_Canvas->SelectOnly(nullptr);
    EXPECT_TRUE(m_Canvas->m_Selection.IsEmpty());
}

TEST_F(BaseCanvasTest, GridLinesFollowThePanAndTheZoom)
{
    struct Case
    {
        float zoom, panX;
        int axisX;               // pixel column of the world's y axis
        std::vector<int> lines;  // some grid columns
        std::vector<int> empty;  // columns without a line
    } cases[] = {
        {1, 0, 100, {50, 150}, {25, 75, 125}},
        {1, 25, 75, {25, 125, 175}, {50, 100, 150}},
        {0.5f, 0, 100, {}, {50, 150}},
        {2, 0, 100, {75, 125}, {60, 90, 110}},
    };
    // DrawGrid draws into a 200 by 100 bitmap. The axis sits at column 100 less the pan divided by
    // the zoom. Grid lines are 50 / zoom pixels apart, so 25 at zoom 2 and 100 at zoom 0.5, where
    // they fall only on the edges.
    for (const Case& c : cases)
    {
        wxBitmap bitmap(200, 100);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            gc->SetAntialiasMode(wxANTIALIAS_NONE);
            m_Canvas->DrawGrid(gc.get(), *wxBLACK, c.zoom, 200, 100, c.panX, 20);
        }
        const wxImage image = bitmap.ConvertToImage();
        EXPECT_TRUE(LineNear(image, c.axisX, 10, *wxRED)) << "zoom " << c.zoom << " pan " << c.panX;
        for (int x : c.lines)
            EXPECT_TRUE(LineNear(image, x, 10, *wxBLACK)) << "line at " << x << ", zoom " << c.zoom << " pan " << c.panX;
        for (int x : c.empty)
            EXPECT_EQ(image.GetRed(x, 10), 255) << "no line at " << x << ", zoom " << c.zoom;
    }
    // A zoom of 0 draws nothing; a grid size of 0 only the axes.
    wxBitmap bitmap(200, 100);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        // Both calls draw into one bitmap: the first, at zoom 0, draws nothing at all, and the
        // second, with grid size 0, draws only the axes.
        m_Canvas->DrawGrid(gc.get(), *wxBLACK, 0, 200, 100, 0, 0);
        m_Canvas->m_GridSize = 0;
        m_Canvas->DrawGrid(gc.get(), *wxBLACK, 1, 200, 100, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(image.GetRed(0, 10), 255);
    EXPECT_EQ(image.GetRed(50, 10), 255) << "no grid line";
    EXPECT_TRUE(LineNear(image, 100, 10, *wxRED)) << "the axis";

    // Lines closer than 2 pixels are not drawn: a tiny grid size read from a
    // file would stroke millions of them.
    for (const float size : {0.0005f, 1.9f, 1e-30f})
    {
        wxBitmap tiny(200, 100);
        {
            wxMemoryDC dc(tiny);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            gc->SetAntialiasMode(wxANTIALIAS_NONE);
            m_Canvas->m_GridSize = size;
            m_Canvas->DrawGrid(gc.get(), *wxBLACK, 1, 200, 100, 0, 0);
        }
        const wxImage seen = tiny.ConvertToImage();
        // A spacing of 1.9 pixels would put a line in some of these columns; none may be drawn,
        // while the axis still is.
        for (int x : {1, 25, 51, 150})
            EXPECT_EQ(seen.GetRed(x, 10), 255) << "grid " << size << " at " << x;
        EXPECT_TRUE(LineNear(seen, 100, 10, *wxRED)) << "the axis, grid " << size;
    }
    // The fixture's grid size of 50 is put back.
    m_Canvas->m_GridSize = 50;
}

TEST(BaseCanvas, ParseColour)
{
    // Values wrap modulo 256, so -1 reads as 255 and 300 as 44. A part that is not a number, or
    // that is missing, reads as 0. Alpha is 255 in every case.
    struct Case
    {
        const wxChar* text;
        wxColour colour;
    } cases[] = {
        {wxT("(1,2,3)"), wxColour(1, 2, 3)},
        {wxT("( 10 , -1 , 300 )"), wxColour(10, 255, 44)},
        {wxT("(255,128,0)"), wxColour(255, 128, 0)},
        {wxT("(a,2,3)"), wxColour(0, 2, 3)},
        {wxT("(1,2)"), wxColour(1, 0, 2)},
        {wxT(""), wxColour(0, 0, 0)},
        {wxT("(1,2,3,4)"), wxColour(1, 2, 4)},  // green is all between the first and the last comma
    };
    for (const Case& c : cases)
    {
        const wxColour seen = pqBaseCanvas::ParseColour(c.text);
        EXPECT_EQ(seen, c.colour) << c.text;
        EXPECT_EQ(seen.Alpha(), 255);
    }
}

TEST_F(BaseCanvasTest, ScreenshotOfGridObjectsAndSelection)
{
    m_Frame->SetClientSize(800, 560);
    m_Frame->Move(0, 0);
    m_Frame->SetTitle(wxT("Canvas"));
    const wxColour colours[] = {wxColour(40, 90, 200), wxColour(200, 120, 40), wxColour(60, 160, 80),
                                wxColour(150, 60, 160), wxColour(200, 60, 60), wxColour(60, 160, 170)};
    for (int i = 0; i < 6; ++i)
    {
        // Six objects 100 units apart, alternating between y -50 and 50; the second and fifth
        // start selected.
        PlainObject* o = Make<PlainObject>(-250 + i * 100, (i % 2) * 100 - 50, colours[i]);
        if (i == 1 || i == 4)
            o->SetSelected(true);
    }
    Make<FilledShape>(0, 150, wxColour(250, 220, 90));
    for (int icon : {2, 1, 4, 0, 3, 6})
    {
        auto* button = new pqCanvasButton(16, wxEmptyString, true);
        button->m_IconType = icon;
        m_Canvas->m_ButtonHandler.m_Buttons.Append(button);
    }
    m_Canvas->m_ButtonHandler.m_Buttons.Append(new pqCanvasButton(60, wxT("Details"), true));
    m_Canvas->m_ButtonHandler.m_Font = wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    m_Canvas->m_ButtonHandler.m_Colour = wxColour(150, 150, 150);
    m_Canvas->PanBy(0, 20, 10);
    // Marks the view as changed so the paint rebuilds the visible lists.
    m_Canvas->m_ViewChanged = true;
    m_Canvas->Refresh();
    tbtest::PumpEvents(300);
    // Both checks come after the pumped paints, so they reflect what the real window drew.
    EXPECT_EQ(m_Canvas->m_Selection.GetCount(), 2u);
    EXPECT_EQ(m_Canvas->m_VisibleObjects.GetCount(), 6u);
    // Run with TEMBRA_CANVAS_HOLD_MS set to look at the window under Xvfb.
    if (const char* hold = std::getenv("TEMBRA_CANVAS_HOLD_MS"))
        tbtest::PumpEvents(std::atoi(hold));
}

TEST_F(BaseCanvasTest, DuringAZoomTheSnapshotIsCutAndScaledToTheCurrentView)
{
    Make<PlainObject>(100, 0, *wxBLUE);
    m_Canvas->RenderBuffer();
    // The zoom runs from 1 to 2 over 400 ms, eight ticks.
    m_Canvas->SetZoom(400, 2);
    // Drawn through the graphics context alone, or through the device
    // context of the paint as well.
    auto view = [this](bool withDc = false) {
        wxBitmap bitmap(400, 400);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            m_Canvas->DrawCurrentView(gc.get(), withDc ? &dc : nullptr);
        }
        return bitmap;
    };
    // At the start the view is that of zoom 1: the object at pixel 300.
    for (bool withDc : {false, true})
    {
        wxBitmap start = view(withDc);
        EXPECT_TRUE(IsColour(PixelAt(start, 300, 200), *wxBLUE)) << withDc;
        EXPECT_FALSE(IsColour(PixelAt(start, 250, 200), *wxBLUE)) << withDc;
    }
    // Half way, at zoom 1.5, it lies at 200 + 100 / 1.5.
    Ticks(4);
    EXPECT_FLOAT_EQ(m_Canvas->GetZoom(), 1.5f);
    for (bool withDc : {false, true})
    {
        wxBitmap half = view(withDc);
        EXPECT_TRUE(IsColour(PixelAt(half, 267, 200), *wxBLUE)) << withDc;
        EXPECT_FALSE(IsColour(PixelAt(half, 290, 200), *wxBLUE)) << withDc;
    }
    // Once the animation has ended, the buffer is shown as it is.
    Ticks(4);
    // At zoom 2 the object is at 200 + 100 / 2 = 250.
    m_Canvas->RenderBuffer();
    wxBitmap end = view();
    EXPECT_TRUE(IsColour(PixelAt(end, 250, 200), *wxBLUE));
    EXPECT_FALSE(IsColour(PixelAt(end, 275, 200), *wxBLUE));

    // The same through the paint's device context.
    wxBitmap blit(400, 400);
    {
        wxMemoryDC dc(blit);
        // The bitmap is not cleared first; the expectations check only the object's column, 250,
        // and the empty column, 275.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        m_Canvas->DrawCurrentView(gc.get(), &dc);
    }
    EXPECT_TRUE(IsColour(PixelAt(blit, 250, 200), *wxBLUE));
    EXPECT_FALSE(IsColour(PixelAt(blit, 275, 200), *wxBLUE));
}

TEST_F(BaseCanvasTest, EveryPanThatStopsTheAnimationStopsIt)
{
    const struct
    {
        const char* name;
        std::function<void(TestCanvas*)> stop;
    } stops[] = {
        {"PanBy(0, 0, 0)", [](TestCanvas* c) { c->PanBy(0, 0, 0); }},
        {"quarter turn", [](TestCanvas* c) { c->RotateAll90(); }},
        {"origin moved by 0", [](TestCanvas* c) { c->MoveOrigin(0, 0); }},
        {"wheel", [](TestCanvas* c) {
             wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
             wheel.m_x = wheel.m_y = 200;
             wheel.m_wheelRotation = -120;
             c->GetEventHandler()->ProcessEvent(wheel);
         }},
        {"right-drag pan", [](TestCanvas* c) {
             canvastest::Mouse mouse(c);
             mouse.Send(wxEVT_RIGHT_DOWN, 0, 0);
             mouse.Send(wxEVT_MOTION, 0, 0);
             mouse.Send(wxEVT_RIGHT_UP, 0, 0);
         }},
    };
    for (const auto& s : stops)
    {
        m_Canvas->m_PanX.StopAt(0);
        m_Canvas->m_Zoom.StopAt(1.0f);
        // Panning 1000 over eight ticks moves 1000 / 8 = 125 on the first tick.
        m_Canvas->PanBy(400, 1000, 0);
        Ticks(1);
        const float stoppedAt = m_Canvas->GetPanX();
        ASSERT_FLOAT_EQ(stoppedAt, 125.0f) << s.name;
        s.stop(m_Canvas);
        EXPECT_FALSE(m_Canvas->m_PanX.IsRunning()) << s.name;
        // After each kind of stop, eight more ticks must leave the pan where it stopped.
        for (int i = 0; i < 8; ++i)
        {
            Ticks(1);
            EXPECT_FLOAT_EQ(m_Canvas->GetPanX(), stoppedAt) << s.name << ", tick " << i;
        }
    }
}
