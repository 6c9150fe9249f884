/*
 * Implements the shared base of the plan-canvas drawing objects. The constructor builds the
 * generic and plan-view rows. The kind table maps each "Type" text to a factory, and CreateFromXml
 * uses it to build one object per recognised saved element and hand it to the pool. Every
 * notification passes through NotifyListeners so the kind can recompute its box. A grip drag takes
 * three calls: GrabGrip on a hit, OpenGripUndoStep at the first move, and ReleaseGrip when no grip
 * is under the pointer.
 */
#include "Library/Canvas/DrawObject.h"

#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include "Library/Canvas/DrawObjectConnection.h"
#include "Library/Canvas/DrawObjectImage.h"
#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Canvas/DrawObjectText.h"

#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(pqDrawObject, pqCanvasObjectWithProperties);

// Kinds and s_KindFactories are parallel arrays: entry i of one names the class that entry i of
// the other makes, so both must keep the same six entries in the same order.
const wxChar* const pqDrawObject::Kinds[6] = {wxT("Line"), wxT("Rectangle"), wxT("Circle"),
                                              wxT("Text"), wxT("Image"),     wxT("Connection")};

namespace
{
// One factory per entry of pqDrawObject::Kinds; each kind's class fills its own.
template <class Kind>
pqDrawObject* MakeKind()
{
    return new Kind();
}
pqDrawObjectFactory s_KindFactories[6] = {&MakeKind<pqDrawObjectLine>, &MakeKind<pqDrawObjectRectangle>,
                                          &MakeKind<pqDrawObjectCircel>, &MakeKind<pqDrawObjectText>,
                                          &MakeKind<pqDrawObjectImage>, &MakeKind<pqDrawObjectConnection>};

// An exact, case-sensitive match against Kinds, with -1 for any other text, including empty. For
// example, "Circle" gives 2, whose factory makes pqDrawObjectCircel.
int KindIndex(const wxString& kind)
{
    for (int i = 0; i < 6; ++i)
        if (kind == pqDrawObject::Kinds[i])
            return i;
    return -1;
}

// Skips text and comment nodes, such as whitespace between elements, and answers null when there
// is no child element.
wxXmlNode* FirstChildElement(wxXmlNode* element)
{
    wxXmlNode* child = element->GetChildren();
    while (child && child->GetType() != wxXML_ELEMENT_NODE)
        child = child->GetNext();
    return child;
}
}  // namespace

pqDrawObject::pqDrawObject(pqPropertyGrid* owner) : pqCanvasObjectWithProperties(owner)
{
    SetXmlName(wxT("DrawObject"));
    m_GenericCategory.Init(this, wxGetTranslation(wxT("Generic")));
    m_Name.Init(this, wxGetTranslation(wxT("Name")), wxPG_LABEL_STRING, pqPROPERTY_KEY,
                wxGetTranslation(wxT("New Draw Object")));
    m_Location.Init(this, wxGetTranslation(wxT("Location")), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    m_Description.Init(this, wxGetTranslation(wxT("Description")), wxPG_LABEL_STRING, pqPROPERTY_READONLY,
                       wxT("Draw Object"));
    m_Type.Init(this, wxGetTranslation(wxT("Type")), wxPG_LABEL_STRING, pqPROPERTY_READONLY | pqPROPERTY_KEY,
                wxT("Unknown"));
    m_PlanViewCategory.Init(this, wxGetTranslation(wxT("Plan view")));
    m_Position.Init(this, wxGetTranslation(wxT("Position")), false, 0);
    m_Position.SetFlags(pqPROPERTY_KEY);
    m_InformationCategory.Init(this, wxGetTranslation(wxT("Object Information")));
    m_DrawOnTop.Init(this, wxGetTranslation(wxT("Draw On Top")), wxPG_LABEL_STRING, pqPROPERTY_KEY, false);

    AddProperty(&m_GenericCategory);
    AddProperty(&m_Name);
    AddProperty(&m_Location);
    AddProperty(&m_Description);
    AddProperty(&m_Type);
    AddProperty(&m_PlanViewCategory);
    AddProperty(&m_Position);
    AddProperty(&m_InformationCategory);
    AddProperty(&m_DrawOnTop);

    // The object starts at 50 by 50 until a kind's UpdateSize derives its box from its own rows.
    SetSize(false, 50, 50);
    // Copied once here, while OpenGripUndoStep reads the global directly.
    m_UndoController = g_UndoController;
    m_ResizeGripHit = false;
    m_ResizeGrip = 0;
}

pqDrawObject::~pqDrawObject() = default;

void pqDrawObject::NotifyListeners(wxEventType type, void* clientData, int integer, const wxString& text)
{
    // The base notifies first, so listeners run before the box is recomputed; in this class
    // UpdateSize does nothing.
    pqCanvasObjectWithProperties::NotifyListeners(type, clientData, integer, text);
    UpdateSize();
}

void pqDrawObject::UpdateSize()
{
}

pqDrawObject* pqDrawObject::CreateEmpty()
{
    return nullptr;
}

wxColour pqDrawObject::GetDefaultColour()
{
    return *wxBLACK;
}

wxColour pqDrawObject::GetBackgroundColour()
{
    return *wxWHITE;
}

wxColour pqDrawObject::GetHighlightColour()
{
    return *wxRED;
}

bool pqDrawObject::HitTestSegment(int tolerance, double x, double y, double x1, double y1, double x2, double y2)
{
    // Distance from the segment's line; a 0/0 quotient (a segment of length 0,
    // or the point on the first end) leaves it undefined and does not reject.
    const float a = std::atan(static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1));
    const float u = static_cast<float>(x1 - x);
    const float v = static_cast<float>(y1 - y);
    const double r = std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v);
    const float b = std::atan(v / u);
    const double distance = std::fabs(std::sin(static_cast<double>(a) - b) * r);
    // Example: for the segment (0,0)-(10,0) and the point (5,3), a = 0, u = -5, v = -3, r ≈ 5.83
    // and b = atan(0.6) ≈ 0.54. The distance is ≈ 5.83 × sin 0.54 ≈ 3, so a tolerance of 2 rejects
    // the point.
    if (distance > tolerance)
        return false;
    // The line test alone accepts points beyond the ends, so the truncated end coordinates widened
    // by tolerance bound it. For example, ends at x 0 and 10 with tolerance 3 accept x from -3 to
    // 13.
    const double minX = std::trunc(std::min(x1, x2)), maxX = std::trunc(std::max(x1, x2));
    const double minY = std::trunc(std::min(y1, y2)), maxY = std::trunc(std::max(y1, y2));
    return minX - tolerance <= x && x <= maxX + tolerance && minY - tolerance <= y && y <= maxY + tolerance;
}

