#pragma once
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>

// Sent by filter entries to their parent: re-apply the filter, or open a new
// tab with the typed filter (the event's string).
wxDECLARE_EVENT(pqEVT_FILTER_APPLIED, wxCommandEvent);
wxDECLARE_EVENT(pqEVT_FILTER_TEXT_CHANGED, wxCommandEvent);

// Applies filter texts ("name==value", "name!=value", "name=part",
// "name<number", "name>number", alternatives joined by "+", parts by ",")
// to a source list of objects.
class pqObjectFilter
{
public:
    explicit pqObjectFilter(pqObjectWithPropertiesPool* source);
    ~pqObjectFilter();

    pqObjectFilter(const pqObjectFilter&) = delete;
    pqObjectFilter& operator=(const pqObjectFilter&) = delete;

    void Apply(const wxString& text);
    pqObjectWithPropertiesPool& Filter(const wxString& text);
    pqObjectWithProperties* GetFirstMatch(const wxString& text);
    void FilterInto(pqObjectWithPropertiesPool& list, const wxString& text);
    void ApplyTo(pqObjectWithPropertiesPool& list, const wxString& text);

    void AddColumn(const wxString& title, const wxString& name);
    void RemoveColumn(const wxString& title, const wxString& name);
    void ClearColumns();

    int Parse(const wxString& part);
    bool Match(pqObjectWithProperties* object);
    wxString GetPropertyText(pqObjectWithProperties* object, const wxString& name);
    static wxArrayString SplitEscaped(const wxString& text, wxChar separator);

private:
    enum Operator : unsigned
    {
        Contains = 0,
        Equal = 1,
        NotEqual = 2,
        Less = 3,
        Greater = 4
    };
    struct Condition
    {
        wxString value;
        wxString name;
        unsigned op = Contains;
    };

    pqObjectWithPropertiesPool* m_Source;
    pqObjectWithPropertiesPool m_Result;
    int m_ConditionCount = 0;
    wxArrayString m_ColumnNames;
    wxArrayString m_ColumnTitles;
    Condition m_Conditions[10];
};
