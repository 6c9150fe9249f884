// The canvas's reactions to the mouse and the keyboard: a small state
// machine over the mouse events, selection by click and rubber band,
// dragging the selection with grid snapping as one undo step, grip resizing,
// panning, wheel zoom and scrolling at the edges while dragging.
#include "Library/Canvas/BaseCanvas.h"

#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/Canvas/DrawObject.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// kOutside makes OnMouseEvent ignore everything until the pointer enters again. kPressed lasts
// from a left press until its release, which counts as a click, or until the first move past
// kDragThreshold, which picks drag, grip resize, pan or rubber band.
enum MouseState
{
    kOutside = 0,
    kIdle = 1,
    kPressed = 2,
    kRubberBand = 3,
    kDragging = 4,
    kPanning = 6
};
// Compared with world coordinates, so at zoom z it covers 2 / z pixels.
constexpr double kDragThreshold = 2.0;
// Negative wheel rotation multiplies the zoom, which PixelToWorld uses as world units per pixel,
// by 1.08, so more of the world shows; positive rotation divides by it.
constexpr float kWheelFactor = 1.08f;

double SnapOne(double v, double g)
{
    double i = std::trunc(v / g);
    if (std::fabs(v) > std::fabs(i) * g + g / 2)
        i += v > 0 ? 1 : -1;
    return i * g;
}

// Snaps only within a quarter cell. Example g = 20: 23 becomes 20, 27 stays 27.
double SnapOneNear(double v, double g)
{
    const double s = SnapOne(v, g);
    return std::fabs(v - s) < g / 4 ? s : v;
}

pqCanvasObjectWithProperties* AsCanvasObject(pqObjectWithProperties* o)
{
    return pqBaseCanvas::IsCanvasObject(o) ? static_cast<pqCanvasObjectWithProperties*>(o) : nullptr;
}

// The passes that paint a canvas object, in painting order: drawing objects
// below everything, the objects at rest, those being dragged, and drawing
// objects on top (or being dragged).
constexpr int kTopLayer = 3;
int PaintLayer(pqCanvasObjectWithProperties* o)
{
    if (auto* drawObject = dynamic_cast<pqDrawObject*>(o))
        return drawObject->m_DrawOnTop.GetValue() || drawObject->m_Moved ? kTopLayer : 0;
    return o->m_Moved ? 2 : 1;
}
}  // namespace

// Example: client 800 by 600, pan (100, 0), zoom 2: pixel (500, 300) maps to (300, 0).
wxRealPoint pqBaseCanvas::PixelToWorld(const wxPoint& pixel) const
{
    const wxSize client = GetClientSize();
    const double z = m_Zoom.m_Value;
    return wxRealPoint(m_PanX.m_Value + (pixel.x - client.x / 2.0) * z, m_PanY.m_Value + (pixel.y - client.y / 2.0) * z);
}

pqCanvasObjectWithProperties* pqBaseCanvas::HitTestObject(double x, double y)
{
    // The object the user sees under the pointer is the one painted last:
    // the list is walked from its end, and a later layer beats an earlier one.
    pqCanvasObjectWithProperties* hit = nullptr;
    int hitLayer = -1;
    // Stops early once a top-layer hit is found; only a strictly higher layer replaces a hit, so
    // within one layer the later object in the list wins.
    for (auto node = m_Objects.GetLast(); node && hitLayer < kTopLayer; node = node->GetPrevious())
    {
        pqCanvasObjectWithProperties* o = AsCanvasObject(node->GetData());
        if (!o || (m_DrawObjectsLocked && IsDrawObject(o)))
            continue;
        if (!o->HitTest(x, y))
            continue;
        const int layer = PaintLayer(o);
        if (layer > hitLayer)
        {
            hit = o;
            hitLayer = layer;
        }
    }
    return hit;
}

