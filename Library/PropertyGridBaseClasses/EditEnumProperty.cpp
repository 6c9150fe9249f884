/*
 * Holds a choice among labelled integers that may also be a free integer inside [m_Min, m_Max].
 * The choice is kept as three parts: a value, an index into the choices (-1 for a free integer)
 * and the text shown. Grid edits and variants go through SetValueChecked, and undo restores all
 * three parts at once. CheckIndex repairs an index that names no entry before the choices are
 * shown or saved. Saving writes the value for a listed entry and the typed text for a free
 * integer.
 */
#include "Library/PropertyGridBaseClasses/EditEnumProperty.h"

#include "Library/PropertyGridBaseClasses/UndoController.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/PropertyGridBaseClasses/NumberText.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(pqEditEnumProperty, pqObject);

pqEditEnumProperty::~pqEditEnumProperty()
{
    pqForgetUndoStates(this);
}

namespace
{
// Undo snapshot of value, index and text, restored together so the three stay consistent.
struct EditEnumState
{
    int value;
    int index;
    wxString text;
};
}  // namespace

pqEditEnumProperty::pqEditEnumProperty()
{
    pqProperty::Init(nullptr, wxEmptyString);
}

pqEditEnumProperty::pqEditEnumProperty(pqObjectWithProperties* owner, const wxString& label,
                                       const wxPGChoices& choices, const wxString& name, wxUint32 flags, int index)
{
    Init(owner, label, choices, name, flags, index);
}

void pqEditEnumProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                              const wxString& name, wxUint32 flags, int index)
{
    pqProperty::Init(owner, label, name, flags);
    m_Choices = choices.Copy();
    m_Index = index;
    // The condition text is only the message for the debug assertion; the check itself is in
    // CheckIndex.
    CheckIndex("(int)m_Choices.GetCount() > (unsigned int)m_Index");
    if (m_Index >= 0)
    {
        m_Value = m_Choices.GetValue(m_Index);
        m_Text = m_Choices.GetLabel(m_Index);
    }
}

void pqEditEnumProperty::CheckIndex(const char* condition)
{
    // Either -1 or an index naming an entry passes. Anything else, such as 5 with three choices or
    // -2, is reported and turned into a free integer.
    if (m_Index == -1 || (m_Index >= 0 && static_cast<unsigned>(m_Index) < m_Choices.GetCount()))
        return;
#if wxDEBUG_LEVEL
    wxOnAssert(__FILE__, __LINE__, __func__, condition, "the index names no entry");
#else
    wxUnusedVar(condition);
#endif
    // What is left: a free integer holding the present value.
    m_Index = -1;
    m_Text = wxString::Format(wxT("%d"), m_Value);
}

void pqEditEnumProperty::SetRange(int min, int max)
{
    m_Min = min;
    m_Max = max;
}

bool pqEditEnumProperty::SetValue(int value)
{
    if (value < m_Min || value > m_Max)
        return false;
    // Index gives -1 when no entry has the value, so 7 with entries for 0..2 becomes a free
    // integer shown as "7".
    const int i = m_Choices.Index(value);
    if (value != m_Value || i != m_Index)
        m_Modified = true;
    m_Value = value;
    m_Index = i;
    m_Text = i >= 0 ? m_Choices.GetLabel(i) : wxString::Format(wxT("%d"), value);
    return true;
}

bool pqEditEnumProperty::SetValue(const wxString& text)
{
    std::int64_t v = 0;
    pqReadLeadingInteger(text, v);
    // The range is checked on the 64-bit value before narrowing, so text beyond int range is
    // refused rather than wrapped.
    if (v < m_Min || v > m_Max)
        return false;
    return SetValue(static_cast<int>(v));
}

bool pqEditEnumProperty::SetValueChecked(const wxVariant& value)
{
    const int oldValue = m_Value, oldIndex = m_Index;
    const wxString oldText = m_Text;
    bool accepted = true;

    double number = 0;
    pqVariantToNumber(value, number);
    // A number equal to an entry's value selects that entry. Otherwise the text form is tried as a
    // decimal free integer.
    const int i = m_Choices.Index(pqClampToInt32(pqDoubleToInt64(number)));
    if (i >= 0)
    {
        m_Index = i;
        m_Value = m_Choices.GetValue(i);
        m_Text = m_Choices.GetLabel(i);
    }
    else if (!value.IsNull())
    {
        const wxString text = value.MakeString();
        long v = 0;
        // Text that is not a whole decimal number, such as "abc", changes nothing and still counts
        // as accepted.
        if (text.ToLong(&v, 10))
        {
            if (v >= m_Min && v <= m_Max)
            {
                m_Value = static_cast<int>(v);
                m_Index = -1;
                m_Text = text;
            }
            else
                accepted = false;
        }
    }
    if (m_Value != oldValue || m_Index != oldIndex || m_Text != oldText)
        m_Modified = true;
    return accepted;
}

