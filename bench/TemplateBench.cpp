// Reading the supplied piece templates, as the game does once at start-up
// before the first cut. Target: under 10 ms.
#include "game/pieces/Templates.h"
#include "game/platform/Folders.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ReadSuppliedTemplates(benchmark::State& state) {
    const std::string folder = Folders::ProgramFolder() + "/Pieces";
    size_t count = 0;
    for (auto _ : state) {
        TTemplates templates;
        templates.Load(folder, "");
        count = templates.Items.size();
        benchmark::DoNotOptimize(templates.Items.data());
    }
    if (count == 0)
        state.SkipWithError("no templates beside the program");
    state.counters["templates"] = double(count);
}

} // namespace

BENCHMARK(BM_ReadSuppliedTemplates)->Unit(benchmark::kMillisecond);
