// The canvas's mouse behaviour, driven by mouse events sent to a real canvas
// window: clicks and the drag threshold, modifier selection, the rubber band,
// snapped drags with their undo step, leaving the window, panning, the wheel
// and scrolling at the edges. The window is 400 by 400 at zoom 1, so a world
// point (x, y) lies at the pixel (x + 200, y + 200).
#include "CanvasFixture.h"
#include "CanvasTestObjects.h"
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <functional>
#include <memory>
#include <vector>

using canvastest::kCtrl;
using canvastest::kNone;
using canvastest::kShift;
using canvastest::Mouse;
using canvastest::PlainObject;
using canvastest::TestCanvas;

namespace
{
class CanvasMouseTest : public canvastest::CanvasFixture
{
};

std::vector<bool> Selected(const std::vector<PlainObject*>& objects)
{
    std::vector<bool> s;
    for (PlainObject* o : objects)
        s.push_back(o->IsSelected());
    return s;
}

void Position(PlainObject* o, double& x, double& y)
{
    o->GetPosition(x, y);
}
}  // namespace

TEST_F(CanvasMouseTest, ClicksAndModifiers)
{
    PlainObject* a = Make<PlainObject>(0, 0);
    PlainObject* b = Make<PlainObject>(100, 0);
    Mouse mouse(m_Canvas);
    struct Step
    {
        const char* what;
        double x, y;
        int mods;
        double moveX, moveY;  // a move between press and release
        std::vector<bool> after;
    };
    const Step steps[] = {
        {"click on a selects only a", 0, 0, kNone, 0, 0, {true, false}},
        {"click on b moves the selection", 100, 0, kNone, 0, 0, {false, true}},
        {"shift click changes nothing", 0, 0, kShift, 0, 0, {false, true}},
        {"ctrl click adds a", 0, 0, kCtrl, 0, 0, {true, true}},
        {"ctrl click takes b away", 100, 0, kCtrl, 0, 0, {true, false}},
        {"a wobble of 2 units is still a click", 100, 0, kNone, 2, -2, {false, true}},
        {"click on empty space deselects all", 0, 100, kNone, 0, 0, {false, false}},
    };
    for (const Step& s : steps)
    {
        mouse.Send(wxEVT_LEFT_DOWN, s.x, s.y, s.mods);
        if (s.moveX != 0 || s.moveY != 0)
            mouse.Send(wxEVT_MOTION, s.x + s.moveX, s.y + s.moveY, s.mods);
        mouse.Send(wxEVT_LEFT_UP, s.x + s.moveX, s.y + s.moveY, s.mods);
        EXPECT_EQ(Selected({a, b}), s.after) << s.what;
        EXPECT_EQ(m_Canvas->m_Selection.GetCount(), static_cast<size_t>(s.after[0] + s.after[1])) << s.what;
    }
    double x = 0, y = 0;
    Position(b, x, y);
    EXPECT_EQ(x, 100) << "a click never moves";
}

TEST_F(CanvasMouseTest, SnappedDragsAreOneUndoStep)
{
    pqUndoController undo;
    pqUndoController* before = g_UndoController;
    g_UndoController = &undo;
    struct Case
    {
        double dx, dy, wantX, wantY;
        bool snap;
        float grid;
    };
    const Case cases[] = {
        {60, 10, 50, 0, true, 50},   {80, 10, 80, 0, true, 50},  {60, 10, 60, 10, false, 50},
        {60, 10, 60, 10, true, 0},   {-62, -13, -50, -13, true, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " snap " << c.snap << " grid " << c.grid);
        m_Canvas->m_SnapToGrid = c.snap;
        m_Canvas->m_GridSize = c.grid;
        PlainObject* a = Make<PlainObject>(0, 0);
        PlainObject* b = Make<PlainObject>(100, 100);
        Mouse mouse(m_Canvas);
        // b is selected; pressing on unselected a and dragging selects only a.
        mouse.Click(100, 100);
        const size_t steps = undo.GetUndoCount();
        mouse.Drag(0, 0, c.dx, c.dy);
        double x = 0, y = 0;
        Position(a, x, y);
        EXPECT_NEAR(x, c.wantX, 1e-3);
        EXPECT_NEAR(y, c.wantY, 1e-3);
        EXPECT_TRUE(a->IsSelected());
        EXPECT_FALSE(b->IsSelected());
        EXPECT_EQ(undo.GetUndoCount(), steps + 1);
        EXPECT_FALSE(a->m_Moved);
        // Both selected: both move together and one undo puts both back.
        mouse.Click(100, 100, kCtrl);
        double ax = 0, ay = 0;
        Position(a, ax, ay);
        mouse.Drag(100, 100, 130, 100);
        Position(b, x, y);
        EXPECT_NE(x, 100);
        undo.Undo();
        Position(b, x, y);
        EXPECT_EQ(x, 100);
        double ax2 = 0, ay2 = 0;
        Position(a, ax2, ay2);
        EXPECT_EQ(ax2, ax);
        EXPECT_EQ(ay2, ay);
        m_Canvas->m_Objects.Clear();
        a->RemoveReference(m_Canvas);
        b->RemoveReference(m_Canvas);
    }
    g_UndoController = before;
}

