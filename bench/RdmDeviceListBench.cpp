// The nodes' RDM device lists on the GUI thread: 64 nodes of 4 ports with 32
// devices each report their lists (the devices are made), then the same
// lists again, as every list cycle brings them (each device is found and
// refreshed). Beside it, the floor measured in the same run: the same UIDs
// of the same datagrams looked up in one hash set. Prints the median of a
// whole repeated cycle beside the floor, the first cycle, and both per
// device from 1,024 to 8,192 devices, to show that the cost grows linearly.
#include "Library/Object/Pool.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/Preferences.h"
#include "common/RDM/RdmLibrary.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/propgrid/property.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <unordered_set>
#include <vector>

namespace
{
constexpr int kPortsPerNode = 4;
constexpr int kDevicesPerPort = 32;

class Node : public tbRVTNode
{
public:
    explicit Node(uint32_t ipv4)
    {
        for (uint32_t i = 0; i < kPortsPerNode; ++i)
        {
            m_Ports[i].Create(this, wxString::Format(wxT("Port %u"), i + 1), wxPG_LABEL_STRING, 2, 512, 1, i);
            m_Ports[i].m_RdmMode = 1;
            AddProperty(&m_Ports[i]);
        }
        BuildPortArray();
        SetIpAddress(ipv4);
        m_State = tbNETWORK_ITEM_ONLINE;
    }
    ~Node() override
    {
        for (auto& p : m_Ports)
            RemoveProperty(&p);
    }
    tbOutputPortProperty m_Ports[kPortsPerNode];
};

using Datagram = std::vector<uint8_t>;

// The device-list reply of one port: 32 UIDs of its own.
Datagram List(uint8_t portByte, uint32_t first)
{
    Datagram b = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0xB1, portByte, (uint8_t)kDevicesPerPort};
    for (uint32_t i = 0; i < kDevicesPerPort; ++i)
    {
        const uint32_t id = first + i;
        b.insert(b.end(), {0x41, 0x42, (uint8_t)(id >> 24), (uint8_t)(id >> 16), (uint8_t)(id >> 8), (uint8_t)id,
                           0x00, 0x01});
    }
    return b;
}

double Ms(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures
{
    int devices = 0;
    double first = 0, cycle = 0, floor = 0;
};

Figures Run(int nodeCount, int repeats)
{
    Figures f;
    g_Pool = new pqPool(2147483647);
    std::vector<Node*> nodes;
    std::vector<Datagram> lists;
    for (int n = 0; n < nodeCount; ++n)
    {
        nodes.push_back(new Node(0x0A000000u | (uint32_t)n));
        g_Pool->Add(nodes.back(), false);
        for (int p = 0; p < kPortsPerNode; ++p)
            lists.push_back(List((uint8_t)p, (uint32_t)((n * kPortsPerNode + p) * kDevicesPerPort)));
    }
    // Every datagram goes to its node's port, as the node's reply handler
    // hands it on.
    auto cycle = [&] {
        for (size_t i = 0; i < lists.size(); ++i)
        {
            Node* node = nodes[i / kPortsPerNode];
            tbOutputPortProperty& port = node->m_Ports[i % kPortsPerNode];
            node->OnPortRdmReply(&port, lists[i].data(), (uint32_t)lists[i].size());
        }
    };
    auto start = std::chrono::steady_clock::now();
    cycle();
    f.first = Ms(start);
    // The devices were read: each has its model record.
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* d = dynamic_cast<tbRdmDevice*>(o))
        {
            g_RdmLibrary.FindOrCreateDevice(d, 0x4142, 1, 1, 1);
            d->m_ReadStep = 0;
            ++f.devices;
        }

    std::unordered_set<uint64_t> known;
    for (const Datagram& d : lists)
        for (int e = 0; e < kDevicesPerPort; ++e)
        {
            uint64_t uid = 0;
            for (int i = 0; i < 6; ++i)
                uid = uid << 8 | d[10 + 8 * e + i];
            known.insert(uid);
        }
    size_t found = 0;
    std::vector<double> cycles, floors;
    for (int r = 0; r < repeats; ++r)
    {
        start = std::chrono::steady_clock::now();
        for (const Datagram& d : lists)
        {
            const uint32_t count = std::min<uint32_t>(d[9], ((uint32_t)d.size() - 10) / 8);
            for (uint32_t e = 0; e < count; ++e)
            {
                uint64_t uid = 0;
                for (int i = 0; i < 6; ++i)
                    uid = uid << 8 | d[10 + 8 * e + i];
                found += known.count(uid);
            }
        }
        floors.push_back(Ms(start));
        start = std::chrono::steady_clock::now();
        cycle();
        cycles.push_back(Ms(start));
    }
    f.cycle = Median(cycles);
    f.floor = Median(floors);
    if (found != (size_t)repeats * (size_t)f.devices)
        printf("the floor missed UIDs\n");
    g_Pool->Clear(false, true);
    delete g_Pool;
    g_Pool = nullptr;
    g_RdmLibrary.ClearDevices();
    return f;
}
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    wxLogNull quiet;
    tbPreferences::ms_LogEnable = false;
    std::vector<Figures> all;
    for (int nodes : {8, 16, 32, 64})
        all.push_back(Run(nodes, 41));
    const Figures& big = all.back();
    fflush(stdout);
    printf("RDM device lists: %d nodes of %d ports, %d devices a port (%d devices), GUI thread\n", 64, kPortsPerNode,
           kDevicesPerPort, big.devices);
    printf("%-44s %8.3f ms\n", "floor: the same UIDs in one hash set", big.floor);
    printf("%-44s %8.3f ms  %5.2fx floor (goal 3x)\n", "the same lists again, median cycle", big.cycle,
           big.cycle / big.floor);
    printf("%-44s %8.3f ms\n", "the first lists (the devices made)", big.first);
    printf("\n%8s %14s %14s %14s %8s\n", "devices", "floor ns/dev", "cycle ns/dev", "first us/dev", "ratio");
    for (const Figures& f : all)
        printf("%8d %14.1f %14.1f %14.2f %8.2f\n", f.devices, f.floor * 1e6 / f.devices, f.cycle * 1e6 / f.devices,
               f.first * 1e3 / f.devices, f.cycle / f.floor);
    return 0;
}
