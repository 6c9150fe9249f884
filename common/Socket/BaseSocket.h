#pragma once
// UDP socket bases: tbBaseSocket delivers input as toolkit events on the GUI
// thread; tbStandardBaseSocket is read by a worker thread.
#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/socket.h>
#include <wx/thread.h>

#include <cstdint>

class tbBaseSocket : public wxEvtHandler
{
public:
    tbBaseSocket(wxEvtHandler* owner, int id);
    ~tbBaseSocket() override;

    bool Open(uint16_t localPort, uint16_t remotePort, bool reuse);
    virtual bool SendTo(const void* data, uint32_t length, const wxString& address);
    virtual bool SendToList(const void* data, uint32_t length, const wxArrayString& addresses);
    virtual bool Broadcast(const void* data, uint32_t length);
    uint32_t ReceiveFrom(void* buffer, uint32_t size, uint32_t& sender);

    uint16_t m_LocalPort = 0;
    uint16_t m_RemotePort = 0;
    wxEvtHandler* m_Owner;
    int m_Id;
    wxDatagramSocket* m_Socket = nullptr;
    wxMutex m_Mutex;
};

class tbStandardBaseSocket : public wxEvtHandler
{
public:
    tbStandardBaseSocket(wxEvtHandler* owner, int id);
    ~tbStandardBaseSocket() override;

    bool Open(uint16_t localPort, uint16_t remotePort, bool reuse);
    bool SendTo(const void* data, uint32_t length, const wxString& address);
    bool SendToList(const void* data, uint32_t length, const wxArrayString& addresses);
    // Waits at most timeoutMs for a datagram (so a reading thread can be
    // stopped); 0 when none arrived or on an error.
    uint32_t Receive(void* buffer, uint32_t size, uint32_t& sender, int timeoutMs = 200);

    uint16_t m_LocalPort = 0;
    uint16_t m_RemotePort = 0;
    wxEvtHandler* m_Owner;
    int m_Id;
    int m_Descriptor = -1;
    bool m_HasDescriptor = false;
    bool m_Open = false;  // the last Open succeeded
};
