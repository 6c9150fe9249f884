/*
 * Gives each canvas object its geometry: a centre read from m_Position, a box of m_Width by
 * m_Height, and an inner box inset by m_Margin on every side. The point and rectangle tests
 * rebuild the inner box around the centre on each call. The drawing entry points move the origin
 * to the inner box's corner, shifted by m_OffsetX and m_OffsetY, before the virtual drawing
 * methods run. SetSize writes the offsets that SetPosition with fromCorner subtracts, so a
 * corner-based position comes out right only after the size is set.
 */
#include "Library/Canvas/CanvasObjectWithProperties.h"

#include <cmath>
#include <limits>

#include <wx/graphics.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(pqCanvasObjectWithProperties, pqObjectWithProperties);

pqCanvasObjectWithProperties::pqCanvasObjectWithProperties(pqPropertyGrid* owner) : pqObjectWithProperties(owner)
{
}

pqCanvasObjectWithProperties::~pqCanvasObjectWithProperties() = default;

bool pqCanvasObjectWithProperties::HitTest(double x, double y)
{
    double cx = 0, cy = 0;
    GetPosition(cx, cy);
    // With the default box (50, margin 2.5) the inner half side is 22.5: centred at x 100, any x
    // from 77.5 to 122.5 hits. A NaN coordinate fails every comparison and misses.
    const double halfW = static_cast<float>(m_Width - 2 * m_Margin) / 2;
    const double halfH = static_cast<float>(m_Height - 2 * m_Margin) / 2;
    return x - cx <= halfW && cx - x <= halfW && y - cy <= halfH && cy - y <= halfH;
}

bool pqCanvasObjectWithProperties::IsInRect(wxRect rect, bool partial)
{
    double cx = 0, cy = 0;
    GetPosition(cx, cy);
    const float halfW = static_cast<float>((m_Width - 2 * m_Margin) / 2);
    const float halfH = static_cast<float>((m_Height - 2 * m_Margin) / 2);
    const float left = static_cast<float>(cx) - halfW;
    const float right = static_cast<float>(cx) + halfW;
    const float top = static_cast<float>(cy) - halfH;
    const float bottom = static_cast<float>(cy) + halfH;

    // A rubber band may be dragged in any direction. 64-bit ends keep a
    // rectangle at the edge of the int range from wrapping around.
    auto span = [](int at, int size, long long& low, long long& high) {
        // Each span becomes inclusive pixel ends: x 100 with width -10 gives 91 to 100, the same
        // as x 91 with width 10.
        if (size > 0)
        {
            low = at;
            high = static_cast<long long>(at) + size - 1;
        }
        else
        {
            low = static_cast<long long>(at) + size - 1;
            high = at;
        }
    };
    long long x0, x1, y0, y1;
    span(rect.x, rect.width, x0, x1);
    span(rect.y, rect.height, y0, y1);

    if (!partial)
    {
        // Wholly inside means all four float edges of the inner box lie within the inclusive ends.
        auto within = [](float v, long long low, long long high) { return v >= low && v <= high; };
        return within(left, x0, x1) && within(right, x0, x1) && within(top, y0, y1) && within(bottom, y0, y1);
    }

    // Integer rectangles that share at least one pixel.
    const double boxX = std::trunc(left);
    const double boxY = std::trunc(top);
    double boxW = std::trunc(right - left);
    double boxH = std::trunc(bottom - top);
    if (boxW == 0)
        boxW = 1;
    if (boxH == 0)
        boxH = 1;
    // Half-open overlap: an inner box at 77 of width 45 and a rectangle at 120 of width 5 share
    // pixels, since 77 < 125 and 120 < 122.
    const double spanX = static_cast<double>(x0), spanW = static_cast<double>(x1 - x0 + 1);
    const double spanY = static_cast<double>(y0), spanH = static_cast<double>(y1 - y0 + 1);
    return boxX < spanX + spanW && spanX < boxX + boxW && boxY < spanY + spanH && spanY < boxY + boxH &&
           boxW > 0 && boxH > 0;
}

void pqCanvasObjectWithProperties::TranslateToInnerBox(wxGraphicsContext* gc) const
{
    double x = 0, y = 0;
    GetPosition(x, y);
    // With centre 100, width 50 and margin 2.5, an offset of 0 puts the inner corner at 77.5, and
    // the offset -25 of a centred SetSize puts it at 52.5.
    const float left = static_cast<float>(x + m_OffsetX - m_Width / 2) + m_Margin;
    const float top = static_cast<float>(y + m_OffsetY - m_Height / 2) + m_Margin;
    gc->Translate(left, top);
}

