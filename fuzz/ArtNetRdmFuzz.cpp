// Any datagram on the Art-Net port from a node's address, through the
// receive thread's dispatch and the GUI thread's handling of ArtTodData and
// ArtRdm: an item that lists a device with a request out. Nothing is read
// outside the datagram; the item's lists keep one length and their bound;
// the event carries exactly the datagram.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/RDM/ArtNetRdm.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/SingleTypeList.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

constexpr uint32_t kNode = 0x7F000005;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool once = [] {
        wxSetAssertHandler(TrapAssert);
        wxLog::EnableLogging(false);
        return true;
    }();
    (void)once;
    static tbArtNetReceiveThread* thread = new tbArtNetReceiveThread(nullptr, nullptr);
    g_Pool = new pqPool(2147483647);
    g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
    g_Pool->AddReference(g_NetworkItemList);
    auto* item = new tbNetworkItem();
    item->SetIpAddress(kNode);
    item->m_IpAddress.SetValue(wxT("127.0.0.5"));
    g_Pool->Add(item);
    // A listed device whose request is out (no socket: it is never sent).
    const uint8_t tod[34] = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x81, 0, 14, 1, 1, 0, 0, 0, 0, 0, 0, 0,
                             0,   0,   0,   0,   1,   0,   1,   0x41, 0x42, 0, 0, 0, 1};
    ProcessArtTodData(tod, sizeof(tod), kNode);
    Check(item->m_RdmDevices.size() == 1);
    tbRdmDevice* device = item->m_RdmDevices[0];
    device->m_ReadStep = 0;
    device->QueueGet(tbRDM_PID_DEVICE_LABEL, nullptr, 0);
    item->m_RdmOutstandingDevice = device;

    // An exact-size copy, so the sanitizer sees any read past the datagram.
    std::vector<uint8_t> datagram(data, data + size);
    const uint8_t* p = datagram.empty() ? nullptr : datagram.data();
    thread->Receive(p, (uint32_t)size, kNode);
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
    // Straight to the GUI side as well, as either kind.
    ProcessArtTodData(p, (uint32_t)size, kNode);
    ProcessArtRdm(p, (uint32_t)size, kNode);

    Check(item->m_RdmDevices.size() == item->m_RdmManufacturerIds.GetCount());
    Check(item->m_RdmDevices.size() == item->m_RdmDeviceIds.GetCount());
    Check(item->m_RdmDevices.size() + item->m_RdmSubDevices.size() <= tbNetworkItem::ms_MaxRdmDevices);
    Check(item->m_RdmDevices[0] == device);

    g_Pool->Clear(true, true);
    g_Pool->RemoveReference(g_NetworkItemList);
    delete g_NetworkItemList;
    g_NetworkItemList = nullptr;
    delete g_Pool;
    g_Pool = nullptr;
    g_RdmLibrary.ClearDevices();
    return 0;
}
