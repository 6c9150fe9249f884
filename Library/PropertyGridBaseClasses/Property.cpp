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
}

void pqProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name, wxUint32 flags)
{
    m_Name = (name == wxPG_LABEL_STRING) ? label : name;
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
    wxString xml = m_Label;
    xml.Replace(wxT(" "), wxT("_"));
    xml.Replace(wxT("("), wxEmptyString);
    xml.Replace(wxT(")"), wxEmptyString);
    m_XmlName = xml;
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
    wxString result;
    result.reserve(text.length());
    for (wxUniChar c : text)
    {
        switch (c.GetValue())
        {
        case ' ': result += wxT('_'); break;
        case '&':
        case '\'':
        case '"':
        case '<':
        case '>':
        case '(':
        case ')': break;
        default: result += c; break;
        }
    }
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
