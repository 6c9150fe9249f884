#include "common/Socket/AcnSocket.h"

#include "Library/Dialogs/ModalSeam.h"

#include <netinet/in.h>
#include <sys/socket.h>

tbAcnSocket::tbAcnSocket(wxEvtHandler* owner, int id) : tbStandardBaseSocket(owner, id)
{
    Open(ms_Port, 0, true);
    unsigned char ttl = 1;
    if (!m_HasDescriptor || setsockopt(m_Descriptor, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl)) != 0)
        pqMessageBox(wxT("ACN LocalComponent multicast failed"), wxT("Message"), wxOK);
}
