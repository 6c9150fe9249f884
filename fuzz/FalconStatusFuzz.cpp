// Any bytes as a Falcon's status announcement, after a first one and with
// some ports in Loop mode: nothing is read past the datagram, and a short
// announcement changes nothing.
#include "common/NetworkItems/FalconSwitch.h"
#include "common/App/TembraLog.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool once = [] {
        wxSetAssertHandler(&TrapAssert);
        wxLog::EnableLogging(false);
        return true;
    }();
    (void)once;
    if (size == 0)
        return 0;
    tbRVTFalcon falcon;
    falcon.m_State = tbNETWORK_ITEM_ONLINE;
    // The first byte picks the Loop-mode ports.
    for (int i = 0; i < 8; ++i)
        if (data[0] & (1u << i))
            falcon.m_SwitchPorts[i].m_Mode = tbSWITCH_PORT_LOOP;
    std::vector<uint8_t> packet(data + 1, data + size);
    const uint8_t* p = packet.empty() ? nullptr : packet.data();
    for (int round = 0; round < 2; ++round)
    {
        uint8_t links[8];
        std::memcpy(links, falcon.m_LinkStates, sizeof(links));
        const bool first = falcon.m_FirstStatus;
        falcon.ProcessStatusReply(p, (uint32_t)packet.size());
        if (packet.size() < tbFALCON_STATUS_MIN &&
            (falcon.m_FirstStatus != first || std::memcmp(links, falcon.m_LinkStates, sizeof(links)) != 0))
            std::abort();
        if (packet.size() >= tbFALCON_STATUS_MIN && falcon.m_FirstStatus)
            std::abort();
    }
    return 0;
}
