/*
 * Rectangle, line and circle drawing objects, plus the turned-box hit test and drag shared by
 * rectangles and images. Each shape keeps its geometry in properties, and UpdateSize turns those
 * into the object's bounding size; OnPropertyChanged, Rotate90 and each drag call it. When the
 * object is selected, HitTest grabs a grip if the pointer is near one, and DragResizeTo later
 * reads m_ResizeGrip to decide what the pointer changes. The box and line drags return on a NaN
 * result before OpenGripUndoStep, so a rejected move opens no undo step; an accepted move ends by
 * notifying listeners with pqEVT_OBJECT_CHANGED.
 */
#include "Library/Canvas/DrawObjectShapes.h"

#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <wx/graphics.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(pqDrawObjectRectangle, pqDrawObject);
wxIMPLEMENT_DYNAMIC_CLASS(pqDrawObjectLine, pqDrawObject);
wxIMPLEMENT_DYNAMIC_CLASS(pqDrawObjectCircel, pqDrawObject);

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Distance in canvas units within which the pointer counts as on a grip; the comparison is strict.
constexpr double kGripRadius = 5.0;

double Radians(double degrees)
{
    return degrees / 180.0 * kPi;
}

bool NearGrip(double x, double y, double gx, double gy)
{
    return std::hypot(x - gx, y - gy) < kGripRadius;
}

void SetOutlinePen(wxGraphicsContext* gc, const wxColour& colour, unsigned weight)
{
    gc->SetPen(wxPen(colour, static_cast<int>(weight), wxPENSTYLE_SOLID));
}

void SetMarkPen(wxGraphicsContext* gc, const wxColour& colour)
{
    gc->SetPen(wxPen(colour, 2, wxPENSTYLE_SOLID));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
}
}  // namespace

// Adds a quarter turn and wraps only results at or above 360: 300 gives 30, -90 gives 0, and a NaN
// or infinite angle passes through unchanged.
double pqTurnQuarter(double degrees)
{
    double turned = degrees + 90.0;
    if (std::isfinite(turned) && turned >= 360.0)
        turned = std::fmod(turned, 360.0);
    return turned;
}

// --- rectangle ---

pqDrawObjectRectangle::pqDrawObjectRectangle()
{
    m_Color.Init(this, wxGetTranslation(wxT("Color")), wxPG_LABEL_STRING, 0, GetDefaultColour());
    m_FillColor.Init(this, wxGetTranslation(wxT("Fill Color")), wxPG_LABEL_STRING, 0, GetDefaultColour());
    m_LineWeight.Init(this, wxGetTranslation(wxT("Line Weigth")), wxPG_LABEL_STRING, 0, 1);
    m_LineWeight.SetRange(1, 30);
    m_RectWidth.Init(this, wxGetTranslation(wxT("Width")), wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER, 200);
    m_RectLength.Init(this, wxGetTranslation(wxT("Length")), wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER, 200);
    m_Rotation.Init(this, wxGetTranslation(wxT("Rotation")), wxPG_LABEL_STRING, 0, 0);
    m_RoundingRadius.Init(this, wxGetTranslation(wxT("Rounding Radius")), wxPG_LABEL_STRING, 0, 0);
    m_RoundingRadius.SetRange(0, 1000);
    AddProperty(&m_Color);
    AddProperty(&m_FillColor);
    AddProperty(&m_LineWeight);
    AddProperty(&m_RectWidth);
    AddProperty(&m_RectLength);
    AddProperty(&m_Rotation);
    AddProperty(&m_RoundingRadius);
    m_Type.SetValue(wxT("Rectangle"));
    m_Name.SetValue(wxGetTranslation(wxT("New Rectangle")));
}

pqDrawObjectRectangle::~pqDrawObjectRectangle() = default;

void pqDrawObjectRectangle::OnPropertyChanged(const wxString& name)
{
    if (name == wxT("Object_InformationWidth") || name == wxT("Object_InformationLength"))
        UpdateSize();
}

void pqDrawObjectRectangle::UpdateSize()
{
    SetSize(false, m_RectWidth.GetValue(), m_RectLength.GetValue());
}

