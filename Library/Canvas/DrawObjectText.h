#pragma once
#include "Library/Canvas/DrawObject.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "Library/PropertyGridBaseClasses/IntProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

// A line of text on the plan: the object's "Name" in a bold sans-serif font,
// centred on the position and turned by whole degrees. Its box is the text's
// size as measured at the last drawing; until the first one the saved
// "Size" row (0 by 0 for a new text).
class pqDrawObjectText : public pqDrawObject
{
public:
    pqDrawObjectText();
    ~pqDrawObjectText() override;

    bool HitTest(double x, double y) override;
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void Rotate90() override;
    void UpdateSize() override;
    pqDrawObject* CreateEmpty() override;

    pqUIntProperty m_FontSize;
    pqUIntProperty m_FontWeight;
    pqColorProperty m_Color;
    pqCanvasPositionProperty m_TextSize;
    pqIntProperty m_Rotation;
    double m_TextWidth = 0;
    double m_TextHeight = 0;
    bool m_Measured = false;  // a drawing measured the text

private:
    wxDECLARE_DYNAMIC_CLASS(pqDrawObjectText);
};
