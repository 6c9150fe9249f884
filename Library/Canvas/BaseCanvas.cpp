/*
 * Keeps the view state and object lists of a drawing panel and renders them. A 50 ms timer steps
 * the zoom and pan animations and asks for repaints, and object events keep the lists in step and
 * set m_Dirty and m_ViewChanged. RenderBuffer redraws the scene into an off-screen bitmap at the
 * final view. RenderZoomSnapshot draws one larger picture covering both ends of a zoom, so
 * DrawCurrentView can cut and scale it while the animation runs. The scene, Paint and the colours
 * come from derived classes; here Paint and DrawScene do nothing and IsRenderReady returns true.
 */
#include "Library/Canvas/BaseCanvas.h"

#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/Canvas/DrawObject.h"
#include "Library/PropertyGridBaseClasses/NumberText.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Object events are taken from any id; a size event only flags the view, so the visible lists are
// rebuilt at the next render.
wxBEGIN_EVENT_TABLE(pqBaseCanvas, wxPanel)
    EVT_TIMER(pqBaseCanvas::ID_TIMER, pqBaseCanvas::OnTimer)
    EVT_MOUSE_EVENTS(pqBaseCanvas::OnMouseEvent)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_CHANGED, pqBaseCanvas::OnObjectChanged)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_SELECTED, pqBaseCanvas::OnObjectSelected)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_DESELECTED, pqBaseCanvas::OnObjectDeselected)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_DELETED, pqBaseCanvas::OnObjectDeleted)
    EVT_PAINT(pqBaseCanvas::OnPaint)
    EVT_SIZE(pqBaseCanvas::InvalidateView)
    EVT_KEY_DOWN(pqBaseCanvas::OnKeyDown)
    EVT_KEY_UP(pqBaseCanvas::OnKeyUp)
wxEND_EVENT_TABLE()

namespace
{
int ToWholeUnits(double value)
{
    return pqToWholeUnits(value);
}

wxRect RectFromCorners(double left, double top, double right, double bottom)
{
    // A wxRect made from two corners counts both as inside, so it is one unit wider and taller
    // than the rounded right minus left.
    return wxRect(wxPoint(ToWholeUnits(left), ToWholeUnits(top)), wxPoint(ToWholeUnits(right), ToWholeUnits(bottom)));
}

pqCanvasObjectWithProperties* AsCanvasObject(pqObjectWithProperties* object)
{
    // Null for objects of other classes, which lets the loops below skip them.
    return wxDynamicCast(object, pqCanvasObjectWithProperties);
}

// Removes every entry that is the object (pointer identity only: the object
// may be half destroyed).
bool DropFrom(pqObjectWithPropertiesPool& list, const wxObject* object)
{
    bool found = false;
    auto node = list.GetFirst();
    while (node)
    {
        // The next node is taken before Erase frees the current one.
        auto next = node->GetNext();
        if (static_cast<const wxObject*>(node->GetData()) == object)
        {
            list.Erase(node);
            found = true;
        }
        node = next;
    }
    return found;
}
}  // namespace