pqDrawObject* pqDrawObjectRectangle::CreateEmpty()
{
    return new pqDrawObjectRectangle();
}

void pqDrawObjectRectangle::Rotate90()
{
    m_Rotation.SetValue(static_cast<float>(pqTurnQuarter(m_Rotation.GetValue())));
    UpdateSize();
}

bool pqDrawObject::HitTestTurnedBox(double x, double y, pqFloatProperty& width, pqFloatProperty& length,
                                   pqFloatProperty& rotation)
{
    double cx = 0, cy = 0;
    GetPosition(cx, cy);
    const double theta = Radians(rotation.GetValue());
    const double c = std::cos(theta), s = std::sin(theta);
    // Half sizes are truncated, so a box 201 wide has its grips 100 from the centre.
    const double hw = std::trunc(width.GetValue() / 2.0);
    const double hl = std::trunc(length.GetValue() / 2.0);
    if (IsSelected())
    {
        // Once a grip is held, the object keeps reporting a hit, so a fast drag that leaves the
        // grip circle is not lost.
        if (m_ResizeGripHit)
            return true;
        // The top-right corner turned by the rotation, with y growing downward: at 0 degrees it is
        // (cx + hw, cy - hl). Grabbing it resizes width and length.
        if (NearGrip(x, y, cx + hw * c + hl * s, cy + hw * s - hl * c))
        {
            GrabGrip(1, true, &width, &length);
            return true;
        }
        // The top-left corner, (cx - hw, cy - hl) at 0 degrees. Grabbing it turns the box.
        if (NearGrip(x, y, cx - hw * c + hl * s, cy - hw * s - hl * c))
        {
            GrabGrip(2, true, &rotation);
            return true;
        }
    }
    ReleaseGrip(true);
    // Within half the length of the centre line along the width, then within
    // half the width of the centre line along the length.
    if (!HitTestSegment(pqToWholeUnits(hl), x, y, cx - hw * c, cy - hw * s, cx + hw * c, cy + hw * s))
        return false;
    // The centre line along the length: at rotation 0, phi is 180 degrees and the segment runs
    // from (cx, cy + hl) to (cx, cy - hl).
    const double phi = Radians(rotation.GetValue() + 180.0);
    return HitTestSegment(pqToWholeUnits(hw), x, y, cx + hl * std::sin(phi), cy - hl * std::cos(phi),
                          cx - hl * std::sin(phi), cy + hl * std::cos(phi));
}

bool pqDrawObjectRectangle::HitTest(double x, double y)
{
    return HitTestTurnedBox(x, y, m_RectWidth, m_RectLength, m_Rotation);
}

void pqDrawObject::DragTurnedBox(double x, double y, pqFloatProperty& width, pqFloatProperty& length,
                                 pqFloatProperty& rotation)
{
    double cx = 0, cy = 0;
    GetPosition(cx, cy);
    const float u = static_cast<float>(x - cx);
    const float v = static_cast<float>(y - cy);
    // Bearing of the pointer from the centre, clockwise from straight up.
    double beta = -std::atan(static_cast<double>(u / v));
    // atan covers only half a turn. Adding pi for pointers at or below the centre makes the
    // bearing run clockwise from straight up: a pointer right of the centre gives u/v = +inf, atan
    // 90 degrees, negated -90, plus 180 gives 90. A pointer exactly on the centre gives 0/0 and a
    // NaN bearing, which both branches reject.
    if (v >= 0)
        beta += kPi;
    if (m_ResizeGrip == 2)
    {
        // t undoes the corner's own bearing, which is -atan(w/l) at rotation 0, so the top-left
        // corner lands under the pointer. For a square, t is 45 degrees, and a pointer at bearing
        // -45 degrees gives rotation 0. The result is not wrapped into 0..360.
        const double t = std::atan(static_cast<double>(width.GetValue()) / length.GetValue());
        const double turn = beta + t;
        if (std::isnan(turn))
            return;
        OpenGripUndoStep();
        rotation.SetValue(static_cast<float>(turn * 180.0 / kPi));
    }
    else if (m_ResizeGrip == 1)
    {
        // Splits the pointer's distance along the box axes: measured from the box's up axis, the
        // cosine gives half the length and the sine half the width. At rotation 0, a pointer 100
        // right and 50 up gives bearing 63.4 degrees, r 111.8, length 100 and width 200.
        const double r = std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v);
        const double gamma = beta - Radians(rotation.GetValue());
        const double newLength = 2 * r * std::cos(gamma);
        const double newWidth = 2 * r * std::sin(gamma);
        if (std::isnan(newLength) || std::isnan(newWidth))
            return;
        OpenGripUndoStep();
        // Both sizes stay at least 5, also when the pointer crosses to the far side and the
        // products turn negative.
        length.SetValue(static_cast<float>(std::max(5.0, newLength)));
        width.SetValue(static_cast<float>(std::max(5.0, newWidth)));
    }
    UpdateSize();
    NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

