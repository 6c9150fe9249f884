/*
 * Keeps one RGBA colour and moves it between the grid's colour row, XML attributes and its
 * "(r,g,b)" text. FormatColour does all the writing. SetValueFromVariant does the reading: it
 * takes three components from inside the parentheses and an alpha from the text after the last
 * blank. A grid edit copies in a valid colour but never reports a change. Undo snapshots are
 * heap-allocated wxColour copies that come back through RestoreUndoState and DeleteUndoState.
 */
#include "Library/PropertyGridBaseClasses/ColorProperty.h"

#include "Library/PropertyGridBaseClasses/UndoController.h"

#include "Library/PropertyGridBaseClasses/NumberText.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(pqColorProperty, pqObject);

pqColorProperty::~pqColorProperty()
{
    pqForgetUndoStates(this);
}

pqColorProperty::pqColorProperty()
{
    pqProperty::Init(nullptr, wxEmptyString);
}

pqColorProperty::pqColorProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                                 wxUint32 flags, const wxColour& colour)
{
    Init(owner, label, name, flags, colour);
}

void pqColorProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                           wxUint32 flags, const wxColour& colour)
{
    pqProperty::Init(owner, label, name, flags);
    m_Colour = colour;
}

pqColorProperty& pqColorProperty::operator=(const pqColorProperty& other)
{
    if (this != &other)
    {
        m_Colour = other.m_Colour;
        SetLabel(other.GetLabel());
        SetName(other.GetName());
        m_Flags = other.m_Flags;
    }
    return *this;
}

wxString pqColorProperty::FormatColour(const wxColour& colour)
{
    // Red 255, green 128, blue 0, alpha 100 gives "(255,128,0)Alpha: 100", with no blank before
    // "Alpha". With alpha 255 the text is only "(255,128,0)".
    wxString text = wxString::Format(wxT("(%d,%d,%d)"), colour.Red(), colour.Green(), colour.Blue());
    if (colour.Alpha() < 255)
        text += wxString::Format(wxT("Alpha: %d"), colour.Alpha());
    return text;
}

wxPGProperty* pqColorProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    wxPGProperty* row = new wxColourProperty(GetLabel(), GetName(), m_Colour);
    row->SetAttribute(wxPG_COLOUR_HAS_ALPHA, true);
    if (grid)
        grid->Append(row);
    return row;
}

void pqColorProperty::SaveToXml(wxXmlNode* element)
{
    if (element)
        element->AddAttribute(GetXmlName(), GetValueAsString());
}

bool pqColorProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    if (!row)
        return false;
    const wxVariant value = row->GetValue();
    if (value.IsNull())
        return false;
    wxColour colour;
    colour << value;
    if (colour.IsOk())
        m_Colour = colour;
    // Returns false even when the colour changed. A colour from the row that is not valid leaves
    // the stored one untouched.
    return false;
}

void* pqColorProperty::CreateUndoState()
{
    return new wxColour(m_Colour);
}

void pqColorProperty::RestoreUndoState(void* saved)
{
    if (saved)
        m_Colour = *static_cast<wxColour*>(saved);
}

void pqColorProperty::DeleteUndoState(void* saved)
{
    delete static_cast<wxColour*>(saved);
}

namespace
{
// The leading integer of a colour component, saturated to int.
int LeadingInt(const wxString& text)
{
    std::int64_t v = 0;
    pqReadLeadingInteger(text, v);
    return pqClampToInt32(v);
}
}  // namespace

void pqColorProperty::SetValueFromVariant(const wxVariant& value, int)
{
    const wxString text = value.IsNull() ? wxString() : value.MakeString();
    // The inner text lies between the first "(" and the last ")". If either is missing or they are
    // out of order, it stays empty and the split below cannot give three parts.
    const int open = text.Find(wxT('('));
    const int close = text.Find(wxT(')'), true);
    wxString inner;
    if (open != wxNOT_FOUND && close != wxNOT_FOUND && close > open)
        inner = text.Mid(open + 1, close - open - 1);

    int alpha = 255;
    if (text.Contains(wxT("Alpha: ")))
    {
        // The alpha digits start after the last blank, which in "(10,20,30)Alpha: 128" is the one
        // after the colon. Only the low 8 bits are kept, so 300 becomes 44.
        const int blank = text.Find(wxT(' '), true);
        alpha = LeadingInt(text.Mid(blank + 1)) & 0xFF;
    }

    const wxArrayString parts = SplitString(inner, wxT(','));
    if (parts.GetCount() != 3)
        return;
    int rgb[3];
    for (int i = 0; i < 3; ++i)
    {
        rgb[i] = LeadingInt(parts[i]);
        // A component outside 0..255, such as 300 or -5, becomes 0 rather than wrapping.
        if (rgb[i] < 0 || rgb[i] > 255)
            rgb[i] = 0;
    }
    m_Colour.Set(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                 static_cast<unsigned char>(rgb[2]), static_cast<unsigned char>(alpha));
}

void pqColorProperty::MergeGridValue(wxPGProperty* row)
{
    if (!row)
        return;
    const wxVariant value = row->GetValue();
    wxColour colour;
    if (!value.IsNull())
        colour << value;
    // The match is by text, so two colours differing only in alpha below 255 do not match.
    if (value.IsNull() || !colour.IsOk() || FormatColour(colour) != GetValueAsString())
        row->SetValueToUnspecified();
}

wxString pqColorProperty::GetValueAsString() const
{
    return FormatColour(m_Colour);
}

int pqColorProperty::Compare(const pqProperty*) const
{
    return 0;
}

int pqColorProperty::GetValueAsInt() const
{
    // Packs red, green and blue without alpha: (1,2,3) gives 65536 + 512 + 3 = 66051.
    return m_Colour.Red() * 65536 + m_Colour.Green() * 256 + m_Colour.Blue();
}

wxVariant pqColorProperty::GetValueAsVariant() const
{
    return wxVariant();
}
