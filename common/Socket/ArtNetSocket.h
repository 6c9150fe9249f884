/*
 * Opens a UDP socket on port 6454 with address and port reuse, sends to that same port because
 * remotePort 0 falls back to it, and then asks for the larger receive buffer.
 */
#pragma once
#include "common/Socket/BaseSocket.h"

// The Art-Net endpoint, read by tbArtNetReceiveThread.
class tbArtNetSocket : public tbStandardBaseSocket
{
public:
    static const uint16_t ms_Port = 6454;

    tbArtNetSocket(wxEvtHandler* owner, int id) : tbStandardBaseSocket(owner, id) {}
    bool Open()
    {
        if (!tbStandardBaseSocket::Open(ms_Port, 0, true))
            return false;
        SetReceiveBufferSize(ms_ReceiveBufferSize);
        return true;
    }
    void SendArtPoll();

    bool m_ReceiveDisabled = false;
};
