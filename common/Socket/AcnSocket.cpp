/*
 * Wraps one UDP socket on the sACN port and the multicast groups it has joined. The constructor
 * opens the socket and hands its descriptor to the membership list. Joining and leaving both go
 * through ChangeMembership, which changes the group on each local IPv4 address. Close detaches the
 * descriptor before closing, so later joins change no socket.
 */
#include "common/Socket/AcnSocket.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "common/Socket/AcnPacket.h"
#include "common/Socket/LocalInterfaces.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

tbAcnSocket::tbAcnSocket(wxEvtHandler* owner, int id) : m_Owner(owner), m_Id(id), m_Socket(new tbStandardBaseSocket(nullptr, id))
{
    // When Open fails, the receive buffer is left as it is, and the descriptor check below decides
    // whether memberships get a socket.
    if (m_Socket->Open(ms_Port, 0, true))
        m_Socket->SetReceiveBufferSize(tbStandardBaseSocket::ms_ReceiveBufferSize);
    if (m_Socket->m_HasDescriptor)
    {
        m_Memberships.SetDescriptor(m_Socket->m_Descriptor);
        // Only the groups joined here arrive, not those of other sockets.
        tbMulticastMemberships::DisableMulticastAll(m_Socket->m_Descriptor);
    }
    if (!m_Socket->SetOption(IPPROTO_IP, IP_MULTICAST_TTL, nullptr, 0))
        pqMessageBox(wxT("ACN LocalComponent multicast failed"), wxT("Message"), wxOK);
}

tbAcnSocket::~tbAcnSocket()
{
    delete m_Socket;
}

void tbAcnSocket::Close()
{
    // The descriptor is cleared first, so no join or leave can reach the socket while it closes or
    // after.
    m_Memberships.SetDescriptor(-1);
    m_Socket->Close();
}

bool tbAcnSocket::JoinUniverse(int universe)
{
    return ChangeMembership(universe, false);
}

bool tbAcnSocket::LeaveUniverse(int universe)
{
    return ChangeMembership(universe, true);
}

bool tbAcnSocket::ChangeMembership(int universe, bool leave)
{
    // Universe 0 and numbers above 64000 are refused before any membership changes.
    if (universe < 1 || universe > 64000)
        return false;
    uint32_t addresses[10];
    const uint32_t found = GetLocalIPv4Addresses(addresses, 10);
    // The count is capped at the array's ten entries, even if more addresses are reported.
    const uint32_t count = found < 10 ? found : 10;
    const uint32_t group = tbAcn::GroupOf(universe);
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The list keeps addresses as the system reports them.
        const uint32_t local = ntohl(addresses[i]);
        const bool done = leave ? m_Memberships.Leave(group, local) : m_Memberships.Join(group, local);
        if (!done)
        {
            DebugPrint(wxT("Failed to set option\n"));
            // The loop goes on after a refusal, so the other interfaces still join or leave and
            // only the result reports the failure.
            ok = false;
        }
    }
    return ok;
}
