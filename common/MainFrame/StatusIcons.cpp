/*
 * Draws two 16 x 16 icons pixel by pixel. Each starts from a fully transparent image, sets colour
 * and alpha only where it draws, and turns the image into a bitmap: a shaded round light in any
 * colour, and a warning triangle with a mark.
 */
#include "common/MainFrame/StatusIcons.h"

#include <wx/image.h>

#include <algorithm>
#include <cmath>

namespace
{
const int kSide = 16;

// Once the alpha channel is added and zeroed, any pixel that a drawing routine leaves alone stays
// transparent.
wxImage EmptyImage()
{
    wxImage image(kSide, kSide);
    image.InitAlpha();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            image.SetAlpha(x, y, 0);
    return image;
}

// Blends linearly from a (t = 0) to b (t = 1), then rounds and clamps to a byte. Mix(100, 255,
// 0.5) gives 177.5, which rounds to 178.
unsigned char Mix(int a, int b, double t)
{
    return (unsigned char)std::clamp((int)std::lround(a + (b - a) * t), 0, 255);
}
}  // namespace

wxBitmap MakeStatusLightIcon(const wxColour& colour)
{
    wxImage image = EmptyImage();
    const double cx = 7.5, cy = 7.5, radius = 6.8;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const double d = std::hypot(x - cx, y - cy);
            // Beyond half a pixel past the radius nothing is drawn. Cover falls from 1 at d = 6.3
            // to 0 at d = 7.3, so d = 7.0 gives cover 0.3 and alpha lround(76.5) = 77.
            if (d > radius + 0.5)
                continue;
            // Edge pixels fade out; a thin dark rim; a highlight up left.
            const double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
            const double spot = std::hypot(x - (cx - 2.2), y - (cy - 2.2)) / radius;
            const double light = std::clamp(1.0 - spot, 0.0, 1.0) * 0.65;
            double r = Mix(colour.Red(), 255, light), g = Mix(colour.Green(), 255, light), b = Mix(colour.Blue(), 255, light);
            // Pixels within 1.2 of the radius are darkened to 60 % after the highlight is mixed
            // in, which leaves a rim.
            if (d > radius - 1.2)
            {
                r *= 0.6;
                g *= 0.6;
                b *= 0.6;
            }
            image.SetRGB(x, y, (unsigned char)r, (unsigned char)g, (unsigned char)b);
            image.SetAlpha(x, y, (unsigned char)std::lround(255 * cover));
        }
    return wxBitmap(image);
}

wxBitmap MakeWarningTriangleIcon()
{
    wxImage image = EmptyImage();
    const wxColour fill(255, 236, 139), rim(150, 120, 0), mark(60, 45, 0);
    // At y = 1 the half width is 0.5, so only x = 7 and 8 are drawn. At y = 14 it is 7.5, and the
    // whole row from 0 to 15 is filled.
    for (int y = 1; y < 15; ++y)
    {
        // The triangle's half width grows from the apex at (7.5, 1) down.
        const double half = (y - 1) * 7.0 / 13.0 + 0.5;
        for (int x = 0; x < kSide; ++x)
        {
            const double off = std::fabs(x - 7.5);
            if (off > half)
                continue;
            // The outermost pixel of each side of a row, and the whole bottom row, take the rim
            // colour.
            const bool edge = off > half - 1.0 || y == 14;
            const wxColour& c = edge ? rim : fill;
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
            image.SetAlpha(x, y, 255);
        }
    }
    // Columns 7 and 8: rows 5 to 9 form the bar and rows 11 and 12 the dot.
    for (int y = 5; y <= 12; ++y)
    {
        if (y == 10)
            continue;  // the gap between the bar and the dot
        for (int x = 7; x <= 8; ++x)
        {
            image.SetRGB(x, y, mark.Red(), mark.Green(), mark.Blue());
            image.SetAlpha(x, y, 255);
        }
    }
    return wxBitmap(image);
}
