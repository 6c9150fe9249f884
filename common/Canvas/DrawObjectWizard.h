#pragma once
// The "Add Draw Object" wizard: the kind of object, then its colour (or, for
// an image, a BMP file), then its name. The object is made while the pages
// are built, so the name page edits the new object's own Name; it gets its
// colour, position, file or connections when the wizard is over.
#include "Library/Dialogs/Wizard.h"

#include <wx/colour.h>

class pqColorProperty;
class pqDrawObject;

class tbDrawObjectWizard : public pqWizard
{
public:
    enum Kind
    {
        KindLine,
        KindRectangle,
        KindRoundedRectangle,
        KindCircle,
        KindText,
        KindImage,
        KindConnection,
        KindCount
    };
    static constexpr int ColourCount = 9;
    static constexpr int DefaultColour = 7;  // "Grey"

    // (x, y): the canvas point the new object is placed at.
    tbDrawObjectWizard(wxWindow* parent, double x, double y);
    // An object never handed out by CreateDrawObject goes with the wizard.
    ~tbDrawObjectWizard() override;

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;
    // Replaces the object by a new one of the present kind.
    void MakeObject();
    // The object with its colour, position, file or connections; from then
    // on the caller owns it. Null when no object was made.
    pqDrawObject* CreateDrawObject();

    static wxArrayString KindChoices();
    static wxArrayString ColourChoices();
    static wxColour ColourOf(int index);

    int m_Kind = KindLine;
    int m_Colour = DefaultColour;
    wxString m_PicturePath;
    pqDrawObject* m_Object = nullptr;
    pqColorProperty* m_LineColour = nullptr;
    pqColorProperty* m_FillColour = nullptr;
    double m_X;
    double m_Y;
};

// What the plan canvas's "Add Draw Object" command does: runs the wizard at
// the canvas point; after OK the object joins g_Pool (with notification), is
// selected and sized, and is returned; otherwise it is deleted and the
// answer is null.
pqDrawObject* tbAddDrawObject(wxWindow* parent, double x, double y);
