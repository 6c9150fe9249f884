// The universe views of a node's ports. A view names its port by the port's
// place in the port list, as the node's "View Output" menu lists the ports
// (a switch's list holds its units' ports, which GetPort finds by address).
// It shows the port's monitor universe, which the port's status replies
// fill; while at least one view of a port is open, the port's view flag
// makes the take-over thread ask the node for that port's status.
#include "common/CustomProperties/BasePortProperty.h"
#include "common/NetworkItems/RVTNode.h"

tbBasePortProperty* tbRVTNode::GetListedPort(int index)
{
    PortList& list = GetPortList();
    return index >= 0 && (size_t)index < list.size() ? list[(size_t)index] : nullptr;
}

void tbRVTNode::SetPortStatusRequest(int index)
{
    tbBasePortProperty* port = GetListedPort(index);
    if (!port)
        return;
    ++m_PortStatusRequests[index];
    port->m_PortViewOpen.store(true);
}

void tbRVTNode::ClearPortStatusRequest(int index)
{
    auto it = m_PortStatusRequests.find(index);
    if (it == m_PortStatusRequests.end())
        return;
    // Another view of the same port keeps asking.
    if (--it->second > 0)
        return;
    m_PortStatusRequests.erase(it);
    if (tbBasePortProperty* port = GetListedPort(index))
        port->m_PortViewOpen.store(false);
}

bool tbRVTNode::HasPortStatusRequest(int index)
{
    const tbBasePortProperty* port = GetListedPort(index);
    return port && m_PortStatusRequests.count(index) != 0 && port->m_PortViewOpen.load();
}

tbUniverse* tbRVTNode::GetPortMonitorUniverse(int index)
{
    tbBasePortProperty* port = GetListedPort(index);
    return port ? port->GetMonitorUniverse() : nullptr;
}

bool tbRVTNode::CanPortTakeOver(int index)
{
    const tbBasePortProperty* port = GetListedPort(index);
    return port && port->CanTakeOver();
}
