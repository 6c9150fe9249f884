// Any datagram on the sACN port, through the receive thread: the three
// layers are checked inside the datagram, and an accepted packet's levels
// lie inside it and number 1 to 512.
#include "common/Socket/AcnPacket.h"
#include "common/Socket/ReceiveThreads.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static tbACNReceiveThread* thread = new tbACNReceiveThread(nullptr, nullptr);
    std::vector<uint8_t> datagram(data, data + size);
    const uint8_t* p = datagram.empty() ? nullptr : datagram.data();
    thread->Receive(p, (uint32_t)size, 0x7F000001);
    tbAcn::DataView view;
    if (tbAcn::CheckRoot(p, size) && tbAcn::ParseData(p, size, view))
    {
        if (view.count < 1 || view.count > 512 || view.levels + view.count > p + size)
            std::abort();
    }
    return 0;
}