TEST_F(CanvasMouseTest, RubberBandDirection)
{
    PlainObject* a = Make<PlainObject>(0, 0);
    PlainObject* b = Make<PlainObject>(100, 0);
    Mouse mouse(m_Canvas);
    // Rightwards: only objects wholly inside.
    mouse.Drag(-40, -40, 80, 40);
    EXPECT_EQ(Selected({a, b}), (std::vector<bool>{true, false}));
    // Leftwards: touching is enough.
    mouse.Drag(80, 40, -40, -40);
    EXPECT_EQ(Selected({a, b}), (std::vector<bool>{true, true}));
    // A band on empty space without the control modifier starts afresh.
    mouse.Drag(-40, 60, 80, 90);
    EXPECT_EQ(Selected({a, b}), (std::vector<bool>{false, false}));
    // With the control modifier it adds.
    mouse.Click(0, 0);
    mouse.Drag(130, -40, 90, 40, kCtrl);
    EXPECT_EQ(Selected({a, b}), (std::vector<bool>{true, true}));
    // Drag lock: pressing on an object draws a band.
    m_Canvas->m_DragLock = true;
    mouse.Drag(0, 0, -80, -80);
    double x = 0, y = 0;
    Position(a, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(Selected({a, b}), (std::vector<bool>{true, false}));
}

TEST_F(CanvasMouseTest, LeavingTheWindowEndsTheDrag)
{
    PlainObject* a = Make<PlainObject>(0, 0);
    int changes = 0;
    m_Canvas->Bind(pqEVT_OBJECT_CHANGED, [&](wxCommandEvent& e) {
        ++changes;
        e.Skip();
    });
    Mouse mouse(m_Canvas);
    mouse.Send(wxEVT_LEFT_DOWN, 0, 0);
    mouse.Send(wxEVT_MOTION, 30, 0);
    mouse.Send(wxEVT_MOTION, 40, 0);
    EXPECT_TRUE(a->m_Moved);
    EXPECT_EQ(m_Canvas->m_MouseState, 4);
    mouse.Send(wxEVT_LEAVE_WINDOW, 190, 0);
    EXPECT_EQ(m_Canvas->m_MouseState, 0);
    EXPECT_EQ(m_Canvas->m_DragObject, nullptr);
    EXPECT_FALSE(a->m_Moved);
    EXPECT_EQ(changes, 1);
    // Outside, a move is ignored until the pointer enters again.
    mouse.Send(wxEVT_MOTION, 100, 0);
    double x = 0, y = 0;
    Position(a, x, y);
    EXPECT_EQ(x, 50);
    mouse.Send(wxEVT_ENTER_WINDOW, 100, 0);
    EXPECT_EQ(m_Canvas->m_MouseState, 1);
}

TEST_F(CanvasMouseTest, PanWheelAndAutoScroll)
{
    Mouse mouse(m_Canvas);
    // The right button pans: the grabbed point stays under the pointer.
    mouse.Send(wxEVT_RIGHT_DOWN, 0, 0);
    mouse.Send(wxEVT_MOTION, 50, -20);
    EXPECT_EQ(m_Canvas->GetPanX(), -50);
    EXPECT_EQ(m_Canvas->GetPanY(), 20);
    mouse.Send(wxEVT_RIGHT_UP, 50, -20);
    EXPECT_EQ(m_Canvas->m_MouseState, 1);
    m_Canvas->PanBy(0, 50, -20);

    // The wheel: out by 1.08 for a negative rotation; ignored while zooming.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_x = wheel.m_y = 200;
    wheel.m_wheelRotation = -120;
    m_Canvas->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_FLOAT_EQ(m_Canvas->m_Zoom.GetFinal(), 1.08f);
    m_Canvas->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_FLOAT_EQ(m_Canvas->m_Zoom.GetFinal(), 1.08f) << "ignored while the zoom animates";
    m_Canvas->m_Zoom.StepBy(1000);
    m_Canvas->m_Zoom.Set(1.0f);
    wheel.m_wheelRotation = 120;
    m_Canvas->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_FLOAT_EQ(m_Canvas->m_Zoom.GetFinal(), 1.0f / 1.08f);
    m_Canvas->m_Zoom.StepBy(1000);
    m_Canvas->m_Zoom.Set(1.0f);

    // A rubber band near the right edge scrolls one grid step to the right;
    // near a corner only the vertical step holds.
    mouse.Send(wxEVT_LEFT_DOWN, 100, 0);
    mouse.Send(wxEVT_MOTION, 190, 0);
    EXPECT_EQ(m_Canvas->m_MouseState, 3);
    mouse.Send(wxEVT_MOTION, 190, 0);
    EXPECT_EQ(m_Canvas->m_PanX.GetFinal(), 50);
    EXPECT_EQ(m_Canvas->m_PanY.GetFinal(), 0);
    m_Canvas->m_PanX.Set(0);
    mouse.Send(wxEVT_MOTION, 190, 190);
    EXPECT_EQ(m_Canvas->m_PanX.GetFinal(), 0);
    EXPECT_EQ(m_Canvas->m_PanY.GetFinal(), 50);
    mouse.Send(wxEVT_LEFT_UP, 190, 190);

    // Space held: a left drag pans without the threshold.
    wxKeyEvent space(wxEVT_KEY_DOWN);
    space.m_keyCode = WXK_SPACE;
    m_Canvas->m_PanX.Set(0);
    m_Canvas->m_PanY.Set(0);
    m_Canvas->GetEventHandler()->ProcessEvent(space);
    EXPECT_TRUE(m_Canvas->m_SpaceDown);
    mouse.Send(wxEVT_LEFT_DOWN, 0, 0);
    mouse.Send(wxEVT_MOTION, 1, 0);
    EXPECT_EQ(m_Canvas->GetPanX(), -1);
}

TEST_F(CanvasMouseTest, NoGripStaysGrabbedAfterTheGestureThatGrabbedIt)
{
    const struct
    {
        const char* name;
        std::function<void(Mouse&)> gesture;
    } gestures[] = {
        {"left click on the grip", [](Mouse& m) { m.Click(100, -100); }},
        {"right click on the grip", [](Mouse& m) {
             m.Send(wxEVT_RIGHT_DOWN, 100, -100);
             m.Send(wxEVT_RIGHT_UP, 100, -100);
         }},
        {"double-click on the grip", [](Mouse& m) {
             m.Click(100, -100);
             m.Send(wxEVT_LEFT_DCLICK, 100, -100);
         }},
        {"grip drag that leaves the window", [](Mouse& m) {
             m.Send(wxEVT_LEFT_DOWN, 100, -100);
             m.Send(wxEVT_MOTION, 120, -120);
             m.Send(wxEVT_LEAVE_WINDOW, 300, -300);
             m.Send(wxEVT_ENTER_WINDOW, 120, -120);
             m.Send(wxEVT_LEFT_UP, 120, -120);
         }},
    };
    auto* rect = Make<pqDrawObjectRectangle>();
    rect->SetPosition(false, 0, 0);
    PlainObject* behind = Make<PlainObject>(150, 150);
    for (const auto& g : gestures)
    {
        rect->m_RectWidth.SetValue(200);
        rect->m_RectLength.SetValue(200);
        rect->m_Rotation.SetValue(0);
        rect->UpdateSize();
        Mouse mouse(m_Canvas);
        mouse.Click(0, 0);
        ASSERT_TRUE(rect->IsSelected()) << g.name;
        g.gesture(mouse);
        EXPECT_FALSE(rect->m_ResizeGripHit) << g.name;
        // Empty space deselects; the object behind can be clicked.
        mouse.Click(-170, 170);
        EXPECT_FALSE(rect->IsSelected()) << g.name << ": the shape is hit everywhere";
        mouse.Click(150, 150);
        EXPECT_TRUE(behind->IsSelected()) << g.name;
        // A drag on empty space reshapes nothing.
        const float width = rect->m_RectWidth.GetValue(), turn = rect->m_Rotation.GetValue();
        mouse.Click(0, 0);
        mouse.Drag(-170, 100, -150, 120);
        EXPECT_EQ(rect->m_RectWidth.GetValue(), width) << g.name;
        EXPECT_EQ(rect->m_Rotation.GetValue(), turn) << g.name;
    }
}

TEST_F(CanvasMouseTest, FarRubberBandsAndHugeShapesStayWithinTheIntRange)
{
    // Under UndefinedBehaviorSanitizer an unclamped float-to-int cast or an
    // overflowing difference of corners is a report.
    auto* huge = Make<pqDrawObjectRectangle>();
    huge->SetPosition(false, 0, 0);
    huge->m_RectWidth.SetValue(1e30f);
    huge->m_RectLength.SetValue(1e30f);
    huge->UpdateSize();
    for (bool selected : {false, true})
    {
        huge->SetSelected(selected, false);
        EXPECT_TRUE(huge->HitTest(10, 10)) << selected;
        huge->HitTest(3e9, -3e9);
    }
    huge->SetSelected(false, false);
    PlainObject* near = Make<PlainObject>(0, 0);
    const struct
    {
        double x1, y1, x2, y2;
        bool selects;
    } bands[] = {
        {-3e9, -3e9, 3e9, 3e9, true},
        {3e9, 3e9, -3e9, -3e9, true},
        {2.9e9, 10, 3.1e9, 20, false},
        {-1e300, -1e300, 1e300, 1e300, true},
    };
    for (const auto& b : bands)
    {
        near->SetSelected(false, false);
        m_Canvas->m_DragStart = wxRealPoint(b.x1, b.y1);
        m_Canvas->m_MousePos = wxRealPoint(b.x2, b.y2);
        m_Canvas->SelectInRubberBand();
        EXPECT_EQ(near->IsSelected(), b.selects) << b.x1 << " " << b.x2;
    }
}

TEST_F(CanvasMouseTest, AClickOnAPileTakesTheObjectPaintedOnTop)
{
    // Every object of a pile covers the clicked point; they stand in the
    // canvas's list in the order given.
    enum Layer
    {
        Plain,
        Below,  // a drawing object
        OnTop,  // a drawing object marked "Draw On Top"
    };
    struct Piece
    {
        Layer layer;
        wxColour colour;
    };
    const wxColour red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0), cyan(0, 255, 255);
    const struct
    {
        const char* what;
        std::vector<Piece> pile;
        bool drawObjectsLocked;
        size_t picked;
    } cases[] = {
        {"three objects: the last", {{Plain, red}, {Plain, green}, {Plain, blue}}, false, 2},
        {"a drawing object after them lies below", {{Plain, red}, {Plain, blue}, {Below, yellow}}, false, 1},
        {"one on top wherever it stands", {{OnTop, yellow}, {Plain, red}, {Below, cyan}, {Plain, blue}}, false, 0},
        {"drawing objects alone: the last", {{Below, yellow}, {Below, cyan}}, false, 1},
        {"two on top: the last", {{OnTop, yellow}, {Plain, red}, {OnTop, cyan}}, false, 2},
        {"locked drawing objects are passed over", {{Plain, blue}, {OnTop, yellow}, {Below, cyan}}, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::vector<pqCanvasObjectWithProperties*> pile;
        for (const Piece& p : c.pile)
        {
            pqCanvasObjectWithProperties* o = nullptr;
            if (p.layer == Plain)
                o = Make<PlainObject>(0, 0, p.colour);
            else
            {
                auto* shape = Make<canvastest::FilledShape>(0, 0, p.colour);
                shape->m_DrawOnTop.SetValue(p.layer == OnTop);
                shape->SetSize(false, 50, 50);
                o = shape;
            }
            pile.push_back(o);
        }
        m_Canvas->m_DrawObjectsLocked = c.drawObjectsLocked;
        Mouse mouse(m_Canvas);
        mouse.Click(0, 0);
        for (size_t i = 0; i < pile.size(); ++i)
            EXPECT_EQ(pile[i]->IsSelected(), i == c.picked) << i;
        // The one picked is the one the user sees there (locked drawing
        // objects aside: they are seen but not picked).
        m_Canvas->m_ViewChanged = true;
        m_Canvas->RenderBuffer();
        const wxColour seen = canvastest::PixelAt(m_Canvas->GetBuffer(), 200, 200);
        if (!c.drawObjectsLocked)
            EXPECT_TRUE(canvastest::IsColour(seen, c.pile[c.picked].colour)) << seen.GetAsString().ToStdString();
        // A drag from the pile moves that one alone.
        mouse.Drag(0, 0, 100, 0);
        double x = 0, y = 0;
        for (size_t i = 0; i < pile.size(); ++i)
        {
            pile[i]->GetPosition(x, y);
            EXPECT_EQ(x != 0, i == c.picked) << i;
        }
    }
}