void pqDrawObjectRectangle::DragResizeTo(double x, double y)
{
    DragTurnedBox(x, y, m_RectWidth, m_RectLength, m_Rotation);
}

void pqDrawObjectRectangle::DrawObject(wxGraphicsContext* gc, float)
{
    if (!gc)
        return;
    const double w = m_RectWidth.GetValue(), l = m_RectLength.GetValue();
    SetOutlinePen(gc, OutlineColour(m_Color.GetColour()), m_LineWeight.GetValue());
    gc->SetBrush(wxBrush(m_FillColor.GetColour(), wxBRUSHSTYLE_SOLID));
    gc->PushState();
    // Same local frame and grip marks as the image object; here the outline uses the line weight
    // and the fill brush paints inside it.
    gc->Translate(w / 2 - m_Margin, l / 2 - m_Margin);
    gc->Rotate(Radians(m_Rotation.GetValue()));
    gc->DrawRoundedRectangle(-w / 2, -l / 2, w, l, m_RoundingRadius.GetValue());
    if (IsSelected())
    {
        SetMarkPen(gc, GetHighlightColour());
        DrawCentreCross(gc, 0, 0);
        gc->DrawEllipse(w / 2 - 5, -l / 2 - 5, 10, 10);
        gc->DrawEllipse(-w / 2 - 5, -l / 2 - 5, 10, 10);
        gc->StrokeLine(-w / 2 - 8, -l / 2 - 3, -w / 2 - 4, -l / 2 - 4);
        gc->StrokeLine(-w / 2 - 1, -l / 2, -w / 2 - 3, -l / 2 - 4);
    }
    gc->PopState();
}

// --- line ---

pqDrawObjectLine::pqDrawObjectLine()
{
    m_Color.Init(this, wxGetTranslation(wxT("Color")), wxPG_LABEL_STRING, 0, GetDefaultColour());
    m_LineWeight.Init(this, wxGetTranslation(wxT("Line Weigth")), wxPG_LABEL_STRING, 0, 3);
    m_LineWeight.SetRange(1, 30);
    m_LineLength.Init(this, wxGetTranslation(wxT("Length")), wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER, 200);
    // Unlike the rectangle's, this rotation tells the owner, because the line's bounding size
    // depends on it.
    m_Rotation.Init(this, wxGetTranslation(wxT("Rotation")), wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER, 0);
    AddProperty(&m_Color);
    AddProperty(&m_LineWeight);
    AddProperty(&m_LineLength);
    AddProperty(&m_Rotation);
    m_Type.SetValue(wxT("Line"));
    m_Name.SetValue(wxGetTranslation(wxT("New Line")));
}

pqDrawObjectLine::~pqDrawObjectLine() = default;

// Any property change resizes, since both the length and the rotation set the bounding size.
void pqDrawObjectLine::OnPropertyChanged(const wxString&)
{
    UpdateSize();
}

void pqDrawObjectLine::UpdateSize()
{
    // Absolute extents, so that the visibility and rubber-band tests see the
    // whole line whatever its rotation.
    const double theta = Radians(m_Rotation.GetValue());
    const double length = m_LineLength.GetValue();
    // Example: length 200 at 30 degrees gives a box of 173.2 by 100; at 90 degrees the width is
    // close to zero.
    SetSize(false, static_cast<float>(std::fabs(length * std::cos(theta))),
            static_cast<float>(std::fabs(length * std::sin(theta))));
}

