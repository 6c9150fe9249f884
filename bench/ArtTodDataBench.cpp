// The GUI thread's work for one ArtTodData that lists 200 devices new to its
// Art-Net item, in a show of 50,000 objects whose live lists of universes
// and network items follow the pool as the main frame's do. Beside it, the
// floor measured in the same run: the same datagrams handled in the same
// show with no live list listening, so only the devices' making and their
// adding to the pool count; and, for scale, one refill of both lists (a walk
// of the whole show). Last, a datagram that lists only devices its full item
// knows already (lookups and presence refresh). Prints the median of several
// runs and their spread.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/Preferences.h"
#include "common/RDM/ArtNetRdm.h"
#include "common/RDM/RdmLibrary.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Universe.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kObjects = 50000;
constexpr int kItems = 10;
constexpr int kUniverses = 100;
constexpr int kUidsPerTable = 200;
constexpr int kTablesPerItem = 5;  // 1000 devices, within an item's bound

double Us(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

std::vector<uint8_t> Table(int item, int table)
{
    std::vector<uint8_t> tod = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x81, 0, 14};
    tod.resize(27, 0);
    tod.push_back((uint8_t)kUidsPerTable);
    for (int i = 0; i < kUidsPerTable; ++i)
    {
        const uint32_t id = (uint32_t)((item * kTablesPerItem + table) * kUidsPerTable + i);
        tod.insert(tod.end(), {0x41, 0x42, (uint8_t)(id >> 24), (uint8_t)(id >> 16), (uint8_t)(id >> 8), (uint8_t)id});
    }
    return tod;
}

struct Show
{
    std::vector<tbSingleTypeList*> lists;

    explicit Show(bool listening)
    {
        g_Pool = new pqPool(2147483647);
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
        lists = {g_UniverseList, g_NetworkItemList};
        for (tbSingleTypeList* list : lists)
            g_Pool->AddReference(list);
        for (int i = 0; i < kObjects - kItems - kUniverses; ++i)
            g_Pool->Add(new tbGroup(), false, true);
        for (int i = 0; i < kUniverses; ++i)
        {
            auto* u = new tbUniverse();
            u->m_Id.SetValue(i + 1);
            g_Pool->Add(u, false, true);
        }
        for (int n = 0; n < kItems; ++n)
        {
            auto* item = new tbNetworkItem();
            const uint32_t ipv4 = 0x0A000001u + (uint32_t)n;
            item->SetIpAddress(ipv4);
            item->m_IpAddress.SetValue(FormatIpAddress(ipv4));
            g_Pool->Add(item, false, true);
        }
        // The lists find the show; the floor's show then stops listening.
        for (tbSingleTypeList* list : lists)
            list->Rebuild();
        if (!listening)
            for (tbSingleTypeList* list : lists)
                g_Pool->RemoveReference(list);
    }
    ~Show()
    {
        g_Pool->Clear(false, true);
        for (tbSingleTypeList* list : lists)
        {
            g_Pool->RemoveReference(list);
            delete list;
        }
        g_UniverseList = nullptr;
        g_NetworkItemList = nullptr;
        delete g_Pool;
        g_Pool = nullptr;
        g_RdmLibrary.ClearDevices();
    }
};

// Microseconds per datagram over every item's tables; the refills that the
// lists made meanwhile go to refills.
double PerTable(bool listening, unsigned long* refills = nullptr)
{
    Show show(listening);
    std::vector<std::vector<uint8_t>> tables;
    for (int n = 0; n < kItems; ++n)
        for (int t = 0; t < kTablesPerItem; ++t)
            tables.push_back(Table(n, t));
    const unsigned long before = g_UniverseList->GetRefillCount() + g_NetworkItemList->GetRefillCount();
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < tables.size(); ++i)
        ProcessArtTodData(tables[i].data(), (uint32_t)tables[i].size(), 0x0A000001u + (uint32_t)(i / kTablesPerItem));
    const double us = Us(start) / (double)tables.size();
    if (refills)
        *refills = g_UniverseList->GetRefillCount() + g_NetworkItemList->GetRefillCount() - before;
    return us;
}

// Microseconds per datagram that lists only devices its item knows (the
// last of a full item's tables again): the lookups and presence refresh.
double PerKnownTable()
{
    Show show(true);
    for (int t = 0; t < kTablesPerItem; ++t)
    {
        const std::vector<uint8_t> tod = Table(0, t);
        ProcessArtTodData(tod.data(), (uint32_t)tod.size(), 0x0A000001u);
    }
    const std::vector<uint8_t> last = Table(0, kTablesPerItem - 1);
    const int n = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        ProcessArtTodData(last.data(), (uint32_t)last.size(), 0x0A000001u);
    return Us(start) / n;
}

double Refill()
{
    Show show(true);
    const auto start = std::chrono::steady_clock::now();
    g_UniverseList->Rebuild();
    g_NetworkItemList->Rebuild();
    return Us(start);
}
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    wxLogNull quiet;
    tbPreferences::ms_LogEnable = false;
    std::vector<double> floors, tables, refills, known;
    unsigned long listRefills = 0;
    for (int r = 0; r < 5; ++r)
    {
        floors.push_back(PerTable(false));
        tables.push_back(PerTable(true, &listRefills));
        refills.push_back(Refill());
        known.push_back(PerKnownTable());
    }
    for (auto* v : {&floors, &tables, &refills, &known})
        std::sort(v->begin(), v->end());
    auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    printf("ArtTodData of %d new devices, GUI thread, show of %d objects, live lists of universes and items\n",
           kUidsPerTable, kObjects);
    printf("%-56s %9.1f us (%.1f .. %.1f)\n", "floor: the same datagram, no live list listening", median(floors),
           floors.front(), floors.back());
    printf("%-56s %9.1f us (%.1f .. %.1f)\n", "for scale: one refill of both lists from the show", median(refills),
           refills.front(), refills.back());
    printf("%-56s %9.1f us (%.1f .. %.1f)  %5.2fx floor, %lu list refills in %d datagrams\n",
           "per datagram, live lists following, median of 5", median(tables), tables.front(), tables.back(),
           median(tables) / median(floors), listRefills, kItems * kTablesPerItem);
    printf("%-56s %9.1f us (%.1f .. %.1f)\n", "per datagram of 200 devices the item lists already",
           median(known), known.front(), known.back());
    return 0;
}
