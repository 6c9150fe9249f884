#pragma once
// The chat between copies of the application on one network.
#include <wx/panel.h>

#include <cstdint>

class tbRvtnetSocket;
class tbChatPanel;
extern tbChatPanel* g_ChatPanel;

class tbChatPanel : public wxPanel
{
public:
    tbChatPanel(wxWindow* parent, wxWindowID id, tbRvtnetSocket* socket);

    // A received chat message or typing notice (opcode 0x0201) and a call
    // notice (0x0202), handed over by the RVT-Net socket on the GUI thread.
    // Nothing is shown yet.
    virtual void OnChatPacket(const uint8_t* packet, uint32_t length, uint32_t sender);
    virtual void OnCall();

private:
    tbRvtnetSocket* m_Socket;
};
