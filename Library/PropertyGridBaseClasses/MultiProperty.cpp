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
    // Compared in place: the grid asks this of every multi property before
    // the one it looks for, for each shown object, on every edit.
    const size_t length = GetName().length();
    if (name.length() <= length || name[length] != wxT('.') || name.compare(0, length, GetName()) != 0)
        return false;
    for (const wxString& child : m_ChildNames)
        if (child.length() == name.length() - length - 1 && name.compare(length + 1, wxString::npos, child) == 0)
            return true;
    return false;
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
    return m_ChildNames.Own();
}

void pqMultiProperty::SetChildName(size_t index, const wxString& name)
{
    m_ChildNames.Set(index, name);
}
