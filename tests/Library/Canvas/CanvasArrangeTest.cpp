// The canvas's commands in a real window: the arrange tables (line, circle,
// array), picking the points with clicks, the arrange command with its
// wizard and refusal, undo of an arrangement, moving the origin, the quarter
// turn, the change notifications that let other views follow, and the
// overlay of markers.
#include "CanvasFixture.h"
#include "CanvasTestObjects.h"
#include "Library/Canvas/ArrangeObjectsWizard.h"
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/radiobox.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using canvastest::IsColour;
using canvastest::Mouse;
using canvastest::PixelAt;
using canvastest::PlainObject;

namespace
{
// Fixture that routes the canvas's undo steps into its own controller, so each test can count them
// and undo them without touching the program-wide one.
class CanvasArrangeTest : public canvastest::CanvasFixture
{
protected:
    // The base set-up runs first, then the global controller is saved and replaced, so every undo
    // step the canvas records during a test lands in m_Undo.
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_Before = g_UndoController;
        g_UndoController = &m_Undo;
    }
    void TearDown() override
    {
        // The old controller comes back and m_Undo is emptied before the base tear-down destroys
        // the canvas and its objects.
        g_UndoController = m_Before;
        m_Undo.Clear();  // its states point into the objects
        CanvasFixture::TearDown();
    }
    // Reads an object's position through its two out-parameters and returns it as one point, so
    // the tests can compare both coordinates.
    static wxRealPoint At(pqCanvasObjectWithProperties* o)
    {
        double x = 0, y = 0;
        o->GetPosition(x, y);
        return wxRealPoint(x, y);
    }

    pqUndoController m_Undo;
    // The global controller in force before SetUp; it is put back in TearDown.
    pqUndoController* m_Before = nullptr;
};

// Counts the change events each object sends to a second listener, as a
// list or another canvas would get them.
class ChangeCounter : public wxEvtHandler
{
public:
    // std::map::operator[] starts a new key at zero, so an object that never sent a change reads
    // as 0 rather than being missing.
    ChangeCounter() { Bind(pqEVT_OBJECT_CHANGED, [this](wxCommandEvent& e) { ++m_Changes[e.GetEventObject()]; }); }
    std::map<wxObject*, int> m_Changes;
};

// A plain x, y pair for the tables of points, sizes and wanted positions.
struct Place
{
    double x, y;
};
}  // namespace

