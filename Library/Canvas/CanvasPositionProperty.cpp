/*
 * Keeps a canvas position as two or three floats in m_Values, named by shared x, y (and z) arrays,
 * and moves them between the object, a property grid, XML and undo. Init must run once before any
 * coordinate is read; the default constructor leaves none. The grid shows a summary row with one
 * child per coordinate; text typed there passes from SetValueFromGrid to SetCoordinateFromText,
 * which reads absolute numbers or, given the previous object's position, offsets and edge-to-edge
 * placements, and ends in SetValueFromVariant. The writers here set m_Modified when they change a
 * value, and undo saves copies of the value vector.
 */
#include "Library/Canvas/CanvasPositionProperty.h"

#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/NumberText.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <typeinfo>

wxIMPLEMENT_DYNAMIC_CLASS(pqCanvasPositionProperty, pqObject);

namespace
{
// Splits at every separator, keeping empty parts and blanks.
wxArrayString SplitAll(const wxString& text, wxChar separator)
{
    wxArrayString parts;
    size_t start = 0;
    // Running up to the length itself emits the last part: "a//b" gives "a", "" and "b", and an
    // empty text gives one empty part.
    for (size_t i = 0; i <= text.length(); ++i)
    {
        if (i == text.length() || text[i] == separator)
        {
            parts.Add(text.Mid(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

wxString SkipLeadingBlanks(const wxString& text)
{
    wxString rest = text;
    return rest.Trim(false);
}

// The whole text (after leading blanks) is a finite number in the C locale.
bool ReadWholeNumber(const wxString& text, double& value)
{
    const wxString rest = SkipLeadingBlanks(text);
    double v = 0;
    // " 12.5" reads as 12.5; "12,5" and "abc" are refused, as is an infinite or NaN result, and
    // value is then left untouched.
    if (rest.empty() || !rest.ToCDouble(&v) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}
}  // namespace

pqCanvasPositionProperty::pqCanvasPositionProperty()
{
    pqProperty::Init(nullptr, wxEmptyString);
}

pqCanvasPositionProperty::~pqCanvasPositionProperty()
{
    // Undo states that refer to this property are dropped before it goes.
    pqForgetUndoStates(this);
}

void pqCanvasPositionProperty::Init(pqObjectWithProperties* owner, const wxString& name, bool withZ, wxUint32 flags)
{
    // A second Init stops here without touching the existing coordinates.
    wxCHECK_RET(m_ChildNames.IsEmpty(), "Init on a position that has coordinates");
    m_Values.assign(withZ ? 3 : 2, 0.0f);
    m_ElementName = name;
    pqProperty::Init(owner, name, wxPG_LABEL_STRING, flags);
    // One array for every position of each shape.
    static const pqSharedStrings* const xy = pqSharedStrings::NewKept({"x", "y"});
    static const pqSharedStrings* const xyz = pqSharedStrings::NewKept({"x", "y", "z"});
    m_ChildNames = withZ ? *xyz : *xy;
    m_HasZ = withZ;
}

void pqCanvasPositionProperty::SetValue(int index, float value)
{
    if (!IndexValid(index))
    {
        wxFAIL_COND_MSG(GetChildrenCount()>index, "coordinate index out of range");
        return;
    }
    // Marked modified so a grid that shows the object refreshes the row.
    if (m_Values[static_cast<size_t>(index)] != value)
        m_Modified = true;
    m_Values[static_cast<size_t>(index)] = value;
}

float pqCanvasPositionProperty::GetValue(int index) const
{
    if (!IndexValid(index))
    {
        wxFAIL_COND_MSG(GetChildrenCount()>index, "coordinate index out of range");
        return 0.0f;
    }
    return m_Values[static_cast<size_t>(index)];
}

wxString pqCanvasPositionProperty::FormatCoordinate(float value)
{
    // Two decimals and a point whatever the process locale.
    return pqFormatCDouble(value, 2);
}

wxString pqCanvasPositionProperty::GetValueAsString() const
{
    wxString text;
    // Coordinates 10 and 20 give "x=10.00, y=20.00"; the summary below gives "x: 10.00 y: 20.00 "
    // with a trailing blank.
    for (size_t i = 0; i < m_Values.size(); ++i)
    {
        if (i)
            text += wxT(", ");
        text += m_ChildNames[i] + wxT("=") + FormatCoordinate(m_Values[i]);
    }
    return text;
}

wxString pqCanvasPositionProperty::GetSummaryString() const
{
    wxString text;
    for (size_t i = 0; i < m_Values.size(); ++i)
        text += m_ChildNames[i] + wxT(": ") + FormatCoordinate(m_Values[i]) + wxT(" ");
    return text;
}

wxVariant pqCanvasPositionProperty::GetValueAsVariant() const
{
    // No single variant carries the coordinates; SetValueFromVariant ignores a null one.
    return wxVariant();
}

wxPGProperty* pqCanvasPositionProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    // The summary row is appended to the grid before its children are added; with no grid it is
    // returned unattached.
    wxPGProperty* summary = new wxStringProperty(GetLabel(), GetName(), GetSummaryString());
    if (grid)
        grid->Append(summary);
    for (size_t i = 0; i < m_Values.size(); ++i)
        summary->InsertChild(-1, new wxStringProperty(m_ChildNames[i], m_ChildNames[i], FormatCoordinate(m_Values[i])));
    return summary;
}

void pqCanvasPositionProperty::SaveToXml(wxXmlNode* element)
{
    if (!element)
        return;
    // Built with a parent, the node joins element's children, with one attribute per coordinate.
    wxXmlNode* node = new wxXmlNode(element, wxXML_ELEMENT_NODE, MakeXmlName(m_ElementName));
    // Attributes are added in order; wxXmlNode keeps them in that order.
    for (size_t i = 0; i < m_Values.size(); ++i)
        node->AddAttribute(MakeXmlName(m_ChildNames[i]), FormatCoordinate(m_Values[i]));
}

bool pqCanvasPositionProperty::LoadValueFromXml(wxXmlNode* element)
{
    if (!element)
        return false;
    // The first element child is read whatever its name; a missing attribute leaves that
    // coordinate as it is.
    wxXmlNode* node = element->GetChildren();
    while (node && node->GetType() != wxXML_ELEMENT_NODE)
        node = node->GetNext();
    if (!node)
        return false;
    // A kind of its own may take the texts its own way; this one reads each
    // as SetValueFromVariant reads a text, without a variant made for it.
    const bool plain = typeid(*this) == typeid(pqCanvasPositionProperty);
    for (size_t i = 0; i < m_Values.size(); ++i)
    {
        wxString text;
        if (!node->GetAttribute(MakeXmlName(m_ChildNames[i]), &text))
            continue;
        if (!plain)
        {
            SetValueFromVariant(wxVariant(text), static_cast<int>(i));
            continue;
        }
        double number = 0;
        pqReadLeadingNumber(text, number);
        const float v = pqDoubleToFloat(number);
        if (v != m_Values[i])
            m_Modified = true;
        m_Values[i] = v;
    }
    return true;
}

void pqCanvasPositionProperty::SetValueFromVariant(const wxVariant& value, int index)
{
    if (value.IsNull() || !IndexValid(index))
        return;
    // A text that is no number, or whose number is not finite, reads as 0.
    double number = 0;
    pqVariantToNumber(value, number);
    const float v = pqDoubleToFloat(number);
    if (v != m_Values[static_cast<size_t>(index)])
        m_Modified = true;
    m_Values[static_cast<size_t>(index)] = v;
}

void pqCanvasPositionProperty::SetCoordinateFromText(int index, const wxString& text, pqProperty* previous)
{
    if (!IndexValid(index))
        return;
    // With a previous position at x 100 and width 50, index 0 becomes 120 for "/20" or "5/20", 150
    // (edge to edge) for a text with no slash, and stays for two or more slashes. With no previous
    // object only the part before the first slash is read, "7/3" giving 7.
    const wxArrayString parts = SplitAll(text, wxT('/'));
    double number = 0;
    if (!previous)
    {
        if (!parts.IsEmpty() && ReadWholeNumber(parts[0], number))
            SetValueFromVariant(wxVariant(number), index);
        return;
    }
    auto* before = wxDynamicCast(previous->GetOwner(), pqCanvasObjectWithProperties);
    auto* beforePosition = wxDynamicCast(previous, pqCanvasPositionProperty);
    if (!before || !beforePosition || !beforePosition->IndexValid(index))
        return;
    const float start = beforePosition->GetValue(index);
    if (parts.GetCount() == 2)
    {
        if (ReadWholeNumber(parts[1], number))
            SetValueFromVariant(wxVariant(static_cast<double>(start) + number), index);
        return;
    }
    // Edge to edge applies to x and y only, as there is no depth to add for z.
    if (parts.GetCount() != 1 || index > 1)
        return;
    // Edge to edge: the whole units of the size and of the coordinate of the
    // object before, added (as whole numbers, without overflow).
    const double size = index == 0 ? before->m_Width : before->m_Height;
    SetValueFromVariant(wxVariant(std::trunc(size) + std::trunc(static_cast<double>(start))), index);
}

bool pqCanvasPositionProperty::SetValueFromGrid(wxPGProperty* row, pqProperty* previous)
{
    if (!row)
        return false;
    if (row->GetChildCount() > 0)
    {
        // With no previous object, "10, *, 3" sets x to 10 and z to 3 and keeps y. Afterwards the
        // child rows are rewritten from the stored values, so a refused text shows the kept
        // number.
        const wxArrayString parts = SplitAll(GetRowText(row), wxT(','));
        for (size_t i = 0; i < parts.GetCount() && i < m_Values.size(); ++i)
        {
            // "10, *" leaves y: a blank after the comma is not part of the value.
            const wxString part = SkipLeadingBlanks(parts[i]);
            if (part == wxT("*"))
                continue;
            SetCoordinateFromText(static_cast<int>(i), part, previous);
        }
        for (unsigned i = 0; i < row->GetChildCount() && i < m_Values.size(); ++i)
            row->Item(i)->SetValueFromString(FormatCoordinate(m_Values[i]), wxPG_PROGRAMMATIC_VALUE);
        return false;
    }
    // A child row's place under the summary picks the coordinate, and the summary text is rebuilt
    // after the write.
    SetCoordinateFromText(static_cast<int>(row->GetIndexInParent()), GetRowText(row), previous);
    wxPGProperty* summary = row->GetParent();
    if (summary && !summary->IsRoot() && !summary->IsCategory())
    {
        summary->SetValue(wxVariant(GetSummaryString()));
        if (wxPropertyGrid* grid = summary->GetGrid())
            grid->RefreshProperty(summary);
    }
    return false;
}

void pqCanvasPositionProperty::MergeGridValue(wxPGProperty* row)
{
    if (!row || row->GetChildCount() != 0)
        return;
    const unsigned index = row->GetIndexInParent();
    if (index >= m_Values.size())
        return;
    double number = 0;
    // A row reading "10" against a stored 10 stays; "10.5" or a non-number makes the row and its
    // summary unspecified.
    if (ReadWholeNumber(GetRowText(row), number) && number == static_cast<double>(m_Values[index]))
        return;
    row->SetValueToUnspecified();
    wxPGProperty* summary = row->GetParent();
    if (summary && !summary->IsRoot() && !summary->IsCategory())
        summary->SetValueToUnspecified();
}

int pqCanvasPositionProperty::Compare(const pqProperty* other) const
{
    auto* that = wxDynamicCast(other, pqCanvasPositionProperty);
    if (!that)
        return 0;
    // Ordered by x, then y, then z: (1, 5) against (2, 0) gives -1. A missing value counts as 0,
    // and a property of another kind compares equal.
    const size_t count = m_HasZ ? 3 : 2;
    for (size_t i = 0; i < count; ++i)
    {
        const float a = i < m_Values.size() ? m_Values[i] : 0.0f;
        const float b = i < that->m_Values.size() ? that->m_Values[i] : 0.0f;
        if (a < b)
            return -1;
        if (a > b)
            return 1;
    }
    return 0;
}

void* pqCanvasPositionProperty::CreateUndoState()
{
    // A heap copy of the values, freed by DeleteUndoState.
    return new std::vector<float>(m_Values);
}

void pqCanvasPositionProperty::RestoreUndoState(void* saved)
{
    const auto* values = static_cast<const std::vector<float>*>(saved);
    // A state of another length, two coordinates against three, is ignored.
    if (values && values->size() == m_Values.size())
        m_Values = *values;
}

void pqCanvasPositionProperty::DeleteUndoState(void* saved)
{
    delete static_cast<std::vector<float>*>(saved);
}
