#include "common/Socket/ChatPanel.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

tbChatPanel* g_ChatPanel = nullptr;

tbChatPanel::tbChatPanel(wxWindow* parent, wxWindowID id, tbRvtnetSocket* socket) : wxPanel(parent, id), m_Socket(socket)
{
    SetDarkBackground(this);
    wxBoxSizer* col = new wxBoxSizer(wxVERTICAL);
    col->Add(new wxListBox(this, wxID_ANY), 1, wxEXPAND);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxTextCtrl(this, wxID_ANY), 1, wxEXPAND);
    row->Add(new wxButton(this, wxID_ANY, _("Send")));
    row->Add(new wxButton(this, wxID_ANY, _("Call")));
    col->Add(row, 0, wxEXPAND);
    SetSizer(col);
}

void tbChatPanel::OnChatPacket(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    (void)packet;
    (void)length;
    (void)sender;
}

void tbChatPanel::OnCall() {}