// Each case fills m_ArrangeObjects and the arrange settings by hand and calls ApplyArrange
// directly, with no wizard or clicks, then checks where every object ended up.
TEST_F(CanvasArrangeTest, ArrangeTables)
{
    struct Case
    {
        const char* what;
        // Going by the case names, type 0 is an array, 1 a line and 2 a circle; direction 0 runs
        // clockwise and 1 counter-clockwise; width is the array's column count.
        int type, direction, width;
        bool align;
        int snap;
        std::vector<Place> points;
        std::vector<Place> sizes;  // one per object
        std::vector<Place> want;
    };
    const std::vector<Place> three = {{50, 50}, {50, 50}, {50, 50}};
    // 100 / sqrt(2): both coordinates of the point at 45 degrees on a circle of radius 100 about
    // the origin. Clockwise from (100, 0) to (0, 100), with y growing downwards, the middle object
    // lands there; counter-clockwise the arc runs 270 degrees and puts it at (-d, -d).
    const double d = 70.7107;
    // Aligned lines place objects edge to edge, so the second point only gives the direction. With
    // widths 50, 100 and 20 the centres fall at 0, 0 + 25 + 50 = 75 and 75 + 50 + 10 = 135. With
    // snap 2, the even spots 0, 33.3, 66.7 and 100 land on 0, 50, 50 and 100. In the aligned array
    // each column's x is the previous x plus the width of the object to its left, for example 10 +
    // 50 = 60 and 10 + 40 = 50.
    const Case cases[] = {
        {"line distributes", 1, 0, 10, false, 0, {{0, 0}, {100, 0}}, three, {{0, 0}, {50, 0}, {100, 0}}},
        {"line from right to left", 1, 0, 10, false, 0, {{100, 0}, {0, 0}}, three, {{100, 0}, {50, 0}, {0, 0}}},
        {"line straight up", 1, 0, 10, false, 0, {{0, 0}, {0, -100}}, three, {{0, 0}, {0, -50}, {0, -100}}},
        {"line of one object", 1, 0, 10, false, 0, {{30, 40}, {100, 0}}, {{50, 50}}, {{30, 40}}},
        {"line aligned edge to edge whatever the end", 1, 0, 10, true, 0, {{0, 0}, {10, 0}},
         {{50, 50}, {100, 20}, {20, 20}}, {{0, 0}, {75, 0}, {135, 0}}},
        {"line aligned leftwards", 1, 0, 10, true, 0, {{0, 0}, {-10, 0}}, three, {{0, 0}, {-50, 0}, {-100, 0}}},
        {"line aligned on the diagonal", 1, 0, 10, true, 0, {{0, 0}, {10, 10}}, three,
         {{0, 0}, {50, 50}, {100, 100}}},
        {"line with objects snapped", 1, 0, 10, false, 2, {{0, 0}, {100, 0}}, {{50, 50}, {50, 50}, {50, 50}, {50, 50}},
         {{0, 0}, {50, 0}, {50, 0}, {100, 0}}},
        {"circle clockwise", 2, 0, 10, false, 0, {{0, 0}, {100, 0}, {0, 100}}, three, {{100, 0}, {d, d}, {0, 100}}},
        {"circle counter-clockwise", 2, 1, 10, false, 0, {{0, 0}, {100, 0}, {0, 100}}, three,
         {{100, 0}, {-d, -d}, {0, 100}}},
        {"circle end off the circle is brought onto it", 2, 0, 10, false, 0, {{0, 0}, {100, 0}, {0, 300}}, three,
         {{100, 0}, {d, d}, {0, 100}}},
        {"circle end in the start's direction: the whole circle", 2, 0, 10, false, 0, {{0, 0}, {100, 0}, {250, 0}},
         {{50, 50}, {50, 50}, {50, 50}, {50, 50}}, {{100, 0}, {0, 100}, {-100, 0}, {0, -100}}},
        {"whole circle counter-clockwise", 2, 1, 10, false, 0, {{0, 0}, {100, 0}, {250, 0}},
         {{50, 50}, {50, 50}, {50, 50}, {50, 50}}, {{100, 0}, {0, -100}, {-100, 0}, {0, 100}}},
        {"circle of one object", 2, 1, 10, false, 0, {{10, 10}, {10, 60}, {0, 100}}, {{50, 50}}, {{10, 60}}},
        {"array distributes", 0, 0, 2, false, 0, {{0, 0}, {100, 0}, {0, 200}},
         {{50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}}, {{0, 0}, {100, 0}, {0, 100}, {100, 100}, {0, 200}}},
        {"array of one column", 0, 0, 1, false, 0, {{5, 0}, {100, 0}, {0, 100}}, three, {{5, 0}, {5, 50}, {5, 100}}},
        {"array aligned by sizes", 0, 0, 2, true, 0, {{10, 20}, {0, 0}, {0, 0}}, {{50, 50}, {100, 30}, {40, 40}, {20, 80}},
         {{10, 20}, {60, 20}, {10, 50}, {50, 50}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<PlainObject*> objects;
        for (const Place& size : c.sizes)
        {
            // Start positions are spread out and differ from every wanted position, so a match
            // cannot happen by chance.
            PlainObject* o = Make<PlainObject>(-150.0 + 40 * objects.size(), 170.0);
            o->SetSize(false, static_cast<float>(size.x), static_cast<float>(size.y));
            // Objects are appended in table order, and the wanted positions are in that same
            // order.
            m_Canvas->m_ArrangeObjects.Append(o);
            objects.push_back(o);
        }
        m_Canvas->m_ArrangeType = c.type;
        m_Canvas->m_ArrangeDirection = c.direction;
        m_Canvas->m_ArrayWidth = c.width;
        m_Canvas->m_ArrangeAlign = c.align;
        m_Canvas->m_ArrangeSnap = c.snap;
        m_Canvas->m_ArrangeMode = true;
        // Only as many points are set as the case lists, for example two for a line.
        for (size_t i = 0; i < c.points.size(); ++i)
            m_Canvas->m_ArrangePoints[i] = wxRealPoint(c.points[i].x, c.points[i].y);
        m_Canvas->ApplyArrange();
        EXPECT_FALSE(m_Canvas->m_ArrangeMode);
        // ASSERT rather than EXPECT, so the loop below never indexes past the end of want.
        ASSERT_EQ(objects.size(), c.want.size());
        for (size_t i = 0; i < objects.size(); ++i)
        {
            EXPECT_NEAR(At(objects[i]).x, c.want[i].x, 0.01) << "object " << i;
            EXPECT_NEAR(At(objects[i]).y, c.want[i].y, 0.01) << "object " << i;
        }
        // Empties both lists and drops the canvas's reference to each object, so the next case
        // starts with an empty canvas.
        m_Canvas->m_ArrangeObjects.Clear();
        m_Canvas->m_Objects.Clear();
        for (PlainObject* o : objects)
            o->RemoveReference(m_Canvas);
    }
}

// Counts how many clicks each arrangement needs before arrange mode ends, and checks that each
// picked point was snapped.
TEST_F(CanvasArrangeTest, PointsPickedByClicks)
{
    struct Case
    {
        int type;
        bool align;
        int clicks;
    };
    // Array Align: upper left only; Distribute: three; line two; circle three.
    const Case cases[] = {{0, true, 1}, {0, false, 3}, {1, false, 2}, {1, true, 2}, {2, false, 3}};
    Mouse mouse(m_Canvas);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " align " << c.align);
        m_Canvas->m_ArrangeType = c.type;
        m_Canvas->m_ArrangeAlign = c.align;
        m_Canvas->m_ArrangeSnap = 1;
        // Step 0 makes the first click fill point 0.
        m_Canvas->m_ArrangeStep = 0;
        m_Canvas->m_ArrangeMode = true;
        for (int i = 0; i < c.clicks; ++i)
        {
            // The mode must still be on before every click, so only the last click in each row may
            // end it.
            EXPECT_TRUE(m_Canvas->m_ArrangeMode) << "click " << i;
            // Each click is 60 units right of and 60 units above the one before it.
            mouse.Click(-20 + 60 * i, 80 - 60 * i);
        }
        EXPECT_FALSE(m_Canvas->m_ArrangeMode);
        // Each picked point went to the nearest grid point.
        const Place snapped[] = {{0, 100}, {50, 0}, {100, -50}};
        for (int i = 0; i < c.clicks; ++i)
        {
            EXPECT_EQ(m_Canvas->m_ArrangePoints[i].x, snapped[i].x);
            EXPECT_EQ(m_Canvas->m_ArrangePoints[i].y, snapped[i].y);
        }
    }
}