pqBaseCanvas::pqBaseCanvas(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_Timer(this, ID_TIMER)
{
    // OnTimer steps the animations in the order of this list: zoom, then pan x, then pan y.
    m_Animations.Append(&m_Zoom);
    m_Animations.Append(&m_PanX);
    m_Animations.Append(&m_PanY);
    // The buffer covers the whole client area: no background erase needed.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Stopped by OnTimer while the panel is hidden and idle; OnPaint starts it again.
    m_Timer.Start(50);
}

pqBaseCanvas::~pqBaseCanvas()
{
    // Stopped first so no tick runs while the lists below are taken apart.
    m_Timer.Stop();
    // Each object drops its reference to this canvas before the list that reaches them is cleared.
    UnregisterFromObjects();
    m_Selection.Clear();
    m_SelectionIndex.clear();
    m_Objects.Clear();
}

void pqBaseCanvas::UnregisterFromObjects()
{
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        node->GetData()->RemoveReference(this);
}

bool pqBaseCanvas::IsCanvasObject(const wxObject* object)
{
    return object && object->IsKindOf(wxCLASSINFO(pqCanvasObjectWithProperties));
}

bool pqBaseCanvas::IsDrawObject(const wxObject* object)
{
    return object && object->IsKindOf(wxCLASSINFO(pqDrawObject));
}

// ---------------------------------------------------------------------------
// Timer and events

void pqBaseCanvas::OnTimer(wxTimerEvent& event)
{
    // A canvas nobody sees has nothing to refresh: its timer rests until the
    // next paint (the one that shows it again) starts it.
    if (!IsShownOnScreen() && !IsAnimating())
    {
        m_Timer.Stop();
        return;
    }
    bool refresh = false;
    // The nominal intervals add up to 50 ms before a plain refresh. With a 20 ms timer the sums
    // are 20, 40 and 60, so every third tick refreshes and the leftover 10 is dropped.
    m_TickTime += event.GetInterval();
    if (m_TickTime >= 50)
    {
        m_TickTime = 0;
        refresh = true;
    }
    // Every animation is stepped, even after one has reported a change, so zoom and pan stay in
    // time with each other.
    for (auto node = m_Animations.GetFirst(); node; node = node->GetNext())
        if (node->GetData()->Step(event))
            refresh = true;
    // Refresh(false) does not erase the background. m_Dirty is cleared in any case, since one
    // refresh covers every change since the last tick.
    if (refresh || m_Dirty)
        Refresh(false);
    m_Dirty = false;
}

void pqBaseCanvas::InvalidateView(wxSizeEvent& event)
{
    // Only the visible lists go stale; Skip lets the panel's own size handling run as well.
    m_ViewChanged = true;
    event.Skip();
}

void pqBaseCanvas::OnObjectChanged(wxCommandEvent&)
{
    // A changed object may have moved into or out of the view, so both the picture and the visible
    // lists are redone.
    m_Dirty = true;
    m_ViewChanged = true;
}

bool pqBaseCanvas::SelectionIndexed()
{
    // Equal counts are taken as in step; a differing count rebuilds the set from the list.
    if (m_SelectionIndex.size() != m_Selection.GetCount())
    {
        m_SelectionIndex.clear();
        for (auto node = m_Selection.GetFirst(); node; node = node->GetNext())
            m_SelectionIndex.insert(node->GetData());
    }
    // An object listed twice collapses to one entry in the set, so the counts stay unequal and
    // false is returned.
    return m_SelectionIndex.size() == m_Selection.GetCount();
}

void pqBaseCanvas::OnObjectSelected(wxCommandEvent& event)
{
    // Only a non-null sender is added, but the view is redone either way.
    if (auto* object = static_cast<pqObjectWithProperties*>(event.GetEventObject()))
    {
        m_Selection.Append(object);
        m_SelectionIndex.insert(object);
    }
    m_Dirty = true;
    m_ViewChanged = true;
}

void pqBaseCanvas::OnObjectDeselected(wxCommandEvent& event)
{
    const wxObject* object = event.GetEventObject();
    if (SelectionIndexed())
    {
        // Listed once at most; objects are mostly deselected in the order
        // they were selected, so the walk from the front ends early.
        if (m_SelectionIndex.erase(object))
            for (auto node = m_Selection.GetFirst(); node; node = node->GetNext())
                if (static_cast<const wxObject*>(node->GetData()) == object)
                {
                    m_Selection.Erase(node);
                    break;
                }
    }
    else
        DropFrom(m_Selection, object);
    m_Dirty = true;
    m_ViewChanged = true;
}

void pqBaseCanvas::OnObjectDeleted(wxCommandEvent& event)
{
    const wxObject* object = event.GetEventObject();
    // A null sender can match no entry.
    if (!object)
        return;
    bool found = DropFrom(m_Objects, object);
    found |= DropFrom(m_Selection, object);
    // The index drops it too, so it holds no pointer to the deleted object.
    m_SelectionIndex.erase(object);
    found |= DropFrom(m_VisibleObjects, object);
    found |= DropFrom(m_VisibleDrawObjects, object);
    found |= DropFrom(m_MovedObjects, object);
    found |= DropFrom(m_ArrangeObjects, object);
    // Compared by address only, like DropFrom: the object is not touched.
    if (static_cast<const wxObject*>(m_DragObject) == object)
    {
        m_DragObject = nullptr;
        found = true;
    }
    if (static_cast<const wxObject*>(m_DoubleClickedObject) == object)
    {
        m_DoubleClickedObject = nullptr;
        found = true;
    }
    // An object this canvas did not hold causes no redraw.
    if (found)
    {
        m_Dirty = true;
        m_ViewChanged = true;
    }
}

// ---------------------------------------------------------------------------
// View

void pqBaseCanvas::GetViewSize(double& width, double& height)
{
    // Client pixels times zoom, in world units per pixel, at the current view rather than the
    // final one. For example, 800 x 600 at zoom 0.5 gives 400 x 300.
    const wxSize size = GetClientSize();
    width = size.x * static_cast<double>(m_Zoom.m_Value);
    height = size.y * static_cast<double>(m_Zoom.m_Value);
}

bool pqBaseCanvas::IsAnimating() const
{
    for (auto node = m_Animations.GetFirst(); node; node = node->GetNext())
        if (node->GetData()->IsRunning())
            return true;
    return false;
}

void pqBaseCanvas::SetZoom(int durationMs, float zoom)
{
    // NaN would pass through both comparisons of std::clamp unchanged, so it is refused here.
    if (!std::isfinite(zoom))
        return;
    if (zoom == 0)
        zoom = 1.0f;
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    // Compared with the current value: an equal request changes nothing, even while an animation
    // to another zoom runs.
    if (zoom == m_Zoom.m_Value)
        return;
    m_Zoom.AnimateTo(durationMs, zoom);
    m_ViewChanged = true;
    // Drawn after AnimateTo, so the snapshot's start and final zoom are the two ends of this
    // animation; the pan's start and final values are used as they stand.
    RenderZoomSnapshot();
}

void pqBaseCanvas::PanBy(int durationMs, float deltaX, float deltaY)
{
    if (!std::isfinite(deltaX) || !std::isfinite(deltaY))
        return;
    if (durationMs == 0)
    {
        // StopAt also ends a pan animation under way, so the move is at once and final.
        m_PanX.StopAt(m_PanX.m_Value + deltaX);
        m_PanY.StopAt(m_PanY.m_Value + deltaY);
    }
    else
    {
        // Each target is taken from the current value, so a pan asked for during another one
        // starts from where the view is, with the new duration.
        m_PanX.AnimateTo(durationMs, m_PanX.m_Value + deltaX);
        m_PanY.AnimateTo(durationMs, m_PanY.m_Value + deltaY);
    }
    m_ViewChanged = true;
}

int pqBaseCanvas::GetObjectsBounds(bool all, wxRealPoint& topLeft, wxRealPoint& bottomRight)
{
    int count = 0;
    bool first = true;
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
    {
        pqCanvasObjectWithProperties* object = AsCanvasObject(node->GetData());
        if (!object || !(all || object->IsSelected()))
            continue;
        double x = 0, y = 0;
        object->GetPosition(x, y);
        // Positions are centres: an object at x 100 with width 40 spans 80 .. 120.
        const double left = x - object->m_Width / 2, right = x + object->m_Width / 2;
        const double top = y - object->m_Height / 2, bottom = y + object->m_Height / 2;
        if (first)
        {
            topLeft = wxRealPoint(left, top);
            bottomRight = wxRealPoint(right, bottom);
            if (!IsDrawObject(object))
                ++count;
            first = false;
            continue;
        }
        topLeft.x = std::min(topLeft.x, left);
        topLeft.y = std::min(topLeft.y, top);
        bottomRight.x = std::max(bottomRight.x, right);
        bottomRight.y = std::max(bottomRight.y, bottom);
        ++count;
    }
    return count;
}

void pqBaseCanvas::ZoomToFit()
{
    // With no objects, the view returns at once to the world origin at zoom 1.
    if (m_Objects.IsEmpty())
    {
        m_PanX.StopAt(0);
        m_PanY.StopAt(0);
        m_Zoom.StopAt(1.0f);
        m_ViewChanged = true;
        return;
    }
    // A click on the selection makes this fit, and the later ones, use only the selected objects;
    // the click is consumed.
    if (m_SelectionClicked)
    {
        m_FitAll = false;
        m_SelectionClicked = false;
    }
    wxRealPoint topLeft(0, 0), bottomRight(0, 0);
    // When nothing is taken, the corners keep their 0 values, so the pan goes to the origin and
    // the zoom to 1.
    const int count = GetObjectsBounds(m_FitAll, topLeft, bottomRight);
    m_PanX.AnimateTo(400, static_cast<float>((topLeft.x + bottomRight.x) / 2));
    m_PanY.AnimateTo(400, static_cast<float>((topLeft.y + bottomRight.y) / 2));
    m_ViewChanged = true;

    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0)
        return;  // nothing to fit into: only the pan moves
    // The larger of the two ratios of box size to client size, so the whole box fits. A box of
    // 1600 x 600 in an 800 x 600 client gives max(2, 1) = 2.
    float fit = static_cast<float>(
        std::max((bottomRight.x - topLeft.x) / client.x, (bottomRight.y - topLeft.y) / client.y));
    if (m_Zoom.m_Value > fit && fit > MinZoom && count == 1)
        fit = MinZoom;  // a single object is shown at the closest view
    // A box of no size gives 0 and is shown at zoom 1.
    if (fit == 0 || !std::isfinite(fit))
        fit = 1.0f;
    fit = std::clamp(fit, MinZoom, MaxZoom);
    if (fit == m_Zoom.m_Value)
        return;
    m_Zoom.AnimateTo(400, fit);
    RenderZoomSnapshot();
}

