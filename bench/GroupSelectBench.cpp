// Selecting a group of 5,000 of the 10,000 fixtures of a show, beside the
// floor measured in the same run: selecting the same 5,000 fixtures one by
// one. Both start from an empty selection and notify. Measured twice: with
// one listener on every fixture (as an open fixture list or plan has), and
// with none, where the floor is a bare flag per fixture and the group's walk
// over the whole show shows most. Prints milliseconds per selection and the
// ratios (goal: within 1.5x), best of many runs.
#include "Library/Object/Pool.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kFixtures = 10000;

// The machine is shared: the best of many runs is the figure least disturbed
// by others, and the two works take turns so that both meet the same load.
struct Best
{
    double figure = 1e300;
    double floor = 1e300;
};

template <class Work, class Floor, class Reset>
Best Measure(Work work, Floor floorWork, Reset reset, int repeats = 61)
{
    auto time = [&](auto&& what) {
        reset();
        const auto start = std::chrono::steady_clock::now();
        what();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    Best best;
    for (int r = 0; r < repeats; ++r)
    {
        best.floor = std::min(best.floor, time(floorWork));
        best.figure = std::min(best.figure, time(work));
    }
    return best;
}
// A window that lists the fixtures: it hears every selection change.
class Listener : public wxEvtHandler
{
public:
    bool ProcessEvent(wxEvent& event) override
    {
        m_Count += event.GetEventType() == pqEVT_OBJECT_SELECTED ? 1 : 0;
        return true;
    }
    long m_Count = 0;
};
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk())
        return 1;
    wxLogNull quiet;
    pqPool pool;
    g_Pool = &pool;
    std::vector<tbFixture*> members;
    wxArrayInt ids;
    for (int i = 0; i < kFixtures; ++i)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(std::uint32_t(i + 1));
        pool.Add(f, false, true);
        // Every other fixture, spread over the whole show.
        if (i % 2 == 0)
        {
            members.push_back(f);
            ids.push_back(i + 1);
        }
    }
    auto* group = new tbGroup(wxT("Half"), ids);
    pool.Add(group, false, false);

    auto reset = [&] { pool.DeselectAll(false); };
    Listener listener;
    for (int withListener = 1; withListener >= 0; --withListener)
    {
        for (pqObjectWithProperties* o : pool.GetList())
        {
            if (withListener)
                o->AddReference(&listener);
            else
                o->RemoveReference(&listener);
        }
        const Best best = Measure([&] { group->SetSelected(true, true, 0); },
                                  [&] {
                                      for (tbFixture* f : members)
                                          f->SetSelected(true, true, 0);
                                  },
                                  reset);
        const double floor = best.floor, figure = best.figure;
        size_t selected = 0;
        for (pqObjectWithProperties* o : pool.GetList())
            selected += o->IsSelected() ? 1 : 0;
        std::printf("%s:\n", withListener ? "one listener per fixture" : "no listener");
        std::printf("  group of %zu of %d fixtures: %.3f ms per selection (%zu selected)\n", members.size(), kFixtures, figure,
                    selected);
        std::printf("  floor, the same fixtures selected one by one: %.3f ms\n", floor);
        std::printf("  ratio: %.2fx (goal 1.5x)\n", floor > 0 ? figure / floor : 0.0);
    }
    g_Pool = nullptr;
    pool.Clear(false, true);
    return 0;
}
