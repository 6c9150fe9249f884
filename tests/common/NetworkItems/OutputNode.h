/*
 * Builds a test node from up to eight RdmQueuePort properties, each pointing back at the node, so
 * that a port's ServiceRdm turns one queued request into a call to the node's SendRdmRequest.
 * RecordingSocket takes the place of the network: each send becomes a short text line and a byte
 * copy, which a test collects with Take and TakePackets. Both records sit behind one mutex, so
 * sending and collecting may happen on different threads. The constructor's ports argument must be
 * at most eight, the size of m_Ports.
 */
#pragma once
// A native node with real output ports for the take-over tests: each port
// can hold queued RDM requests that its RDM service sends through the
// node's request slot, one per visit.
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/Socket/BaseSocket.h"

#include <wx/propgrid/property.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace tbtest
{
class RdmQueuePort : public tbOutputPortProperty
{
public:
    // With nothing queued, nothing is sent and false is returned. Otherwise one request is used up
    // and true is returned, so a caller that loops until false sends one packet per call.
    bool ServiceRdm() override
    {
        if (m_Queued.load() <= 0)
            return false;
        --m_Queued;
        // Only byte 7 and byte 8 of the zeroed buffer are filled. For the port with m_PortIndex 2,
        // the packet carries 0xB2 at byte 7 and 2 at byte 8.
        uint8_t packet[266] = {};
        packet[7] = 0xB2;                  // RDM request
        packet[8] = (uint8_t)m_PortIndex;  // port
        // Without a node, the queued request is still used up and true is still returned.
        if (m_Node)
            m_Node->SendRdmRequest(packet);
        return true;
    }
    // The request count is atomic, so a test can read and change it from one thread while another
    // thread services the port.
    std::atomic<int> m_Queued{0};
    tbRVTNode* m_Node = nullptr;
};

class OutputNode : public tbRVTNode
{
public:
    // takeOver: whether the ports may take over (monitor and frames).
    OutputNode(size_t ports, uint32_t ipv4, bool takeOver = true)
    {
        // Only the first m_Count entries of m_Ports are created and added as properties; the rest
        // stay untouched.
        m_Count = ports;
        for (size_t i = 0; i < ports; ++i)
        {
            m_Ports[i].Create(this, wxString::Format(wxT("Port %d"), (int)i + 1), wxPG_LABEL_STRING, 2, 512,
                              takeOver ? 1 : 0, (uint32_t)i);
            m_Ports[i].m_Node = this;
            AddProperty(&m_Ports[i]);
        }
        BuildPortArray();
        SetIpAddress(ipv4);
        m_IpAddress.SetValue(wxString::Format(wxT("%u.%u.%u.%u"), ipv4 >> 24, (ipv4 >> 16) & 255, (ipv4 >> 8) & 255,
                                              ipv4 & 255));
        m_State = tbNETWORK_ITEM_ONLINE;
    }
    bool IsReachable() const override { return true; }
    RdmQueuePort& Port(size_t i) { return m_Ports[i]; }
    std::array<RdmQueuePort, 8> m_Ports;
    size_t m_Count = 0;
};

// A socket that records what would be sent: "opcode port .last-octet".
class RecordingSocket : public tbBaseSocket
{
public:
    RecordingSocket() : tbBaseSocket(nullptr, 0) {}
    bool SendToIPv4(const void* data, uint32_t length, uint32_t ipv4) override
    {
        Record(static_cast<const uint8_t*>(data), length, ipv4);
        return true;
    }
    bool SendTo(const void* data, uint32_t length, const wxString& address) override
    {
        unsigned long last = 0;
        address.AfterLast(wxT('.')).ToULong(&last);
        Record(static_cast<const uint8_t*>(data), length, (uint32_t)last);
        return true;
    }
    // The caller gets every line recorded so far, and the record is left empty, so each call
    // returns only the sends since the previous call. TakePackets empties the byte copies
    // separately.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::vector<std::string> out;
        out.swap(m_Sent);
        return out;
    }
    std::vector<std::vector<uint8_t>> TakePackets()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        std::vector<std::vector<uint8_t>> out;
        out.swap(m_Packets);
        return out;
    }

private:
    void Record(const uint8_t* p, uint32_t length, uint32_t ipv4)
    {
        char text[48];
        snprintf(text, sizeof(text), "%02X %u .%u", length > 7 ? p[7] : 0, length > 8 ? p[8] : 0, ipv4 & 255);
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Sent.push_back(text);
        m_Packets.emplace_back(p, p + length);
    }
    std::mutex m_Lock;
    std::vector<std::string> m_Sent;
    std::vector<std::vector<uint8_t>> m_Packets;
};
}  // namespace tbtest
