// Any datagram on the RVT-Net port, through the socket's receive handler
// (chat, list requests, the item search, announcements, switch creation):
// nothing is read outside the datagram, and the same datagram again from the
// same sender never makes a second item.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/Socket/RvtnetSocket.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>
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
}  // namespace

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
        pool.RemoveReference(&socket);
    }
    pool.Clear(true, true);
    g_Pool = nullptr;
    return 0;
}
