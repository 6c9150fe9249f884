#pragma once
// The sACN endpoint: a UDP socket on port 5568 and its multicast groups.
#include "common/Platform/MulticastMembership.h"
#include "common/Socket/BaseSocket.h"

class tbAcnSocket : public wxEvtHandler
{
public:
    static const uint16_t ms_Port = 5568;

    // Opens the socket on the port while it is made.
    tbAcnSocket(wxEvtHandler* owner, int id);
    ~tbAcnSocket() override;

    // Join or leave the group 239.255.hi.lo of a universe (1 to 64000) on up
    // to ten local interfaces; false for a number outside the range or when
    // any interface refused. With no interface besides loopback: true.
    bool JoinUniverse(int universe);
    bool LeaveUniverse(int universe);
    // Frees the port: the socket closes and joins no group after.
    void Close();

    wxEvtHandler* m_Owner;
    int m_Id;
    tbStandardBaseSocket* m_Socket;
    tbMulticastMemberships m_Memberships;

private:
    bool ChangeMembership(int universe, bool leave);
};
