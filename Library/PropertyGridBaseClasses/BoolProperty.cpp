/*
 * Holds one boolean for a property grid. It builds a checkbox row from the value, reads the row
 * back and saves "True" or "False" to XML. It keeps heap copies of the value for undo and marks a
 * row unspecified when the row's value disagrees with this one.
 */
#include "Library/PropertyGridBaseClasses/BoolProperty.h"

#include "Library/PropertyGridBaseClasses/KindCast.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(pqBoolProperty, pqObject);

pqBoolProperty::~pqBoolProperty()
{
    pqForgetUndoStates(this);
}

pqBoolProperty::pqBoolProperty()
{
    pqProperty::Init(nullptr, wxEmptyString);
}

pqBoolProperty::pqBoolProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                               wxUint32 flags, bool value)
{
    Init(owner, label, name, flags, value);
}

void pqBoolProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                          wxUint32 flags, bool value)
{
    pqProperty::Init(owner, label, name, flags);
    m_Value = value;
}

// Leaves the owner and the modified mark as they were.
pqBoolProperty& pqBoolProperty::operator=(const pqBoolProperty& other)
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

// Marks modified only on a real change; setting the same value never clears the mark.
void pqBoolProperty::SetValue(bool value)
{
    if (value != m_Value)
        m_Modified = true;
    m_Value = value;
}

// With no grid the row is returned unattached; the checkbox attribute is set either way.
wxPGProperty* pqBoolProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    wxPGProperty* row = new wxBoolProperty(GetLabel(), GetName(), m_Value);
    if (grid)
        grid->Append(row);
    row->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    return row;
}

void pqBoolProperty::SaveToXml(wxXmlNode* element)
{
    if (element)
        element->AddAttribute(GetXmlName(), m_Value ? wxT("True") : wxT("False"));
}

// Writes m_Value directly, so a grid edit sets no modified mark, and always returns false.
bool pqBoolProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    if (!row)
        return false;
    // The row's texts are "True" and "False"; its value is a boolean.
    const wxVariant value = row->GetValue();
    if (!value.IsNull() && value.GetType() == wxT("bool"))
        m_Value = value.GetBool();
    else
        m_Value = row->GetValueAsString(0) == wxT("True");
    return false;
}

// Each state is a heap bool owned by the caller until DeleteUndoState frees it; RestoreUndoState
// ignores null and sets no modified mark.
void* pqBoolProperty::CreateUndoState()
{
    return new bool(m_Value);
}

void pqBoolProperty::RestoreUndoState(void* saved)
{
    if (saved)
        m_Value = *static_cast<bool*>(saved);
}

void pqBoolProperty::DeleteUndoState(void* saved)
{
    delete static_cast<bool*>(saved);
}

// A null variant gives empty text and so false; "true" or "1" also give false, as only exact "yes"
// and "True" match.
void pqBoolProperty::SetValueFromVariant(const wxVariant& value, int)
{
    const wxString text = value.IsNull() ? wxString() : value.MakeString();
    SetValue(text == wxT("yes") || text == wxT("True"));
}

// Row text "1" against a false value, or "0" against a true one, makes the row unspecified; any
// other text leaves it.
void pqBoolProperty::MergeGridValue(wxPGProperty* row)
{
    if (!row)
        return;
    const wxVariant value = row->GetValue();
    if (value.IsNull())
    {
        row->SetValueToUnspecified();
        return;
    }
    const wxString text = value.MakeString();
    if ((text == wxT("1") && !m_Value) || (text == wxT("0") && m_Value))
        row->SetValueToUnspecified();
}

wxString pqBoolProperty::GetValueAsString() const
{
    return m_Value ? wxT("yes") : wxT("no");
}

wxString pqBoolProperty::GetDisplayString() const
{
    return m_Value ? wxT("Yes") : wxT("No");
}

// If the cast gives null the other counts as false, and false sorts before true: true against a
// non-bool property gives 1.
int pqBoolProperty::Compare(const pqProperty* other) const
{
    const auto* o = pqKindCast<pqBoolProperty>(other);
    const bool b = o ? o->m_Value : false;
    if (m_Value == b)
        return 0;
    return !m_Value ? -1 : 1;
}

int pqBoolProperty::GetValueAsInt() const
{
    return m_Value ? 1 : 0;
}

wxVariant pqBoolProperty::GetValueAsVariant() const
{
    return wxVariant(m_Value);
}
