/*
 * Stores one signed 32-bit integer and carries it between the object, the property grid, XML,
 * variants and undo records. Init and operator= store values as given; SetValue,
 * SetValueFromVariant and SetValueFromGrid pass the request through ApplyRules, and
 * RestoreUndoState passes it through pqIntegerRules::Restored. Those rules wrap the value within
 * m_Min..m_Max and, with the unique flag, move it past values that other objects in m_Pool hold.
 * Grid and variant input is read as 64 bits, then saturated to 32 before the rules see it. Undo
 * states are heap int32 copies that DeleteUndoState frees.
 */
#include "Library/PropertyGridBaseClasses/IntProperty.h"

#include "Library/PropertyGridBaseClasses/KindCast.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include "Library/PropertyGridBaseClasses/IntegerRules.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(pqIntProperty, pqObject);

pqIntProperty::~pqIntProperty()
{
    pqForgetUndoStates(this);
}

pqIntProperty::pqIntProperty()
{
    // wxIMPLEMENT_DYNAMIC_CLASS creates objects through this constructor; the value stays 0 and
    // the range full until Init or SetRange.
    pqProperty::Init(nullptr, wxEmptyString);
}

pqIntProperty::pqIntProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                             wxUint32 flags, std::int32_t value)
{
    Init(owner, label, name, flags, value);
}

void pqIntProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                         wxUint32 flags, std::int32_t value)
{
    pqProperty::Init(owner, label, name, flags);
    m_Value = value;
}

pqIntProperty& pqIntProperty::operator=(const pqIntProperty& other)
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

std::int32_t pqIntProperty::UniqueCheck(std::int32_t value, bool up) const
{
    return pqIntegerRules::UniqueCheck<std::int32_t>(this, m_Pool, value, up, m_Min, m_Max);
}

std::int32_t pqIntProperty::ApplyRules(std::int32_t value) const
{
    // The stored value is passed as old, so the direction is known: with range 0..9, value 9 and a
    // request of 10, the result wraps up to 0; with value 0 and a request of -1, it wraps down to
    // 9.
    return pqIntegerRules::ApplyRules<std::int32_t>(this, m_Pool, m_Value, value, m_Min, m_Max);
}

std::int32_t pqIntProperty::SetValue(std::int32_t value)
{
    // The modified flag is compared after the rules: with range 0..9, value 0 and a request of 10,
    // the result wraps to 0 and the flag is left alone.
    const std::int32_t v = ApplyRules(value);
    if (v != m_Value)
        m_Modified = true;
    m_Value = v;
    return m_Value;
}

// The current value is not checked against the new range; it is wrapped only at its next change.
void pqIntProperty::SetRange(std::int32_t min, std::int32_t max)
{
    m_Min = min;
    m_Max = max;
}

wxPGProperty* pqIntProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    // The spin-control editor set below is available only after this registration.
    wxPropertyGrid::RegisterAdditionalEditors();
    wxPGProperty* row = new wxIntProperty(GetLabel(), GetName(), static_cast<long>(m_Value));
    // With no grid the row is returned unattached and the caller must place or free it.
    if (grid)
        grid->Append(row);
    row->SetEditor(wxPGEditor_SpinCtrl);
    return row;
}

void pqIntProperty::SaveToXml(wxXmlNode* element)
{
    if (element)
        element->AddAttribute(GetXmlName(), GetValueAsString());
}

bool pqIntProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    if (!row)
        return false;
    std::int64_t typed = 0;
    pqVariantToInteger(row->GetValue(), typed);
    // A variant that cannot be read leaves typed at 0, which then goes through the rules.
    m_Value = ApplyRules(pqIntegerRules::FromInt64<std::int32_t>(typed));
    // True when the stored value differs from the row's number, e.g. range 0..9 and a row of 10
    // stores 0 and returns true.
    return m_Value != typed;
}

void* pqIntProperty::CreateUndoState()
{
    // The caller owns this copy until it hands it to DeleteUndoState.
    return new std::int32_t(m_Value);
}

void pqIntProperty::RestoreUndoState(void* saved)
{
    // Only a unique value is moved; others are put back as recorded, without wrapping, even
    // outside a range set since.
    if (saved)
        m_Value = pqIntegerRules::Restored<std::int32_t>(this, m_Pool, m_Value, *static_cast<std::int32_t*>(saved), m_Min, m_Max);
}

void pqIntProperty::DeleteUndoState(void* saved)
{
    delete static_cast<std::int32_t*>(saved);
}

void pqIntProperty::SetValueFromVariant(const wxVariant& value, int)
{
    std::int64_t v = 0;
    // childIndex is ignored: this kind holds one value.
    pqVariantToInteger(value, v);
    SetValue(pqIntegerRules::FromInt64<std::int32_t>(v));
}

void pqIntProperty::MergeGridValue(wxPGProperty* row)
{
    if (!row)
        return;
    const wxVariant value = row->GetValue();
    std::int64_t v = 0;
    // A null row, unreadable text or a different integer leaves the row unspecified; a row already
    // blank stays so.
    if (value.IsNull() || !pqVariantToInteger(value, v) || v != m_Value)
        row->SetValueToUnspecified();
}

wxString pqIntProperty::GetValueAsString() const
{
    return wxString::Format(wxT("%d"), static_cast<int>(m_Value));
}

int pqIntProperty::Compare(const pqProperty* other) const
{
    const auto* o = pqKindCast<pqIntProperty>(other);
    // A kind other than this one is compared by its GetValueAsInt; a null other compares as 0.
    const std::int32_t b = o ? o->m_Value : (other ? other->GetValueAsInt() : 0);
    return m_Value < b ? -1 : (m_Value > b ? 1 : 0);
}

int pqIntProperty::GetValueAsInt() const
{
    return m_Value;
}

wxVariant pqIntProperty::GetValueAsVariant() const
{
    // A long variant, the type wxIntProperty rows hold.
    return wxVariant(static_cast<long>(m_Value));
}