void pqBaseCanvas::OnMouseEvent(wxMouseEvent& event)
{
    // Leaving ends any drag, which notifies the moved objects, drops grips and forgets the space
    // key.
    if (event.Leaving())
    {
        SetCursor(wxCursor(wxCURSOR_ARROW));
        m_MouseState = kOutside;
        EndDrag();
        ReleaseGrips();
        m_SpaceDown = false;
        return;
    }
    if (event.Entering())
    {
        if (m_PanMode & 1)
            SetCursor(wxCursor(wxCURSOR_SIZING));
        m_MouseState = kIdle;
    }
    else if (m_MouseState == kOutside)
        return;

    // Every handled event first refreshes m_MousePos in world units, so the branches below and
    // PickArrangePoint read the current pointer.
    m_MousePos = PixelToWorld(event.GetPosition());
    // Moves the pan by press point minus pointer, both in world units, so the content follows the
    // pointer; m_PressPos is kept and m_FitAll cleared.
    const auto pan = [this]() {
        m_PanX.StopAt(static_cast<float>(m_PanX.m_Value + m_PressPos.x - m_MousePos.x));
        m_PanY.StopAt(static_cast<float>(m_PanY.m_Value + m_PressPos.y - m_MousePos.y));
        m_ViewChanged = true;
        m_FitAll = false;
    };

    if (event.LeftDown())
    {
        m_MouseState = kPressed;
        m_PressPos = m_MousePos;
    }
    else if (event.LeftUp())
    {
        // The release dispatches on how the press went: still kPressed is a click, otherwise the
        // drag or the band is finished.
        event.Skip();
        if (m_MouseState == kPressed)
            OnLeftClick(event);
        else if (m_MouseState == kDragging)
            EndDrag();
        else if (m_MouseState == kRubberBand)
            SelectInRubberBand();
        // Every release ends a grip drag, also of a grip that a click's
        // hit test grabbed.
        ReleaseGrips();
        m_DragObject = nullptr;
        m_MouseState = kIdle;
    }
    else if (event.RightDown())
    {
        SetCursor(wxCursor(wxCURSOR_SIZING));
        m_MouseState = kPanning;
        m_PressPos = m_MousePos;
    }
    else if (event.LeftDClick())
    {
        // A double click counts as a new press, so its release is handled as a click.
        m_MouseState = kPressed;
        m_PressPos = m_MousePos;
        if (pqCanvasObjectWithProperties* hit = HitTestObject(m_MousePos.x, m_MousePos.y))
            OnObjectDoubleClick(hit);
        ReleaseGrips();
    }
    else if (event.RightUp())
    {
        if (!(m_PanMode & 1))
            SetCursor(wxCursor(wxCURSOR_ARROW));
        m_MouseState = kIdle;
        pqCanvasObjectWithProperties* hit = HitTestObject(m_MousePos.x, m_MousePos.y);
        if (hit && hit->IsSelected())
            OnObjectContextMenu(hit);
        ReleaseGrips();
    }
    else if (event.Moving() || event.Dragging())
    {
        if (event.ButtonIsDown(wxMOUSE_BTN_ANY))
            event.Skip();
        switch (m_MouseState)
        {
        case kPressed:
            // The first move past the threshold decides what the press becomes; space held pans
            // without leaving kPressed.
            if (m_SpaceDown)
                pan();
            else if (std::fabs(m_MousePos.x - m_PressPos.x) <= kDragThreshold &&
                     std::fabs(m_MousePos.y - m_PressPos.y) <= kDragThreshold)
                break;
            else if (m_PanMode & 1)
                m_MouseState = kPanning;
            else
            {
                m_DragObject = HitTestObject(m_PressPos.x, m_PressPos.y);
                m_DragStart = m_PressPos;
                if (!m_DragLock && m_DragObject && !m_DragObject->m_ResizeGripHit)
                {
                    // OnLeftClick with a dragging event keeps the selection when the grabbed
                    // object is already selected, so the whole selection moves; each selected
                    // position enters one undo step before anything moves.
                    OnLeftClick(event);
                    m_MouseState = kDragging;
                    double x = 0, y = 0;
                    m_DragObject->GetPosition(x, y);
                    m_DragObjectStart = wxRealPoint(x, y);
                    if (g_UndoController)
                    {
                        g_UndoController->BeginUndoStep();
                        for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
                            if (pqCanvasObjectWithProperties* o = AsCanvasObject(node->GetData()))
                                if (o->IsSelected())
                                    g_UndoController->AddUndoState(&o->m_Position, o->m_Position.CreateUndoState());
                    }
                }
                else if (!m_DragLock && m_DragObject)
                {
                    // A grip hit selects only that object and resizes it to the pointer, snapped
                    // near the grid; the state stays kPressed, so every later move comes back here
                    // and resizes again.
                    SelectOnly(m_DragObject);
                    double x = m_MousePos.x, y = m_MousePos.y;
                    if (m_SnapToGrid)
                        SnapNearGrid(x, y);
                    m_DragObject->DragResizeTo(x, y);
                }
                else
                {
                    // Empty space, or any press while m_DragLock is set, starts a band from the
                    // press point; without Ctrl the old selection is dropped first.
                    m_MouseState = kRubberBand;
                    if (!event.ControlDown())
                        SelectOnly(nullptr);
                }
            }
            break;
        case kRubberBand:
            AutoScrollAtEdge();
            break;
        case kDragging:
            // The delta since the last event is passed and the press point follows the pointer, so
            // no move is counted twice.
            DragSelection(m_MousePos.x - m_PressPos.x, m_MousePos.y - m_PressPos.y);
            m_PressPos = m_MousePos;
            break;
        case kPanning:
            pan();
            break;
        default:
            break;
        }
    }
    else if (event.GetWheelRotation() != 0)
    {
        if (m_Zoom.IsRunning())
            return;
        m_FitAll = false;
        m_PanX.StopAt(m_PanX.m_Value);
        m_PanY.StopAt(m_PanY.m_Value);
        m_ViewChanged = true;
        const float zoom = event.GetWheelRotation() < 0 ? m_Zoom.m_Value * kWheelFactor : m_Zoom.m_Value / kWheelFactor;
        SetZoom(30, zoom);
    }
    // Every handled event, plain moves included, marks the canvas dirty.
    m_Dirty = true;
}

