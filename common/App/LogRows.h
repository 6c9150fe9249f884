#pragma once
// The rows of the log panel, newest first, and their export text.
#include <wx/datetime.h>
#include <wx/string.h>

#include <deque>
#include <string>

class pqObjectWithProperties;

struct tbLogRow
{
    wxString m_Message;
    wxString m_Sender;
    wxString m_Type;
    wxString m_Time;
};

class tbLogRows
{
public:
    // Rows kept; past it the oldest go, whatever made the rows.
    static constexpr size_t ms_MaxRows = 10000;

    // The texts of a row: the sender's name and kind ("Item Type" of a network
    // item unless "Unknown"), and the time formatted with "%c".
    static tbLogRow MakeRow(const wxString& message, const pqObjectWithProperties* sender, const wxDateTime& when);

    // At the top; past ms_MaxRows the oldest row goes.
    void Add(const tbLogRow& row);
    void Clear() { m_Rows.clear(); }
    size_t Count() const { return m_Rows.size(); }
    // Row 0 is the newest.
    const tbLogRow& At(size_t index) const { return m_Rows[m_Rows.size() - 1 - index]; }

    // "message type 'sender' on time\n"
    static wxString ExportLine(const tbLogRow& row);
    // Every row, newest first, as UTF-8.
    std::string ExportText() const;
    // The chosen path with ".txt" appended unless it ends in it (case-sensitive).
    static wxString ExportPath(const wxString& chosen);

private:
    std::deque<tbLogRow> m_Rows;  // oldest first: rows come at one end and go at the other
};