// Walks the whole command: selection order, the wizard cancelled and then accepted, picking points
// by click, change notifications, and a single undo step.
TEST_F(CanvasArrangeTest, ArrangeCommandWithWizardClicksAndUndo)
{
    PlainObject* a = Make<PlainObject>(-100, -100);
    PlainObject* b = Make<PlainObject>(50, -120);
    PlainObject* c = Make<PlainObject>(120, 60);
    PlainObject* away = Make<PlainObject>(1000, 0);  // selected, out of sight
    auto* button = new pqCanvasButton(60, wxT("B"), true);
    m_Canvas->m_ButtonHandler.m_Buttons.Append(button);
    m_Canvas->RenderBuffer();
    Mouse mouse(m_Canvas);
    // Selection order c, a, away, b.
    mouse.Click(120, 60);
    mouse.Click(-100, -100, canvastest::kCtrl);
    // Selected directly, since it lies outside the visible area and cannot be clicked.
    away->SetSelected(true, true);
    mouse.Click(50, -120, canvastest::kCtrl);
    ASSERT_EQ(m_Canvas->m_Selection.GetCount(), 4u);

    // Cancel changes nothing.
    {
        // A recorder with no dialog handler: the wizard is shown once and counts as cancelled.
        tbtest::ModalRecorder recorder;
        m_Canvas->ArrangeSelection();
        ASSERT_EQ(recorder.Count(), 1u);
        EXPECT_EQ(recorder.Requests()[0].kind, pqModalRequest::Dialog);
    }
    EXPECT_FALSE(m_Canvas->m_ArrangeMode);
    // The arranged list is still filled after the cancel, and it holds only the three objects in
    // sight; away is left out.
    EXPECT_EQ(m_Canvas->m_ArrangeObjects.GetCount(), 3u);

    // OK after choosing Line: the canvas waits for two points.
    {
        tbtest::ModalRecorder recorder;
        wxString title;
        // SetSelection on a wxRadioBox sends no event, so the handler builds the radio-box event
        // itself to let the wizard react to Line before OK is returned.
        recorder.OnDialog([&](wxDialog* dialog) {
            auto* wizard = dynamic_cast<pqArrangeObjectsWizard*>(dialog);
            title = dialog->GetTitle();
            auto* first = dynamic_cast<pqWizardPageRadio*>(wizard->GetCurrentPage());
            first->m_RadioBox->SetSelection(1);
            wxCommandEvent e(wxEVT_RADIOBOX, first->m_RadioBox->GetId());
            e.SetEventObject(first->m_RadioBox);
            e.SetInt(1);
            first->m_RadioBox->GetEventHandler()->ProcessEvent(e);
            return static_cast<int>(wxID_OK);
        });
        m_Canvas->ArrangeSelection();
        EXPECT_EQ(title, wxT("Arrange Objects"));
    }
    EXPECT_TRUE(m_Canvas->m_ArrangeMode);
    EXPECT_EQ(m_Canvas->m_ArrangeType, 1);
    // Values the wizard leaves behind: snap 1 and align on.
    EXPECT_EQ(m_Canvas->m_ArrangeSnap, 1);
    EXPECT_TRUE(m_Canvas->m_ArrangeAlign);
    // With align on, a line uses only the direction of its second point; turning it off makes the
    // objects spread evenly from one point to the other.
    m_Canvas->m_ArrangeAlign = false;  // distribute between the points

    ChangeCounter other;
    for (PlainObject* o : {a, b, c, away})
        o->AddReference(&other);
    // Recorded so the test can check that the arrangement adds exactly one undo step.
    const size_t steps = m_Undo.GetUndoCount();
    // The first point lies on the canvas button: the button is not pressed,
    // and no click in arrange mode changes the selection.
    const wxPoint buttonAt = m_Canvas->m_ButtonHandler.GetButtonPosition(0);
    // Mouse coordinates are pixels minus 200, so this converts the button's pixel position and
    // adds 5 to land inside the button.
    mouse.Click(buttonAt.x - 200 + 5, buttonAt.y - 200 + 5);
    mouse.Click(97, 148);
    EXPECT_FALSE(m_Canvas->m_ArrangeMode);
    EXPECT_EQ(m_Canvas->m_ButtonClicks, 0);
    EXPECT_TRUE(a->IsSelected() && b->IsSelected() && c->IsSelected() && away->IsSelected());
    // In selection order from the first point (the grid point (-200, -200))
    // to (100, 150).
    const wxRealPoint start(-200, -200), end(100, 150);
    // Three objects on a line give the start, the midpoint (-50, -25) and the end.
    const wxRealPoint want[] = {start, (start + end) / 2, end};
    // Selection order with away skipped, because it was left out of the arrangement.
    PlainObject* order[] = {c, a, b};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(At(order[i]).x, want[i].x, 0.01) << i;
        EXPECT_NEAR(At(order[i]).y, want[i].y, 0.01) << i;
        EXPECT_EQ(other.m_Changes[order[i]], 1) << "other views hear of the move";
    }
    EXPECT_EQ(other.m_Changes[away], 0);
    EXPECT_EQ(At(away).x, 1000);

    // One undo step puts every selected object back, the unarranged too.
    EXPECT_EQ(m_Undo.GetUndoCount(), steps + 1);
    // Moving away outside the undo controller shows that the undo step brings it back to its saved
    // position.
    away->m_Position.SetValue(0, 900);
    m_Undo.Undo();
    EXPECT_EQ(At(c).x, 120);
    EXPECT_EQ(At(c).y, 60);
    EXPECT_EQ(At(a).x, -100);
    EXPECT_EQ(At(b).y, -120);
    EXPECT_EQ(At(away).x, 1000);
    for (PlainObject* o : {a, b, c, away})
        o->RemoveReference(&other);
    // Out of arrange mode the same click presses the button.
    mouse.Click(buttonAt.x - 200 + 5, buttonAt.y - 200 + 5);
    EXPECT_EQ(m_Canvas->m_ButtonClicks, 1);
}

