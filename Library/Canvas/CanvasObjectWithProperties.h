#pragma once
#include "Library/Canvas/CanvasPositionProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/gdicmn.h>

class wxGraphicsContext;

// A canvas coordinate or length in whole units: truncated toward zero, NaN
// as 0, and clamped to half the int range, so a far-away point, a huge
// shape and the difference or sum of two such values stay defined.
int pqToWholeUnits(double value);

// Base of everything a canvas draws, hit-tests, selects, drags and arranges:
// a centre position held in a property, a box (default 50 by 50) with a
// margin of 2.5 around an inner box, the point and rectangle tests, and the
// drawing entry points that the concrete classes fill. It draws nothing of
// its own.
//
// The concrete class sets the position up in its constructor
// (m_Position.Init, AddProperty under its category, SetSize); until then the
// position has no coordinates. The setters neither notify nor record undo.
class pqCanvasObjectWithProperties : public pqObjectWithProperties
{
public:
    explicit pqCanvasObjectWithProperties(pqPropertyGrid* owner = nullptr);
    ~pqCanvasObjectWithProperties() override;

    // Point test against the inner box, edges included.
    virtual bool HitTest(double x, double y);
    // Rectangle test against the inner box: wholly inside, or (partial)
    // sharing at least one pixel. The rectangle may have a negative size.
    virtual bool IsInRect(wxRect rect, bool partial);
    // Moves the origin to the inner box's top-left corner (when translate) and
    // draws; the caller saves and restores the context's state around it.
    virtual void DrawObjectAt(wxGraphicsContext* gc, bool translate, float zoom);
    virtual void DrawObjectDetailsAt(wxGraphicsContext* gc, bool translate, int option, float zoom);
    // Draws with the origin at the inner box's top-left corner (base: nothing).
    virtual void DrawObject(wxGraphicsContext* gc, float zoom);
    virtual void DrawObjectDetails(wxGraphicsContext* gc, int option, float zoom);
    // Turns the object's own shape by 90 degrees (base: nothing).
    virtual void Rotate90();
    // Resizes so that the grip follows the pointer (base: nothing).
    virtual void DragResizeTo(double x, double y);

    // A side not above twice the margin becomes 1 + 2 margins. centred makes
    // the offset (-w/2, -h/2) of the values given, else (0, 0).
    void SetSize(bool centred, float w, float h);
    // fromCorner: (x, y) is the displaced corner, so the offset is taken off.
    void SetPosition(bool fromCorner, float x, float y);
    void MoveBy(double deltaX, double deltaY);
    void GetPosition(double& x, double& y) const;
    void GetInnerSize(float& w, float& h) const;
    // Centre to the full box's border along the direction (radians).
    float GetEdgeDistance(float angle) const;

    pqCanvasPositionProperty m_Position;
    double m_Width = 50.0;
    double m_Height = 50.0;
    double m_OffsetX = 0.0;
    double m_OffsetY = 0.0;
    float m_Margin = 2.5f;
    bool m_Moved = false;
    bool m_ResizeGripHit = false;
    int m_ResizeGrip = 0;

private:
    void TranslateToInnerBox(wxGraphicsContext* gc) const;

    wxDECLARE_DYNAMIC_CLASS(pqCanvasObjectWithProperties);
};
