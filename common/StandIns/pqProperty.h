#pragma once
// Stand-in: a named property with a text value.
#include <wx/string.h>

class pqProperty
{
public:
    pqProperty(const wxString& name, const wxString& value) : m_Name(name), m_Value(value) {}
    const wxString& GetName() const { return m_Name; }
    wxString GetValueAsString() const { return m_Value; }
    void SetValueFromString(const wxString& v) { m_Value = v; }

private:
    wxString m_Name;
    wxString m_Value;
};