wxPGProperty* pqEditEnumProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    // The owner may refill the choices first, so CheckIndex re-checks the index against the list
    // the row will show.
    if (m_Owner)
        m_Owner->UpdateChoices(this, m_Choices);
    CheckIndex("(unsigned int)m_Choices.GetCount() > (unsigned int)m_Index");
    const wxString text = m_Index >= 0 ? m_Choices.GetLabel(m_Index) : m_Text;
    wxPGProperty* row = new wxEditEnumProperty(GetLabel(), GetName(), m_Choices, text);
    if (grid)
        grid->Append(row);
    return row;
}

void pqEditEnumProperty::SaveToXml(wxXmlNode* element)
{
    if (!element)
        return;
    CheckIndex("(unsigned int)m_Choices.GetCount() > (unsigned int)m_Index");
    element->AddAttribute(GetXmlName(), m_Index >= 0 ? wxString::Format(wxT("%d"), m_Value) : m_Text);
}

bool pqEditEnumProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    if (!row)
        return false;
    wxVariant value = row->GetValue();
    // The toolkit's editable row hands over the chosen entry's label; an
    // entry picked from the list is taken by its value.
    if (!value.IsNull() && value.GetType() == wxT("string"))
    {
        const wxString text = value.GetString();
        // A matching label becomes that entry's value. A typed number stays a string and is parsed
        // in SetValueChecked.
        for (unsigned i = 0; i < m_Choices.GetCount(); ++i)
            if (m_Choices.GetLabel(i) == text)
            {
                value = wxVariant(static_cast<long>(m_Choices.GetValue(i)));
                break;
            }
    }
    if (!SetValueChecked(value))
        pqMessageBox(wxString::Format(wxGetTranslation(wxT("Please fill in a number between %d and %d")), m_Min, m_Max),
                     wxGetTranslation(wxT("Message")), wxOK);
    return false;
}

void* pqEditEnumProperty::CreateUndoState()
{
    return new EditEnumState{m_Value, m_Index, m_Text};
}

void pqEditEnumProperty::RestoreUndoState(void* saved)
{
    if (!saved)
        return;
    const auto* state = static_cast<EditEnumState*>(saved);
    m_Value = state->value;
    m_Index = state->index;
    m_Text = state->text;
}

void pqEditEnumProperty::DeleteUndoState(void* saved)
{
    delete static_cast<EditEnumState*>(saved);
}

void pqEditEnumProperty::SetValueFromVariant(const wxVariant& value, int)
{
    // Values from files, devices and copies: a refused value changes nothing
    // and opens no message box.
    SetValueChecked(value);
}

void pqEditEnumProperty::MergeGridValue(wxPGProperty* row)
{
    // The row's text is compared with m_Text, so listed labels and free integers are matched the
    // same way.
    if (row && GetRowText(row) != m_Text)
        row->SetValueToUnspecified();
}

wxString pqEditEnumProperty::GetValueAsString() const
{
    return m_Text;
}

int pqEditEnumProperty::Compare(const pqProperty* other) const
{
    // By value: the other's text is an entry's label when it names an entry,
    // so reading it as a number would set every named entry apart.
    std::int64_t b = 0;
    if (auto* same = dynamic_cast<const pqEditEnumProperty*>(other))
        b = same->m_Value;
    else if (other)
        pqReadLeadingInteger(other->GetValueAsString(), b);
    // Values 2 and 5 give -1, whatever labels they show.
    return m_Value == b ? 0 : (m_Value < b ? -1 : 1);
}

int pqEditEnumProperty::GetValueAsInt() const
{
    return m_Value;
}

wxVariant pqEditEnumProperty::GetValueAsVariant() const
{
    return wxVariant(m_Text);
}