// ---------------------------------------------------------------------------
// Object lists

wxRect pqBaseCanvas::GetViewRect(float zoom, float panX, float panY) const
{
    const wxSize client = GetClientSize();
    // Half the client size in world units lies on each side of the centre. An 800 x 600 client at
    // zoom 2 and centre (0, 0) gives corners (-800, -600) and (800, 600).
    const double halfW = client.x * static_cast<double>(zoom) / 2;
    const double halfH = client.y * static_cast<double>(zoom) / 2;
    return RectFromCorners(panX - halfW, panY - halfH, panX + halfW, panY + halfH);
}

void pqBaseCanvas::CollectVisibleObjects(float zoom, float panX, float panY, pqObjectWithPropertiesPool& list,
                                         bool drawObjects)
{
    const wxSize client = GetClientSize();
    // A client area of no size leaves the list as it was, not cleared.
    if (client.x <= 0 || client.y <= 0)
        return;
    CollectObjectsInRect(list, GetViewRect(zoom, panX, panY), drawObjects);
}

void pqBaseCanvas::CollectObjectsInRect(pqObjectWithPropertiesPool& list, const wxRect& rect, bool drawObjects)
{
    list.Clear();
    // A canvas shows objects of a few classes: the kind tests (walks up the
    // class chain) are made once per class, not once per object.
    const wxClassInfo* lastClass = nullptr;
    bool lastWanted = false;
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
    {
        pqObjectWithProperties* object = node->GetData();
        const wxClassInfo* info = object->GetClassInfo();
        if (info != lastClass)
        {
            lastClass = info;
            // Other classes are skipped; drawObjects chooses either the drawing objects or all
            // other canvas objects.
            lastWanted = IsCanvasObject(object) && IsDrawObject(object) == drawObjects;
        }
        // static_cast is enough here, since the object's class passed IsCanvasObject.
        if (lastWanted && static_cast<pqCanvasObjectWithProperties*>(object)->IsInRect(rect, true))
            list.Append(object);
    }
}

