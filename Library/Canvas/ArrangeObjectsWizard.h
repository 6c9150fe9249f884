#pragma once
#include "Library/Dialogs/Wizard.h"

// Asks how the selected objects of a canvas are to be arranged: in an array,
// along a line or on a circle; whether the clicked points and the objects
// snap to the grid; the objects per array row, the sense of a circle, and
// whether the objects are spread evenly or packed by their sizes. It only
// collects the answers; the canvas reads them after an OK and places the
// objects. Routes: array 6000, 6001, 6002 width, 6003 align; line 6000,
// 6001, 6002 align; circle 6000, 6001, 6002 direction.
class pqArrangeObjectsWizard : public pqWizard
{
public:
    // logo: an XPM image (may be null: no picture).
    pqArrangeObjectsWizard(wxWindow* parent, const char* const* logo);
    ~pqArrangeObjectsWizard() override;

    // Each page sets the defaults of the answers it and the pages after it
    // show when it is made, so a changed answer resets the later ones.
    pqWizardPage* CreatePage(int id, pqWizardPage* previous) override;

    int m_ArrangeType = 0;        // 0 array, 1 line, 2 circle
    unsigned m_ArrangeSnap = 1;   // bit 1: picked points on the grid; bit 2: objects on the grid
    int m_ArrayWidth = 10;        // objects per array row, 1 .. 40
    int m_ArrangeDirection = 0;   // 0 clockwise, 1 counter-clockwise
    int m_ArrangeAlign = 1;       // 0 distribute, 1 align
};
