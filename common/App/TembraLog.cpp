/*
 * Shows log rows in a virtual report list that reads straight from the panel's own tbLogRows.
 * AddLog inserts a row at once on the GUI thread; from any other thread it queues message, sender
 * pointer and time under a mutex and schedules a single TakePending call, which builds the rows on
 * the GUI thread and names a sender only if g_Pool still holds it. A right click offers clearing
 * the rows or exporting them as text, which writes a temporary file and renames it over the
 * target. Rows marked as alerts play the optional alert sound when the log-sound setting is on.
 */
#include "common/App/TembraLog.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SavePath.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/Object/Pool.h"
#include "common/Platform/AtomicFile.h"
#include "common/Platform/ResourceLocator.h"
#include "common/App/SettingsDialog.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/sound.h>
#include <wx/thread.h>

tbLog* g_Log = nullptr;

namespace
{
// Menu ids of the context menu; the event table routes them to OnClear and Export.
const int ID_CLEAR_LOG = 6000;
const int ID_EXPORT_LOG = 6001;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(tbLog, wxPanel);

wxBEGIN_EVENT_TABLE(tbLog, wxPanel)
    EVT_CONTEXT_MENU(tbLog::OnContextMenu)
    EVT_MENU(ID_CLEAR_LOG, tbLog::OnClear)
    EVT_MENU(ID_EXPORT_LOG, tbLog::Export)
wxEND_EVENT_TABLE()

tbLogListCtrl::tbLogListCtrl(wxWindow* parent, const tbLogRows& rows)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_NONE, wxDefaultValidator,
                 wxT("listCtrl")),
      m_Rows(rows)
{
    // One grey attribute serves every row; it is mutable because OnGetItemAttr is const and must
    // hand out a non-const pointer.
    m_Attr.SetTextColour(GetGreyColour());
}

wxString tbLogListCtrl::OnGetItemText(long item, long column) const
{
    // An index outside the rows gives an empty text rather than reading past them.
    if (item < 0 || (size_t)item >= m_Rows.Count())
        return wxString();
    const tbLogRow& r = m_Rows.At((size_t)item);
    // Columns follow the order the constructor appends them in; any other column gives an empty
    // text.
    switch (column)
    {
        case 0:
            return r.m_Message;
        case 1:
            return r.m_Sender;
        case 2:
            return r.m_Type;
        case 3:
            return r.m_Time;
    }
    return wxString();
}

wxItemAttr* tbLogListCtrl::OnGetItemAttr(long) const
{
    return &m_Attr;
}

tbLog::tbLog(wxWindow* parent, wxWindowID id) : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"))
{
    SetDarkBackground(this);
    SetGreyForeground(this);
    // The list holds a reference to m_Rows, so rows are never copied into it and an update needs
    // only SetItemCount and Refresh.
    m_List = new tbLogListCtrl(this, m_Rows);
    SetDarkBackground(m_List);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_List, 1, wxEXPAND, 0);
    SetSizer(sizer);
    m_List->AppendColumn(_("Message"), wxLIST_FORMAT_LEFT, 200);
    m_List->AppendColumn(_("Sender"), wxLIST_FORMAT_LEFT, 180);
    m_List->AppendColumn(_("Type"), wxLIST_FORMAT_LEFT, 180);
    m_List->AppendColumn(_("Time"), wxLIST_FORMAT_LEFT, 180);
    // A right click on the list reaches the panel's handler too.
    m_List->Bind(wxEVT_CONTEXT_MENU, &tbLog::OnContextMenu, this);

    // Wherever this build keeps its resources (installed, build tree, tests).
    const wxString sound = tbResourceLocator::GetResourcePath(wxT("logAlert.wav"));
    // Without the file m_AlertSound stays null and PlayAlert does nothing.
    if (wxFileName::FileExists(sound))
    {
        m_AlertSound = new wxSound();
        // The false argument loads the path as a file, not as a resource.
        m_AlertSound->Create(sound, false);
        if (!m_AlertSound->IsOk())
            DebugPrint(wxT("Sound not loaded..\n"));
    }
}