pqDrawObject* pqDrawObjectLine::CreateEmpty()
{
    return new pqDrawObjectLine();
}

void pqDrawObjectLine::Rotate90()
{
    m_Rotation.SetValue(static_cast<float>(pqTurnQuarter(m_Rotation.GetValue())));
    UpdateSize();
}

void pqDrawObjectLine::GetEnds(double& ax, double& ay, double& bx, double& by) const
{
    double cx = 0, cy = 0;
    GetPosition(cx, cy);
    // The ends lie half the length either side of the centre along the rotation, which is measured
    // clockwise from the x axis because y grows downward.
    const double theta = Radians(m_Rotation.GetValue());
    const double s = m_LineLength.GetValue() / 2.0;
    ax = cx - s * std::cos(theta);
    ay = cy - s * std::sin(theta);
    bx = cx + s * std::cos(theta);
    by = cy + s * std::sin(theta);
}

bool pqDrawObjectLine::HitTest(double x, double y)
{
    double ax = 0, ay = 0, bx = 0, by = 0;
    GetEnds(ax, ay, bx, by);
    if (IsSelected())
    {
        if (m_ResizeGripHit)
            return true;
        if (NearGrip(x, y, ax, ay))
        {
            // The grab lists length, rotation and position, because moving an end also moves the
            // centre.
            GrabGrip(1, true, &m_LineLength, &m_Rotation, &m_Position);
            return true;
        }
        if (NearGrip(x, y, bx, by))
        {
            GrabGrip(2, true, &m_LineLength, &m_Rotation, &m_Position);
            return true;
        }
    }
    ReleaseGrip(true);
    // Away from the grips, the hit test uses the segment between the two ends, with a fixed 20
    // where the box test passes its half sizes.
    return HitTestSegment(20, x, y, ax, ay, bx, by);
}

