/*
 * Builds the chat pane's window and connects it to a tbChatModel. Window events for send, typing,
 * call, context menu and timer go to the model or the socket. The model calls back through the
 * Output methods implemented here to add, remove and clear list rows, send over the socket and
 * play the alert. After a received packet, a call or a keystroke, the periodic timer is woken when
 * the model reports work. Each tick paints the model's look as the background, and the timer rests
 * again once nothing is left to count down.
 */
#include "common/Socket/ChatPanel.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SavePath.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DebugPrint.h"
#include "common/Platform/AlertSound.h"
#include "common/Platform/AtomicFile.h"
#include "common/Platform/ResourceLocator.h"
#include "common/Socket/RvtnetSocket.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/sound.h>
#include <wx/textctrl.h>

// Global pointer to a chat panel; the destructor clears it only when it still points at the panel
// being destroyed, so another panel stored there stays.
tbChatPanel* g_ChatPanel = nullptr;

wxIMPLEMENT_DYNAMIC_CLASS(tbChatPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(tbChatPanel, wxPanel)
    EVT_TIMER(tbChatPanel::ID_TIMER, tbChatPanel::OnCallTimer)
    EVT_BUTTON(tbChatPanel::ID_SEND, tbChatPanel::OnSend)
    EVT_BUTTON(tbChatPanel::ID_CALL, tbChatPanel::OnCallButton)
    EVT_CONTEXT_MENU(tbChatPanel::OnContextMenu)
    EVT_MENU(tbChatPanel::ID_CLEAR, tbChatPanel::OnMenu)
    EVT_MENU(tbChatPanel::ID_EXPORT, tbChatPanel::OnMenu)
wxEND_EVENT_TABLE()
// clang-format on

tbChatPanel::tbChatPanel() : m_Model(this) {}

// The timer is created with the model's tick period but started only at the end, once the list it
// recolours exists; members are initialised in declaration order, m_Timer before m_Model.
tbChatPanel::tbChatPanel(wxWindow* parent, wxWindowID id, tbRvtnetSocket* socket)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("Chat")),
      m_Timer(this, ID_TIMER, tbChatModel::kTickMs),
      m_Model(this),
      m_Socket(socket)
{
    SetDarkBackground(this);
    SetGreyForeground(this);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    m_MessageList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxNO_BORDER);
    m_MessageList->SetMinSize(wxSize(-1, 20));
    SetDarkBackground(m_MessageList);
    SetGreyForeground(m_MessageList);
    column->Add(m_MessageList, 1, wxEXPAND);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    m_EditField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    row->Add(m_EditField, 1);
    row->Add(new wxButton(this, ID_SEND, _("Send")));
    row->Add(new wxButton(this, ID_CALL, _("Call")));
    column->Add(row, 0, wxEXPAND);
    SetSizer(column);

    // Widths are in pixels; the column indices 0, 1 and 2 match the SetItem calls in RowAdded.
    m_MessageList->InsertColumn(0, _("Time"), wxLIST_FORMAT_LEFT, 65);
    m_MessageList->InsertColumn(1, _("Sender"), wxLIST_FORMAT_LEFT, 115);
    m_MessageList->InsertColumn(2, _("Message"), wxLIST_FORMAT_LEFT, 300);

    m_EditField->Bind(wxEVT_TEXT_ENTER, &tbChatPanel::OnSend, this);
    m_EditField->Bind(wxEVT_TEXT, &tbChatPanel::OnTextChanged, this);
    // A context-menu request on the list rises to the panel's handler.

    const wxString sound = tbResourceLocator::GetResourcePath(wxT("chatAlert.wav"));
    // Without the sound file m_AlertSound stays empty and PlayAlert does nothing; a file that
    // fails to load is kept but only logged, and PlayAlert checks IsOk again.
    if (wxFileName::FileExists(sound))
    {
        m_AlertSound.reset(new tbAlertSound(sound));
        if (!m_AlertSound->IsOk())
            DebugPrint(wxT("Sound not loaded..\n"));
    }
    // Ticks from the start; the first tick that finds nothing to do puts the timer to rest, see
    // OnCallTimer.
    m_Timer.StartPeriodic();
}

tbChatPanel::~tbChatPanel()
{
    // Stopped first, so no timer event reaches the panel while it is torn down.
    m_Timer.Stop();
    if (g_ChatPanel == this)
        g_ChatPanel = nullptr;
}

void tbChatPanel::OnChatPacket(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    m_Model.OnChatPacket(packet, length, sender);
    // A call or typing notice can leave the model with a countdown; the timer is woken only after
    // the model has taken the packet, so NeedsTick sees it.
    WakeTimer();
}

void tbChatPanel::OnCall()
{
    m_Model.OnCall();
    WakeTimer();
}

void tbChatPanel::OnSend(wxCommandEvent&)
{
    SendMessage();
}

void tbChatPanel::SendMessage()
{
    DebugPrint(wxT("Send Message!\n"));
    const wxString text = m_EditField->GetValue();
    // Emptied without a change event: clearing the field is not typing.
    m_EditField->ChangeValue(wxString());
    m_Model.Send(text);
}

void tbChatPanel::SendMessage(const wxString& text, uint8_t sequence)
{
    // Without a socket (the default constructor leaves none) the message is dropped without
    // notice.
    if (m_Socket)
        m_Socket->SendChatMessage(text, sequence);
}

