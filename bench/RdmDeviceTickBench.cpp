// One 50 ms main-timer tick over a show of 50,000 objects of which 10,000
// are idle RDM devices behind the ports of 250 nodes (Online, read, nothing
// queued), as the main frame walks the pool. Beside it, the floor measured in
// the same run: the same walk over a show of the same shape whose devices'
// timer hook is empty. Prints the median tick over a second of ticks (one of
// which is the devices' presence tick), the presence tick alone, and their
// ratios to the floor.
#include "Library/Object/Pool.h"
#include "common/CustomProperties/BasePortProperty.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kObjects = 50000;
constexpr int kDevices = 10000;
constexpr int kPorts = 250;

// A show object with nothing to do at a tick.
class Quiet : public pqObjectWithProperties
{
public:
    void OnTimer(int) override {}
};

// A port of a node: the devices only need its queue.
class Port : public tbBasePortProperty
{
public:
    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return wxString(); }
    int Compare(const pqProperty*) const override { return 0; }
};

// As the main frame's tick: a copy of the pool's array, then every object.
void Tick(pqPool& pool)
{
    const std::vector<pqObjectWithProperties*> objects(pool.GetSnapshot());
    pqTickObjects(objects.data(), objects.size(), 50);
}

// A device whose timer hook does nothing: the floor's devices.
class QuietDevice : public tbRdmDevice
{
public:
    void OnTimer(int) override {}
};

// Milliseconds of each of n ticks.
std::vector<double> Ticks(pqPool& pool, int n)
{
    std::vector<double> times;
    for (int i = 0; i < n; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        Tick(pool);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return times;
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    wxLogNull quiet;
    tbPreferences::ms_LogEnable = false;

    // The show: the same number of objects, 10,000 of them RDM devices
    // spread among the rest as discovery adds them; the floor's show alike
    // with devices that do nothing at a tick.
    g_Pool = new pqPool(2147483647);
    pqPool floorPool(2147483647);
    std::vector<std::unique_ptr<Port>> ports;
    for (int p = 0; p < kPorts; ++p)
        ports.push_back(std::make_unique<Port>());
    std::vector<tbRdmDevice*> devices;
    for (int i = 0; i < kObjects; ++i)
    {
        const bool isDevice = i % (kObjects / kDevices) == 0;
        for (pqPool* pool : {g_Pool, &floorPool})
        {
            if (!isDevice)
            {
                pool->Add(new Quiet(), false, false);
                continue;
            }
            tbRdmDevice* device = pool == g_Pool ? new tbRdmDevice() : new QuietDevice();
            const uint32_t id = (uint32_t)i;
            const uint8_t uid[6] = {0x41, 0x42, (uint8_t)(id >> 24), (uint8_t)(id >> 16), (uint8_t)(id >> 8),
                                    (uint8_t)id};
            device->SetUid(uid);
            device->m_ReadStep = 0;
            Port& port = *ports[(size_t)i % kPorts];
            device->m_Port = &port;
            port.m_RdmDevices.push_back(device);
            pool->Add(device, false, false);
            if (pool == g_Pool)
                devices.push_back(device);
        }
    }
    // Past the first presence tick, so that every tick from here is steady.
    Ticks(*g_Pool, 20);

    std::vector<double> floors, ticks, presence;
    for (int run = 0; run < 5; ++run)
    {
        for (double t : Ticks(floorPool, 20))
            floors.push_back(t);
        // A second of ticks: the presence tick is the one that comes when
        // the devices' 1000 ms are full.
        std::vector<double> second = Ticks(*g_Pool, 20);
        auto slowest = std::max_element(second.begin(), second.end());
        presence.push_back(*slowest);
        for (double t : second)
            ticks.push_back(t);
    }
    const double floor = Median(floors);
    const double tick = Median(ticks);
    const double presenceTick = Median(presence);
    printf("%d objects, %d idle RDM devices, one 50 ms main-timer tick\n", kObjects, kDevices);
    printf("%-40s %8.3f ms\n", "floor: same walk, empty device hook", floor);
    printf("%-40s %8.3f ms  %5.2fx floor (goal 3x, under 5 ms)\n", "tick, median over seconds", tick, tick / floor);
    printf("%-40s %8.3f ms  %5.2fx floor\n", "presence tick (slowest of a second)", presenceTick, presenceTick / floor);
    for (tbRdmDevice* d : devices)
        if (d->m_State != tbRDM_STATE_ONLINE || d->GetRequestCount() != 0)
        {
            printf("a device did not stay idle\n");
            return 1;
        }
    g_Pool->Clear(false, true);
    floorPool.Clear(false, true);
    return 0;
}
