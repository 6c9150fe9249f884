// One 50 ms tick of 10,000 fixtures of 30 parameters, every parameter
// fading: patched to universes (mode 0), and to ports of 500 native nodes
// (mode 1); beside the floor measured in the same run, as many level writes
// into plain 512-byte arrays. An idle tick (nothing fading) stands beside a
// bare walk over the pool. Prints milliseconds per tick and the ratios.
#include "FixtureBenchShow.h"
#include "common/NetworkItems/RVTNode.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kFixtures = 10000;
constexpr int kParameters = 30;

template <class Work>
double Milliseconds(Work work, int repeats = 5)
{
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The floor: the same number of fades stepped and their levels written into
// plain arrays, each fade with its own start, target and time.
double Floor()
{
    struct Fade
    {
        int start, target, elapsed, length;
        uint32_t channel;
    };
    static std::vector<uint8_t> universes((kFixtures * kParameters / 512 + 1) * 512);
    static std::vector<Fade> fades;
    if (fades.empty())
        for (int i = 0; i < kFixtures * kParameters; ++i)
            fades.push_back({i % 7, 255 - i % 5, 0, 1000000 + i % 11, (uint32_t)i});
    return Milliseconds([] {
        for (Fade& f : fades)
        {
            f.elapsed += 50;
            const int64_t level = ((int64_t)f.target - f.start) * f.elapsed / f.length + f.start;
            universes[f.channel] = (uint8_t)std::clamp<int64_t>(level, 0, 255);
        }
    });
}

void Tick(std::vector<tbFixture*>& fixtures)
{
    // As the main frame's tick walks the pool.
    pqTickObjects(fixtures.data(), fixtures.size(), 50);
}

void FadeAll(std::vector<tbFixture*>& fixtures)
{
    for (tbFixture* f : fixtures)
        for (tbFixtureParameter* p : f->m_Parameters)
            p->SetDirectValue(255, 1000000);
}
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    wxLogNull quiet;
    tbbench::FixtureBenchShow show("/tmp/fixture-bench-XXXXXX", "Wide", kParameters, true);
    if (!show.Mode())
        return 1;

    std::vector<tbFixture*> fixtures;
    for (int i = 0; i < kFixtures; ++i)
    {
        // Seventeen fixtures of 30 channels to a universe.
        fixtures.push_back(show.AddFixture(0, 1 + i / 17, 1 + (i % 17) * kParameters));
    }
    const double floor = Floor();
    const double idleWalk = Milliseconds([] {
        for (pqObjectWithProperties* o : g_Pool->GetList())
            o->pqObjectWithProperties::OnTimer(50);
    });
    const double idle = Milliseconds([&] { Tick(fixtures); });
    FadeAll(fixtures);
    const double mode0 = Milliseconds([&] { Tick(fixtures); });

    for (int n = 1; n <= 500; ++n)
    {
        auto* node = new tbRVTNode();
        node->m_Id.SetValue((uint32_t)n);
        g_Pool->Add(node, true, false);
    }
    for (int i = 0; i < kFixtures; ++i)
    {
        fixtures[(size_t)i]->m_Patch.SetFromText(
            wxString::Format(wxT("%d.A.%d"), 1 + i % 500, 1 + ((i / 500) % 17) * kParameters), nullptr);
        fixtures[(size_t)i]->RefreshPatch();
    }
    FadeAll(fixtures);
    const double mode1 = Milliseconds([&] { Tick(fixtures); });

    printf("fixtures %d x %d parameters, one 50 ms tick\n", kFixtures, kParameters);
    printf("%-34s %10.2f ms\n", "floor: level writes into arrays", floor);
    printf("%-34s %10.2f ms  %6.2fx floor (goal 10x)\n", "mode 0, all fading", mode0, mode0 / floor);
    printf("%-34s %10.2f ms  %6.2fx mode 0 (goal 2x)\n", "mode 1, 500 nodes, all fading", mode1, mode1 / mode0);
    printf("%-34s %10.2f ms\n", "bare walk over the pool", idleWalk);
    printf("%-34s %10.2f ms  %6.2fx walk (goal 2x)\n", "idle tick", idle, idle / idleWalk);
    return 0;
}
