/*
 * Benchmarks UTF-8 conversion of an all-'x' wxString at 64 and 4096 characters.
 */
#include "Library/Object/DebugPrint.h"

#include <benchmark/benchmark.h>

static void BM_WxStringUtf8(benchmark::State& state)
{
    wxString s(wxT('x'), static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.utf8_str().length());
    // Counting each character as an item makes the reported rate characters per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WxStringUtf8)->Arg(64)->Arg(4096);
BENCHMARK_MAIN();