pqDrawObjectFactory pqDrawObject::SetKindFactory(const wxString& kind, pqDrawObjectFactory factory)
{
    const int i = KindIndex(kind);
    if (i < 0)
        return nullptr;
    // Answering the old factory lets a caller restore it later, and installing null makes the
    // reader skip that kind.
    pqDrawObjectFactory before = s_KindFactories[i];
    s_KindFactories[i] = factory;
    return before;
}

pqDrawObjectFactory pqDrawObject::GetKindFactory(const wxString& kind)
{
    const int i = KindIndex(kind);
    return i < 0 ? nullptr : s_KindFactories[i];
}

void pqDrawObject::CreateFromXml(wxXmlNode* section, pqPool* pool, pqPropertyGrid* owner)
{
    if (!section || !pool)
        return;
    for (wxXmlNode* element = section->GetChildren(); element; element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != wxT("DrawObject"))
            continue;
        // The first child element is the category "Generic", which holds "Type".
        // An element without children has no kind and is skipped.
        wxXmlNode* first = FirstChildElement(element);
        if (!first)
            continue;
        const wxString kind = first->GetAttribute(wxT("Type"), wxEmptyString);
        pqDrawObjectFactory factory = GetKindFactory(kind);
        if (!factory)
            continue;
        // A factory may answer null, and that element is then skipped like an unknown kind.
        pqDrawObject* object = factory();
        if (!object)
            continue;
        object->LoadFromXml(element);
        // The class was chosen by the kind: a later "Type" in the element
        // must not make the object save itself as another kind.
        object->m_Type.SetValue(kind);
        // Nor may a file's other kind text keep it out of the next save.
        object->m_Description.SetValue(wxT("Draw Object"));
        // The box is recomputed from the loaded rows before the object gets its owner and joins
        // the pool.
        object->UpdateSize();
        object->SetOwner(owner);
        // A connection finds the objects it joins among those already read.
        if (auto* connection = dynamic_cast<pqDrawObjectConnection*>(object))
            connection->ResolveItems(connection->GetItems());
        // Nothing else holds the object, so it is deleted when the pool refuses it.
        if (!pool->Add(object, false, false))
            delete object;
    }
}

// With setNumber false the grip number of an earlier grab stays. Null rows are skipped when the
// undo step opens.
void pqDrawObject::GrabGrip(int grip, bool setNumber, pqProperty* a, pqProperty* b, pqProperty* c)
{
    m_ResizeGripHit = true;
    if (setNumber)
        m_ResizeGrip = grip;
    m_GripRows[0] = a;
    m_GripRows[1] = b;
    m_GripRows[2] = c;
    m_GripUndoPending = true;
}

void pqDrawObject::ReleaseGrip(bool clearNumber)
{
    m_ResizeGripHit = false;
    if (clearNumber)
        m_ResizeGrip = 0;
    // Clearing the pending flag means a drag after release records nothing until the next grab.
    m_GripUndoPending = false;
}

void pqDrawObject::OpenGripUndoStep()
{
    if (!m_GripUndoPending)
        return;
    // Cleared before the controller check, so each grab opens at most one step, with or without a
    // controller.
    m_GripUndoPending = false;
    if (!g_UndoController)
        return;
    // The rows are snapshotted before the first move changes them, so undo returns them to their
    // values at the grab.
    g_UndoController->BeginUndoStep();
    for (pqProperty* row : m_GripRows)
        if (row)
            g_UndoController->AddUndoState(row, row->CreateUndoState());
}

wxColour pqDrawObject::OutlineColour(const wxColour& colour) const
{
    // Selected shapes use opaque light grey in place of their own colour.
    return IsSelected() ? wxColour(200, 200, 200, 255) : colour;
}

void pqDrawObject::DrawCentreCross(wxGraphicsContext* gc, double cx, double cy)
{
    // Two strokes from 5 units off the centre on each axis to 5 units off on the other side,
    // crossing as an X at (cx, cy).
    gc->StrokeLine(cx - 5, cy - 5, cx + 5, cy + 5);
    gc->StrokeLine(cx - 5, cy + 5, cx + 5, cy - 5);
}
