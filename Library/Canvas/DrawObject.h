#pragma once
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <wx/colour.h>

class pqFloatProperty;

class pqPool;
class pqPropertyGrid;
class pqDrawObject;
class wxXmlNode;

// Makes an empty drawing object of one kind, with no owner.
using pqDrawObjectFactory = pqDrawObject* (*)();

// Common base of the shapes the user places on a plan canvas (line,
// rectangle, circle, text, image, connection): the generic rows, the hooks
// through which a kind sizes itself and picks its colours, a point-near-
// segment test, and the reader of a show file's "DrawObjects" section.
// A plain pqDrawObject draws nothing.
class pqDrawObject : public pqCanvasObjectWithProperties
{
public:
    explicit pqDrawObject(pqPropertyGrid* owner = nullptr);
    ~pqDrawObject() override;

    // Notifies as the base does, then makes the box match the rows again.
    void NotifyListeners(wxEventType type, void* clientData = nullptr, int integer = -1,
                         const wxString& text = wxEmptyString) override;

    // A drawing has nothing to do on the main timer: its walk leaves it out.
    bool NeedsTick() const override { return false; }
    // Recomputes the box from the kind's rows (base: nothing).
    virtual void UpdateSize();
    // A new object of the same kind with its defaults, owned by the caller (base: none).
    virtual pqDrawObject* CreateEmpty();
    virtual wxColour GetDefaultColour();
    virtual wxColour GetBackgroundColour();
    virtual wxColour GetHighlightColour();

    // The point lies within tolerance of the segment's line and of its
    // bounding box widened by tolerance.
    static bool HitTestSegment(int tolerance, double x, double y, double x1, double y1, double x2, double y2);

    // Recreates the drawing objects of a "DrawObjects" element into the pool,
    // in file order; the class is chosen by "Type" of each element's first
    // child element. Elements of another name or an unknown kind are skipped.
    static void CreateFromXml(wxXmlNode* section, pqPool* pool, pqPropertyGrid* owner);

    // The kinds in the order the reader compares them.
    static const wxChar* const Kinds[6];
    // The class that reads a kind ("Line", ...). A kind whose class has no
    // factory reads as unknown. Answers the factory it replaces; an unknown
    // kind text changes nothing and answers null.
    static pqDrawObjectFactory SetKindFactory(const wxString& kind, pqDrawObjectFactory factory);
    static pqDrawObjectFactory GetKindFactory(const wxString& kind);

    pqStringProperty m_Description;
    pqStringProperty m_Type;
    pqStringProperty m_Location;
    pqStringProperty m_Name;
    pqCategoryProperty m_GenericCategory;
    pqCategoryProperty m_PlanViewCategory;
    pqCategoryProperty m_InformationCategory;
    pqBoolProperty m_DrawOnTop;

protected:
    // A grip was hit: remembers its number and the rows its drag changes.
    // The undo step opens at the first move (OpenGripUndoStep), so a click
    // on a grip without a drag records nothing.
    void GrabGrip(int grip, bool setNumber, pqProperty* a, pqProperty* b = nullptr, pqProperty* c = nullptr);
    // No grip under the pointer: clears the grip flag (and the number).
    void ReleaseGrip(bool clearNumber);
    // Called at the start of every DragResizeTo; opens the drag's one undo
    // step on the first call after a grab.
    void OpenGripUndoStep();
    // A box of width by length turned by rotation (degrees, clockwise) about
    // the position, as rectangles and pictures are: grip 1 (top-right corner)
    // resizes it about the centre, grip 2 (top-left corner) turns it.
    bool HitTestTurnedBox(double x, double y, pqFloatProperty& width, pqFloatProperty& length,
                          pqFloatProperty& rotation);
    void DragTurnedBox(double x, double y, pqFloatProperty& width, pqFloatProperty& length,
                       pqFloatProperty& rotation);
    // The pen and brush colours of the shapes: grey outline when selected.
    wxColour OutlineColour(const wxColour& colour) const;
    // The red centre cross of a selected shape, in its own frame.
    static void DrawCentreCross(wxGraphicsContext* gc, double cx, double cy);

    pqProperty* m_GripRows[3] = {nullptr, nullptr, nullptr};
    bool m_GripUndoPending = false;

private:
    wxDECLARE_DYNAMIC_CLASS(pqDrawObject);
};
