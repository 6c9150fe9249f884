// Any datagram on the Orbalis port: the decoder reads only inside it, and
// the frame holds levels only in the slots the packet addresses.
#include "common/Socket/OrbalisPacket.h"
#include "common/Socket/ReceiveThreads.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static tbOrbalisReceiveThread* thread = new tbOrbalisReceiveThread(nullptr, nullptr);
    std::vector<uint8_t> datagram(data, data + size);
    const uint8_t* p = datagram.empty() ? nullptr : datagram.data();
    thread->Receive(p, (uint32_t)size, 0x7F000001);

    uint8_t frame[512];
    std::memset(frame, 0xEE, sizeof(frame));
    const int universe = tbOrbalis::Decode(p, size, frame);
    if (universe < 0 || universe > tbOrbalis::Universes)
        std::abort();
    if (universe > 0)
    {
        const int address = p[6] | (p[7] << 8);
        const int start = (address - 1) % 512;
        const int end = start + (p[14] | (p[15] << 8));
        for (int i = 0; i < 512; ++i)
            if ((i < start || i >= end) && frame[i] != 0)
                std::abort();
    }
    return 0;
}
