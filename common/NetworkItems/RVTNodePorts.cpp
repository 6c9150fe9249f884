// What the node's sequences ask of one port. The node's "Port" rows are
// plain rows until the port kinds exist: they take nothing, compare equal,
// build no record and have no softpatch pages.
#include "common/NetworkItems/RVTNode.h"

void tbRVTNode::ApplyPortRecord(pqProperty* port, const uint8_t* packet, uint32_t length)
{
    (void)port;
    (void)packet;
    (void)length;
}

bool tbRVTNode::ComparePortRecord(pqProperty* port, const uint8_t* packet, uint32_t length)
{
    (void)port;
    (void)packet;
    (void)length;
    return true;
}

bool tbRVTNode::PortUsesSoftpatch(pqProperty* port)
{
    (void)port;
    return false;
}

void tbRVTNode::ApplyPortPage(pqProperty* port, const uint8_t* packet)
{
    (void)port;
    (void)packet;
}

bool tbRVTNode::ComparePortPage(pqProperty* port, const uint8_t* packet)
{
    (void)port;
    (void)packet;
    return true;
}

wxString tbRVTNode::GetPortMismatchText(pqProperty* port)
{
    (void)port;
    return wxString();
}

void tbRVTNode::SetPortGeneration(pqProperty* port, uint32_t generation)
{
    (void)port;
    (void)generation;
}

void tbRVTNode::SetPortRdmAvailable(pqProperty* port, bool available)
{
    (void)port;
    (void)available;
}

void tbRVTNode::OnPortRdmReply(pqProperty* port, const uint8_t* packet, uint32_t length)
{
    (void)port;
    (void)packet;
    (void)length;
}

uint32_t tbRVTNode::GetPortRdmMode(pqProperty* port)
{
    (void)port;
    return 0;
}

uint32_t tbRVTNode::BuildPortPacket(pqProperty* port, int portIndex, uint8_t* buffer)
{
    (void)port;
    (void)portIndex;
    (void)buffer;
    return 0;
}

uint32_t tbRVTNode::BuildPortPagePacket(pqProperty* port, int portIndex, uint8_t* buffer)
{
    (void)port;
    buffer[8] = (uint8_t)portIndex;
    buffer[6] = 0x00;
    buffer[7] = 0x32;
    return tbPORT_PAGE_LENGTH;
}
