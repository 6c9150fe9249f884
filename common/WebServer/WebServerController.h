#pragma once
// The web remote control's controller; the HTTP server comes with it.
#include <wx/event.h>

class tbWebServerController : public wxEvtHandler
{
public:
    tbWebServerController(wxEvtHandler* owner, int id) : m_Owner(owner), m_Id(id) {}
    void SetPort(int port);
    int GetPort() const { return m_Port; }

private:
    wxEvtHandler* m_Owner;
    int m_Id;
    int m_Port = 0;
};
