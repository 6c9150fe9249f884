/*
 * Holds a choice among labelled integers as a value, the index of its entry and that entry's
 * label. Grid values and variants go through SetValueFromVariant: it first lets the owner refill
 * the choices, then maps the number to an entry. SetValue instead keeps a value no entry lists and
 * labels it "?". Text and files carry the integer and the display carries the label. Undo
 * snapshots restore all three parts together.
 */
#include "Library/PropertyGridBaseClasses/EnumProperty.h"

#include "Library/PropertyGridBaseClasses/UndoController.h"

#include "Library/PropertyGridBaseClasses/NumberText.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(pqEnumProperty, pqObject);

pqEnumProperty::~pqEnumProperty()
{
    pqForgetUndoStates(this);
}

namespace
{
struct EnumState
{
    int value;
    int index;
    wxString label;
};
}  // namespace

pqEnumProperty::pqEnumProperty()
{
    pqProperty::Init(nullptr, wxEmptyString);
}

pqEnumProperty::pqEnumProperty(pqObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                               const wxString& name, wxUint32 flags, int value)
{
    Init(owner, label, choices, name, flags, value);
}

void pqEnumProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                          const wxString& name, wxUint32 flags, int value)
{
    pqProperty::Init(owner, label, name, flags);
    m_Choices = choices.Copy();
    SetValue(value);
}

void pqEnumProperty::InitShared(pqObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                                const wxString& name, wxUint32 flags, int value)
{
    pqProperty::Init(owner, label, name, flags);
    // Plain assignment shares the caller's choice data instead of making the deep copy Init makes.
    m_Choices = choices;
    SetValue(value);
}

void pqEnumProperty::SetValue(int value)
{
    if (value != m_Value)
        m_Modified = true;
    m_Value = value;
    const int i = m_Choices.Index(value);
    // A value no entry lists, such as 9 among entries 0..3, is kept as 9 and shown as "?".
    m_ChoiceLabel = i >= 0 ? m_Choices.GetLabel(i) : wxString(wxT("?"));
}

wxPGProperty* pqEnumProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    if (m_Owner)
        m_Owner->UpdateChoices(this, m_Choices);
    wxPGProperty* row = new wxEnumProperty(GetLabel(), GetName(), m_Choices, m_Value);
    if (grid)
        grid->Append(row);
    return row;
}

void pqEnumProperty::SaveToXml(wxXmlNode* element)
{
    if (element)
        element->AddAttribute(GetXmlName(), GetValueAsString());
}

bool pqEnumProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    if (row)
        SetValueFromVariant(wxVariant(row->GetValue()), 0);
    return false;
}

void* pqEnumProperty::CreateUndoState()
{
    return new EnumState{m_Value, m_Index, m_ChoiceLabel};
}

void pqEnumProperty::RestoreUndoState(void* saved)
{
    if (!saved)
        return;
    const auto* state = static_cast<EnumState*>(saved);
    m_Value = state->value;
    m_Index = state->index;
    m_ChoiceLabel = state->label;
}

void pqEnumProperty::DeleteUndoState(void* saved)
{
    delete static_cast<EnumState*>(saved);
}

void pqEnumProperty::SetValueFromVariant(const wxVariant& value, int)
{
    // A null value, or a property without an owner, leaves everything unchanged.
    if (value.IsNull() || !m_Owner)
        return;
    const int oldValue = m_Value, oldIndex = m_Index;
    m_Owner->UpdateChoices(this, m_Choices);

    double number = 0;
    pqVariantToNumber(value, number);
    // The number is clamped into int range before the lookup, so a huge value looks up INT_MAX.
    const int wanted = pqClampToInt32(pqDoubleToInt64(number));
    const int i = m_Choices.Index(wanted);
    if (i >= 0)
    {
        m_Index = i;
        m_Value = m_Choices.GetValue(i);
        m_ChoiceLabel = m_Choices.GetLabel(i);
    }
    else
    {
        // An unknown value falls back to the first entry.
        m_Index = 0;
        // With no entries the index still becomes 0, while value and label stay as they were.
        if (m_Choices.GetCount() > 0)
        {
            m_Value = m_Choices.GetValue(0);
            m_ChoiceLabel = m_Choices.GetLabel(0);
        }
    }
    // The label is left out of the comparison, so only a change of value or index sets the
    // modified flag.
    if (m_Value != oldValue || m_Index != oldIndex)
        m_Modified = true;
}

void pqEnumProperty::MergeGridValue(wxPGProperty* row)
{
    if (!row)
        return;
    const wxVariant value = row->GetValue();
    std::int64_t v = 0;
    // The row keeps its value only while it holds this exact integer.
    if (value.IsNull() || !pqVariantToInteger(value, v) || v != m_Value)
        row->SetValueToUnspecified();
}

wxString pqEnumProperty::GetValueAsString() const
{
    return wxString::Format(wxT("%d"), m_Value);
}

wxString pqEnumProperty::GetDisplayString() const
{
    return m_ChoiceLabel;
}

int pqEnumProperty::Compare(const pqProperty* other) const
{
    // Goes through GetValueAsInt, so another kind compares by its own integer; a null other counts
    // as 0.
    const int b = other ? other->GetValueAsInt() : 0;
    return m_Value < b ? -1 : (m_Value > b ? 1 : 0);
}

int pqEnumProperty::GetValueAsInt() const
{
    return m_Value;
}

wxVariant pqEnumProperty::GetValueAsVariant() const
{
    return wxVariant(static_cast<long>(m_Value));
}
