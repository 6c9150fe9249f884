#pragma once
// Draws one canvas object as a plan canvas does (scaled by 1 / zoom, the
// object's drawing and then its details) into a bitmap, for pixel checks.
// The object's centre is placed at (25, 25), so with the default size and
// margin a point (x, y) of its own drawing space lies at pixel
// ((x + 2.5) / zoom, (y + 2.5) / zoom).
#include "Library/Canvas/CanvasObjectWithProperties.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cmath>
#include <memory>

namespace tbtest
{

inline wxImage RenderOnPlan(pqCanvasObjectWithProperties& object, float zoom, const wxColour& background = *wxBLACK)
{
    object.SetPosition(false, 25, 25);
    const int side = (int)std::ceil(52 / zoom);
    wxBitmap bitmap(side, side, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        gc->Scale(1 / zoom, 1 / zoom);
        gc->PushState();
        object.DrawObjectAt(gc.get(), true, zoom);
        gc->PopState();
        gc->PushState();
        object.DrawObjectDetailsAt(gc.get(), true, 0, zoom);
        gc->PopState();
    }
    return bitmap.ConvertToImage();
}

// The colour at a point of the object's drawing space.
inline wxColour ColourAt(const wxImage& image, float zoom, double x, double y)
{
    const int px = (int)((x + 2.5) / zoom), py = (int)((y + 2.5) / zoom);
    return wxColour(image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py));
}

inline bool Near(const wxColour& seen, const wxColour& want)
{
    auto close = [](int a, int b) { return std::abs(a - b) < 12; };
    return close(seen.Red(), want.Red()) && close(seen.Green(), want.Green()) && close(seen.Blue(), want.Blue());
}

// Pixels of about that colour inside a box of the drawing space.
inline int CountNear(const wxImage& image, float zoom, double x0, double y0, double x1, double y1, const wxColour& want)
{
    int n = 0;
    for (int py = (int)((y0 + 2.5) / zoom); py < (int)((y1 + 2.5) / zoom) && py < image.GetHeight(); ++py)
        for (int px = (int)((x0 + 2.5) / zoom); px < (int)((x1 + 2.5) / zoom) && px < image.GetWidth(); ++px)
            if (Near(wxColour(image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py)), want))
                ++n;
    return n;
}

}  // namespace tbtest
