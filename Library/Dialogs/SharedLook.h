#pragma once
// The one look of the whole program: three fixed colours, two setters that
// apply them, a bold sans-serif font and the logo at three sizes.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

class wxWindow;

wxColour GetDarkColour();      // RGB(30,30,30): dark backgrounds, dark text on grey panels
wxColour GetGreyColour();      // RGB(150,150,150): grey panels, grey text on dark backgrounds
wxColour GetBrandRedColour();  // RGB(178,25,42): highlights and device colours

void SetDarkBackground(wxWindow* window);
void SetGreyForeground(wxWindow* window);

// Bold sans-serif font; -1 gives 10 points, any other size is used as given.
wxFont MakeBoldFont(int pointSize = -1);

// The built-in logo as XPM data (static, never freed by the caller).
const char* const* GetLogoSmall();   // 32 x 32
const char* const* GetLogoMedium();  // 64 x 64
const char* const* GetLogoLarge();   // 218 x 218
// 64 and 218 give the medium and large logo; any other size gives null.
const char* const* GetLogo(int size);

// Where the logo comes from at run time: the application points this at its
// bitmap folder (found by its resource locator); a "logo<size>.png" there
// replaces the built-in artwork of that size.
void pqSetLogoFolder(const wxString& folder);
wxString pqGetLogoFolder();
// The logo of 32, 64 or 218 pixels as a bitmap: the file from the logo folder
// when it exists and loads, else the built-in artwork. Other sizes give an
// invalid bitmap.
wxBitmap pqGetLogoBitmap(int size);
