// Any poll reply as its event carries it (zero-padded to its size): the item
// it makes keeps a name within the field, and the same reply again never
// makes a second item.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    uint8_t reply[tbARTPOLL_REPLY_SIZE] = {};
    std::memcpy(reply, data, size < sizeof(reply) ? size : sizeof(reply));
    pqPool pool(1000);
    g_Pool = &pool;
    ProcessArtPollReply(0x7F000002, reply);
    const size_t once = pool.GetCount();
    ProcessArtPollReply(0x7F000002, reply);
    if (once != 1 || pool.GetCount() != once)
        std::abort();
    for (pqObjectWithProperties* o : pool.GetList())
        if (static_cast<tbNetworkItem*>(o)->m_Name.GetValue().length() > 17)
            std::abort();
    pool.Clear(true, true);
    g_Pool = nullptr;
    return 0;
}
