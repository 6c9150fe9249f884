// Full Discovery and Flush on the GUI thread: a show of 50,000 objects of
// which 10,000 are RDM devices listed by 10 Art-Net items (their ArtTodData
// handled as they arrive), each device with a model record and a request
// waiting in its item's queue. Beside it, the floor measured in the same
// run: the same 10,000 objects taken out of the same pool and deleted in the
// same bulk change, with nothing RDM left for them to let go of. Prints the
// median of several runs and their spread.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/Preferences.h"
#include "common/RDM/ArtNetRdm.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kItems = 10;
constexpr int kDevicesPerItem = 1000;
constexpr int kObjects = 50000;

double Ms(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The show: filler objects, the items, and the devices their tables list.
void BuildShow()
{
    g_Pool = new pqPool(2147483647);
    g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
    g_Pool->AddReference(g_NetworkItemList);
    for (int i = 0; i < kObjects - kItems - kItems * kDevicesPerItem; ++i)
        g_Pool->Add(new tbGroup(), false, true);
    for (int n = 0; n < kItems; ++n)
    {
        auto* item = new tbNetworkItem();
        const uint32_t ipv4 = 0x0A000001u + (uint32_t)n;
        item->SetIpAddress(ipv4);
        item->m_IpAddress.SetValue(FormatIpAddress(ipv4));
        g_Pool->Add(item);
        for (int first = 0; first < kDevicesPerItem; first += 200)
        {
            std::vector<uint8_t> tod = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x81, 0, 14};
            tod.resize(27, 0);
            const int count = std::min(200, kDevicesPerItem - first);
            tod.push_back((uint8_t)count);
            for (int i = 0; i < count; ++i)
            {
                const uint32_t id = (uint32_t)(n * kDevicesPerItem + first + i);
                tod.insert(tod.end(), {0x41, 0x42, (uint8_t)(id >> 24), (uint8_t)(id >> 16), (uint8_t)(id >> 8),
                                       (uint8_t)id});
            }
            ProcessArtTodData(tod.data(), (uint32_t)tod.size(), ipv4);
        }
        for (tbRdmDevice* d : item->m_RdmDevices)
        {
            g_RdmLibrary.FindOrCreateDevice(d, 0x4142, 1, 1, 1);
            d->m_ReadStep = 0;
            d->QueueGet(tbRDM_PID_DEVICE_LABEL, nullptr, 0);
            d->OnTimer(50);
        }
    }
}

void DropShow()
{
    g_Pool->Clear(false, true);
    g_Pool->RemoveReference(g_NetworkItemList);
    delete g_NetworkItemList;
    g_NetworkItemList = nullptr;
    delete g_Pool;
    g_Pool = nullptr;
    g_RdmLibrary.ClearDevices();
}

double Flush()
{
    BuildShow();
    const auto start = std::chrono::steady_clock::now();
    tbRdmDevice::RunDiscovery(true, true);
    const double ms = Ms(start);
    DropShow();
    return ms;
}

// The same objects out of the same pool in one bulk change: kept alive
// (deleted after the clock stops), or deleted as the flush deletes them.
// Everything RDM of them is let go of before the clock starts: the items'
// lists and queues, the records' users and the devices' requests, so that
// only the pool's removal (and the objects' deletion) count.
double Floor(bool deleting)
{
    BuildShow();
    std::vector<tbRdmDevice*> devices = tbRdmDevice::GetDevicesIn(g_Pool);
    for (auto node = g_NetworkItemList->GetList().GetFirst(); node; node = node->GetNext())
        if (auto* item = dynamic_cast<tbNetworkItem*>(node->GetData()))
            item->ReleaseRdmDevices();
    for (const auto& record : g_RdmLibrary.GetDevices())
        record->ReleaseUsers();
    for (tbRdmDevice* d : devices)
        d->ClearRequests();
    const auto start = std::chrono::steady_clock::now();
    g_Pool->NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_BEGIN_UPDATE, wxEmptyString);
    for (tbRdmDevice* d : devices)
        g_Pool->Remove(d, false, true, deleting);
    g_Pool->NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_END_UPDATE, wxEmptyString);
    const double ms = Ms(start);
    if (!deleting)
        for (tbRdmDevice* d : devices)
            delete d;
    DropShow();
    return ms;
}
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    wxLogNull quiet;
    tbPreferences::ms_LogEnable = false;
    std::vector<double> flushes, kept, deleted;
    for (int r = 0; r < 5; ++r)
    {
        kept.push_back(Floor(false));
        deleted.push_back(Floor(true));
        flushes.push_back(Flush());
    }
    for (auto* v : {&flushes, &kept, &deleted})
        std::sort(v->begin(), v->end());
    auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    const double flush = median(flushes);
    printf("Full Discovery and Flush: %d RDM devices of %d Art-Net items in a show of %d objects, GUI thread\n",
           kItems * kDevicesPerItem, kItems, kObjects);
    printf("%-52s %9.2f ms (%.2f .. %.2f)\n", "floor: the same objects out of the pool, kept", median(kept),
           kept.front(), kept.back());
    printf("%-52s %9.2f ms (%.2f .. %.2f)\n", "floor: the same objects out of the pool, deleted", median(deleted),
           deleted.front(), deleted.back());
    printf("%-52s %9.2f ms (%.2f .. %.2f)  %5.2fx kept, %5.2fx deleted (goal 3x)\n",
           "discovery with flush, median of 5", flush, flushes.front(), flushes.back(), flush / median(kept),
           flush / median(deleted));
    return 0;
}