void pqBaseCanvas::OnLeftClick(wxMouseEvent& event)
{
    SetFocus();
    // Arrange mode takes the click as a point; canvas buttons are hit-tested by pixel, objects at
    // the press point in world units.
    if (m_ArrangeMode)
    {
        PickArrangePoint();
        return;
    }
    if (HandleCanvasButtonClick(event.GetPosition()))
        return;
    pqCanvasObjectWithProperties* hit = HitTestObject(m_PressPos.x, m_PressPos.y);
    // Shift leaves the selection alone; Ctrl toggles the object under the press, and a Ctrl click
    // on empty space does nothing.
    if (event.ShiftDown())
        return;
    if (event.ControlDown())
    {
        if (hit)
            hit->SetSelected(!hit->IsSelected(), true);
        return;
    }
    if (event.Dragging())
    {
        if (!(hit && hit->IsSelected()))
            SelectOnly(hit);
        return;
    }
    if (hit != m_DoubleClickedObject)
        m_SelectionClicked = true;
    SelectOnly(hit);
}

bool pqBaseCanvas::HandleCanvasButtonClick(wxPoint point)
{
    if (m_ArrangeMode)
        return false;
    // A negative index means no button under the pixel point.
    const int index = m_ButtonHandler.HitTest(point);
    if (index < 0)
        return false;
    OnCanvasButton(index);
    m_Dirty = true;
    return true;
}

