#pragma once
// A native node online at an address with four output ports, each with its
// RDM on (mode 2) and active: what the RDM transport's tests and its reply
// fuzz target put behind a node.
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"

#include <wx/propgrid/property.h>

#include <cstdint>

namespace tbtest
{
class RdmNode : public tbRVTNode
{
public:
    explicit RdmNode(uint32_t ipv4)
    {
        for (uint32_t i = 0; i < 4; ++i)
        {
            m_Ports[i].Create(this, wxString::Format(wxT("Port %u"), i + 1), wxPG_LABEL_STRING, 2, 512, 1, i);
            m_Ports[i].m_RdmMode = 2;
            m_Ports[i].m_RdmActive = true;
            AddProperty(&m_Ports[i]);
        }
        BuildPortArray();
        SetIpAddress(ipv4);
        m_State = tbNETWORK_ITEM_ONLINE;
    }
    ~RdmNode() override
    {
        for (auto& p : m_Ports)
            RemoveProperty(&p);
    }
    bool IsReachable() const override { return true; }
    tbOutputPortProperty m_Ports[4];
};
}  // namespace tbtest
