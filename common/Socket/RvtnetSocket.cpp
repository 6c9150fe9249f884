#include "common/Socket/RvtnetSocket.h"

#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"

tbRvtnetSocket::tbRvtnetSocket(wxEvtHandler* owner, int id) : tbBaseSocket(owner, id) {}

tbRvtnetSocket::~tbRvtnetSocket()
{
    if (g_Pool)
        g_Pool->RemoveReference(this);
    if (m_SocketLayerReady)
        wxSocketBase::Shutdown();
}

bool tbRvtnetSocket::Open()
{
    if (g_Pool)
        g_Pool->AddReference(this);
    if (!tbBaseSocket::Open(ms_Port, 0, true))
        return false;
    m_SocketLayerReady = wxSocketBase::Initialize();
    return true;
}

void tbRvtnetSocket::SetBlocked(bool blocked)
{
    m_Blocked = blocked;
    DebugPrint(blocked ? wxT("Socket Block On!\n") : wxT("Socket Block Off!\n"));
}

void tbRvtnetSocket::OnReceive(wxSocketEvent& event)
{
    (void)event;
    uint8_t buffer[2048];
    uint32_t sender = 0;
    // Read and drop: the protocol handling comes with the node subsystem.
    while (ReceiveFrom(buffer, sizeof(buffer), sender) > 0)
    {
    }
}

void tbRvtnetSocket::SendPoll()
{
    const uint8_t poll[10] = {0x00, 0x36, 0x93, 0x16,  // RVT-Net id
                              0x00, 0x01,              // version
                              0x00, 0x10,              // OpPoll
                              0x00, 0x00};
    Broadcast(poll, sizeof(poll));
}

void tbRvtnetSocket::SendVlans() {}

void tbRvtnetSocket::OnUniverseListRequest() {}
