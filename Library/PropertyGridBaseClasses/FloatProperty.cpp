/*
 * Holds one float and moves it through the grid's float row, XML attributes and variants. Files
 * get six decimals in the C locale, while the text form used elsewhere has two. Each double coming
 * in from the grid or a variant is narrowed with pqDoubleToFloat. Grid edits report whether
 * narrowing changed the typed number. Undo snapshots are heap-allocated floats.
 */
#include "Library/PropertyGridBaseClasses/FloatProperty.h"

#include "Library/PropertyGridBaseClasses/KindCast.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include "Library/PropertyGridBaseClasses/NumberText.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(pqFloatProperty, pqObject);

pqFloatProperty::~pqFloatProperty()
{
    pqForgetUndoStates(this);
}

pqFloatProperty::pqFloatProperty()
{
    pqProperty::Init(nullptr, wxEmptyString);
}

pqFloatProperty::pqFloatProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                                 wxUint32 flags, float value)
{
    Init(owner, label, name, flags, value);
}

void pqFloatProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                           wxUint32 flags, float value)
{
    pqProperty::Init(owner, label, name, flags);
    m_Value = value;
}

pqFloatProperty& pqFloatProperty::operator=(const pqFloatProperty& other)
{
    if (this != &other)
    {
        m_Value = other.m_Value;
        SetLabel(other.GetLabel());
        SetName(other.GetName());
        m_Flags = other.m_Flags;
    }
    return *this;
}

void pqFloatProperty::SetValue(float value)
{
    // Written as !(==) so that a NaN on either side also counts as a change.
    if (!(value == m_Value))
        m_Modified = true;
    m_Value = value;
}

wxString pqFloatProperty::GetFileString() const
{
    // Files use the C locale whatever the user's locale is.
    return pqFormatCDouble(m_Value, 6);
}

wxPGProperty* pqFloatProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    wxPGProperty* row = new wxFloatProperty(GetLabel(), GetName(), static_cast<double>(m_Value));
    if (grid)
        grid->Append(row);
    row->SetAttribute(wxPG_FLOAT_PRECISION, static_cast<long>(m_Precision));
    return row;
}

void pqFloatProperty::SaveToXml(wxXmlNode* element)
{
    if (element)
        element->AddAttribute(GetXmlName(), GetFileString());
}

bool pqFloatProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    if (!row)
        return false;
    double typed = 0;
    if (!pqVariantToNumber(row->GetValue(), typed))
        typed = 0;
    m_Value = pqDoubleToFloat(typed);
    // True when the float cannot hold the typed double exactly. For example, 0.1 comes back as
    // 0.100000001490116.
    return static_cast<double>(m_Value) != typed;
}

void* pqFloatProperty::CreateUndoState()
{
    return new float(m_Value);
}

void pqFloatProperty::RestoreUndoState(void* saved)
{
    if (saved)
        m_Value = *static_cast<float*>(saved);
}

void pqFloatProperty::DeleteUndoState(void* saved)
{
    delete static_cast<float*>(saved);
}

void pqFloatProperty::SetValueFromVariant(const wxVariant& value, int)
{
    double v = 0;
    pqVariantToNumber(value, v);  // no number, or none that is finite: 0
    SetValue(pqDoubleToFloat(v));
}

void pqFloatProperty::MergeGridValue(wxPGProperty* row)
{
    if (!row)
        return;
    const wxVariant value = row->GetValue();
    double v = 0;
    // The comparison is exact, after widening the stored float to double.
    if (value.IsNull() || !pqVariantToNumber(value, v) || v != static_cast<double>(m_Value))
        row->SetValueToUnspecified();
}

wxString pqFloatProperty::GetValueAsString() const
{
    // Two decimals, so 3.14159 gives "3.14".
    return pqFormatCDouble(m_Value, 2);
}

int pqFloatProperty::Compare(const pqProperty* other) const
{
    // Another kind, or a null other, compares as 0.0.
    const auto* o = pqKindCast<pqFloatProperty>(other);
    const float b = o ? o->m_Value : 0.0f;
    if (m_Value == b)
        return 0;
    return m_Value < b ? -1 : 1;
}

int pqFloatProperty::GetValueAsInt() const
{
    // Clamped into int range, so a float far beyond it gives INT_MAX or INT_MIN rather than
    // wrapping.
    return pqClampToInt32(pqDoubleToInt64(m_Value));
}

wxVariant pqFloatProperty::GetValueAsVariant() const
{
    return wxVariant(static_cast<double>(m_Value));
}