void pqBaseCanvas::CollectDrawObjects(pqObjectWithPropertiesPool& list)
{
    list.Clear();
    // Unlike the visible lists, this takes every drawing object of m_Objects, in sight or not.
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        if (IsDrawObject(node->GetData()))
            list.Append(node->GetData());
}

// ---------------------------------------------------------------------------
// Rendering

void pqBaseCanvas::RenderBuffer()
{
    const wxSize client = GetClientSize();
    // At least 1 x 1, so a collapsed window still gets a valid bitmap.
    const int w = std::max(client.x, 1), h = std::max(client.y, 1);
    // Logical size times the content scale gives the buffer's pixels, so it matches high-DPI
    // screens.
    const double scale = GetContentScaleFactor();
    // The buffer is kept while its size and scale stay: the scene paints it whole.
    if (!m_Buffer.IsOk() || m_Buffer.GetLogicalWidth() != w || m_Buffer.GetLogicalHeight() != h ||
        m_Buffer.GetScaleFactor() != scale)
        m_Buffer.CreateWithDIPSize(w, h, scale, wxBITMAP_SCREEN_DEPTH);

    // The buffer is drawn at the final view: while an animation runs the snapshot is shown
    // instead, and the buffer is ready when it ends.
    const float zoom = m_Zoom.GetFinal();
    const float panX = m_PanX.GetFinal();
    const float panY = m_PanY.GetFinal();
    if (m_ViewChanged)
    {
        // Rebuilt only after the view or an object changed; other renders reuse the lists.
        CollectVisibleObjects(zoom, panX, panY, m_VisibleObjects, false);
        CollectVisibleObjects(zoom, panX, panY, m_VisibleDrawObjects, true);
        m_ViewChanged = false;
    }
    {
        wxMemoryDC dc(m_Buffer);
        wxGraphicsContext* gc = wxGraphicsContext::Create(dc);
        if (gc)
        {
            DrawScene(gc, zoom, client.x, client.y, panX, panY, m_VisibleObjects, m_VisibleDrawObjects);
            delete gc;
        }
        // The bitmap is released from the memory DC before anything else uses it.
        dc.SelectObject(wxNullBitmap);
    }
    // m_Dirty makes the next tick refresh the window with the new buffer.
    m_Dirty = true;
    // Making the graphics bitmap converts every pixel of the buffer, and a
    // paint puts the buffer on the screen through its device context instead:
    // it is made only when first asked for (GetBufferBitmap).
    m_BufferBitmap = wxGraphicsBitmap();
    // Its result is dropped here; only what an override does counts.
    IsRenderReady();
}

