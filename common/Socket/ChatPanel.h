#pragma once
// The chat between copies of the application on one network: a docked pane
// with the conversation, an edit field, "Send" and "Call". Messages, typing
// notices and calls travel through the RVT-Net socket; what the panel
// decides lives in its model (ChatModel.h).
#include "Library/Object/PhasedTimer.h"
#include "common/Socket/ChatModel.h"

#include <wx/panel.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>

class tbAlertSound;
class tbRvtnetSocket;
class tbChatPanel;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;
class wxContextMenuEvent;
extern tbChatPanel* g_ChatPanel;

class tbChatPanel : public wxPanel, private tbChatModel::Output
{
public:
    enum
    {
        ID_CLEAR = 6000,
        ID_EXPORT = 6001,
        ID_SEND = 6002,
        ID_CALL = 6003,
        ID_TIMER = 6004
    };

    tbChatPanel();
    tbChatPanel(wxWindow* parent, wxWindowID id, tbRvtnetSocket* socket);
    ~tbChatPanel() override;

    // A received chat message or typing notice (opcode 0x0201) with its
    // length, and a call notice (0x0202), handed over by the RVT-Net socket
    // on the GUI thread.
    virtual void OnChatPacket(const uint8_t* packet, uint32_t length, uint32_t sender);
    virtual void OnCall();

    void OnCallTimer(wxTimerEvent& event);
    // The model has work for the timer: a resting timer ticks again.
    void WakeTimer();
    void OnSend(wxCommandEvent& event);
    void OnCallButton(wxCommandEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenu(wxCommandEvent& event);

    void SendMessage();
    void SendTyping(bool typing) override;
    void AddMessageRow(const wxString& message, const wxString& sender, const wxColour& colour);
    void RemoveTypingRow(const wxString& sender);
    void SaveChatAs();
    // Writes the conversation to the chosen path (".txt" appended unless it
    // ends so) through a file written beside it and renamed; asks before
    // replacing a file that only the appended ".txt" names. False after a
    // refusal or a failure (reported).
    bool ExportTo(const wxString& chosen);
    static wxString ExportPath(const wxString& chosen);

    wxListCtrl* m_MessageList = nullptr;
    wxTextCtrl* m_EditField = nullptr;
    pqPhasedTimer m_Timer;
    tbChatModel m_Model;
    tbRvtnetSocket* m_Socket = nullptr;
    std::unique_ptr<tbAlertSound> m_AlertSound;

protected:
    // tbChatModel::Output
    void RowAdded(const tbChatModel::Row& row) override;
    void RowRemoved(size_t index) override;
    void RowsCleared() override;
    void SendMessage(const wxString& text, uint8_t sequence) override;
    void PlayAlert() override;

private:
    void ApplyLook(tbChatModel::Look look);

    wxDECLARE_DYNAMIC_CLASS(tbChatPanel);
    wxDECLARE_EVENT_TABLE();
};
