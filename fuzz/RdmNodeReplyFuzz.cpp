// Any datagram as the node's reply to its RDM requests: a device list
// (opcode 0xB1) and a response (0xB2), each with its request pending, through
// the node's packet handler to its ports. The input's first bytes stand where
// the header is; the harness writes the header and the opcode, so every input
// reaches the RDM code. A device is listed and has its request out, so a
// response can meet it. Nothing is read outside the datagram; every port
// keeps its lists in step, finds each root by its UID and holds at most its
// share of devices; the pool holds no more than the ports allow.
#include "Library/Object/Pool.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/Preferences.h"
#include "common/RDM/RdmLibrary.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"
#include "tests/common/RDM/RdmNode.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/propgrid/property.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kNode = 0x7F000005;

void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckPort(const tbBasePortProperty& port)
{
    Check(port.m_RdmDevices.size() == port.m_RdmManufacturerIds.size());
    Check(port.m_RdmDevices.size() == port.m_RdmDeviceIds.size());
    Check(port.m_RdmDevices.size() + port.m_RdmSubDevices.size() <= tbBasePortProperty::ms_MaxRdmDevices);
    for (size_t i = 0; i < port.m_RdmDevices.size(); ++i)
    {
        const tbRdmDevice* d = port.m_RdmDevices[i];
        Check(port.FindRdmUid(d->m_Uid) == (int32_t)i);
        Check(d->m_Port == &port);
        Check(d->m_UidNumber != 0);
    }
    Check(port.GetRdmRequestState() == 0 || port.GetRdmRequestState() == 1);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The transport's trace lines go to standard output.
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    g_RdmEnabled = true;
    tbPreferences::ms_RdmMode = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    wxSetAssertHandler(&TrapAssert);
    wxLogNull quiet;
    pqPool pool;
    g_Pool = &pool;
    {
        tbtest::RdmNode node(kNode);
        tbOutputPortProperty& port = node.m_Ports[1];
        // One device listed behind port 1, its DEVICE_INFO out.
        const uint8_t list[] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0xB1, 0x01, 0x01,
                                0x41, 0x42, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
        port.UpdateRdmDevices(list, sizeof(list), &node);
        Check(port.m_RdmDevices.size() == 1);
        tbRdmDevice* listed = port.m_RdmDevices[0];
        listed->OnTimer(50);
        port.m_RdmHoldOff = 0;
        Check(port.ServiceRdm());

        for (uint8_t opcode : {0xB1, 0xB2})
        {
            // An exact-size copy, so the sanitizer sees any read past it.
            std::vector<uint8_t> datagram = size ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
            const uint8_t header[] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01};
            if (!datagram.empty())
                std::memcpy(datagram.data(), header, std::min(datagram.size(), sizeof(header)));
            if (datagram.size() > 7)
                datagram[7] = opcode;
            uint8_t request[1450] = {};
            request[7] = opcode;
            request[8] = datagram.size() > 8 ? datagram[8] : 0;
            node.SendRequest(request, opcode == 0xB1 ? 1450 : 266);
            node.HandlePacket(datagram.empty() ? nullptr : datagram.data(), (uint32_t)datagram.size(), kNode);
            for (const tbOutputPortProperty& p : node.m_Ports)
                CheckPort(p);
        }
        size_t devices = 0;
        for (pqObjectWithProperties* o : pool.GetList())
            devices += dynamic_cast<tbRdmDevice*>(o) != nullptr;
        Check(devices <= 4 * tbBasePortProperty::ms_MaxRdmDevices);
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->ProcessPendingEvents();
    }
    pool.Clear(false, true);
    g_Pool = nullptr;
    g_RdmLibrary.ClearDevices();
    return 0;
}