// The only selected object is off screen, so nothing counts as selected and a message box is shown
// instead of the wizard.
TEST_F(CanvasArrangeTest, NothingSelectedInSightIsRefused)
{
    PlainObject* away = Make<PlainObject>(1000, 0);
    Make<PlainObject>(0, 0);
    away->SetSelected(true, true);
    tbtest::ModalRecorder recorder;
    m_Canvas->ArrangeSelection();
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ(recorder.Requests()[0].kind, pqModalRequest::MessageBox);
    EXPECT_EQ(recorder.Requests()[0].message, wxT("Please select objects first"));
    EXPECT_EQ(recorder.Requests()[0].caption, wxT("Arrange Objects"));
    EXPECT_FALSE(m_Canvas->m_ArrangeMode);
    EXPECT_TRUE(m_Canvas->m_ArrangeObjects.IsEmpty());
}

// The pan is (10, 20), and a pixel is world minus pan plus 200: world (50, 0) is pixel (240, 180).
TEST_F(CanvasArrangeTest, OriginMovesToTheClickedGridPoint)
{
    PlainObject* a = Make<PlainObject>(20, 0);
    PlainObject* b = Make<PlainObject>(120, -40);
    ChangeCounter other;
    a->AddReference(&other);
    b->AddReference(&other);
    m_Canvas->PanBy(0, 10, 20);
    m_Canvas->m_ArrangeMode = true;
    m_Canvas->m_SetOriginMode = true;
    m_Canvas->m_ArrangeSnap = 1;
    m_Canvas->m_ArrangeStep = 0;
    // The overlay shows the marker at the snapped cursor.
    Mouse mouse(m_Canvas);
    // The cursor is at world (30, 10), which snaps to (50, 0) on a grid of 50.
    mouse.Send(wxEVT_MOTION, 30 - 10, 10 - 20);  // the world point (30, 10)
    wxBitmap bitmap(400, 400);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        m_Canvas->DrawArrangeOverlay(gc.get());
    }
    // The marker's cross at the world point (50, 0): pixel (240, 180).
    EXPECT_TRUE(IsColour(PixelAt(bitmap, 240, 180 + 35), *wxRED));
    EXPECT_TRUE(IsColour(PixelAt(bitmap, 240 - 35, 180), *wxRED));
    EXPECT_TRUE(IsColour(PixelAt(bitmap, 240 + 10, 180 + 10), *wxWHITE));

    // A click at (30, 10) with a grid of 50: (50, 0) becomes the origin and
    // the picture stays where it was.
    mouse.Click(30 - 10, 10 - 20);
    EXPECT_FALSE(m_Canvas->m_ArrangeMode);
    EXPECT_FALSE(m_Canvas->m_SetOriginMode);
    // Every object shifts by the new origin (-50, 0): a goes from 20 to -30 and b from 120 to 70.
    // The pan shifts by the same amount, from 10 to -40, so the screen image does not move.
    EXPECT_EQ(At(a).x, -30);
    EXPECT_EQ(At(a).y, 0);
    EXPECT_EQ(At(b).x, 70);
    EXPECT_EQ(At(b).y, -40);
    EXPECT_EQ(m_Canvas->GetPanX(), -40);
    EXPECT_EQ(m_Canvas->GetPanY(), 20);
    EXPECT_FALSE(a->IsSelected()) << "the click on a picked the point and selected nothing";
    EXPECT_EQ(other.m_Changes[a], 1);
    EXPECT_EQ(other.m_Changes[b], 1);
    a->RemoveReference(&other);
    b->RemoveReference(&other);
}

