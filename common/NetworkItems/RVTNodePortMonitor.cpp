// A port's monitoring by universe views: its monitor universe and its counted
// status request. Until the port properties carry them the node keeps them
// per port index.
#include "common/NetworkItems/RVTNode.h"
#include "common/TembraObjects/Universe.h"

void tbRVTNode::SetPortStatusRequest(int index)
{
    if (GetPort(index))
        ++m_PortStatusRequests[index];
}

void tbRVTNode::ClearPortStatusRequest(int index)
{
    auto it = m_PortStatusRequests.find(index);
    if (it == m_PortStatusRequests.end())
        return;
    // Another view of the same port keeps asking.
    if (--it->second <= 0)
        m_PortStatusRequests.erase(it);
}

bool tbRVTNode::HasPortStatusRequest(int index) const
{
    return m_PortStatusRequests.count(index) != 0;
}

tbUniverse* tbRVTNode::GetPortMonitorUniverse(int index)
{
    if (!GetPort(index))
        return nullptr;
    std::shared_ptr<tbUniverse>& monitor = m_PortMonitors[index];
    if (!monitor)
        monitor = std::make_shared<tbUniverse>(true);
    return monitor.get();
}
