#pragma once
// The RVT-Net endpoint: polls, lists and, while not blocked, received packets.
#include "common/Socket/BaseSocket.h"

class tbRvtnetSocket : public tbBaseSocket
{
public:
    static const uint16_t ms_Port = 6517;

    tbRvtnetSocket(wxEvtHandler* owner, int id);
    ~tbRvtnetSocket() override;

    bool Open();
    void SetBlocked(bool blocked);
    void OnReceive(wxSocketEvent& event);
    void SendPoll();
    void SendVlans();
    void OnUniverseListRequest();

    bool m_Blocked = false;
    bool m_SocketLayerReady = false;
    bool m_Frozen = false;
};
