// Where a universe's levels go: an index from universe to the ports of the
// native nodes in the network item list that name it, so that a tick costs
// in proportion to the ports that use each universe, not to the number of
// nodes.
#include "common/CustomProperties/BasePortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
uint64_t UniverseKey(int number, int kind)
{
    return (uint64_t)(uint32_t)kind << 32 | (uint32_t)number;
}

// A port that takes a universe, what its merge does and where it will
// read and write. A whole layer is written through the layers alone.
struct RoutedPort
{
    tbBasePortProperty* m_Port;
    tbBasePortProperty::MergeHint m_Hint;
    tbTakeOverLayers* m_Layers;
};

void Prefetch(const RoutedPort& p)
{
    if (p.m_Hint.m_Action != tbBasePortProperty::tbMERGE_WHOLE_LAYER)
        p.m_Port->PrefetchMerge(p.m_Hint);
    tbBasePortProperty::PrefetchLayer(p.m_Layers, p.m_Hint.m_Layer);
}

// Good while the list (pointer and revision), the nodes' port lists, the
// ports' registrations and their routing settings stay as they were when it
// was built: a node added, removed or deleted, a port list rebuilt, a port
// whose universes are set, cleared, undone or read, a port deleted, or a
// port whose mode or type is set, undone or read, changes one of them.
struct RoutingIndex
{
    const tbSingleTypeList* m_List = nullptr;
    unsigned long m_ListRevision = 0;
    unsigned long m_PortListRevision = 0;
    unsigned long m_RegistrationRevision = 0;
    unsigned long m_SettingsRevision = 0;
    // Per universe, in list and port order: the ports that name it, of the
    // native nodes that are users of it. A node hands a universe's levels
    // to its ports only while one of them names it, and a port takes only
    // the universes that it names, so these are all the ports that act.
    // Ports whose settings make nothing of the universe are left out.
    std::unordered_map<uint64_t, std::vector<RoutedPort>> m_Ports;
    // Nodes handed every universe whole, in list order.
    std::vector<tbRVTNode*> m_EveryUniverse;
};

bool IndexIsCurrent(const RoutingIndex& index)
{
    return index.m_List == g_NetworkItemList && index.m_ListRevision == g_NetworkItemList->GetRevision() &&
           index.m_PortListRevision == tbRVTNode::ms_PortListRevision &&
           index.m_RegistrationRevision == tbBasePortProperty::GetRegistrationRevision() &&
           index.m_SettingsRevision == tbBasePortProperty::GetRoutingSettingsRevision();
}

const RoutingIndex& CurrentIndex()
{
    static RoutingIndex index;
    if (!IndexIsCurrent(index))
    {
        index.m_List = g_NetworkItemList;
        index.m_ListRevision = g_NetworkItemList->GetRevision();
        index.m_PortListRevision = tbRVTNode::ms_PortListRevision;
        index.m_RegistrationRevision = tbBasePortProperty::GetRegistrationRevision();
        index.m_SettingsRevision = tbBasePortProperty::GetRoutingSettingsRevision();
        index.m_Ports.clear();
        index.m_EveryUniverse.clear();
        for (pqObjectWithProperties* o : g_NetworkItemList->GetList())
        {
            tbNetworkItem* item = wxDynamicCast(o, tbNetworkItem);
            if (!item || !item->IsRVTNode())
                continue;
            tbRVTNode* node = wxDynamicCast(item, tbRVTNode);
            if (!node)
                continue;
            if (node->TakesEveryUniverse())
            {
                index.m_EveryUniverse.push_back(node);
                continue;
            }
            for (tbBasePortProperty* port : node->GetPortList())
                for (const std::pair<int, int>& u : port->GetRegisteredUniverses())
                {
                    if (tbBasePortProperty::CountRegistrations(node, u.first, u.second) == 0)
                        continue;
                    std::vector<RoutedPort>& ports = index.m_Ports[UniverseKey(u.first, u.second)];
                    // A port that names a universe twice takes it once.
                    if (!ports.empty() && ports.back().m_Port == port)
                        continue;
                    const tbBasePortProperty::MergeHint hint = port->GetMergeHint(u.first, u.second);
                    if (hint.m_Action != tbBasePortProperty::tbMERGE_NOTHING)
                        ports.push_back({port, hint, port->GetTakeOverLayers()});
                }
        }
    }
    return index;
}
}  // namespace

void tbRVTNode::RouteUniverseOutput(const tbUniverseOutput& output)
{
    if (!g_NetworkItemList)
        return;
    // While this thread's pool clear runs the list may name deleted nodes.
    if (g_NetworkItemList->IsClearingHere())
        return;
    // The take-over thread walks the same list under its lock.
    wxMutexLocker lock(g_NetworkItemList->GetLock());
    // A port's merge changes no registration or list, so the index holds
    // through the walk.
    const RoutingIndex& index = CurrentIndex();
    const auto it = index.m_Ports.find(UniverseKey((int)output.m_UniverseId, (int)output.m_UniverseType));
    if (it != index.m_Ports.end())
    {
        // The ports lie far apart in memory: their lines are asked for a
        // few ports ahead, so the misses overlap instead of queueing.
        const std::vector<RoutedPort>& ports = it->second;
        const size_t n = ports.size();
        const size_t ahead = 4;
        for (size_t i = 0; i < n && i < ahead; ++i)
            Prefetch(ports[i]);
        for (size_t i = 0; i < n; ++i)
        {
            if (i + ahead < n)
                Prefetch(ports[i + ahead]);
            // A whole layer needs none of the port's settings: the index
            // holds what the merge would have read of them.
            const RoutedPort& p = ports[i];
            if (p.m_Hint.m_Action == tbBasePortProperty::tbMERGE_WHOLE_LAYER)
                tbBasePortProperty::SetTakeOverLayer(p.m_Layers, (uint32_t)p.m_Hint.m_Layer, output.m_Levels,
                                                     output.m_Set);
            else
                p.m_Port->MergeUniverseDmx(output);
        }
    }
    for (tbRVTNode* node : index.m_EveryUniverse)
        node->MergeUniverseDmx(output);
}
