// Rates of the pool's bulk work, in objects per second: adding, filtering
// with three kinds of condition, and sorted insertion. Near-linear work shows
// as rates that stay level from 10k to 50k objects.
#include "Library/Object/Pool.h"
#include "Library/Object/SortedPool.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <algorithm>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{
class Item : public pqObjectWithProperties
{
public:
    Item(const wxString& description, int id)
    {
        generic.Init(this, wxT("Generic"));
        this->description.Init(this, wxT("Description"), wxPG_LABEL, pqPROPERTY_KEY, description);
        this->id.Init(this, wxT("ID"), wxPG_LABEL, 0, wxString::Format(wxT("%d"), id));
        name.Init(this, wxT("Name"), wxPG_LABEL, pqPROPERTY_KEY, wxString::Format(wxT("Spot %d"), id));
        note.Init(this, wxT("Note"), wxPG_LABEL, 0, wxT("front truss"));
        AddProperty(&generic);
        AddProperty(&this->description);
        AddProperty(&this->id);
        AddProperty(&name);
        AddProperty(&note);
    }
    pqCategoryProperty generic;
    pqStringProperty description;
    pqStringProperty id;
    pqStringProperty name;
    pqStringProperty note;
};

// N objects, a third of them universes, the IDs in a shuffled order.
const std::vector<std::unique_ptr<Item>>& Objects(int n)
{
    static std::map<int, std::vector<std::unique_ptr<Item>>> cache;
    auto& objects = cache[n];
    if (objects.empty())
    {
        std::vector<int> ids(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            ids[static_cast<size_t>(i)] = i;
        std::shuffle(ids.begin(), ids.end(), std::mt19937(1));
        for (int i = 0; i < n; ++i)
            objects.push_back(std::make_unique<Item>(i % 3 ? wxT("Fixture") : wxT("Universe"), ids[static_cast<size_t>(i)]));
    }
    return objects;
}

// A receiver of the pool's notifications, so adding pays for them.
class Sink : public wxEvtHandler
{
public:
    Sink() { Bind(pqEVT_POOL_CHANGED, [this](wxCommandEvent&) { ++count; }); }
    long count = 0;
};
}  // namespace

static void BM_PoolAdd(benchmark::State& state)
{
    const auto& objects = Objects(static_cast<int>(state.range(0)));
    Sink sink;
    for (auto _ : state)
    {
        pqPool pool;
        pool.AddReference(&sink);
        for (const auto& object : objects)
            pool.Add(object.get());
        benchmark::DoNotOptimize(pool.GetCount());
        pool.RemoveAllReferences();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PoolAdd)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

static void Filter(benchmark::State& state, const wxString& text)
{
    const auto& objects = Objects(static_cast<int>(state.range(0)));
    pqPool pool;
    for (const auto& object : objects)
        pool.Add(object.get(), false);
    size_t matches = 0;
    for (auto _ : state)
        matches = pool.Filter(text).GetCount();
    state.counters["matches"] = static_cast<double>(matches);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

static void BM_FilterEqual(benchmark::State& state)
{
    Filter(state, wxT("GenericDescription==Universe"));
}
static void BM_FilterContains(benchmark::State& state)
{
    Filter(state, wxT("GenericName=spot 12"));
}
static void BM_FilterNumeric(benchmark::State& state)
{
    Filter(state, wxT("GenericID<5000"));
}
BENCHMARK(BM_FilterEqual)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterContains)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterNumeric)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Objects arrive in shuffled ID order, sorted by description and ID as the
// show file sorts them.
static void BM_SortedInsert(benchmark::State& state)
{
    const auto& objects = Objects(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        pqSortedPool pool(wxT("GenericDescription,GenericID"));
        for (const auto& object : objects)
            pool.Add(object.get(), false);
        benchmark::DoNotOptimize(pool.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedInsert)->Arg(10000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Objects that arrive already in order, inserted continuing.
static void BM_SortedInsertContinuing(benchmark::State& state)
{
    const auto& objects = Objects(static_cast<int>(state.range(0)));
    std::vector<Item*> ordered;
    for (const auto& object : objects)
        ordered.push_back(object.get());
    std::stable_sort(ordered.begin(), ordered.end(), [](Item* a, Item* b) {
        if (a->description.GetValue() != b->description.GetValue())
            return a->description.GetValue() < b->description.GetValue();
        return wxAtoi(a->id.GetValue()) < wxAtoi(b->id.GetValue());
    });
    for (auto _ : state)
    {
        pqSortedPool pool(wxT("GenericDescription,GenericID"));
        for (Item* object : ordered)
            pool.Add(object, false, true);
        benchmark::DoNotOptimize(pool.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedInsertContinuing)->Arg(20000)->Unit(benchmark::kMillisecond);

// The property kinds need the toolkit's modules (the property grid's label
// marker among them) initialised.
int main(int argc, char** argv)
{
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return 1;
    // Fixed allocator thresholds: otherwise glibc adapts them only after the
    // first large free, and the first (smallest) case pays for returning and
    // re-mapping heap pages on every iteration.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
