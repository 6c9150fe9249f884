/*
 * Holds a free text value for the property grid and moves it between the grid row, XML attributes,
 * variants and undo snapshots. Init, operator=, SetValue, SetMaxLength and grid input all end in
 * CutToMaxLength, so lowering the maximum also trims a value already stored. RestoreUndoState puts
 * a snapshot back as saved. Undo snapshots are heap wxString copies that only DeleteUndoState
 * frees. CompareTexts puts decimal numbers first in ascending order, then other texts in a
 * reversed natural order that weighs characters as signed bytes and compares trailing digit runs
 * by value.
 */
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <typeinfo>

wxIMPLEMENT_DYNAMIC_CLASS(pqStringProperty, pqObject);

pqStringProperty::~pqStringProperty()
{
    // Runs here rather than in the base destructor, so the controller can still free this kind's
    // wxString snapshots through pqStringProperty::DeleteUndoState.
    pqForgetUndoStates(this);
}

pqStringProperty::pqStringProperty() = default;

pqStringProperty::pqStringProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                                   wxUint32 flags, const wxString& value)
{
    Init(owner, label, name, flags, value);
}

void pqStringProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                            wxUint32 flags, const wxString& value)
{
    pqProperty::Init(owner, label, name, flags);
    m_Value = value;
    CutToMaxLength();
}

pqStringProperty& pqStringProperty::operator=(const pqStringProperty& other)
{
    if (this != &other)
    {
        m_Value = other.m_Value;
        SetLabel(other.GetLabel());
        SetName(other.GetName());
        m_Flags = other.m_Flags;
        // The maximum is not copied, so the copied text is trimmed to this object's own maximum:
        // with a maximum of 3, "abcdef" becomes "abc".
        CutToMaxLength();
    }
    return *this;
}

void pqStringProperty::CutToMaxLength()
{
    // The cast to size_t happens only after the non-negative test, so -1 never compares as a huge
    // unsigned length.
    if (m_MaxLength >= 0 && m_Value.length() > static_cast<size_t>(m_MaxLength))
        m_Value.Truncate(m_MaxLength);
}

void pqStringProperty::SetValue(const wxString& value)
{
    // The flag is raised before trimming: with a maximum of 3, setting "abcd" over "abc" marks the
    // property modified even though the stored text stays "abc".
    if (value != m_Value)
        m_Modified = true;
    m_Value = value;
    CutToMaxLength();
}

void pqStringProperty::SetMaxLength(int maxLength)
{
    // Any negative maximum becomes -1 (no limit); a maximum of 0 empties the value.
    m_MaxLength = maxLength < 0 ? -1 : maxLength;
    CutToMaxLength();
}

wxPGProperty* pqStringProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    // The row shows the stored, already trimmed text; with a null grid the row is returned without
    // being appended.
    wxPGProperty* row = new wxStringProperty(GetLabel(), GetName(), m_Value);
    if (grid)
        grid->Append(row);
    return row;
}

void pqStringProperty::SaveToXml(wxXmlNode* element)
{
    if (element)
        element->AddAttribute(GetXmlName(), m_Value);
}

bool pqStringProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    if (!row)
        return false;
    // Grid input leaves m_Modified as it is, and the result is false on every path, including when
    // trimming changed the text.
    m_Value = GetRowText(row);
    CutToMaxLength();
    return false;
}

void* pqStringProperty::CreateUndoState()
{
    return new wxString(m_Value);
}

void pqStringProperty::RestoreUndoState(void* saved)
{
    // A null snapshot is ignored; otherwise the text goes back as saved, with no trimming and no
    // change to m_Modified.
    if (saved)
        m_Value = *static_cast<wxString*>(saved);
}

void pqStringProperty::DeleteUndoState(void* saved)
{
    delete static_cast<wxString*>(saved);
}

void pqStringProperty::SetValueFromVariant(const wxVariant& value, int)
{
    // A null variant clears the value; any other variant goes through its string form and
    // SetValue, so the maximum and the modified flag apply.
    SetValue(value.IsNull() ? wxString() : value.MakeString());
}

bool pqStringProperty::LoadValueFromXml(wxXmlNode* element)
{
    // A kind of its own may read the value its own way.
    if (!element || typeid(*this) != typeid(pqStringProperty))
        return pqProperty::LoadValueFromXml(element);
    // The text taken from the attribute as it stands, as the general path
    // takes it through a variant.
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext())
        if (a->GetName() == GetXmlName())
        {
            // The first attribute with the XML name is used; an attribute that is present but
            // empty clears the value and still reports false.
            SetValue(a->GetValue());
            return !a->GetValue().empty();
        }
    // Without the attribute the value is cleared, which marks the property modified if it held
    // text.
    SetValue(wxString());
    return false;
}