void pqBaseCanvas::RenderZoomSnapshot()
{
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0)
    {
        // A 1 x 1 snapshot is passed over by DrawCurrentView, which needs a width above 1, so the
        // buffer is shown.
        m_Snapshot = wxBitmap(1, 1);
        return;
    }
    const double startZoom = m_Zoom.GetStart(), finalZoom = m_Zoom.GetFinal();
    const double startW = client.x * startZoom, startH = client.y * startZoom;
    const double finalW = client.x * finalZoom, finalH = client.y * finalZoom;
    const double startX = m_PanX.GetStart(), startY = m_PanY.GetStart();
    const double finalX = m_PanX.GetFinal(), finalY = m_PanY.GetFinal();
    // The box around the views at both ends. Zooming from 1 to 2 on an 800 x 600 client centred at
    // (0, 0) covers -800 .. 800 by -600 .. 600.
    const double left = std::min(startX - startW / 2, finalX - finalW / 2);
    const double right = std::max(startX + startW / 2, finalX + finalW / 2);
    const double top = std::min(startY - startH / 2, finalY - finalH / 2);
    const double bottom = std::max(startY + startH / 2, finalY + finalH / 2);
    m_SnapshotCentre = wxRealPoint((left + right) / 2, (top + bottom) / 2);
    m_SnapshotSize = wxRealPoint(right - left, bottom - top);
    // The larger zoom gives fewer pixels per world unit, so the snapshot has the detail of the
    // coarser end. In the example, 1600 x 1200 at zoom 2 gives 800 x 600 pixels.
    m_SnapshotZoom = static_cast<float>(std::max(startZoom, finalZoom));
    if (m_SnapshotZoom == 0)
        m_SnapshotZoom = 1.0f;

    pqObjectWithPropertiesPool objects, drawObjects;
    const wxRect rect = RectFromCorners(left, top, right, bottom);
    // Objects are gathered for the whole box, not taken from the visible lists, since the animated
    // view passes over all of it.
    CollectObjectsInRect(objects, rect, false);
    CollectObjectsInRect(drawObjects, rect, true);

    double w = m_SnapshotSize.x / m_SnapshotZoom;
    double h = m_SnapshotSize.y / m_SnapshotZoom;
    // Outside 10 .. 100000 pixels a side, the previous snapshot stays as it was.
    if (!(w >= 10 && w <= 100000 && h >= 10 && h <= 100000))
        return;
    // Sides within bounds can still make a bitmap of gigabytes, or one wider
    // than a drawing surface can be: the snapshot only stands in during the
    // animation, so it gets coarser instead.
    const double coarser = std::max({1.0, std::sqrt(w * h / MaxSnapshotPixels), w / MaxSnapshotSide,
                                     h / MaxSnapshotSide});
    // A box of 8000 x 4000 pixels holds about 1.9 times MaxSnapshotPixels, so coarser is about
    // 1.381 and the bitmap is about 5792 x 2896. The extra factor of 1.0001 keeps the result just
    // under the limits.
    if (coarser > 1.0)
    {
        m_SnapshotZoom = static_cast<float>(m_SnapshotZoom * coarser * 1.0001);
        w = m_SnapshotSize.x / m_SnapshotZoom;
        h = m_SnapshotSize.y / m_SnapshotZoom;
    }
    // Truncated to whole pixels, with at least 1 on each side.
    const int bw = std::max(1, static_cast<int>(w)), bh = std::max(1, static_cast<int>(h));
    m_Snapshot = wxBitmap(bw, bh, wxBITMAP_SCREEN_DEPTH);
    // A bitmap that cannot be made is not OK, and DrawCurrentView passes over it.
    if (!m_Snapshot.IsOk())
        return;
    wxMemoryDC dc(m_Snapshot);
    if (wxGraphicsContext* gc = wxGraphicsContext::Create(dc))
    {
        DrawScene(gc, m_SnapshotZoom, bw, bh, m_SnapshotCentre.x, m_SnapshotCentre.y, objects, drawObjects);
        delete gc;
    }
    dc.SelectObject(wxNullBitmap);
}