// A quarter turn maps (x, y) to (-y, x): (100, 0) becomes (0, 100), (30, -20) becomes (20, 30),
// and the line at (0, 50) goes to (-50, 0).
TEST_F(CanvasArrangeTest, QuarterTurnOfThePlan)
{
    PlainObject* a = Make<PlainObject>(100, 0);
    PlainObject* b = Make<PlainObject>(30, -20);
    auto* line = Make<pqDrawObjectLine>();
    line->SetPosition(false, 0, 50);
    line->m_Rotation.SetValue(300);
    ChangeCounter other;
    for (pqCanvasObjectWithProperties* o : std::vector<pqCanvasObjectWithProperties*>{a, b, line})
        o->AddReference(&other);
    m_Canvas->PanBy(0, 15, 25);
    // Starts a pan animation towards 400, so the test can check that the turn leaves the final pan
    // value at 15.
    m_Canvas->m_PanX.AnimateTo(400, 300);  // a running pan stops where it is
    m_Canvas->RotateAll90();
    struct Want
    {
        pqCanvasObjectWithProperties* o;
        double x, y;
    } wants[] = {{a, 0, 100}, {b, 20, 30}, {line, -50, 0}};
    for (const Want& w : wants)
    {
        EXPECT_EQ(At(w.o).x, w.x);
        EXPECT_EQ(At(w.o).y, w.y);
        EXPECT_EQ(other.m_Changes[w.o], 1);
    }
    // Rotation 300 + 90 = 390 wraps around to 30.
    EXPECT_EQ(line->m_Rotation.GetValue(), 30) << "the shape turned with the plan";
    EXPECT_EQ(m_Canvas->m_PanX.GetFinal(), 15);
    Ticks(10);
    EXPECT_EQ(m_Canvas->GetPanX(), 15);
    EXPECT_EQ(m_Canvas->GetPanY(), 25);
    for (pqCanvasObjectWithProperties* o : std::vector<pqCanvasObjectWithProperties*>{a, b, line})
        o->RemoveReference(&other);
}

