/*
 * Holds one unsigned 32-bit value for the property grid and moves it between the grid row, XML,
 * variants and undo snapshots. Every write goes through Store, which calls the virtual
 * ValueChanged with the old value whenever the value changes. Of these writers only SetValue
 * raises m_Modified. SetValue, and grid input outside a series, pass the request through
 * ApplyRules with the range and pool; Init and operator= store the value as given. The text, int
 * and variant forms read the bits as signed, so 4294967295 appears as -1.
 */
#include "Library/PropertyGridBaseClasses/UIntProperty.h"

#include "Library/PropertyGridBaseClasses/KindCast.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include "Library/PropertyGridBaseClasses/IntegerRules.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(pqUIntProperty, pqObject);

pqUIntProperty::~pqUIntProperty()
{
    pqForgetUndoStates(this);
}

pqUIntProperty::pqUIntProperty()
{
    // Only the base is initialised, with no owner and an empty label; m_Value keeps its default 0
    // and ValueChanged is not called.
    pqProperty::Init(nullptr, wxEmptyString);
}

pqUIntProperty::pqUIntProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                               wxUint32 flags, std::uint32_t value)
{
    // Called from the constructor, so the ValueChanged reached through Store here is this class's
    // empty one, not a derived override.
    Init(owner, label, name, flags, value);
}

void pqUIntProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                          wxUint32 flags, std::uint32_t value)
{
    pqProperty::Init(owner, label, name, flags);
    Store(value);
}

pqUIntProperty& pqUIntProperty::operator=(const pqUIntProperty& other)
{
    if (this != &other)
    {
        Store(other.m_Value);
        SetLabel(other.GetLabel());
        SetName(other.GetName());
        m_Flags = other.m_Flags;
    }
    return *this;
}

// Does nothing here; a derived kind overrides it to react to changes.
void pqUIntProperty::ValueChanged(std::uint32_t) {}

void pqUIntProperty::Store(std::uint32_t value)
{
    const std::uint32_t previous = m_Value;
    m_Value = value;
    // Called only when the value really changes, and after m_Value already holds the new value.
    if (value != previous)
        ValueChanged(previous);
}

std::uint32_t pqUIntProperty::UniqueCheck(std::uint32_t value, bool up) const
{
    return pqIntegerRules::UniqueCheck<std::uint32_t>(this, m_Pool, value, up, m_Min, m_Max);
}

std::uint32_t pqUIntProperty::ApplyRules(std::uint32_t value) const
{
    return pqIntegerRules::ApplyRules<std::uint32_t>(this, m_Pool, m_Value, value, m_Min, m_Max);
}

std::uint32_t pqUIntProperty::SetValue(std::uint32_t value)
{
    const std::uint32_t v = ApplyRules(value);
    // The flag is judged on the value after the rules, so a request that the rules turn back into
    // the current value marks nothing. The caller gets back what was stored.
    if (v != m_Value)
        m_Modified = true;
    Store(v);
    return m_Value;
}

void pqUIntProperty::SetRange(std::uint32_t min, std::uint32_t max)
{
    // Neither the order of min and max nor the current value is checked here; the range takes
    // effect at the next ApplyRules.
    m_Min = min;
    m_Max = max;
}

wxString pqUIntProperty::FormatHex() const
{
    // For example, 5 gives "05", 255 gives "FF" and 4096 gives "1000".
    return wxString::Format(wxT("%02X"), static_cast<unsigned>(m_Value));
}

wxPGProperty* pqUIntProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    // The extra editors are registered before wxPGEditor_SpinCtrl is used below.
    wxPropertyGrid::RegisterAdditionalEditors();
    wxPGProperty* row = new wxUIntProperty(GetLabel(), GetName(), static_cast<unsigned long>(m_Value));
    if (grid)
        grid->Append(row);
    // Any base other than 10 keeps the default text editor.
    row->SetAttribute(wxPG_UINT_BASE, static_cast<long>(m_Base));
    if (m_Base == 10)
        row->SetEditor(wxPGEditor_SpinCtrl);
    return row;
}

