#include "Library/PropertyGridBaseClasses/Property.h"

#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <wx/intl.h>
#include <wx/listimpl.cpp>
#include <wx/propgrid/property.h>
#include <wx/xml/xml.h>

WX_DEFINE_LIST(pqPropertyList);

pqProperty::pqProperty(pqObjectWithProperties* owner) : m_Owner(owner)
{
}

pqProperty::~pqProperty()
{
    // No undo step may keep a saved value of a property that is gone.
    if (m_Owner && m_Owner->GetUndoController())
        m_Owner->GetUndoController()->RemoveProperty(this);
    // A member goes before its object's base: the index forgets it first.
    if (m_IndexLink.object)
        m_IndexLink.object->ForgetIndexedProperty(this);
}

void pqProperty::SetName(const wxString& name)
{
    m_Name = name;
    if (m_IndexLink.object)
        m_IndexLink.object->ReindexProperty(this);
}

void pqProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name, wxUint32 flags)
{
    SetName((name == wxPG_LABEL_STRING) ? label : name);
    m_Owner = owner;
    m_Label = label;
    m_Flags = flags;
    UpdateXmlName();
}

wxPGProperty* pqProperty::AddPropertyToPropertyGrid(wxPropertyGrid*)
{
    return nullptr;
}

bool pqProperty::LoadFromXml(wxXmlNode* element)
{
    if (!element)
        return false;
    if (m_Category.empty())
        return LoadValueFromXml(element);
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == m_Category)
            return LoadValueFromXml(child);
    }
    return false;
}

bool pqProperty::LoadValueFromXml(wxXmlNode* element)
{
    if (!element)
        return false;
    const wxString text = element->GetAttribute(m_XmlName, wxEmptyString);
    SetValueFromVariant(wxVariant(text), 0);
    return !text.empty();
}

void* pqProperty::CreateUndoState()
{
    return nullptr;
}

void pqProperty::RestoreUndoState(void*)
{
}

void pqProperty::DeleteUndoState(void*)
{
}

wxString pqProperty::GetDisplayString() const
{
    return GetValueAsString();
}

bool pqProperty::IsCategory() const
{
    return false;
}

wxString pqProperty::GetRowText(wxPGProperty* row)
{
    if (!row)
        return wxString();
    const wxVariant value = row->GetValue();
    if (value.IsNull())
        return wxString();
    return row->ValueToString(const_cast<wxVariant&>(value), wxPG_FULL_VALUE);
}

wxString pqProperty::GetChangeConfirmation(wxPGProperty* row) const
{
    wxString from = GetValueAsString();
    wxString to = GetRowText(row);
    if (HasFlag(pqPROPERTY_PASSWORD))
    {
        // A question on screen never shows a password.
        from = wxString(wxT('*'), from.length());
        to = wxString(wxT('*'), to.length());
    }
    return wxGetTranslation(wxT("Are you sure you want to change the ")) + m_Label + wxGetTranslation(wxT(" from '")) +
           from + wxGetTranslation(wxT("' to '")) + to + wxGetTranslation(wxT("'?"));
}

void pqProperty::UpdateXmlName()
{
    m_XmlName = pqXmlName(m_Label);
}

bool pqProperty::OnGridButton(wxPropertyGrid*, wxWindow*, wxEvent&)
{
    return true;
}

int pqProperty::GetValueAsInt() const
{
    return 0;
}

void pqProperty::SetExpanded(bool)
{
}

wxString pqProperty::MakeXmlName(const wxString& text) const
{
    if (text.empty())
        return m_XmlName;
    return pqXmlName(text);
}

namespace
{
bool IsNameStartChar(wxUint32 c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(wxUint32 c)
{
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}
}  // namespace

wxString pqXmlName(const wxString& text)
{
    // Most labels are names already: they come back as they are, without a
    // character by character rebuild.
    bool asIs = text.empty() || IsNameStartChar(text[0].GetValue());
    for (auto it = text.begin(); asIs && it != text.end(); ++it)
    {
        const wxUint32 code = (*it).GetValue();
        asIs = code != ' ' && code != '&' && code != '\'' && code != '"' && code != '<' && code != '>' && code != '(' &&
               code != ')' && IsNameChar(code);
    }
    if (asIs)
        return text;
    wxString result;
    result.reserve(text.length() + 1);
    for (wxUniChar c : text)
    {
        const wxUint32 code = c.GetValue();
        switch (code)
        {
        case ' ': result += wxT('_'); break;
        case '&':
        case '\'':
        case '"':
        case '<':
        case '>':
        case '(':
        case ')': break;
        default: result += IsNameChar(code) ? c : wxUniChar(wxT('_')); break;
        }
    }
    if (!result.empty() && !IsNameStartChar(result[0].GetValue()))
        result.insert(0, wxT("_"));
    return result;
}

wxArrayString SplitString(const wxString& text, wxChar separator)
{
    wxArrayString parts;
    wxString rest = text;
    while (!rest.empty())
    {
        const int pos = rest.Find(separator);
        wxString part = (pos == wxNOT_FOUND) ? rest : rest.Left(pos);
        part.Trim(true).Trim(false);
        parts.Add(part);
        rest = (pos == wxNOT_FOUND) ? wxString() : rest.Mid(pos + 1);
        rest.Trim(true).Trim(false);
    }
    return parts;
}

namespace
{
// A whole, finite decimal number in the C locale (files and grid texts use it).
bool ReadNumber(const wxString& text, double& value)
{
    return !text.empty() && text.ToCDouble(&value) && std::isfinite(value);
}
}  // namespace

bool ParseSeriesValue(const wxString& text, int index, double& value)
{
    const wxArrayString parts = SplitString(text, wxT('/'));
    if (parts.GetCount() == 1)
        return ReadNumber(parts[0], value);
    if (parts.GetCount() == 2)
    {
        double start = 0, step = 0;
        if (!ReadNumber(parts[0], start) || !ReadNumber(parts[1], step))
            return false;
        value = start + index * step;
        return true;
    }
    return false;
}
