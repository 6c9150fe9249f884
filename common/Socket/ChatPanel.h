#pragma once
// The chat between copies of the application on one network.
#include <wx/panel.h>

class tbRvtnetSocket;
class tbChatPanel;
extern tbChatPanel* g_ChatPanel;

class tbChatPanel : public wxPanel
{
public:
    tbChatPanel(wxWindow* parent, wxWindowID id, tbRvtnetSocket* socket);

private:
    tbRvtnetSocket* m_Socket;
};
