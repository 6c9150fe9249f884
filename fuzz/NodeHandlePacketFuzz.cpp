// Any datagram as a reply to a native node, in every operation and step of
// its request protocol, with the opcode of the pending request made to match
// the datagram's so the sequences' own checks are what stands between the
// bytes and the node. Nothing is read outside the datagram, and the node's
// port position and page never leave their range.
#include "common/NetworkItems/NodeGenerations.h"
#include "common/UpdatePropList.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Two ports, the second with softpatch pages; questions are counted, not
// shown (the fuzzer has no display).
class Node : public tbRVTNodeV3
{
public:
    Node()
    {
        m_Port1.Init(this, wxT("Port 1"));
        AddProperty(&m_Port1);
        m_Port2.Init(this, wxT("Port 2"));
        AddProperty(&m_Port2);
        BuildPortArray();
        SetIpAddress(0x7F000005);
    }
    bool IsReachable() const override { return true; }
    bool PortUsesSoftpatch(pqProperty* port) override { return port == &m_Port2; }
    bool ComparePortPage(pqProperty*, const uint8_t* packet) override { return packet[521] == 0; }
    bool ComparePortRecord(pqProperty*, const uint8_t* packet, uint32_t length) override
    {
        return packet[length - 1] == 0;
    }
    uint32_t BuildPortPacket(pqProperty*, int portIndex, uint8_t* buffer) override
    {
        buffer[7] = 0x30;
        buffer[8] = (uint8_t)portIndex;
        return 14;
    }
    void AskPasswordAgain() override { ++questions; }
    void ShowWrongPassword() override { ++questions; }

    pqBoolProperty m_Port1, m_Port2;
    int questions = 0;
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The protocol's debug lines go to standard output.
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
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
    const uint8_t opcode = size >= 8 ? data[7] : 0x21;
    const uint32_t steps[] = {tbNODE_STEP_GENERAL, tbNODE_STEP_PORTS, tbNODE_STEP_PASSWORD, 7};
    for (uint32_t operation = 0; operation <= 6; ++operation)
        for (uint32_t step : steps)
            for (int portIndex : {0, 1})
            {
                Node node;
                // The pending request: the datagram's opcode, port 0 or 1,
                // a page the sequence could ask.
                uint8_t request[tbPORT_PAGE_LENGTH] = {};
                request[7] = opcode;
                request[8] = (uint8_t)portIndex;
                request[9] = size >= 10 ? data[9] : 0;
                node.SendRequest(request, opcode == 0x33 || opcode == 0x32 ? tbPORT_PAGE_LENGTH : 10);
                node.m_Operation = operation;
                node.m_Step = step;
                node.m_PortIndex = portIndex;
                node.m_Page = size >= 10 ? data[9] % 16 : 0;
                node.HandlePacket(packet, (uint32_t)size, 0x7F000005);
                node.HandlePacket(packet, (uint32_t)size, 0x7F000005);
                if (node.m_PortIndex < 0 || (size_t)node.m_PortIndex > node.GetSequencePortCount())
                    __builtin_trap();
                if (node.m_Page > 15 || node.GetPendingRequest() > tbNODE_REQUEST_SIZE)
                    __builtin_trap();
                if (node.m_Name.GetValue().length() > 16)
                    __builtin_trap();
                const int intensity = node.m_BacklightIntensity.GetValue();
                if (intensity < 1 || intensity > 5)
                    __builtin_trap();
            }
    g_UpdatePropList = nullptr;
    return 0;
}