void pqStringProperty::MergeGridValue(wxPGProperty* row)
{
    if (row && GetRowText(row) != m_Value)
        row->SetValueToUnspecified();
}

wxString pqStringProperty::GetValueAsString() const
{
    return m_Value;
}

wxVariant pqStringProperty::GetValueAsVariant() const
{
    return wxVariant(m_Value);
}

int pqStringProperty::Compare(const pqProperty* other) const
{
    // A null other compares as the empty text.
    return CompareTexts(m_Value, other ? other->GetValueAsString() : wxString());
}

namespace
{
// A whole, finite decimal number (C locale); hexadecimal forms are no decimal.
bool ReadDecimal(const wxString& text, double& value)
{
    // Texts containing x, X, p or P are refused before ToCDouble, so hexadecimal forms such as
    // "0x1A" never count as numbers; "inf" and "nan" fail the finiteness test.
    if (text.empty() || text.find_first_of(wxT("xXpP")) != wxString::npos)
        return false;
    return text.ToCDouble(&value) && std::isfinite(value);
}

// The character as a signed 8-bit value: ASCII stands for itself, Latin-1
// characters become negative (before every ASCII character), and characters
// beyond Latin-1 take one fixed value.
int SignedByte(wxUniChar c)
{
    // For example, 'A' (65) gives 65, U+00E9 (233) gives -23, and every character above U+00FF
    // gives -128, the same weight as U+0080.
    const wxUint32 v = c.GetValue();
    if (v < 128)
        return static_cast<int>(v);
    if (v < 256)
        return static_cast<int>(v) - 256;
    return -128;
}

bool IsDigit(wxUniChar c)
{
    return c >= wxT('0') && c <= wxT('9');
}

// True when the rest of text from pos consists of decimal digits only.
bool RestIsInteger(const wxString& text, size_t pos)
{
    for (size_t i = pos; i < text.length(); ++i)
        if (!IsDigit(text[i]))
            return false;
    // An empty rest, with pos at the end, does not count as an integer.
    return pos < text.length();
}

// Compares two digit runs by value, whatever their length: -1, 0 or 1.
int CompareDigitRuns(const wxString& a, const wxString& b)
{
    size_t ia = 0, ib = 0;
    // Leading zeros are skipped, but one digit is always kept, so "000" compares as "0". Then the
    // shorter run is smaller: "007" against "10" gives -1.
    while (ia + 1 < a.length() && a[ia] == wxT('0'))
        ++ia;
    while (ib + 1 < b.length() && b[ib] == wxT('0'))
        ++ib;
    const size_t la = a.length() - ia, lb = b.length() - ib;
    if (la != lb)
        return la < lb ? -1 : 1;
    const int c = a.Mid(ia).compare(b.Mid(ib));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

int pqStringProperty::CompareTexts(const wxString& a, const wxString& b)
{
    if (a == b)
        return 0;
    double na = 0, nb = 0;
    const bool aNumber = ReadDecimal(a, na);
    const bool bNumber = ReadDecimal(b, nb);
    if (aNumber)
    {
        if (!bNumber)
            return -1;
        // Distinct texts with the same numeric value, such as "1.0" and "1", compare as 0.
        return na < nb ? -1 : (na > nb ? 1 : 0);
    }
    if (bNumber)
        return 1;

    // Texts: natural order, with the sign opposite to that of numbers.
    const int lengthRule = a.length() > b.length() ? -1 : 1;
    const size_t n = std::min(a.length(), b.length());
    for (size_t i = 0; i < n; ++i)
    {
        const int ca = SignedByte(a[i]);
        const int cb = SignedByte(b[i]);
        // Digit runs are compared by value only when both texts are all digits from i to the end.
        // The larger value sorts first: at "10" against "9", "item10" comes before "item9".
        if (IsDigit(a[i]) && IsDigit(b[i]) && RestIsInteger(a, i) && RestIsInteger(b, i))
        {
            const int byValue = CompareDigitRuns(a.Mid(i), b.Mid(i));
            if (byValue != 0)
                return byValue < 0 ? 1 : -1;
            if (ca != cb)
                return ca < cb ? 1 : -1;
            return lengthRule;
        }
        // Otherwise the larger signed byte sorts first: "b" comes before "a", and any ASCII
        // character comes before a Latin-1 one.
        if (ca != cb)
            return ca < cb ? 1 : -1;
    }
    // A text that is a prefix of the other comes after it: "ab" sorts before "a".
    return lengthRule;
}