void tbChatPanel::SendTyping(bool typing)
{
    DebugPrint(wxString::Format(wxT("Send Typing: %d\n"), typing ? 1 : 0));
    if (m_Socket)
        m_Socket->SendChatTyping(typing);
}

void tbChatPanel::OnTextChanged(wxCommandEvent& event)
{
    // Skip lets the text control's own handling of the event go on as well.
    event.Skip();
    m_Model.TextChanged();
    WakeTimer();
}

void tbChatPanel::OnCallButton(wxCommandEvent&)
{
    if (m_Socket)
        m_Socket->SendChatCall();
}

void tbChatPanel::AddMessageRow(const wxString& message, const wxString& sender, const wxColour& colour)
{
    m_Model.AddRow(message, sender, colour);
}

void tbChatPanel::RowAdded(const tbChatModel::Row& row)
{
    // Appended after the last item, so a list index follows the model's row index while both add
    // and remove in step; EnsureVisible scrolls the new row into view.
    const long index = m_MessageList->InsertItem(m_MessageList->GetItemCount(), row.m_Time);
    m_MessageList->SetItem(index, 1, row.m_Sender);
    m_MessageList->SetItem(index, 2, row.m_Message);
    m_MessageList->SetItemTextColour(index, row.m_Colour);
    m_MessageList->EnsureVisible(index);
}

void tbChatPanel::RemoveTypingRow(const wxString& sender)
{
    m_Model.RemoveTypingRow(sender);
}

void tbChatPanel::RowRemoved(size_t index)
{
    // An index past the list's items is ignored instead of being passed to DeleteItem.
    if ((long)index < m_MessageList->GetItemCount())
        m_MessageList->DeleteItem((long)index);
}

void tbChatPanel::RowsCleared()
{
    m_MessageList->DeleteAllItems();
}

void tbChatPanel::PlayAlert()
{
#if wxUSE_SOUND
    // An alert already playing is neither restarted nor overlapped; a missing or broken sound
    // plays nothing.
    if (m_AlertSound && m_AlertSound->IsOk() && !wxSound::IsPlaying())
        m_AlertSound->Play();
#endif
}

void tbChatPanel::ApplyLook(tbChatModel::Look look)
{
    wxColour colour;
    // Any look other than white or red, LOOK_DARK included, gets the shared dark colour.
    switch (look)
    {
    case tbChatModel::LOOK_WHITE: colour = wxColour(255, 255, 255); break;
    case tbChatModel::LOOK_RED: colour = wxColour(255, 0, 0); break;
    default: colour = GetDarkColour(); break;
    }
    // Recolouring only on a change keeps a resting dark panel from being repainted on every tick.
    if (GetBackgroundColour() != colour)
    {
        SetBackgroundColour(colour);
        m_MessageList->SetBackgroundColour(colour);
    }
}

void tbChatPanel::OnCallTimer(wxTimerEvent&)
{
    // The model counts the look from its own state, which is the panel's
    // background: dark at rest, white and red while a call blinks.
    ApplyLook(m_Model.Tick());
    // true erases the background too, so the new colour fills the whole panel.
    Refresh(true);
    // Dark and nobody typing: the timer rests until the model has work.
    if (!m_Model.NeedsTick())
        m_Timer.Rest();
}

void tbChatPanel::WakeTimer()
{
    if (m_Model.NeedsTick())
        m_Timer.Wake();
}

void tbChatPanel::OnContextMenu(wxContextMenuEvent&)
{
    wxMenu menu;
    menu.Append(ID_CLEAR, wxGetTranslation(wxT("Clear")));
    menu.Append(ID_EXPORT, wxGetTranslation(wxT("Export")));
    // PopupMenu shows the menu modally; the chosen item arrives as a menu event with ID_CLEAR or
    // ID_EXPORT and reaches OnMenu through the event table.
    PopupMenu(&menu);
}

void tbChatPanel::OnMenu(wxCommandEvent& event)
{
    if (event.GetId() == ID_CLEAR)
        m_Model.Clear();
    else if (event.GetId() == ID_EXPORT)
        SaveChatAs();
}

wxString tbChatPanel::ExportPath(const wxString& chosen)
{
    return pqWithExtension(chosen, wxT(".txt"));
}

void tbChatPanel::SaveChatAs()
{
    // Whatever path the dialog returns goes to ExportTo, which writes nothing for an empty one.
    ExportTo(pqAskSavePath(this, _("Save chat as"), wxT("Tembra v4 chat"), _("Tembra v4 chat(*.txt)|*.txt"), wxT(".txt")));
}

bool tbChatPanel::ExportTo(const wxString& chosen)
{
    // An empty choice writes nothing and reports nothing.
    if (chosen.empty())
        return false;
    const wxString path = ExportPath(chosen);
    // The check gets both the chosen name and the final one, e.g. "notes" chosen and "notes.txt"
    // written.
    if (!pqMayReplace(chosen, path, this))
        return false;
    wxString error;
    // The text is produced from the model at each export; on failure the reason comes back in
    // error and is shown together with the path.
    if (!tbAtomicFile::Write(path, m_Model.ExportText(), error))
    {
        pqMessageBox(wxString::Format(_("The chat could not be saved to %s:\n%s"), path, error), wxT("Message"), wxOK, this);
        return false;
    }
    return true;
}
