// Cutting 1000 pieces out of a 2000 x 1500 picture: the preview map and the
// 4x measure walk with every piece's outline. Each runs once per open or per
// slider movement, so each should stay well under 50 ms.
#include "game/base/Random.h"
#include "game/pieces/Cutter.h"
#include "game/pieces/EdgeShapes.h"

#include "bench/BenchSamples.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildPreviewMap(benchmark::State& state) {
    const int style = static_cast<int>(state.range(0));
    TJigsawHeader header = BenchSamples::ThousandPieces(style);
    const TPieceTemplates none;
    TCutter cutter(header, none);
    for (auto _ : state) {
        Rng::SetSeed(static_cast<uint32_t>(header.Seed));
        if (!cutter.BuildPreviewMap(style, false))
            state.SkipWithError(cutter.Error().c_str());
        benchmark::DoNotOptimize(cutter.PreviewMap().data());
    }
    state.counters["pieces"] = header.PieceCount;
}

void BM_MeasureWalkAndOutlines(benchmark::State& state) {
    const int style = static_cast<int>(state.range(0));
    TJigsawHeader header = BenchSamples::ThousandPieces(style);
    const TPieceTemplates none;
    TCutter cutter(header, none);
    std::vector<int> all(header.PieceCount);
    for (int i = 0; i < header.PieceCount; ++i)
        all[size_t(i)] = i;
    int points = 0;
    const TPieceOutlineFn count = [&](int, const TPointList(&sides)[4], TMaskWork&) {
        for (int k = 0; k < 4; ++k)
            points += sides[k].Count;
    };
    for (auto _ : state) {
        Rng::SetSeed(static_cast<uint32_t>(header.Seed));
        if (!cutter.BuildMasks(all, true, OutlinesPaper, style, count))
            state.SkipWithError(cutter.Error().c_str());
        benchmark::DoNotOptimize(points);
    }
    state.counters["pieces"] = header.PieceCount;
}

} // namespace

BENCHMARK(BM_BuildPreviewMap)->Arg(StyleClassic)->Arg(StyleMixture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureWalkAndOutlines)
    ->Arg(StyleClassic)
    ->Arg(StyleMixture)
    ->Unit(benchmark::kMillisecond);
