/*
 * Keeps a file path both in full (m_Value) and relative to m_BaseFolder. m_UseRelative chooses
 * which form the grid row, the XML attribute and the text use. Each change of the full path is
 * followed by MakeRelative. With the relative form on, a relative text that is read is instead
 * resolved to a full path against the current working directory.
 */
#include "Library/PropertyGridBaseClasses/FileProperty.h"

#include "Library/Object/DebugPrint.h"

#include <wx/filename.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/xml/xml.h>

wxIMPLEMENT_DYNAMIC_CLASS(pqFileProperty, pqObject);

pqFileProperty::pqFileProperty()
{
    pqProperty::Init(nullptr, wxEmptyString);
}

pqFileProperty::pqFileProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                               wxUint32 flags, const wxString& path)
{
    Init(owner, label, name, flags, path);
}

void pqFileProperty::Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name,
                          wxUint32 flags, const wxString& path)
{
    pqStringProperty::Init(owner, label, name, flags, path);
    m_UseRelative = false;
}

wxString pqFileProperty::GetPath() const
{
    return m_UseRelative ? m_RelativePath : m_Value;
}

void pqFileProperty::MakeRelative()
{
    wxFileName file(m_Value, wxPATH_NATIVE);
    DebugPrint(file.GetFullPath() + wxT(" [Before]\n"));
    // An empty m_BaseFolder makes the path relative to the current working directory.
    file.MakeRelativeTo(m_BaseFolder);
    DebugPrint(file.GetFullPath() + wxT(" [After]\n"));
    m_RelativePath = file.GetFullPath();
}

wxPGProperty* pqFileProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    wxPGProperty* row = new wxFileProperty(GetLabel(), GetName(), GetPath());
    if (grid)
        grid->Append(row);
    return row;
}

void pqFileProperty::SaveToXml(wxXmlNode* element)
{
    if (element)
        element->AddAttribute(GetXmlName(), GetPath());
}

bool pqFileProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    if (!row)
        return false;
    // The row's text is taken as the full path, whatever m_UseRelative says.
    m_Value = GetRowText(row);
    MakeRelative();
    return false;
}

void* pqFileProperty::CreateUndoState()
{
    // Refreshes the relative path as a side effect. Only the full path goes into the snapshot.
    MakeRelative();
    return new wxString(m_Value);
}

void pqFileProperty::RestoreUndoState(void* saved)
{
    if (!saved)
        return;
    m_Value = *static_cast<wxString*>(saved);
    MakeRelative();
}

void pqFileProperty::SetValueFromVariant(const wxVariant& value, int)
{
    const wxString text = value.IsNull() ? wxString() : value.MakeString();
    if (m_UseRelative)
    {
        wxFileName file(text, wxPATH_NATIVE);
        file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
        m_Value = file.GetFullPath();
        // The modified flag follows the relative text as given, not the resolved full path.
        if (m_RelativePath != text)
            m_Modified = true;
        m_RelativePath = text;
        return;
    }
    if (m_Value != text)
        m_Modified = true;
    m_Value = text;
    MakeRelative();
}

wxString pqFileProperty::GetValueAsString() const
{
    return GetPath();
}

wxVariant pqFileProperty::GetValueAsVariant() const
{
    return wxVariant(GetValueAsString());
}
