// Full-board blits against a plain memcpy of the same bytes in the same run:
// mode 0 should stay within 1.5 x the memcpy, mode 3 within 4 x.
#include "game/base/MyBitmap.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int BoardWidth = 1920, BoardHeight = 1080;

// Colours and alphas spread over the whole range, so that mode 3 meets
// empty, opaque and blended pixels as a piece image does.
void FillRandom(TMyBitmap& bmp, uint32_t seed) {
    bmp.SetSize(BoardWidth, BoardHeight);
    std::mt19937 rng(seed);
    for (int y = 0; y < BoardHeight; ++y) {
        uint8_t* p = bmp.ScanLine(y);
        for (int i = 0; i < BoardWidth * 4; ++i)
            p[i] = uint8_t(rng());
    }
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * BoardWidth * BoardHeight * 4);
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> src(size_t(BoardWidth) * BoardHeight * 4, 7), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_Blit(benchmark::State& state) {
    TMyBitmap src, dst;
    FillRandom(src, 1);
    FillRandom(dst, 2);
    const auto mode = TBlitMode(state.range(0));
    for (auto _ : state) {
        dst.Blit(dst.BoundsRect(), src, src.BoundsRect(), mode);
        benchmark::DoNotOptimize(dst.Bits());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

// A destination wider than the source: mode 0 copies row by row.
void BM_BlitRows(benchmark::State& state) {
    TMyBitmap src, dst;
    FillRandom(src, 1);
    dst.SetSize(BoardWidth + 64, BoardHeight);
    dst.Clear();
    for (auto _ : state) {
        dst.Blit(Rect(32, 0, 32 + BoardWidth, BoardHeight), src, src.BoundsRect(), TBlitMode::Copy);
        benchmark::DoNotOptimize(dst.Bits());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blit)->Arg(0)->Arg(3)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitRows)->Unit(benchmark::kMicrosecond);