void pqUIntProperty::SaveToXml(wxXmlNode* element)
{
    if (element)
        element->AddAttribute(GetXmlName(), GetValueAsString());
}

bool pqUIntProperty::SetValueFromGrid(wxPGProperty* row, pqProperty* previous)
{
    if (!row)
        return false;
    std::int64_t read = 0;
    pqVariantToInteger(row->GetValue(), read);
    const std::uint32_t typed = pqIntegerRules::FromInt64<std::uint32_t>(read);
    // The series takes over from the requested value unless the value must be unique.
    std::uint32_t v = 0;
    // When a previous property is given in a series that need not be unique, the typed value is
    // ignored. This property takes the previous value plus m_SeriesStep: with a previous value of
    // 5 and a step of 2 it stores 7. The sum wraps modulo 2^32 and does not pass through
    // ApplyRules.
    if (previous && HasFlag(pqPROPERTY_SERIES) && !HasFlag(pqPROPERTY_UNIQUE))
    {
        const auto* prev = pqKindCast<pqUIntProperty>(previous);
        // A previous property of another kind supplies its int form, taken as unsigned.
        const std::uint32_t before = prev ? prev->m_Value : static_cast<std::uint32_t>(previous->GetValueAsInt());
        v = before + static_cast<std::uint32_t>(m_SeriesStep);
    }
    else
        v = ApplyRules(typed);
    Store(v);
    // True when the stored value differs from what the row held: any negative input gives true, as
    // does a series value of 7 over a typed 3.
    return read < 0 || static_cast<std::uint64_t>(read) != v;
}

void* pqUIntProperty::CreateUndoState()
{
    return new std::uint32_t(m_Value);
}

void pqUIntProperty::RestoreUndoState(void* saved)
{
    if (saved)
        Store(pqIntegerRules::Restored<std::uint32_t>(this, m_Pool, m_Value, *static_cast<std::uint32_t*>(saved), m_Min, m_Max));
}

void pqUIntProperty::DeleteUndoState(void* saved)
{
    delete static_cast<std::uint32_t*>(saved);
}

void pqUIntProperty::SetValueFromVariant(const wxVariant& value, int)
{
    std::int64_t v = 0;
    pqVariantToInteger(value, v);
    SetValue(pqIntegerRules::FromInt64<std::uint32_t>(v));
}

void pqUIntProperty::MergeGridValue(wxPGProperty* row)
{
    if (!row)
        return;
    const wxVariant value = row->GetValue();
    std::int64_t v = 0;
    // A null variant, one that cannot be read as an integer, or a different value leaves the row
    // unspecified.
    if (value.IsNull() || !pqVariantToInteger(value, v) || pqIntegerRules::FromInt64<std::uint32_t>(v) != m_Value)
        row->SetValueToUnspecified();
}

wxString pqUIntProperty::GetValueAsString() const
{
    // The bits through "%d": 4294967295 reads "-1", and reads back so.
    return wxString::Format(wxT("%d"), static_cast<int>(static_cast<std::int32_t>(m_Value)));
}

int pqUIntProperty::Compare(const pqProperty* other) const
{
    const auto* o = pqKindCast<pqUIntProperty>(other);
    // Another kind, or a null other read as 0, is compared by its int form taken as unsigned, so
    // -1 there equals 4294967295 here.
    const std::uint32_t b = o ? o->m_Value : static_cast<std::uint32_t>(other ? other->GetValueAsInt() : 0);
    return m_Value < b ? -1 : (m_Value > b ? 1 : 0);
}

int pqUIntProperty::GetValueAsInt() const
{
    return static_cast<int>(static_cast<std::int32_t>(m_Value));
}

wxVariant pqUIntProperty::GetValueAsVariant() const
{
    return wxVariant(static_cast<long>(static_cast<std::int32_t>(m_Value)));
}
