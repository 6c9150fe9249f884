// What the node's read, verify and program sequences ask of one port. The
// port is found by name among the "Port" rows; a row that is no port kind
// takes nothing, compares equal and builds no record.
#include "common/NetworkItems/RVTNode.h"

namespace
{
tbBasePortProperty* AsPort(pqProperty* property)
{
    return dynamic_cast<tbBasePortProperty*>(property);
}
}  // namespace

void tbRVTNode::ApplyPortRecord(pqProperty* property, const uint8_t* packet, uint32_t length)
{
    if (tbBasePortProperty* port = AsPort(property))
        port->ApplyDeviceConfig(packet, (int32_t)length);
}

bool tbRVTNode::ComparePortRecord(pqProperty* property, const uint8_t* packet, uint32_t length)
{
    tbBasePortProperty* port = AsPort(property);
    return !port || port->CompareDeviceConfig(packet, (int32_t)length, false);
}

bool tbRVTNode::PortUsesSoftpatch(pqProperty* property)
{
    tbBasePortProperty* port = AsPort(property);
    return port && port->UsesSoftpatch();
}

void tbRVTNode::ApplyPortPage(pqProperty* property, const uint8_t* packet)
{
    if (tbBasePortProperty* port = AsPort(property))
        port->ApplySoftpatchPage(packet, tbPORT_PAGE_LENGTH, m_NodeGeneration.GetValue());
}

bool tbRVTNode::ComparePortPage(pqProperty* property, const uint8_t* packet)
{
    tbBasePortProperty* port = AsPort(property);
    return !port || port->CompareSoftpatchPage(packet, tbPORT_PAGE_LENGTH, m_NodeGeneration.GetValue());
}

wxString tbRVTNode::GetPortMismatchText(pqProperty* property)
{
    tbBasePortProperty* port = AsPort(property);
    return port ? port->m_MismatchText : wxString();
}

void tbRVTNode::SetPortGeneration(pqProperty* property, uint32_t generation)
{
    if (tbBasePortProperty* port = AsPort(property))
        port->m_SoftpatchGeneration = (int32_t)generation;
}

void tbRVTNode::SetPortRdmAvailable(pqProperty* property, bool available)
{
    tbBasePortProperty* port = AsPort(property);
    if (!port)
        return;
    if (!available)
        port->m_RdmMode = -1;
    else if (port->m_RdmMode == -1)
        port->m_RdmMode = 0;
}

void tbRVTNode::OnPortRdmReply(pqProperty* property, const uint8_t* packet, uint32_t length)
{
    tbBasePortProperty* port = AsPort(property);
    if (!port || length < 8)
        return;
    const uint8_t status = packet[6];
    if (packet[7] == 0xB0)
    {
        // The device's RDM state: 0x40 off wins over 0x80 on; neither
        // leaves it; RDM control off is off.
        if (status & 0x40)
            port->m_RdmActive = false;
        else if (status & 0x80)
            port->m_RdmActive = true;
        if (m_RdmControlMode == 0)
            port->m_RdmActive = false;
        return;
    }
    if (packet[7] != 0xB1 && packet[7] != 0xB2)
        return;
    // The node is busy or in error: the port waits a little and the reply
    // carries nothing.
    if (status & 0x40)
    {
        port->m_RdmHoldOff.store(tbBasePortProperty::ms_RdmErrorHoldOffMs, std::memory_order_relaxed);
        return;
    }
    if (packet[7] == 0xB1)
        port->UpdateRdmDevices(packet, length, this);
    else
        port->ReceiveRdmPacket(packet, length);
}

uint32_t tbRVTNode::GetPortRdmMode(pqProperty* property)
{
    tbBasePortProperty* port = AsPort(property);
    return port ? port->m_RdmControl : 0;
}

uint32_t tbRVTNode::BuildPortPacket(pqProperty* property, int portIndex, uint8_t* buffer)
{
    tbBasePortProperty* port = AsPort(property);
    return port ? port->BuildDeviceConfig(portIndex, buffer) : 0;
}

uint32_t tbRVTNode::BuildPortPagePacket(pqProperty* property, int portIndex, uint8_t* buffer)
{
    buffer[6] = 0x00;
    buffer[7] = 0x32;
    buffer[8] = (uint8_t)portIndex;
    // A page that could not be built is not sent: 0.
    tbBasePortProperty* port = AsPort(property);
    return port && port->BuildSoftpatchPage(buffer[9], buffer, m_NodeGeneration.GetValue()) ? tbPORT_PAGE_LENGTH : 0;
}
