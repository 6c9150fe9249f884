// 500 nodes answer every once-a-second ArtPoll: per poll round the GUI
// thread takes 500 poll replies (ProcessArtPollReply) and runs the twenty
// 50 ms main-timer ticks of every object of the pool. Printed per round: the
// GUI thread's CPU time (its own thread clock) beside a floor measured in the
// same run, a std::unordered_map doing the same bookkeeping (one entry per
// address, refreshed by each reply, counted down once a second); and the
// number of network items, which must stay 500 in every round.
//
// Usage: bench_NetworkItemPollBench [--rounds N] [--nodes N] [--family] [--fast]
//   --rounds  poll rounds (default 60: one minute)
//   --family  the nodes report the maker's long name with an "ID:" (found by
//             ID and type) instead of being other makers' nodes (found by
//             address)
//   --fast    do not wait for the next second between rounds (for CI)
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/SingleTypeList.h"

#include <wx/init.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{
double ThreadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

using Reply = std::array<uint8_t, tbARTPOLL_REPLY_SIZE>;

Reply MakeReply(int n, bool family)
{
    Reply b{};
    std::memcpy(&b[0], "Art-Net", 8);  // ID
    b[9] = 0x21;                        // OpPollReply
    b[18] = 0;                          // NetSwitch
    b[19] = (uint8_t)(n & 0x0F);        // SubSwitch
    b[20] = family ? 0x00 : 0x7F;       // OemHi
    b[21] = family ? 0x9E : 0xF0;       // Oem
    const std::string shortName = "Node " + std::to_string(n);
    std::strncpy(reinterpret_cast<char*>(&b[26]), shortName.c_str(), 17);
    const std::string longName = family ? "Tembra node ID:" + std::to_string(n + 1) : "Other maker's node " + std::to_string(n);
    std::strncpy(reinterpret_cast<char*>(&b[44]), longName.c_str(), 63);
    for (int i = 0; i < 4; ++i)
    {
        b[186 + i] = (uint8_t)i;      // SwIn
        b[190 + i] = (uint8_t)(i + 4);  // SwOut
    }
    const uint64_t mac = 0x020000000000ull + (uint64_t)n;
    for (int i = 0; i < 6; ++i)
        b[201 + i] = (uint8_t)(mac >> (40 - 8 * i));
    return b;
}

uint32_t Address(int n)
{
    return (10u << 24) | (uint32_t)(n + 1);
}

// The floor's entry: what a reply must at least update.
struct FloorEntry
{
    uint32_t ttl = 7;
    uint64_t mac = 0;
    char name[18] = {};
};

double FloorRound(std::unordered_map<uint32_t, FloorEntry>& table, const std::vector<Reply>& replies)
{
    const double t0 = ThreadCpuUs();
    for (size_t n = 0; n < replies.size(); ++n)
    {
        const Reply& r = replies[n];
        FloorEntry& e = table[Address((int)n)];
        e.ttl = 7;
        uint64_t mac = 0;
        for (int i = 0; i < 6; ++i)
            mac = (mac << 8) | r[201 + i];
        e.mac = mac;
        std::memcpy(e.name, &r[26], 17);
    }
    for (int tick = 0; tick < 20; ++tick)
        if (tick == 19)
            for (auto& kv : table)
                kv.second.ttl -= kv.second.ttl > 0 ? 1 : 0;
    return ThreadCpuUs() - t0;
}

size_t CountItems()
{
    std::vector<tbNetworkItem*> items;
    CollectNetworkItems(g_Pool->GetList(), items);
    return items.size();
}
}  // namespace

int main(int argc, char** argv)
{
    int rounds = 60, nodes = 500;
    bool family = false, fast = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--nodes" && i + 1 < argc)
            nodes = std::max(1, std::atoi(argv[++i]));
        else if (a == "--family")
            family = true;
        else if (a == "--fast")
            fast = true;
        else
        {
            std::fprintf(stderr, "usage: %s [--rounds N] [--nodes N] [--family] [--fast]\n", argv[0]);
            return 2;
        }
    }
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return 1;
    g_Pool = new pqPool();
    g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
    g_Pool->AddReference(g_NetworkItemList);

    std::vector<Reply> replies;
    for (int n = 0; n < nodes; ++n)
        replies.push_back(MakeReply(n, family));
    std::unordered_map<uint32_t, FloorEntry> floorTable;

    std::printf("%d %s nodes, %d poll rounds%s\n", nodes, family ? "family (by ID)" : "foreign (by address)", rounds,
                fast ? " (not paced)" : " (one per second)");
    std::printf("%6s %12s %12s %8s %7s\n", "round", "gui_us", "floor_us", "ratio", "items");
    std::vector<double> gui, floor;
    bool countHeld = true;
    auto next = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round)
    {
        const double t0 = ThreadCpuUs();
        for (int n = 0; n < nodes; ++n)
            ProcessArtPollReply(Address(n), replies[(size_t)n].data());
        for (int tick = 0; tick < 20; ++tick)
            for (auto node = g_Pool->GetList().GetFirst(); node; node = node->GetNext())
                node->GetData()->OnTimer(50);
        const double used = ThreadCpuUs() - t0;
        const double floorUs = FloorRound(floorTable, replies);
        const size_t items = CountItems();
        countHeld = countHeld && items == (size_t)nodes;
        gui.push_back(used);
        floor.push_back(floorUs);
        if (round < 3 || round % 10 == 9 || round == rounds - 1)
            std::printf("%6d %12.1f %12.1f %8.1f %7zu\n", round + 1, used, floorUs, used / std::max(floorUs, 0.001),
                        items);
        if (!fast)
        {
            next += std::chrono::seconds(1);
            std::this_thread::sleep_until(next);
        }
    }
    // The first round makes the items; the steady state is what follows.
    auto mean = [](const std::vector<double>& v, size_t from) {
        double s = 0;
        for (size_t i = from; i < v.size(); ++i)
            s += v[i];
        return v.size() > from ? s / (double)(v.size() - from) : 0.0;
    };
    const size_t from = gui.size() > 1 ? 1 : 0;
    const double g = mean(gui, from), f = mean(floor, from);
    const double worst = *std::max_element(gui.begin() + (long)from, gui.end());
    std::printf("first round (items made): %.1f us GUI thread\n", gui.front());
    std::printf("steady rounds: GUI thread %.1f us per round (worst %.1f), floor %.1f us, ratio %.1f; "
                "%.2f%% of one core\n",
                g, worst, f, g / std::max(f, 0.001), g / 1e4);
    std::printf("item count %s %d in every round\n", countHeld ? "stayed" : "did NOT stay", nodes);

    g_Pool->Clear(false, true);
    g_Pool->RemoveReference(g_NetworkItemList);
    delete g_NetworkItemList;
    delete g_Pool;
    return countHeld ? 0 : 1;
}