void pqBaseCanvas::OnPaint(wxPaintEvent&)
{
    // The paint DC is made even when nothing is drawn, since a paint handler has to create one.
    wxPaintDC dc(this);
    // A paint restarts the timer that OnTimer stopped while the panel was hidden.
    if (!m_Timer.IsRunning())
        m_Timer.Start(50);
    if (!IsShownOnScreen())
        return;
    wxGraphicsContext* gc = wxGraphicsContext::Create(dc);
    wxCHECK_RET(gc != NULL, "no graphics context for the paint device");
    // DrawCurrentView uses this DC when a derived Paint passes none; it is reset before dc goes
    // out of scope.
    m_PaintDC = &dc;
    // The current zoom, since a paint shows the animation as it stands.
    Paint(gc, m_Zoom.m_Value);
    m_PaintDC = nullptr;
    delete gc;
}

void pqBaseCanvas::Paint(wxGraphicsContext*, float)
{
}

void pqBaseCanvas::DrawScene(wxGraphicsContext*, float, double, double, double, double, pqObjectWithPropertiesPool&,
                             pqObjectWithPropertiesPool&)
{
}

bool pqBaseCanvas::IsRenderReady()
{
    return true;
}

void pqBaseCanvas::DrawCurrentView(wxGraphicsContext* gc, wxDC* dc)
{
    if (!dc)
        dc = m_PaintDC;
    const wxSize client = GetClientSize();
    // A width of 1 marks the placeholder made for a client area of no size.
    if (IsAnimating() && m_Snapshot.IsOk() && m_Snapshot.GetWidth() > 1)
    {
        // The part of the snapshot that the current view shows, scaled.
        const double zoom = m_Zoom.m_Value;
        const double viewLeft = m_PanX.m_Value - client.x * zoom / 2;
        const double viewTop = m_PanY.m_Value - client.y * zoom / 2;
        const double snapLeft = m_SnapshotCentre.x - m_SnapshotSize.x / 2;
        const double snapTop = m_SnapshotCentre.y - m_SnapshotSize.y / 2;
        // Snapshot pixels per screen pixel: a snapshot at zoom 2 shown at a current zoom of 1 is
        // scaled by 2.
        const double scale = m_SnapshotZoom / zoom;
        // The world distance from the snapshot's corner to the view's corner, in snapshot pixels.
        // At the start of the earlier example, viewLeft is -400 and snapLeft is -800, so the
        // offset is 200.
        const double offsetX = (viewLeft - snapLeft) / m_SnapshotZoom;
        const double offsetY = (viewTop - snapTop) / m_SnapshotZoom;
        if (dc)
        {
            // The device context draws the bitmap's own pixels, scaled by its
            // user scale, without converting them at every frame.
            double userX = 1, userY = 1;
            dc->GetUserScale(&userX, &userY);
            dc->SetUserScale(scale, scale);
            // The position is in user units before scaling, so -offset puts the view's corner at
            // the origin; the old scale is put back afterwards.
            dc->DrawBitmap(m_Snapshot, wxRound(-offsetX), wxRound(-offsetY));
            dc->SetUserScale(userX, userY);
            return;
        }
        gc->PushState();
        gc->Scale(scale, scale);
        gc->DrawBitmap(m_Snapshot, -offsetX, -offsetY, m_Snapshot.GetWidth(), m_Snapshot.GetHeight());
        gc->PopState();
        return;
    }
    if (!m_Buffer.IsOk())
        return;
    // A device context puts the buffer's own pixels on the screen; a graphics
    // context needs the graphics bitmap, converted once per render.
    if (dc && m_Buffer.GetScaleFactor() == dc->GetContentScaleFactor())
    {
        dc->DrawBitmap(m_Buffer, 0, 0);
        return;
    }
    const wxGraphicsBitmap& buffer = GetBufferBitmap();
    if (!buffer.IsNull())
        gc->DrawBitmap(buffer, 0, 0, client.x, client.y);
}

