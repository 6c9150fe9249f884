// One universe tick handing changed levels to the native nodes: 500
// universes handed over the way a universe's tick does (the routing index
// over the network item list of 500 nodes of 8 output ports, GUI-thread
// time), beside the floor of the same run: only the matched ports'
// 512-channel copies. Needs a display (run under xvfb-run): universes carry
// a font.
#include "Library/Object/Pool.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const int kNodes = 500;
const int kPorts = 8;
const int kUniverses = 500;
const int kTicks = 20;

class EightPortNode : public tbRVTNode
{
public:
    explicit EightPortNode(int first)
    {
        for (int p = 0; p < kPorts; ++p)
        {
            m_Ports[p].Create(this, wxString::Format(wxT("Port %d"), p + 1), wxPG_LABEL_STRING, 2, 512, 1, (uint32_t)p);
            AddProperty(&m_Ports[p]);
            m_Ports[p].FromPortString(wxString::Format(wxT("s,s%d"), (first + p) % kUniverses + 1));
        }
        BuildPortArray();
    }
    tbOutputPortProperty m_Ports[kPorts];
};
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    g_Pool = new pqPool(2147483647);
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    {
        std::vector<std::unique_ptr<EightPortNode>> nodes;
        for (int n = 0; n < kNodes; ++n)
            nodes.emplace_back(new EightPortNode(n * kPorts));
        g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), nullptr);
        for (auto& node : nodes)
            g_NetworkItemList->Append(node.get());
        std::vector<tbUniverseOutput> outputs(kUniverses);
        for (int u = 0; u < kUniverses; ++u)
        {
            outputs[u].m_UniverseId = (uint32_t)u + 1;
            outputs[u].m_UniverseType = 0;
            std::memset(outputs[u].m_Set, 1, 512);
        }

        // The index is built at the first hand-over after a change.
        const double b0 = Now();
        tbRVTNode::RouteUniverseOutput(outputs[0]);
        const double buildMs = (Now() - b0) * 1000;
        // One tick untimed, as the floor's layers are written before it is
        // timed: the ports' layers are first touched here.
        for (const tbUniverseOutput& o : outputs)
            tbRVTNode::RouteUniverseOutput(o);

        // Mean and best tick: the best is the figure on a busy machine.
        double routed = 0, routedBest = 1e9;
        for (int tick = 0; tick < kTicks; ++tick)
        {
            for (auto& o : outputs)
                std::memset(o.m_Levels, tick * 13 + 1, 512);
            const double t0 = Now();
            for (const tbUniverseOutput& o : outputs)
                tbRVTNode::RouteUniverseOutput(o);
            routed += Now() - t0;
            routedBest = std::min(routedBest, Now() - t0);
        }

        // The floor: each matched port's 512 levels copied once per tick.
        std::vector<std::vector<uint8_t>> layers(kNodes * kPorts, std::vector<uint8_t>(512));
        double floor = 0, floorBest = 1e9;
        for (int tick = 0; tick < kTicks; ++tick)
        {
            const double t0 = Now();
            for (int n = 0; n < kNodes; ++n)
                for (int p = 0; p < kPorts; ++p)
                    std::memcpy(layers[(size_t)(n * kPorts + p)].data(), outputs[(size_t)((n * kPorts + p) % kUniverses)].m_Levels, 512);
            floor += Now() - t0;
            floorBest = std::min(floorBest, Now() - t0);
        }
        uint64_t check = 0;
        for (auto& l : layers)
            check += l[7];
        const double ms = routed * 1000 / kTicks, floorMs = floor * 1000 / kTicks;
        std::printf("one tick, %d universes to %d nodes of %d ports: %.2f ms (goal: under 10 ms)\n", kUniverses, kNodes,
                    kPorts, ms);
        std::printf("floor, the matched ports' 512-channel copies: %.3f ms (check %llu)\n", floorMs,
                    (unsigned long long)check);
        std::printf("ratio: %.1fx (goal: within 3x)\n", ms / floorMs);
        std::printf("best tick: %.3f ms, floor %.3f ms, ratio %.1fx\n", routedBest * 1000, floorBest * 1000,
                    routedBest / floorBest);
        std::printf("index build after a change (once, not in the tick): %.3f ms\n", buildMs);
        std::printf("port 1 of node 1 merged channel 7: %d\n", nodes[0]->m_Ports[0].GetLayerLevel(0, 7));
        g_NetworkItemList->Empty();
        delete g_NetworkItemList;
        g_NetworkItemList = nullptr;
    }
    g_Pool->Clear(true, true);
    g_Pool->RemoveReference(g_UniverseList);
    delete g_UniverseList;
    delete g_Pool;
    return 0;
}