void pqBaseCanvas::SelectInRubberBand()
{
    // The band runs from m_DragStart, the press point, to the pointer. Objects are gathered first
    // and selected afterwards; earlier selections stay, since the band's start already cleared
    // them unless Ctrl was held.
    const int x1 = pqToWholeUnits(m_DragStart.x), y1 = pqToWholeUnits(m_DragStart.y);
    const int x2 = pqToWholeUnits(m_MousePos.x), y2 = pqToWholeUnits(m_MousePos.y);
    const wxRect band(x1, y1, x2 - x1, y2 - y1);
    // To the right: wholly inside; to the left or straight: touching is enough.
    const bool partial = !(m_MousePos.x > m_DragStart.x);
    std::vector<pqCanvasObjectWithProperties*> chosen;
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
    {
        pqCanvasObjectWithProperties* o = AsCanvasObject(node->GetData());
        if (!o || (m_DrawObjectsLocked && IsDrawObject(o)))
            continue;
        if (o->IsInRect(band, partial))
            chosen.push_back(o);
    }
    for (pqCanvasObjectWithProperties* o : chosen)
        o->SetSelected(true, true);
    m_FitAll = false;
    RenderBuffer();
}

void pqBaseCanvas::DragSelection(double deltaX, double deltaY)
{
    if (!m_DragObject || m_DragLock)
        return;
    // With grid snapping the delta comes from the whole gesture: the drag object's start plus the
    // total pointer move, snapped only near a line. Example g = 10, start x = 3: a move of 15
    // gives 18, which snaps to 20; a move of 14 gives 17, which stays.
    if (m_SnapToGrid && m_GridSize != 0)
    {
        // The drag object lands on grid lines; the others keep their distance to it.
        const double g = m_GridSize;
        const double targetX = SnapOneNear(m_DragObjectStart.x + m_MousePos.x - m_DragStart.x, g);
        const double targetY = SnapOneNear(m_DragObjectStart.y + m_MousePos.y - m_DragStart.y, g);
        double x = 0, y = 0;
        m_DragObject->GetPosition(x, y);
        deltaX = targetX - x;
        deltaY = targetY - y;
    }
    // m_MovedObjects is rebuilt each move from the current selection; m_Moved puts each object on
    // the moved paint layer.
    m_MovedObjects.Clear();
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
    {
        pqCanvasObjectWithProperties* o = AsCanvasObject(node->GetData());
        if (!o || !o->IsSelected())
            continue;
        o->MoveBy(deltaX, deltaY);
        o->m_Moved = true;
        m_MovedObjects.Append(o);
    }
    // The full scene is rendered once per drag; EndDrag resets m_DragRendered.
    if (!m_DragRendered)
    {
        RenderBuffer();
        m_DragRendered = true;
    }
    AutoScrollAtEdge();
}

void pqBaseCanvas::ReleaseGrips()
{
    // A hit test near a selected shape's grip grabs it; no grip stays
    // grabbed past the gesture that grabbed it.
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        if (pqCanvasObjectWithProperties* o = AsCanvasObject(node->GetData()))
            o->m_ResizeGripHit = false;
}

void pqBaseCanvas::EndDrag()
{
    m_DragObject = nullptr;
    // Walks a copy of m_MovedObjects and clears the list only afterwards. Listeners hear of a drag
    // once, here, since DragSelection moves without notifying; clearing m_Moved returns the
    // objects to their resting layer.
    std::vector<pqObjectWithProperties*> moved;
    for (auto node = m_MovedObjects.GetFirst(); node; node = node->GetNext())
        moved.push_back(node->GetData());
    for (pqObjectWithProperties* o : moved)
    {
        static_cast<pqCanvasObjectWithProperties*>(o)->m_Moved = false;
        o->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
    }
    m_MovedObjects.Clear();
    m_DragRendered = false;
    RenderBuffer();
}

void pqBaseCanvas::SnapNearGrid(double& x, double& y) const
{
    // Both snaps leave the point as it is when the grid size is 0.
    if (m_GridSize == 0)
        return;
    x = SnapOneNear(x, m_GridSize);
    y = SnapOneNear(y, m_GridSize);
}