const wxGraphicsBitmap& pqBaseCanvas::GetBufferBitmap()
{
    // Made once and kept until RenderBuffer resets it.
    if (m_BufferBitmap.IsNull() && m_Buffer.IsOk())
        m_BufferBitmap = wxGraphicsRenderer::GetDefaultRenderer()->CreateBitmap(m_Buffer);
    return m_BufferBitmap;
}

void pqBaseCanvas::DrawGrid(wxGraphicsContext* gc, const wxColour& colour, float zoom, double width, double height,
                            double panX, double panY)
{
    if (!gc)
        return;
    // Grid spacing in pixels: a grid of 50 at zoom 0.5 gives 100.
    const double step = m_GridSize / static_cast<double>(zoom);
    // ox and oy are the pixel where the world origin lies.
    const double ox = width / 2 - panX / zoom;
    const double oy = height / 2 - panY / zoom;
    if (!std::isfinite(ox) || !std::isfinite(oy))
        return;  // a zoom of 0
    // Lines closer than two pixels would only fill the view (and a tiny
    // grid size would make millions of them).
    if (step >= 2 && std::isfinite(step))
    {
        // The fractional part of the origin in steps aligns the lines with the origin. With height
        // 600, step 100 and oy 250, fy is 0.5 and the lines lie at y 50, 150, up to 750.
        const double fx = ox / step - std::trunc(ox / step);
        const double fy = oy / step - std::trunc(oy / step);
        // One path for every line: a single stroke costs far less than many.
        wxGraphicsPath path = gc->CreatePath();
        const long rows = static_cast<long>(std::trunc(height / step)) + 1;
        for (long i = 0; i <= rows; ++i)
        {
            const double y = (i + fy) * step;
            path.MoveToPoint(0, y);
            path.AddLineToPoint(width, y);
        }
        const long columns = static_cast<long>(std::trunc(width / step)) + 1;
        for (long i = 0; i <= columns; ++i)
        {
            const double x = (i + fx) * step;
            path.MoveToPoint(x, 0);
            path.AddLineToPoint(x, height);
        }
        gc->SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
        gc->StrokePath(path);
    }
    // The axes through the world origin are drawn in red over the grid, each only when it lies
    // inside the view.
    gc->SetPen(wxPen(*wxRED, 1, wxPENSTYLE_SOLID));
    if (oy > 0 && oy < height)
        gc->StrokeLine(0, oy, width, oy);
    if (ox > 0 && ox < width)
        gc->StrokeLine(ox, 0, ox, height);
}

