#pragma once
#include "common/Socket/BaseSocket.h"

// The sACN endpoint; opens its port while it is made.
class tbAcnSocket : public tbStandardBaseSocket
{
public:
    static const uint16_t ms_Port = 5568;

    tbAcnSocket(wxEvtHandler* owner, int id);
};
