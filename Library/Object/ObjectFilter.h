#pragma once
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

// Sent by filter entry controls: the text is to be applied / the text changed.
wxDECLARE_EVENT(pqEVT_FILTER_APPLIED, wxCommandEvent);
wxDECLARE_EVENT(pqEVT_FILTER_TEXT_CHANGED, wxCommandEvent);

enum pqFilterOperator : wxUint32
{
    pqFILTER_CONTAINS = 0,
    pqFILTER_EQUAL = 1,
    pqFILTER_NOT_EQUAL = 2,
    pqFILTER_LESS = 3,
    pqFILTER_GREATER = 4,
};

// One alternative of a filter part. An empty name searches the columns.
struct pqFilterCondition
{
    wxString m_Value;
    wxString m_Name;
    wxUint32 m_Operator = pqFILTER_CONTAINS;
};

// A filter built by code instead of from a text, so that names and values
// from outside are never parsed as filter syntax: every part must hold, a part
// holds when one of its (first ten) alternatives does.
class pqFilterQuery
{
public:
    // Starts a new part with one condition.
    pqFilterQuery& Where(const wxString& name, pqFilterOperator op, const wxString& value);
    // Adds an alternative to the latest part (starts one when there is none).
    pqFilterQuery& Or(const wxString& name, pqFilterOperator op, const wxString& value);

    const std::vector<std::vector<pqFilterCondition>>& GetParts() const { return m_Parts; }
    bool IsEmpty() const { return m_Parts.empty(); }

private:
    std::vector<std::vector<pqFilterCondition>> m_Parts;
};

// What an object shows a filter, read once: the text of each search column
// as the filter reads it, one after another, and the same lower-cased as a
// contains condition compares it.
struct pqFilterTexts
{
    std::wstring m_Joined;
    std::wstring m_Lower;
    std::vector<size_t> m_Ends;  // end of each column's text in both
    unsigned long m_Columns = 0;  // the filter's column set they were read for
};

// Parses filter texts ("Name==Value, A=x+B<3") and applies them to a source
// list. One filter serves one evaluation at a time: a parse and the matches
// that rely on it must not interleave with another evaluation.
class pqObjectFilter
{
public:
    static const int MaxConditions = 10;

    explicit pqObjectFilter(pqObjectWithPropertiesPool* source);
    ~pqObjectFilter();

    pqObjectFilter(const pqObjectFilter&) = delete;
    pqObjectFilter& operator=(const pqObjectFilter&) = delete;

    void Apply(const wxString& text);
    pqObjectWithPropertiesPool& Filter(const wxString& text);
    pqObjectWithProperties* GetFirstMatch(const wxString& text);
    // Filters a list of the caller's, which is not emptied first.
    void FilterInto(pqObjectWithPropertiesPool& list, const wxString& text);
    void ApplyTo(pqObjectWithPropertiesPool& list, const wxString& text);

    // The same with conditions built in code.
    void ApplyQuery(const pqFilterQuery& query);
    pqObjectWithPropertiesPool& Filter(const pqFilterQuery& query);
    void ApplyQueryTo(pqObjectWithPropertiesPool& list, const pqFilterQuery& query);

    void AddColumn(const wxString& title, const wxString& name);
    void RemoveColumn(const wxString& title, const wxString& name);
    void ClearColumns();
    const wxArrayString& GetColumnNames() const { return m_ColumnNames; }
    const wxArrayString& GetColumnTitles() const { return m_ColumnTitles; }

    // Reads one part (alternatives joined by "+"); returns the number of
    // conditions, at most ten: later alternatives are not even split off.
    int Parse(const wxString& part);
    // Sets the conditions directly (at most ten are kept).
    int SetConditions(const std::vector<pqFilterCondition>& conditions);
    bool Match(pqObjectWithProperties* object);

    // Reads the texts the conditions may search for an object.
    void ReadTexts(pqObjectWithProperties* object, pqFilterTexts& texts);
    // Identifies the current column set: texts read for another are stale.
    unsigned long GetColumnsStamp() const { return m_ColumnsStamp; }
    // Whether every current condition reads the search columns only (no
    // name, or a column's name), so that read texts can answer it.
    bool UsesColumnsOnly() const;
    // Match on read texts; valid where UsesColumnsOnly holds.
    bool MatchTexts(const pqFilterTexts& texts) const;
    // ApplyTo into a vector in source order; an object for which 'cached'
    // gives texts of the current column set is matched on them where the
    // conditions allow.
    void ApplyCached(std::vector<pqObjectWithProperties*>& out, const wxString& text,
                     const std::function<const pqFilterTexts*(pqObjectWithProperties*)>& cached);
    // The same over objects given with their texts (of the current column
    // set, or null), in that order; 'kept' receives the indices that pass.
    void ApplyCachedAt(std::vector<size_t>& kept, const wxString& text,
                       const std::vector<pqObjectWithProperties*>& objects,
                       const std::function<const pqFilterTexts*(size_t)>& texts);
    wxString GetPropertyText(pqObjectWithProperties* object, const wxString& name);

    int GetConditionCount() const { return m_ConditionCount; }
    const pqFilterCondition& GetCondition(int index) const { return m_Conditions[index]; }

    pqObjectWithPropertiesPool& GetResult() { return m_Result; }
    pqObjectWithPropertiesPool* GetSource() const { return m_Source; }

    // Splits at the separator; a backslash right before it keeps it as a
    // character. Pieces are trimmed of ASCII white space. maxPieces > 0 stops
    // after that many pieces.
    static wxArrayString SplitEscaped(const wxString& text, wxChar separator, size_t maxPieces = 0);
    // Trims the ASCII white space (blank, tab, LF, VT, FF, CR) at both ends.
    static wxString TrimBlanks(const wxString& text);
    // Whole-text conversion to a number: leading blanks, sign, fraction and
    // exponent allowed, nothing may follow, no overflow. C locale.
    static bool ToNumber(const wxString& text, double& value);

private:
    void RemoveFailing(pqObjectWithPropertiesPool& list);
    void PrepareConditions();

    void NewColumnsStamp();

    pqObjectWithPropertiesPool* m_Source;
    unsigned long m_ColumnsStamp = 0;
    pqObjectWithPropertiesPool m_Result;
    int m_ConditionCount = 0;
    wxArrayString m_ColumnNames;
    wxArrayString m_ColumnTitles;
    pqFilterCondition m_Conditions[MaxConditions];
    // Per condition, the value as a number for "<" and ">" (converted once per parse).
    bool m_ValueIsNumber[MaxConditions] = {};
    double m_ValueNumber[MaxConditions] = {};
    // Per condition, the lower-cased value that a contains condition searches for.
    wxString m_ValueLower[MaxConditions];
};