void pqBaseCanvas::DrawObjects(wxGraphicsContext* gc, pqObjectWithPropertiesPool& objects, bool movedPass)
{
    const float zoom = m_Zoom.m_Value;
    for (auto node = objects.GetFirst(); node; node = node->GetNext())
    {
        pqCanvasObjectWithProperties* object = AsCanvasObject(node->GetData());
        // Only objects whose m_Moved equals movedPass are drawn, so two calls split the list into
        // resting and moved objects.
        if (!object || object->m_Moved != movedPass)
            continue;
        // The state is pushed so one object's transforms and pens do not carry over to the next.
        gc->PushState();
        object->DrawObjectAt(gc, true, zoom);
        gc->PopState();
    }
}

void pqBaseCanvas::DrawObjectsDetails(wxGraphicsContext* gc, pqObjectWithPropertiesPool& objects, bool movedPass)
{
    const float zoom = m_Zoom.m_Value;
    for (auto node = objects.GetFirst(); node; node = node->GetNext())
    {
        pqCanvasObjectWithProperties* object = AsCanvasObject(node->GetData());
        if (!object || object->m_Moved != movedPass)
            continue;
        gc->PushState();
        // Details level 1 while m_ShowDetails is on, else 0.
        object->DrawObjectDetailsAt(gc, true, m_ShowDetails ? 1 : 0, zoom);
        gc->PopState();
    }
}

void pqBaseCanvas::DrawDrawObjects(wxGraphicsContext* gc, bool topPass)
{
    const float zoom = m_Zoom.m_Value;
    for (auto node = m_VisibleDrawObjects.GetFirst(); node; node = node->GetNext())
    {
        auto* object = wxDynamicCast(node->GetData(), pqDrawObject);
        if (!object)
            continue;
        // top and bottom are complements, so calls with topPass false and true together draw each
        // drawing object exactly once.
        const bool top = object->m_DrawOnTop.GetValue() || object->m_Moved;
        const bool bottom = !object->m_DrawOnTop.GetValue() && !object->m_Moved;
        if (topPass ? !top : !bottom)
            continue;
        gc->PushState();
        object->DrawObjectAt(gc, true, zoom);
        gc->PopState();
    }
}

// ---------------------------------------------------------------------------
// Colours

wxColour pqBaseCanvas::ParseColour(const wxString& text)
{
    auto component = [](const wxString& part) {
        std::int64_t value = 0;
        // Only the low 8 bits are taken: 300 gives 44, and -1 gives 255.
        pqReadLeadingInteger(part, value);  // 0 when there is no digit
        return static_cast<unsigned char>(static_cast<std::uint64_t>(value) & 0xFF);
    };
    // Red is the text between the first '(' and the next comma, green lies between the first and
    // last commas, and blue runs from the last comma to ')'.
    const wxString red = text.AfterFirst(wxT('(')).BeforeFirst(wxT(','));
    const int firstComma = text.Find(wxT(','));
    const int lastComma = text.Find(wxT(','), true);
    wxString green;
    // With a single comma, green stays empty and reads 0: "(10,20)" gives red 10, green 0, blue
    // 20.
    if (firstComma != wxNOT_FOUND && lastComma > firstComma)
        green = text.Mid(firstComma + 1, lastComma - firstComma - 1);
    const wxString blue = lastComma == wxNOT_FOUND ? wxString() : text.Mid(lastComma + 1).BeforeFirst(wxT(')'));
    // Alpha is always 255, fully opaque.
    return wxColour(component(red), component(green), component(blue), 255);
}
