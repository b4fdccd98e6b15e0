// Piece masks for 1000 pieces on a 2000 x 1500 board: the 4x lattice walk,
// every outline rasterised (fill, bevel, 4 x 4 reduction, run-length coding)
// and the atlas packed. Opening a jigsaw does this once, and the whole open
// must stay under a second. The file atlas is built on every jigsaw write.
#include "game/pieces/Cutter.h"
#include "game/pieces/EdgeShapes.h"
#include "game/pieces/PieceMasks.h"

#include "bench/BenchSamples.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RasteriseAllPieces(benchmark::State& state) {
    const int style = static_cast<int>(state.range(0));
    const int outlines = static_cast<int>(state.range(1));
    TJigsawHeader header = BenchSamples::ThousandPieces(style);
    const TPieceTemplates none;
    TPieceMasks masks(header, none);
    std::vector<TFormPiece> pieces(header.PieceCount);
    for (auto _ : state) {
        if (!masks.BuildAll(pieces, outlines, style))
            state.SkipWithError(masks.Error().c_str());
        benchmark::DoNotOptimize(masks.Atlas().data());
    }
    size_t streams = 0;
    for (const TFormPiece& piece : pieces)
        streams += piece.OutlineRuns.size() + piece.EdgeRuns.size();
    state.counters["pieces"] = header.PieceCount;
    state.counters["stream_kB"] = double(streams) / 1024.0;
    state.counters["atlas_kB"] = double(masks.Atlas().size()) / 1024.0;
}

void BM_BuildFileAtlas(benchmark::State& state) {
    const int style = static_cast<int>(state.range(0));
    TJigsawHeader header = BenchSamples::ThousandPieces(style);
    const TPieceTemplates none;
    TPieceMasks masks(header, none);
    TFileAtlas atlas;
    for (auto _ : state) {
        if (!masks.BuildFileAtlas(style, true, atlas))
            state.SkipWithError(masks.Error().c_str());
        benchmark::DoNotOptimize(atlas.Mask.data());
    }
    state.counters["pieces"] = header.PieceCount;
}

} // namespace

BENCHMARK(BM_RasteriseAllPieces)
    ->Args({StyleClassic, OutlinesPaper})
    ->Args({StyleClassic, OutlinesWood})
    ->Args({StyleMixture, OutlinesPaper})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFileAtlas)->Arg(StyleClassic)->Arg(StyleMixture)->Unit(benchmark::kMillisecond);