void pqDrawObjectLine::DragResizeTo(double x, double y)
{
    double ax = 0, ay = 0, bx = 0, by = 0;
    GetEnds(ax, ay, bx, by);
    // The dragged end follows the pointer; the other end stays where it is.
    if (m_ResizeGrip == 1)
    {
        ax = x;
        ay = y;
    }
    else if (m_ResizeGrip == 2)
    {
        bx = x;
        by = y;
    }
    const double p = bx - ax, q = by - ay;
    // atan of the slope gives -90..90 degrees, so dragging past the fixed end flips the angle by
    // 180; the line looks the same because it is symmetric about its centre. Equal ends give 0/0
    // and NaN, which returns below; a vertical line gives an infinite slope and plus or minus 90
    // degrees.
    const float angle = std::atan(static_cast<float>(q) / static_cast<float>(p));
    // Lines shorter than 50 are lengthened about the new midpoint, so the end that was not dragged
    // moves too.
    const double length = std::max(50.0, std::sqrt(p * p + q * q));
    if (std::isnan(angle) || std::isnan(length))
        return;
    OpenGripUndoStep();
    // Example: fixed end (0,0) and pointer (30,40) give centre (15,20), angle 53.13 degrees and
    // length 50.
    SetPosition(false, static_cast<float>(ax + p / 2), static_cast<float>(ay + q / 2));
    m_Rotation.SetValue(static_cast<float>(angle * 180.0 / kPi));
    m_LineLength.SetValue(static_cast<float>(length));
    UpdateSize();
    NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

void pqDrawObjectLine::DrawObject(wxGraphicsContext* gc, float)
{
    if (!gc)
        return;
    const double length = m_LineLength.GetValue();
    SetOutlinePen(gc, OutlineColour(m_Color.GetColour()), m_LineWeight.GetValue());
    gc->PushState();
    // The centre of the bounding box in local space is the line's centre, whatever its rotation.
    gc->Translate(m_Width / 2 - m_Margin, m_Height / 2 - m_Margin);
    gc->Rotate(Radians(m_Rotation.GetValue()));
    gc->StrokeLine(-length / 2, 0, length / 2, 0);
    if (IsSelected())
    {
        SetMarkPen(gc, GetHighlightColour());
        DrawCentreCross(gc, 0, 0);
        gc->DrawEllipse(-length / 2 - 5, -5, 10, 10);
        gc->DrawEllipse(length / 2 - 5, -5, 10, 10);
    }
    gc->PopState();
}

// --- circle ---

pqDrawObjectCircel::pqDrawObjectCircel()
{
    m_Color.Init(this, wxGetTranslation(wxT("Color")), wxPG_LABEL_STRING, 0, GetDefaultColour());
    m_FillColor.Init(this, wxGetTranslation(wxT("Fill Color")), wxPG_LABEL_STRING, 0, GetDefaultColour());
    m_LineWeight.Init(this, wxGetTranslation(wxT("Line Weigth")), wxPG_LABEL_STRING, 0, 1);
    m_LineWeight.SetRange(1, 30);
    // The radius tells the owner, so OnPropertyChanged resizes the bounding box to the diameter.
    m_Radius.Init(this, wxGetTranslation(wxT("Radius")), wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER, 100);
    m_Radius.SetRange(0, 100000);
    AddProperty(&m_Color);
    AddProperty(&m_FillColor);
    AddProperty(&m_LineWeight);
    AddProperty(&m_Radius);
    m_Type.SetValue(wxT("Circle"));
    m_Name.SetValue(wxGetTranslation(wxT("New Circle")));
}

pqDrawObjectCircel::~pqDrawObjectCircel() = default;

void pqDrawObjectCircel::OnPropertyChanged(const wxString& name)
{
    if (name == wxT("Object_InformationRadius"))
        UpdateSize();
}

void pqDrawObjectCircel::UpdateSize()
{
    const float diameter = 2.0f * static_cast<float>(m_Radius.GetValue());
    SetSize(false, diameter, diameter);
}

pqDrawObject* pqDrawObjectCircel::CreateEmpty()
{
    return new pqDrawObjectCircel();
}

bool pqDrawObjectCircel::HitTest(double x, double y)
{
    double cx = 0, cy = 0;
    GetPosition(cx, cy);
    const double r = m_Radius.GetValue();
    if (IsSelected())
    {
        if (m_ResizeGripHit)
            return true;
        if (NearGrip(x, y, cx + r, cy))
        {
            GrabGrip(0, false, &m_Radius);
            return true;
        }
    }
    ReleaseGrip(false);
    // The inside test includes the rim. When selected, the grip on the right edge, (cx + r, cy),
    // is tested first.
    return std::hypot(x - cx, y - cy) <= r;
}

void pqDrawObjectCircel::DragResizeTo(double x, double)
{
    double cx = 0, cy = 0;
    GetPosition(cx, cy);
    // Only the horizontal distance counts; clamped before the conversion so
    // that a pointer far off cannot overflow the unsigned row.
    double r = std::trunc(x - cx);
    if (!(r >= 5))
        r = 5;
    // The upper bound is the property's range maximum, 100000 as set in the constructor.
    r = std::min(r, static_cast<double>(m_Radius.GetMax()));
    OpenGripUndoStep();
    m_Radius.SetValue(static_cast<std::uint32_t>(r));
    UpdateSize();
    NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}

void pqDrawObjectCircel::DrawObject(wxGraphicsContext* gc, float)
{
    if (!gc)
        return;
    const double r = m_Radius.GetValue();
    SetOutlinePen(gc, OutlineColour(m_Color.GetColour()), m_LineWeight.GetValue());
    gc->SetBrush(wxBrush(m_FillColor.GetColour(), wxBRUSHSTYLE_SOLID));
    gc->PushState();
    // The ellipse's box starts at the local origin less the margin, which puts the circle's centre
    // at (r - margin, r - margin), where the cross below is drawn.
    gc->Translate(-m_Margin, -m_Margin);
    gc->DrawEllipse(0, 0, 2 * r, 2 * r);
    gc->PopState();
    if (IsSelected())
    {
        SetMarkPen(gc, GetHighlightColour());
        DrawCentreCross(gc, r - m_Margin, r - m_Margin);
        const long ri = static_cast<long>(m_Radius.GetValue());
        gc->DrawEllipse(static_cast<double>(2 * ri - 7), static_cast<double>(ri - 7), 10, 10);
    }
}
