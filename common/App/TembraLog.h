#pragma once
// The log panel: every subsystem's reports, newest row on top.
#include "common/App/LogRows.h"

#include <wx/listctrl.h>
#include <wx/panel.h>

#include <wx/datetime.h>

#include <deque>
#include <memory>
#include <mutex>

class pqObjectWithProperties;
class wxSound;
class tbLog;
extern tbLog* g_Log;

// The report list shows the rows without copying them, so a long log stays
// responsive.
class tbLogListCtrl : public wxListCtrl
{
public:
    tbLogListCtrl(wxWindow* parent, const tbLogRows& rows);

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    const tbLogRows& m_Rows;
    mutable wxItemAttr m_Attr;
};

class tbLog : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(tbLog);

public:
    tbLog() = default;
    tbLog(wxWindow* parent, wxWindowID id);
    ~tbLog() override;

    // Adds a row at the top; may be called from any thread: a worker thread
    // hands message, sender and time over and the GUI thread makes the row,
    // so only the GUI thread reads the sender.
    void AddLog(const wxString& message, pqObjectWithProperties* sender, bool alert);
    void Clear();
    void PlayAlert();
    void OnContextMenu(wxContextMenuEvent& event);
    void OnClear(wxCommandEvent& event);
    void Export(wxCommandEvent& event);
    // Writes the rows to the chosen path (".txt" appended when missing),
    // asking before it replaces a file the save dialog did not ask about.
    bool ExportTo(const wxString& chosen);

    const tbLogRows& GetRows() const { return m_Rows; }
    tbLogListCtrl* m_List = nullptr;
    wxSound* m_AlertSound = nullptr;

private:
    void InsertRow(const tbLogRow& row, bool alert);
    // GUI thread: the rows that worker threads handed over.
    void TakePending();

    struct PendingRow
    {
        wxString m_Message;
        pqObjectWithProperties* m_Sender;  // read on the GUI thread only, while in the show
        wxDateTime m_When;
        bool m_Alert;
    };
    tbLogRows m_Rows;
    // Rows from worker threads wait here, at most as many as the log keeps
    // (the oldest go), and one call takes them all to the GUI thread.
    std::mutex m_PendingLock;
    std::deque<PendingRow> m_Pending;
    bool m_TakeQueued = false;
    wxDECLARE_EVENT_TABLE();
};
