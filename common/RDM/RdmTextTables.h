#pragma once
// The E1.20 names of sensor types, units and unit prefixes, indexed by their
// codes. Built once before the main frame exists and only read afterwards.
#include <wx/arrstr.h>
#include <wx/string.h>

class tbRdmTextTables
{
public:
    tbRdmTextTables();

    // Entry i of the table; an empty text for a code without an entry or
    // past the table's end.
    wxString GetSensorTypeName(unsigned index) const { return Get(m_SensorTypes, index); }
    wxString GetUnitName(unsigned index) const { return Get(m_Units, index); }
    wxString GetPrefixName(unsigned index) const { return Get(m_Prefixes, index); }

private:
    static wxString Get(const wxArrayString& table, unsigned index)
    {
        return index < table.GetCount() ? table[index] : wxString();
    }

    wxArrayString m_SensorTypes;
    wxArrayString m_Units;
    wxArrayString m_Prefixes;
};

extern const tbRdmTextTables g_RdmTextTables;
