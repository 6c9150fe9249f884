#pragma once
#include "common/Socket/BaseSocket.h"

// The sACN endpoint; opens its port while it is made.
class tbAcnSocket : public tbStandardBaseSocket
{
public:
    static const uint16_t ms_Port = 5568;

    tbAcnSocket(wxEvtHandler* owner, int id);

    // Membership of the group of one sACN universe (stand-in: joins nothing).
    bool JoinUniverse(int universe) { return universe > 0 && universe <= 64000; }
    bool LeaveUniverse(int universe) { return universe > 0 && universe <= 64000; }
};
