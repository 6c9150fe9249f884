// Any datagram on the RVT-Net port, through the socket's receive handler
// (chat, list requests, the item search, announcements, switch creation):
// nothing is read outside the datagram, and the same datagram again from the
// same sender never makes a second item. Then as the reply to the models
// with their own port requests and general record (Finch, Linnet, Robin,
// Egret, Sparrow) in every step of their read and verify, the pending
// request made to match it so the handlers' own checks decide: their cursor
// stays in range and the Sparrow's LED address in 0-510.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/Socket/RvtnetSocket.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
template <class Model>
void AddItem(pqPool& pool, uint32_t ip, uint32_t id, uint32_t state)
{
    Model* item = new Model();
    item->m_Id.SetValue(id);
    item->SetIpAddress(ip);
    item->m_State = state;
    pool.Add(item, true);
}

// A model on its own address, online, with the cursor positions its read
// and verify walk.
struct SidedModel
{
    tbRVTNode* node;
    uint32_t ip;
    int cursors;
};

template <class Model>
SidedModel AddSided(pqPool& pool, uint32_t ip, int cursors)
{
    Model* item = new Model();
    item->m_Id.SetValue(ip & 0xFF);
    item->SetIpAddress(ip);
    item->m_State = 3;
    pool.Add(item, true);
    return {item, ip, cursors};
}

void ReplyInEveryStep(tbRvtnetSocket& socket, const SidedModel& m, const uint8_t* packet, const uint8_t* data,
                      size_t size)
{
    for (uint32_t operation : {(uint32_t)tbNODE_READ, (uint32_t)tbNODE_VERIFY, (uint32_t)tbNODE_PROGRAM})
        for (int cursor = -1; cursor < m.cursors; ++cursor)
        {
            // The pending request: the datagram's opcode, port and page.
            uint8_t request[tbPORT_PAGE_LENGTH] = {};
            request[7] = size >= 8 ? data[7] : 0x21;
            request[8] = size >= 9 ? data[8] : 0;
            request[9] = size >= 10 ? data[9] : 0;
            m.node->m_Operation = tbNODE_IDLE;
            m.node->SendRequest(request, request[7] == 0x33 || request[7] == 0x32 ? tbPORT_PAGE_LENGTH : 10);
            m.node->m_Operation = operation;
            m.node->m_Step = cursor < 0 ? tbNODE_STEP_GENERAL : tbNODE_STEP_PORTS;
            m.node->m_PortIndex = cursor < 0 ? 0 : cursor;
            m.node->m_Page = size >= 10 ? data[9] % 16 : 0;
            socket.HandleDatagram(packet, (uint32_t)size, m.ip);
            if (m.node->m_PortIndex < 0 || m.node->m_PortIndex > m.cursors)
                std::abort();
            if (auto* sparrow = dynamic_cast<tbRVTSparrow*>(m.node))
                if (sparrow->m_LedAddress.GetValue() < 0 || sparrow->m_LedAddress.GetValue() > 510)
                    std::abort();
        }
}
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
    pqPool pool(1000);
    g_Pool = &pool;
    {
        tbRvtnetSocket socket(nullptr, 6000);
        const std::vector<uint32_t> own = {0x7F0000FE};
        socket.m_OwnAddresses = &own;
        pool.AddReference(&socket);
        AddItem<tbRVTCondor>(pool, 0x7F000005, 1234, 3);
        AddItem<tbRVTGannet>(pool, 0x7F000005, 0, 1);
        AddItem<tbRVTPetrel>(pool, 0x7F000006, 42, 2);
        AddItem<tbRVTFalcon>(pool, 0x7F000007, 0, 0);
        AddItem<tbRVTKestrel>(pool, 0x7F000007, 7, 3);
        // An exact-size copy, so the sanitizer sees any read past the datagram.
        std::vector<uint8_t> datagram(data, data + size);
        const uint8_t* p = datagram.empty() ? nullptr : datagram.data();
        for (uint32_t sender : {0x7F000005u, 0x7F000006u, 0x7F000007u, 0x7F000009u})
        {
            const size_t before = pool.GetCount();
            socket.HandleDatagram(p, (uint32_t)size, sender);
            const size_t once = pool.GetCount();
            socket.HandleDatagram(p, (uint32_t)size, sender);
            if (once > before + 1 || pool.GetCount() != once)
                std::abort();
        }
        for (pqObjectWithProperties* o : pool.GetList())
            if (static_cast<tbNetworkItem*>(o)->GetName().length() > 16 &&
                dynamic_cast<tbRVTNode*>(o))
                std::abort();

        const SidedModel models[] = {
            AddSided<tbRVTFinch>(pool, 0x7F000011, 2),  AddSided<tbRVTLinnet>(pool, 0x7F000012, 2),
            AddSided<tbRVTRobin>(pool, 0x7F000013, 4),  AddSided<tbRVTEgret>(pool, 0x7F000014, 8),
            AddSided<tbRVTSparrow>(pool, 0x7F000015, 2),
        };
        for (const SidedModel& m : models)
            ReplyInEveryStep(socket, m, p, data, size);
        pool.RemoveReference(&socket);
    }
    pool.Clear(true, true);
    g_Pool = nullptr;
    return 0;
}