void pqCanvasObjectWithProperties::DrawObjectAt(wxGraphicsContext* gc, bool translate, float zoom)
{
    // Without a context the translation is skipped, but DrawObject still receives the null
    // pointer.
    if (translate && gc)
        TranslateToInnerBox(gc);
    DrawObject(gc, zoom);
}

void pqCanvasObjectWithProperties::DrawObjectDetailsAt(wxGraphicsContext* gc, bool translate, int option, float zoom)
{
    if (translate && gc)
        TranslateToInnerBox(gc);
    DrawObjectDetails(gc, option, zoom);
}

void pqCanvasObjectWithProperties::DrawObject(wxGraphicsContext*, float)
{
}

void pqCanvasObjectWithProperties::DrawObjectDetails(wxGraphicsContext*, int, float)
{
}

void pqCanvasObjectWithProperties::Rotate90()
{
}

void pqCanvasObjectWithProperties::DragResizeTo(double, double)
{
}

void pqCanvasObjectWithProperties::SetSize(bool centred, float w, float h)
{
    const double twoMargins = 2.0 * m_Margin;
    m_Width = w > twoMargins ? w : 1 + twoMargins;
    m_Height = h > twoMargins ? h : 1 + twoMargins;
    if (centred)
    {
        m_OffsetX = -w / 2.0;
        m_OffsetY = -h / 2.0;
    }
    else
    {
        m_OffsetX = 0;
        m_OffsetY = 0;
    }
}

void pqCanvasObjectWithProperties::SetPosition(bool fromCorner, float x, float y)
{
    // With the centred offset (-25, -25), a corner at (10, 10) stores the centre (35, 35).
    if (fromCorner)
    {
        x = static_cast<float>(x - m_OffsetX);
        y = static_cast<float>(y - m_OffsetY);
    }
    m_Position.SetValue(0, x);
    m_Position.SetValue(1, y);
}

void pqCanvasObjectWithProperties::MoveBy(double deltaX, double deltaY)
{
    // The sum is rounded to float because the property stores floats.
    m_Position.SetValue(0, static_cast<float>(m_Position.GetValue(0) + deltaX));
    m_Position.SetValue(1, static_cast<float>(m_Position.GetValue(1) + deltaY));
}

void pqCanvasObjectWithProperties::GetPosition(double& x, double& y) const
{
    x = m_Position.GetValue(0);
    y = m_Position.GetValue(1);
}

void pqCanvasObjectWithProperties::GetInnerSize(float& w, float& h) const
{
    w = static_cast<float>(m_Width - 2 * m_Margin);
    h = static_cast<float>(m_Height - 2 * m_Margin);
}

float pqCanvasObjectWithProperties::GetEdgeDistance(float angle) const
{
    // Into [0, 2 pi] by the remainder: a loop of additions would never end
    // for a huge or infinite angle (which gives a NaN distance instead).
    const double twoPi = 2 * M_PI;
    double a = angle;
    if (a < 0 || a > twoPi)
        a = std::fmod(a, twoPi);
    if (a < 0)
        a += twoPi;
    // A zero width would divide by zero in the corner angle below.
    if (m_Width == 0)
        return 0.0f;
    const double halfW = m_Width / 2;
    const double halfH = m_Height / 2;
    // t is the angle at which the ray from the centre reaches a corner; a square gives pi/4.
    // Within t of a horizontal axis the ray meets a vertical side, so a 50 by 50 box gives 25 at
    // angle 0 and about 35.36 at pi/4.
    const double t = std::atan(halfH / halfW);
    double d;
    if (a < M_PI / 2)
        d = a < t ? halfW / std::cos(a) : halfH / std::cos(M_PI / 2 - a);
    else if (a < M_PI)
        d = a < M_PI - t ? halfH / std::cos(a - M_PI / 2) : halfW / std::cos(M_PI - a);
    else if (a < 3 * M_PI / 2)
        d = a < M_PI + t ? halfW / std::cos(a - M_PI) : halfH / std::cos(3 * M_PI / 2 - a);
    else
        d = a < twoPi - t ? halfH / std::cos(a - 3 * M_PI / 2) : halfW / std::cos(twoPi - a);
    return static_cast<float>(d);
}

int pqToWholeUnits(double value)
{
    // The limit is 1073741823, so the sum of two results still fits an int; 3.7 gives 3, -3.7
    // gives -3 and 1e12 gives the limit.
    constexpr int limit = std::numeric_limits<int>::max() / 2;
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t <= -limit)
        return -limit;
    if (t >= limit)
        return limit;
    return static_cast<int>(t);
}