// Returns the point at the given distance from the first point towards the second. In the case (1,
// 1) towards (4, 5), the direction (3, 4) has length 5, so 10 units give (1 + 6, 1 + 8) = (7, 9).
// Distances past the end are not clamped, and a zero-length direction points straight down: the
// case (0, 0) to (0, 0) gives (0, 5).
TEST_F(CanvasArrangeTest, PointAlongLine)
{
    struct Case
    {
        double x0, y0, x1, y1;
        float distance;
        double x, y;
    } cases[] = {
        {0, 0, 10, 0, 5, 5, 0},     {0, 0, -10, 0, 5, -5, 0},   {0, 0, 0, -10, 5, 0, -5},
        {0, 0, 0, 10, 5, 0, 5},     {0, 0, 0, 0, 5, 0, 5},      {1, 1, 4, 5, 10, 7, 9},
        {1, 1, -2, -3, 10, -5, -7},
    };
    for (const Case& c : cases)
    {
        const wxRealPoint p = pqBaseCanvas::PointAlongLine(c.x0, c.y0, c.x1, c.y1, c.distance);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.x1 << "," << c.y1;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.x1 << "," << c.y1;
    }
}

// The markers of each picking step, drawn over the canvas as a derived
// canvas paints them: a circle's end marker sits where the circle meets the
// pointer's direction. Set TEMBRA_CANVAS_HOLD_MS to look at each step.
TEST_F(CanvasArrangeTest, OverlayMarkersOfEachStep)
{
    // A fresh 600 by 500 frame, so a world point maps to pixel (x + 300, y + 250).
    m_Frame->Destroy();
    MakeFrame(wxSize(600, 500));
    m_Frame->Move(0, 0);
    Make<PlainObject>(0, 0);
    struct Step
    {
        int type, step;
        Place p0, p1, cursor;
        // 30 units along a cross arm from the marker's centre.
        Place red;  // a point of a marker's cross, in world units
    } steps[] = {
        {2, 2, {0, 0}, {100, 0}, {200, 200}, {70.7, 70.7 + 30}},  // "End" on the circle at 45 degrees
        {2, 1, {0, 0}, {0, 0}, {-100, 50}, {-100, 50 + 30}},
        {1, 1, {-150, -100}, {0, 0}, {150, 100}, {150 + 30, 100}},
        {0, 2, {-200, -150}, {150, 0}, {30, 130}, {-200, 130 + 30}},  // "Lower Left" under point 0
    };
    const char* hold = std::getenv("TEMBRA_CANVAS_HOLD_MS");
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "type " << s.type << " step " << s.step);
        m_Canvas->m_ArrangeMode = true;
        m_Canvas->m_ArrangeType = s.type;
        m_Canvas->m_ArrangeStep = s.step;
        // Snap 0 takes the cursor position exactly as it is.
        m_Canvas->m_ArrangeSnap = 0;
        m_Canvas->m_ArrangePoints[0] = wxRealPoint(s.p0.x, s.p0.y);
        m_Canvas->m_ArrangePoints[1] = wxRealPoint(s.p1.x, s.p1.y);
        // The cursor is set directly, with no motion event, so the overlay draws at exactly this
        // point.
        m_Canvas->m_MousePos = wxRealPoint(s.cursor.x, s.cursor.y);
        wxBitmap bitmap(600, 500);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            m_Canvas->DrawArrangeOverlay(gc.get());
        }
        EXPECT_TRUE(IsColour(PixelAt(bitmap, int(std::lround(s.red.x + 300)), int(std::lround(s.red.y + 250))), *wxRED));
        // Only when the environment variable is set: the canvas is repainted and events are pumped
        // for that many milliseconds so the step can be looked at.
        if (hold)
        {
            m_Canvas->Refresh();
            tbtest::PumpEvents(std::atoi(hold));
        }
    }
    // Leaves arrange mode off so later drawing and tear-down do not see a half-finished pick.
    m_Canvas->m_ArrangeMode = false;
}

