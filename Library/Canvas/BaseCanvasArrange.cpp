// The canvas's commands: moving the world origin to a clicked point, turning
// the plan by a quarter turn, and arranging the selected objects in an
// array, along a line or on a circle through points the user clicks. Every
// object that one of them moves tells its listeners, so lists, grids and
// other canvases follow.
#include "Library/Canvas/ArrangeObjectsWizard.h"
#include "Library/Canvas/BaseCanvas.h"
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/Dialogs/ModalSeam.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <limits>
#include <vector>

namespace
{
constexpr double kPi = M_PI;

// Converts a world coordinate to the int that wxRect takes, through pqToWholeUnits.
int ToWhole(double value)
{
    return pqToWholeUnits(value);
}

// Canvas objects of a pool in pool order, as a copy that callers walk instead of the pool; entries
// that IsCanvasObject rejects are dropped.
std::vector<pqCanvasObjectWithProperties*> CanvasObjectsOf(pqObjectWithPropertiesPool& list)
{
    std::vector<pqCanvasObjectWithProperties*> objects;
    objects.reserve(list.GetCount());
    for (auto node = list.GetFirst(); node; node = node->GetNext())
        if (pqBaseCanvas::IsCanvasObject(node->GetData()))
            objects.push_back(static_cast<pqCanvasObjectWithProperties*>(node->GetData()));
    return objects;
}

// One pqEVT_OBJECT_CHANGED per entry, with no extra data.
void NotifyChanged(const std::vector<pqCanvasObjectWithProperties*>& objects)
{
    for (pqCanvasObjectWithProperties* o : objects)
        o->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

// Angle of (dx, dy) within -pi .. pi; straight up or down gives -pi/2 or pi/2.
double AngleOf(double dx, double dy)
{
    if (dx == 0)
        return dy < 0 ? -kPi / 2 : kPi / 2;
    const double t = std::atan(dy / std::fabs(dx));
    // For dx < 0 the right-half angle is mirrored: (-1, 1) gives t = pi/4 and returns 3pi/4; (-1,
    // -1) returns -3pi/4; (-1, 0) returns -pi.
    if (dx < 0)
        return t > 0 ? kPi - t : -kPi - t;
    return t;
}

// Direction of a line from a to b: the angle of its slope, and the sign that
// makes the step point from a towards b.
double LineAngle(const wxRealPoint& a, const wxRealPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    // A vertical line takes its sign from the y order; otherwise atan stays within -pi/2 .. pi/2,
    // pointing right, and callers flip the step by the sign of b.x - a.x.
    if (dx == 0)
        return a.y > b.y ? -kPi / 2 : kPi / 2;
    return std::atan(dy / dx);
}
}  // namespace

// Goes the distance from (x0, y0) towards (x1, y1), past it if the distance is longer. Example:
// from (0, 0) towards (-3, 4) with 10: angle atan(4 / -3) = -0.927, sign -1, cos 0.6, sin -0.8,
// result (-6, 8).
wxRealPoint pqBaseCanvas::PointAlongLine(double x0, double y0, double x1, double y1, float distance)
{
    const double a = LineAngle(wxRealPoint(x0, y0), wxRealPoint(x1, y1));
    const double s = x1 < x0 ? -1.0 : 1.0;
    return wxRealPoint(x0 + s * distance * std::cos(a), y0 + s * distance * std::sin(a));
}

// ---------------------------------------------------------------------------
// Origin and quarter turns

void pqBaseCanvas::MoveOrigin(double x, double y)
{
    MoveObjectsOrigin(m_Objects, x, y);
}

void pqBaseCanvas::MoveObjectsOrigin(pqObjectWithPropertiesPool& list, double x, double y)
{
    // Moves the origin to (x, y): objects and pan both shift by (-x, -y), so the scene stays put
    // on screen. Example (30, 20): an object at (100, 50) goes to (70, 30), a pan of (0, 0) to
    // (-30, -20).
    const std::vector<pqCanvasObjectWithProperties*> objects = CanvasObjectsOf(list);
    for (pqCanvasObjectWithProperties* o : objects)
    {
        o->m_Position.SetValue(0, static_cast<float>(o->m_Position.GetValue(0) - x));
        o->m_Position.SetValue(1, static_cast<float>(o->m_Position.GetValue(1) - y));
    }
    m_PanX.StopAt(static_cast<float>(m_PanX.m_Value - x));
    m_PanY.StopAt(static_cast<float>(m_PanY.m_Value - y));
    m_ViewChanged = true;
    NotifyChanged(objects);
}

void pqBaseCanvas::RotateAll90()
{
    RotateObjects90(m_Objects);
}

void pqBaseCanvas::RotateObjects90(pqObjectWithPropertiesPool& list)
{
    // Each object turns itself, then its position (x, y) goes to (-y, x) about the world origin:
    // (10, 0) becomes (0, 10). With y growing downward, as PixelToWorld maps it, that is clockwise
    // on screen. The pan is not turned.
    const std::vector<pqCanvasObjectWithProperties*> objects = CanvasObjectsOf(list);
    for (pqCanvasObjectWithProperties* o : objects)
    {
        o->Rotate90();
        const float x = o->m_Position.GetValue(0), y = o->m_Position.GetValue(1);
        o->m_Position.SetValue(0, -y);
        o->m_Position.SetValue(1, x);
    }
    m_PanX.StopAt(m_PanX.m_Value);
    m_PanY.StopAt(m_PanY.m_Value);
    m_ViewChanged = true;
    NotifyChanged(objects);
}

// ---------------------------------------------------------------------------
// Arranging

void pqBaseCanvas::ArrangeSelection()
{
    // Gathers the selected canvas objects that at least touch the visible area, in selection
    // order. Example: pan (0, 0) and a view of 800 by 600 give the rectangle from (-400, -300) to
    // (400, 300).
    m_ArrangeObjects.Clear();
    double w = 0, h = 0;
    GetViewSize(w, h);
    const double panX = m_PanX.m_Value, panY = m_PanY.m_Value;
    const wxRect view(wxPoint(ToWhole(panX - w / 2), ToWhole(panY - h / 2)),
                      wxPoint(ToWhole(panX + w / 2), ToWhole(panY + h / 2)));
    for (pqCanvasObjectWithProperties* o : CanvasObjectsOf(m_Selection))
        if (o->IsInRect(view, true))
            m_ArrangeObjects.Append(o);
    if (m_ArrangeObjects.IsEmpty())
    {
        pqMessageBox(_("Please select objects first"), wxT("Arrange Objects"), wxOK | wxCENTRE, nullptr);
        return;
    }

    // On OK the wizard's settings are copied and arrange mode starts at step 0, so the next clicks
    // reach PickArrangePoint through OnLeftClick; the wizard is destroyed either way.
    auto* wizard = new pqArrangeObjectsWizard(this, GetCanvasLogo(218));
    wizard->SetTitle(wxT("Arrange Objects"));
    wizard->Run();
    if (wizard->GetReturnCode() == wxID_OK)
    {
        m_ArrangeMode = true;
        m_ArrangeType = wizard->m_ArrangeType;
        // m_ArrangeSnap works as bits: 1 snaps the clicked points to the grid, 2 snaps each final
        // place.
        m_ArrangeSnap = static_cast<int>(wizard->m_ArrangeSnap);
        m_ArrayWidth = wizard->m_ArrayWidth;
        m_ArrangeDirection = wizard->m_ArrangeDirection;
        m_ArrangeAlign = wizard->m_ArrangeAlign != 0;
        m_ArrangeStep = 0;
    }
    wizard->Destroy();
}

void pqBaseCanvas::PickArrangePoint()
{
    // Set-origin mode takes the click before any arrange step, snaps whatever m_ArrangeSnap says,
    // and leaves arrange mode too.
    if (m_SetOriginMode)
    {
        double x = m_MousePos.x, y = m_MousePos.y;
        SnapToGrid(x, y);
        MoveOrigin(x, y);
        m_SetOriginMode = false;
        m_ArrangeMode = false;
        return;
    }
    wxRealPoint point = m_MousePos;
    if (m_ArrangeSnap & 1)
        SnapToGrid(point.x, point.y);
    // The array (type 0) takes upper left, upper right and lower left, or the upper left alone
    // when aligned; the line (type 1) takes start and end; the circle (type 2) center, start and
    // end. ArrangeSelection, not this method, resets m_ArrangeStep.
    switch (m_ArrangeStep)
    {
    case 0:
        m_ArrangePoints[0] = point;
        if (m_ArrangeType == 0 && m_ArrangeAlign)
            ApplyArrange();
        else
            m_ArrangeStep = 1;
        break;
    case 1:
        m_ArrangePoints[1] = point;
        if (m_ArrangeType == 1)
            ApplyArrange();
        else
            m_ArrangeStep = 2;
        break;
    default:
        m_ArrangePoints[2] = point;
        ApplyArrange();
        break;
    }
}

void pqBaseCanvas::ApplyArrange()
{
    // Arrange mode ends before anything moves; the objects placed are those ArrangeSelection
    // gathered, in its order.
    m_ArrangeMode = false;
    const std::vector<pqCanvasObjectWithProperties*> objects = CanvasObjectsOf(m_ArrangeObjects);
    // The step records what moves: the arranged objects (the selection may
    // have changed while the points were picked), then the rest of the
    // selection.
    if (g_UndoController)
    {
        g_UndoController->BeginUndoStep();
        // One undo state per position, even for an object that is both arranged and selected.
        std::unordered_set<pqCanvasObjectWithProperties*> recorded;
        for (pqCanvasObjectWithProperties* o : objects)
            if (recorded.insert(o).second)
                g_UndoController->AddUndoState(&o->m_Position, o->m_Position.CreateUndoState());
        for (pqCanvasObjectWithProperties* o : CanvasObjectsOf(m_Objects))
            if (o->IsSelected() && recorded.insert(o).second)
                g_UndoController->AddUndoState(&o->m_Position, o->m_Position.CreateUndoState());
    }

    const size_t n = objects.size();
    std::vector<wxRealPoint> places(n);
    if (m_ArrangeType == 2 && n > 0)
    {
        // Circle: the radius comes from center and start; the third click only gives a direction,
        // along which the end is put on the circle, snapped if bit 1 is set, and stored back in
        // m_ArrangePoints[2].
        const wxRealPoint c = m_ArrangePoints[0], s = m_ArrangePoints[1];
        const double r = std::hypot(s.x - c.x, s.y - c.y);
        wxRealPoint e = PointAlongLine(c.x, c.y, m_ArrangePoints[2].x, m_ArrangePoints[2].y, static_cast<float>(r));
        if (m_ArrangeSnap & 1)
            SnapToGrid(e.x, e.y);
        m_ArrangePoints[2] = e;
        const double a1 = AngleOf(s.x - c.x, s.y - c.y);
        const double a2 = AngleOf(e.x - c.x, e.y - c.y);
        // Example n = 3, start at angle 0, end at pi/2: sweep pi/2, step pi/4, places at 0, pi/4,
        // pi/2. Direction 1 takes the other arc: sweep 3pi/2, step -3pi/4, places at 0, -3pi/4,
        // -3pi/2.
        double sweep = a2 - a1;
        if (sweep < 0)
            sweep += 2 * kPi;
        double step;
        if (sweep == 0)
            step = 2 * kPi / static_cast<double>(n);  // the end in the start's direction: the whole circle
        else
        {
            if (m_ArrangeDirection == 1)
                sweep = 2 * kPi - sweep;
            // n - 1 gaps put the first object on the start and the last on the end; a single
            // object gets step 0.
            step = n > 1 ? sweep / static_cast<double>(n - 1) : 0;
        }
        if (m_ArrangeDirection == 1)
            step = -step;
        for (size_t i = 0; i < n; ++i)
        {
            const double a = a1 + static_cast<double>(i) * step;
            places[i] = wxRealPoint(c.x + r * std::cos(a), c.y + r * std::sin(a));
        }
    }
    else if (m_ArrangeType == 1 && n > 0)
    {
        const wxRealPoint s = m_ArrangePoints[0], e = m_ArrangePoints[1];
        const double a = LineAngle(s, e);
        const double sign = e.x - s.x < 0 ? -1.0 : 1.0;
        const double ux = sign * std::cos(a), uy = sign * std::sin(a);
        if (!m_ArrangeAlign)
        {
            // Example: start (0, 0), end (30, 40), n = 3: length 50, spacing 25, places (0, 0),
            // (15, 20), (30, 40).
            const double spacing = n > 1 ? std::hypot(e.x - s.x, e.y - s.y) / static_cast<double>(n - 1) : 0;
            for (size_t i = 0; i < n; ++i)
                places[i] = wxRealPoint(s.x + static_cast<double>(i) * spacing * ux,
                                        s.y + static_cast<double>(i) * spacing * uy);
        }
        else
        {
            // Edge to edge from the start, whatever the end.
            places[0] = s;
            for (size_t i = 1; i < n; ++i)
            {
                // The gap sums GetEdgeDistance of the previous object and of this one, both asked
                // at the line's atan angle; (ux, uy) carries the direction towards the end.
                const double d = objects[i - 1]->GetEdgeDistance(static_cast<float>(a)) +
                                 objects[i]->GetEdgeDistance(static_cast<float>(a));
                places[i] = wxRealPoint(places[i - 1].x + d * ux, places[i - 1].y + d * uy);
            }
        }
    }
    else if (n > 0)
    {
        // Only ur.x and ll.y are read: they fix the last column and the last row.
        const wxRealPoint ul = m_ArrangePoints[0], ur = m_ArrangePoints[1], ll = m_ArrangePoints[2];
        const size_t w = static_cast<size_t>(std::max(1, m_ArrayWidth));  // a width of 0 would divide by 0
        if (!m_ArrangeAlign)
        {
            // Rows fill left to right, w per row. Example n = 7, w = 3: 3 rows; object 4 goes to
            // column 1 of row 1, object 6 to column 0 of row 2. A single column or row gets
            // spacing 0.
            const size_t rows = (n + w - 1) / w;
            const double columnSpacing = w > 1 ? (ur.x - ul.x) / static_cast<double>(w - 1) : 0;
            const double rowSpacing = rows > 1 ? (ll.y - ul.y) / static_cast<double>(rows - 1) : 0;
            for (size_t i = 0; i < n; ++i)
                places[i] = wxRealPoint(ul.x + static_cast<double>(i % w) * columnSpacing,
                                        ul.y + static_cast<double>(i / w) * rowSpacing);
        }
        else
        {
            // Aligned: each object starts where the previous one in its row ends, by m_Width, and
            // each new row starts at ul.x. Example w = 2, widths 10, 20, 30: offsets from ul (0,
            // 0), (10, 0), then (0, h) with h the second object's height.
            double x = 0, y = 0;
            for (size_t i = 0; i < n; ++i)
            {
                if (i > 0 && i % w == 0)
                {
                    y += objects[i - 1]->m_Height;  // the height of the row's last object
                    x = 0;
                }
                places[i] = wxRealPoint(ul.x + x, ul.y + y);
                x += objects[i]->m_Width;
            }
        }
    }

    // Places are snapped by bit 2 and stored as float; listeners hear only after all objects are
    // placed.
    for (size_t i = 0; i < n; ++i)
    {
        if (m_ArrangeSnap & 2)
            SnapToGrid(places[i].x, places[i].y);
        objects[i]->m_Position.SetValue(0, static_cast<float>(places[i].x));
        objects[i]->m_Position.SetValue(1, static_cast<float>(places[i].y));
    }
    m_ViewChanged = true;
    NotifyChanged(objects);
    RenderBuffer();
}

// ---------------------------------------------------------------------------
// Overlay

void pqBaseCanvas::DrawOriginMarker(wxGraphicsContext* gc, double x, double y, const wxString& text)
{
    // Red circle of diameter 50 with a cross 90 long and the label above right, in the caller's
    // units, which are world units under DrawArrangeOverlay.
    gc->SetFont(GetCanvasFont(10), *wxRED);
    gc->SetPen(wxPen(*wxRED, 3, wxPENSTYLE_SOLID));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    gc->DrawRoundedRectangle(x - 25, y - 25, 50, 50, 25);
    gc->StrokeLine(x, y - 45, x, y + 45);
    gc->StrokeLine(x - 45, y, x + 45, y);
    if (!text.empty())
        gc->DrawText(text, x + 5, y - 40);
}

void pqBaseCanvas::DrawArrangeOverlay(wxGraphicsContext* gc)
{
    if (!gc)
        return;
    // World to pixel is the inverse of PixelToWorld: (w - pan) / zoom + client / 2. PopState gives
    // the caller its transform back.
    gc->PushState();
    const wxSize client = GetClientSize();
    const double zoom = m_Zoom.m_Value;
    gc->Translate(client.x / 2.0, client.y / 2.0);
    gc->Scale(1 / zoom, 1 / zoom);
    gc->Translate(-m_PanX.m_Value, -m_PanY.m_Value);

    // Bit 1 snapping as in PickArrangePoint, so each marker shows where a click there would land.
    const bool snap = (m_ArrangeSnap & 1) != 0;
    wxRealPoint cursor = m_MousePos;
    if (snap)
        SnapToGrid(cursor.x, cursor.y);
    const wxRealPoint p0 = m_ArrangePoints[0], p1 = m_ArrangePoints[1];
    auto setPen = [&]() {
        gc->SetPen(wxPen(GetCanvasHighlightColour(), 2, wxPENSTYLE_SOLID));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
    };
    auto circle = [&](const wxRealPoint& c, double r) {
        setPen();
        gc->DrawEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
    };

    if (m_SetOriginMode)
        DrawOriginMarker(gc, cursor.x, cursor.y, _("Set As Origin"));
    else if (m_ArrangeType == 2)
    {
        if (m_ArrangeStep == 0)
            DrawOriginMarker(gc, cursor.x, cursor.y, _("Center"));
        else if (m_ArrangeStep == 1)
        {
            circle(p0, std::hypot(cursor.x - p0.x, cursor.y - p0.y));
            DrawOriginMarker(gc, p0.x, p0.y, _("Center"));
            DrawOriginMarker(gc, cursor.x, cursor.y, _("Start"));
        }
        else
        {
            const double r = std::hypot(p1.x - p0.x, p1.y - p0.y);
            circle(p0, r);
            wxRealPoint end = PointAlongLine(p0.x, p0.y, cursor.x, cursor.y, static_cast<float>(r));
            if (snap)
                SnapToGrid(end.x, end.y);
            DrawOriginMarker(gc, p0.x, p0.y, _("Center"));
            DrawOriginMarker(gc, p1.x, p1.y, _("Start"));
            DrawOriginMarker(gc, end.x, end.y, _("End"));
        }
    }
    else if (m_ArrangeType == 1)
    {
        if (m_ArrangeStep == 0)
            DrawOriginMarker(gc, cursor.x, cursor.y, _("Start"));
        else
        {
            setPen();
            gc->StrokeLine(p0.x, p0.y, cursor.x, cursor.y);
            DrawOriginMarker(gc, p0.x, p0.y, _("Start"));
            DrawOriginMarker(gc, cursor.x, cursor.y, _("End"));
        }
    }
    else
    {
        if (m_ArrangeStep == 0)
            DrawOriginMarker(gc, cursor.x, cursor.y, _("Upper Left"));
        else if (m_ArrangeStep == 1)
        {
            setPen();
            // Only the upper right's x counts, so its marker stays on the upper left's row.
            gc->StrokeLine(p0.x, p0.y, cursor.x, p0.y);
            DrawOriginMarker(gc, p0.x, p0.y, _("Upper Left"));
            DrawOriginMarker(gc, cursor.x, p0.y, _("Upper Right"));
        }
        else
        {
            setPen();
            gc->DrawRectangle(std::min(p0.x, p1.x), std::min(p0.y, cursor.y), std::fabs(p1.x - p0.x),
                              std::fabs(cursor.y - p0.y));
            DrawOriginMarker(gc, p0.x, p0.y, _("Upper Left"));
            DrawOriginMarker(gc, p1.x, p0.y, _("Upper Right"));
            DrawOriginMarker(gc, p0.x, cursor.y, _("Lower Left"));
        }
    }
    gc->PopState();
}