void pqBaseCanvas::SnapToGrid(double& x, double& y) const
{
    if (m_GridSize == 0)
        return;
    x = SnapOne(x, m_GridSize);
    y = SnapOne(y, m_GridSize);
}

void pqBaseCanvas::AutoScrollAtEdge()
{
    double vw = 0, vh = 0;
    GetViewSize(vw, vh);
    const float z = m_Zoom.m_Value;
    const double panX = m_PanX.m_Value, panY = m_PanY.m_Value;
    // The edge margin is 40 pixels in world units, and each step is one grid cell scaled by zoom,
    // so a grid size of 0 never moves the pan. Each edge is tested on its own, so a corner scrolls
    // both ways. Example z = 2, grid 10: margin 80, step 20.
    const double m = 40.0 * z;
    const float d = z * m_GridSize;
    if (m_MousePos.x > panX + vw / 2 - m)
    {
        m_PanX.AnimateTo(30, static_cast<float>(panX + d));
        m_PanY.AnimateTo(30, m_PanY.m_Value);
        m_ViewChanged = true;
    }
    if (m_MousePos.x < panX - vw / 2 + m)
    {
        m_PanX.AnimateTo(30, static_cast<float>(panX - d));
        m_PanY.AnimateTo(30, m_PanY.m_Value);
        m_ViewChanged = true;
    }
    if (m_MousePos.y > panY + vh / 2 - m)
    {
        m_PanY.AnimateTo(30, static_cast<float>(panY + d));
        m_PanX.AnimateTo(30, m_PanX.m_Value);
        m_ViewChanged = true;
    }
    if (m_MousePos.y < panY - vh / 2 + m)
    {
        m_PanY.AnimateTo(30, static_cast<float>(panY - d));
        m_PanX.AnimateTo(30, m_PanX.m_Value);
        m_ViewChanged = true;
    }
}

void pqBaseCanvas::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE)
    {
        // While space is held, a press that moves past the threshold pans instead of dragging.
        m_SpaceDown = true;
        SetCursor(wxCursor(wxCURSOR_SIZING));
    }
}

void pqBaseCanvas::OnKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE)
    {
        m_SpaceDown = false;
        SetCursor(wxCursor(wxCURSOR_ARROW));
    }
}

// Does nothing here; OnMouseEvent calls it for a double click on an object.
void pqBaseCanvas::OnObjectDoubleClick(pqObjectWithProperties*)
{
}

// Does nothing here; reached on a right release over a selected object.
void pqBaseCanvas::OnObjectContextMenu(pqObjectWithProperties*)
{
}

// Does nothing here; HandleCanvasButtonClick passes the hit button's index.
void pqBaseCanvas::OnCanvasButton(int)
{
}

void pqBaseCanvas::SelectOnly(pqObjectWithProperties* object)
{
    // Passing nullptr clears the whole selection.
    SelectOnlyInList(object, m_Objects);
}

void pqBaseCanvas::SelectOnlyInList(pqObjectWithProperties* object, pqObjectWithPropertiesPool& list)
{
    // A copy: the selection events change m_Selection while we walk.
    std::vector<pqObjectWithProperties*> objects;
    for (auto node = list.GetFirst(); node; node = node->GetNext())
        objects.push_back(node->GetData());
    bool changed = false;
    for (pqObjectWithProperties* o : objects)
    {
        // Only objects whose state differs are touched, so unchanged ones get no selection event.
        if (o == object ? !o->IsSelected() : o->IsSelected())
        {
            o->SetSelected(o == object, true);
            changed = true;
        }
    }
    // Nothing to show anew: a band started over an empty selection, or a
    // click on empty space, costs no render of the whole scene.
    if (changed || m_ViewChanged || !m_Buffer.IsOk())
        RenderBuffer();
}