// Undo must restore the objects in m_ArrangeObjects even after the selection has changed while the
// points were being picked.
TEST_F(CanvasArrangeTest, UndoRestoresTheArrangedObjectsWhateverTheSelection)
{
    PlainObject* a = Make<PlainObject>(-150, -150);
    PlainObject* b = Make<PlainObject>(-90, -150);
    PlainObject* other = Make<PlainObject>(150, -150);
    const struct
    {
        const char* name;
        std::function<void(Mouse&)> meanwhile;  // while the points are picked
    } cases[] = {
        {"a rubber band on empty space", [](Mouse& m) { m.Drag(100, 100, 150, 150); }},
        {"another object selected", [other](Mouse& m) { m.Click(150, -150); (void)other; }},
    };
    for (const auto& c : cases)
    {
        // Each case resets the positions, the selection and the arranged list, so the first case's
        // undo cannot affect the second.
        a->SetPosition(false, -150, -150);
        b->SetPosition(false, -90, -150);
        a->SetSelected(true, true);
        b->SetSelected(true, true);
        m_Canvas->m_ArrangeObjects.Clear();
        m_Canvas->m_ArrangeObjects.Append(a);
        m_Canvas->m_ArrangeObjects.Append(b);
        m_Canvas->m_ArrangeType = 1;
        m_Canvas->m_ArrangeAlign = false;
        m_Canvas->m_ArrangeSnap = 0;
        m_Canvas->m_ArrangeStep = 0;
        Mouse mouse(m_Canvas);
        c.meanwhile(mouse);
        // The mouse action has taken the selection away from a before arrange mode begins.
        EXPECT_FALSE(a->IsSelected()) << c.name;
        m_Canvas->m_ArrangeMode = true;
        mouse.Click(0, 0);
        mouse.Click(100, 0);
        ASSERT_FALSE(m_Canvas->m_ArrangeMode) << c.name;
        // A two-object line from (0, 0) to (100, 0) places b at the end point.
        EXPECT_EQ(At(b).x, 100) << c.name;
        m_Undo.Undo();
        EXPECT_EQ(At(a).x, -150) << c.name << ": undo restored nothing";
        EXPECT_EQ(At(a).y, -150) << c.name;
        EXPECT_EQ(At(b).x, -90) << c.name;
        // The object selected in the meantime was never arranged, so undo leaves it where it was.
        EXPECT_EQ(At(other).x, 150) << c.name;
    }
}