tbLog::~tbLog()
{
    delete m_AlertSound;
    // Cleared only when the global still points at this panel, so a newer panel's pointer is kept.
    if (g_Log == this)
        g_Log = nullptr;
}

void tbLog::AddLog(const wxString& message, pqObjectWithProperties* sender, bool alert)
{
    // Empty messages are dropped on every thread.
    if (message.empty())
        return;
    // Taken at the call, so a queued row keeps the time it was reported, not the time the GUI
    // thread takes it.
    const wxDateTime when = wxDateTime::Now();
    if (wxIsMainThread())
    {
        InsertRow(tbLogRows::MakeRow(message, sender, when), alert);
        return;
    }
    // A receive thread must not read show objects: the GUI thread makes the
    // row, and names the sender only while it is still in the show (it may
    // have been removed and deleted since).
    std::lock_guard<std::mutex> lock(m_PendingLock);
    m_Pending.push_back(PendingRow{message, sender, when, alert});
    while (m_Pending.size() > tbLogRows::ms_MaxRows)
        m_Pending.pop_front();
    // At most one TakePending is scheduled at a time; the flag is reset under the same lock as the
    // swap, so a row pushed after the swap schedules a new call.
    if (!m_TakeQueued)
    {
        m_TakeQueued = true;
        CallAfter(&tbLog::TakePending);
    }
}

void tbLog::TakePending()
{
    std::deque<PendingRow> pending;
    {
        std::lock_guard<std::mutex> lock(m_PendingLock);
        // The queue is swapped out under the lock and the rows are built after it is released, so
        // workers wait only for the swap.
        pending.swap(m_Pending);
        m_TakeQueued = false;
    }
    for (const PendingRow& p : pending)
    {
        const bool present = p.m_Sender && g_Pool && g_Pool->Contains(p.m_Sender);
        InsertRow(tbLogRows::MakeRow(p.m_Message, present ? p.m_Sender : nullptr, p.m_When), p.m_Alert);
    }
}

void tbLog::InsertRow(const tbLogRow& row, bool alert)
{
    m_Rows.Add(row);
    // The virtual list learns the new row count; the text is read on demand through OnGetItemText.
    m_List->SetItemCount((long)m_Rows.Count());
    m_List->Refresh();
    if (alert && tbSettingsDialog::ms_UseLogSound)
        PlayAlert();
}

void tbLog::Clear()
{
    m_Rows.Clear();
    m_List->SetItemCount(0);
    m_List->Refresh();
}

void tbLog::PlayAlert()
{
    // Asynchronous play keeps the GUI thread running; no new sound starts while one is still
    // playing.
    if (m_AlertSound && m_AlertSound->IsOk() && !wxSound::IsPlaying())
        m_AlertSound->Play(wxSOUND_ASYNC);
}

void tbLog::OnContextMenu(wxContextMenuEvent&)
{
    wxMenu menu;
    menu.Append(ID_CLEAR_LOG, _("Clear Log"));
    menu.Append(ID_EXPORT_LOG, _("Export Log"));
    PopupMenu(&menu);
}

void tbLog::OnClear(wxCommandEvent&)
{
    Clear();
}

void tbLog::Export(wxCommandEvent&)
{
    // A cancelled dialog gives an empty path, which ExportTo rejects.
    ExportTo(pqAskSavePath(this, _("Save log as"), wxString(), _("Tembra v4 log(*.txt)|*.txt"), wxT(".txt")));
}

bool tbLog::ExportTo(const wxString& chosen)
{
    if (chosen.empty())
        return false;
    const wxString path = tbLogRows::ExportPath(chosen);
    if (!pqMayReplace(chosen, path, this))
        return false;
    // Written beside the target and renamed over it: a failed export leaves
    // the old file whole.
    wxString error;
    if (!tbAtomicFile::Write(path, m_Rows.ExportText(), error))
    {
        // Shows the path actually written and the error text Write reported; the export then
        // returns false.
        pqMessageBox(wxString::Format(_("The log could not be saved to %s:\n%s"), path, error), wxT("Message"), wxOK, this);
        return false;
    }
    return true;
}
