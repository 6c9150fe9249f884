/*
 * A socket fixed to one port whose Open also sets the inherited receive buffer size; the Orbalis
 * receive thread reads it.
 */
#pragma once
#include "common/Socket/BaseSocket.h"

// The Orbalis endpoint, read by tbOrbalisReceiveThread.
class tbOrbalisSocket : public tbStandardBaseSocket
{
public:
    static const uint16_t ms_Port = 2501;

    tbOrbalisSocket(wxEvtHandler* owner, int id) : tbStandardBaseSocket(owner, id) {}
    bool Open()
    {
        // A failed open returns false before the buffer size is touched.
        if (!tbStandardBaseSocket::Open(ms_Port, 0, true))
            return false;
        SetReceiveBufferSize(ms_ReceiveBufferSize);
        return true;
    }
};
