// Any bytes as the reply to a Falcon's cable test, through the switch's
// packet handling: nothing is read past the datagram, a reply is shown only
// for the test outstanding for its port, and only once.
#include "Library/Dialogs/ModalSeam.h"
#include "common/NetworkItems/FalconSwitch.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}
int g_Shown = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool once = [] {
        wxSetAssertHandler(&TrapAssert);
        wxLog::EnableLogging(false);
        pqSetModalHandler([](const pqModalRequest& r) {
            if (r.message.empty())
                std::abort();
            ++g_Shown;
            return (int)wxID_OK;
        });
        return true;
    }();
    (void)once;
    if (size == 0)
        return 0;
    tbRVTFalcon falcon;
    falcon.SetIpAddress(0x7F000005);
    // No socket: the request only becomes the pending one.
    const uint8_t port = data[0] & 7;
    falcon.SendCableTest(port);
    std::vector<uint8_t> reply(data + 1, data + size);
    const uint8_t* p = reply.empty() ? nullptr : reply.data();
    g_Shown = 0;
    falcon.HandlePacket(p, (uint32_t)reply.size(), 0x7F000005);
    falcon.HandlePacket(p, (uint32_t)reply.size(), 0x7F000005);
    // The result is shown after the reply's handling.
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
    const bool valid = reply.size() >= 14 && reply[0] == 0x00 && reply[1] == 0x36 && reply[7] == 0x42 &&
                       reply[8] == port;
    if (g_Shown > 1 || (g_Shown == 1 && !valid))
        std::abort();
    if (reply.size() >= 14)
        tbRVTFalcon::FormatCableTest(p);
    return 0;
}
