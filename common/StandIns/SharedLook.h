#pragma once
// Stand-in: the shared colours and the small logo.
#include <wx/colour.h>
#include <wx/window.h>

wxColour GetDarkColour();
wxColour GetGreyColour();
wxColour GetBrandRedColour();
void SetDarkBackground(wxWindow* window);
void SetGreyForeground(wxWindow* window);
const char* const* GetLogoSmall();
