#include "Library/PropertyGridBaseClasses/MultiProperty.h"

pqMultiProperty::pqMultiProperty(pqObjectWithProperties* owner) : pqProperty(owner)
{
    m_Multi = true;
}

wxString pqMultiProperty::GetDisplayString() const
{
    return GetValueAsString();
}

bool pqMultiProperty::IsCategory() const
{
    return false;
}

bool pqMultiProperty::HasChildName(const wxString& name) const
{
    const wxString prefix = m_Name + wxT(".");
    if (!name.StartsWith(prefix))
        return false;
    return m_ChildNames.Index(name.Mid(prefix.length()), true) != wxNOT_FOUND;
}

wxString pqMultiProperty::GetSummaryString() const
{
    return GetValueAsString();
}

void pqMultiProperty::CopyFrom(pqMultiProperty*)
{
}

wxArrayString pqMultiProperty::GetChildNames() const
{
    return m_ChildNames;
}

wxArrayString& pqMultiProperty::GetChildNamesRef()
{
    return m_ChildNames;
}

void pqMultiProperty::SetChildName(size_t index, const wxString& name)
{
    if (index < m_ChildNames.GetCount())
        m_ChildNames[index] = name;
}
