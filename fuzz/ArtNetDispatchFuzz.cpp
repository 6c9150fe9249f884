// Any datagram on the Art-Net port, through the receive thread's dispatch
// (ArtDmx routing, poll reply copy, RDM hand-over): nothing may be read
// outside the datagram; an accepted ArtDmx always fits in it.
#include "common/Socket/ArtNetPacket.h"
#include "common/Socket/ReceiveThreads.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static tbArtNetReceiveThread* thread = new tbArtNetReceiveThread(nullptr, nullptr);
    // An exact-size copy, so the sanitizer sees any read past the datagram.
    std::vector<uint8_t> datagram(data, data + size);
    const uint8_t* p = datagram.empty() ? nullptr : datagram.data();
    thread->Receive(p, (uint32_t)size, 0x7F000001);
    // The RDM hand-over's events, handled as the GUI thread would (no show).
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
    tbArtNet::DmxView view;
    if (tbArtNet::ParseDmx(p, size, view) && tbArtNet::DmxHeaderLength + view.dataLength > size)
        std::abort();
    return 0;
}
