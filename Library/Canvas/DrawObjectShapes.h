#pragma once
#include "Library/Canvas/DrawObject.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "Library/PropertyGridBaseClasses/FloatProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

// The shape kinds of drawing object. Each is centred on its position; a
// selected one shows a red centre cross and round grips that reshape it.
// Rotation is clockwise on the screen, in degrees.

// A rectangle of Width by Length, turned about its centre. Grip 1 (top-right
// corner) resizes about the centre, grip 2 (top-left corner) turns it.
class pqDrawObjectRectangle : public pqDrawObject
{
public:
    pqDrawObjectRectangle();
    ~pqDrawObjectRectangle() override;

    void OnPropertyChanged(const wxString& name) override;
    bool HitTest(double x, double y) override;
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void Rotate90() override;
    void DragResizeTo(double x, double y) override;
    void UpdateSize() override;
    pqDrawObject* CreateEmpty() override;

    pqUIntProperty m_LineWeight;
    pqUIntProperty m_RoundingRadius;
    pqFloatProperty m_RectWidth;
    pqFloatProperty m_RectLength;
    pqFloatProperty m_Rotation;
    pqColorProperty m_Color;
    pqColorProperty m_FillColor;

private:
    wxDECLARE_DYNAMIC_CLASS(pqDrawObjectRectangle);
};

// A straight line of Length along its own x axis; grips on both ends.
class pqDrawObjectLine : public pqDrawObject
{
public:
    pqDrawObjectLine();
    ~pqDrawObjectLine() override;

    void OnPropertyChanged(const wxString& name) override;
    bool HitTest(double x, double y) override;
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void Rotate90() override;
    void DragResizeTo(double x, double y) override;
    void UpdateSize() override;
    pqDrawObject* CreateEmpty() override;

    // The first and second end in canvas units.
    void GetEnds(double& ax, double& ay, double& bx, double& by) const;

    pqUIntProperty m_LineWeight;
    pqFloatProperty m_LineLength;
    pqFloatProperty m_Rotation;
    pqColorProperty m_Color;

private:
    wxDECLARE_DYNAMIC_CLASS(pqDrawObjectLine);
};

// A circle of Radius; one grip on its rightmost point sets the radius.
class pqDrawObjectCircel : public pqDrawObject
{
public:
    pqDrawObjectCircel();
    ~pqDrawObjectCircel() override;

    void OnPropertyChanged(const wxString& name) override;
    bool HitTest(double x, double y) override;
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void DragResizeTo(double x, double y) override;
    void UpdateSize() override;
    pqDrawObject* CreateEmpty() override;

    pqUIntProperty m_LineWeight;
    pqUIntProperty m_Radius;
    pqColorProperty m_Color;
    pqColorProperty m_FillColor;

private:
    wxDECLARE_DYNAMIC_CLASS(pqDrawObjectCircel);
};

// Adds 90 degrees and brings a result of 360 or more below 360 in one step,
// whatever its size; values below 360 (negative ones too) stay as they are.
double pqTurnQuarter(double degrees);
