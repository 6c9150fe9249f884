/*
 * Supplies the shared colours, helpers that apply them to a window, and a small built-in image
 * table that is returned by pointer. The helpers read their colours from the getters, so each
 * colour is defined in one place.
 */
#include "common/StandIns/SharedLook.h"

wxColour GetDarkColour()
{
    return wxColour(30, 30, 30);
}
wxColour GetGreyColour()
{
    return wxColour(150, 150, 150);
}
wxColour GetBrandRedColour()
{
    return wxColour(178, 25, 42);
}
// window must not be null, since it is dereferenced without a check.
void SetDarkBackground(wxWindow* window)
{
    // The colour comes from GetDarkColour, so changing that one value changes every window set up
    // through this helper.
    window->SetBackgroundColour(GetDarkColour());
}
void SetGreyForeground(wxWindow* window)
{
    // This also reads its colour from the getter, so text colour follows GetGreyColour.
    window->SetForegroundColour(GetGreyColour());
}

// A red disc on a dark square.
static const char* const s_LogoSmall[] = {
    "32 32 3 1",
    "  c #1E1E1E",
    ". c #B2192A",
    "+ c #969696",
    "                                ",
    "                                ",
    "           ..........           ",
    "         ..............         ",
    "       ..................       ",
    "      ....................      ",
    "     ......................     ",
    "    ........................    ",
    "    ........++++++++........    ",
    "   ..........++++++..........   ",
    "   ...........++++...........   ",
    "  ............++++............  ",
    "  ............++++............  ",
    "  ............++++............  ",
    "  ............++++............  ",
    "  ............++++............  ",
    "  ............++++............  ",
    "  ............++++............  ",
    "  ............++++............  ",
    "   ...........++++...........   ",
    "   ...........++++...........   ",
    "    ..........++++..........    ",
    "    ..........++++..........    ",
    "     .........++++.........     ",
    "      ....................      ",
    "       ..................       ",
    "         ..............         ",
    "           ..........           ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// The array has static storage and lives for the whole program. Callers must neither free nor
// modify it.
const char* const* GetLogoSmall()
{
    return s_LogoSmall;
}
