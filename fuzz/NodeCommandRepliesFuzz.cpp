// Any datagram as a reply to the native node's commands, through the node's
// HandlePacket: the keep-alive reply (line status per record), the port
// status reply (0x80, to a watched output port), RDM control and device-list
// replies (the cascade and the cycle) and connection-test replies, each with
// the matching request pending. The node has real output ports with RDM on.
// Nothing is read outside the datagram; the RDM cursor stays a port index,
// -1 or -2; the test never counts more replies than packets sent.
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/UpdatePropList.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/propgrid/property.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kDeviceListLength = 1450;
int64_t g_Now = 1000000;
int64_t Clock()
{
    return g_Now;
}

class Node : public tbRVTNode
{
public:
    Node()
    {
        for (uint32_t i = 0; i < 4; ++i)
        {
            m_Ports[i].Create(this, wxString::Format(wxT("Port %u"), i + 1), wxPG_LABEL_STRING, 2, 512, 1, i);
            m_Ports[i].m_RdmMode = i == 2 ? 0 : 1;
            m_Ports[i].m_RdmControl = 1;
            AddProperty(&m_Ports[i]);
        }
        BuildPortArray();
        SetIpAddress(0x7F000005);
        m_State = tbNETWORK_ITEM_ONLINE;
        m_RdmCapable = true;
    }
    bool IsReachable() const override { return true; }
    tbOutputPortProperty m_Ports[4];
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The protocol's debug lines go to standard output.
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    tbRVTNode::ms_Clock = Clock;
    g_RdmEnabled = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    wxLogNull quiet;
    tbUpdatePropList list;
    g_UpdatePropList = &list;
    // An exact-size copy, so the sanitizer sees any read past the datagram.
    std::vector<uint8_t> datagram(data, data + size);
    const uint8_t* packet = datagram.empty() ? nullptr : datagram.data();
    const uint8_t opcodes[] = {0x1F, 0x80, 0xB0, 0xB1, 0x01};
    for (uint8_t opcode : opcodes)
        for (int cursor : {-2, -1, 0, 1, 3})
        {
            Node node;
            for (tbOutputPortProperty& p : node.m_Ports)
                p.m_PortViewOpen = true;
            node.m_RdmPortCursor = cursor;
            if (opcode == 0x01)
            {
                // A running test with three packets out, not yet finished.
                node.StartConnectionTest();
                g_Now += 5;
                node.StepConnectionTest(50);
                node.StepConnectionTest(50);
                g_Now += 5;
            }
            else
            {
                uint8_t request[kDeviceListLength] = {};
                request[7] = opcode;
                request[8] = size >= 9 ? data[8] : 0;
                node.SendRequest(request, opcode == 0xB1 ? kDeviceListLength : 14);
            }
            node.HandlePacket(packet, (uint32_t)size, 0x7F000005);
            node.HandlePacket(packet, (uint32_t)size, 0x7F000005);
            if (node.m_RdmPortCursor < -2 || node.m_RdmPortCursor >= 4)
                __builtin_trap();
            if (node.m_TestReceived > node.m_TestSent || node.m_TestSent > tbCONNECTION_TEST_PACKETS)
                __builtin_trap();
            if (node.GetPendingRequest() > tbNODE_REQUEST_SIZE)
                __builtin_trap();
        }
    g_UpdatePropList = nullptr;
    return 0;
}
