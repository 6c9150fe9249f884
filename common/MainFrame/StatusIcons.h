#pragma once
// The 16 x 16 state pictures of the object lists, drawn pixel by pixel so
// they need no image files.
#include <wx/bitmap.h>
#include <wx/colour.h>

// A round light in the colour, shaded from a bright spot at its upper left.
wxBitmap MakeStatusLightIcon(const wxColour& colour);
// A pale yellow warning triangle with a dark exclamation mark.
wxBitmap MakeWarningTriangleIcon();
