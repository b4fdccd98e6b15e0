// Writing a gift of a 12-megapixel jigsaw against copying the same bytes:
// the writer should cost little more than the copy (target: under 1.5x).
#include "bench/BenchSamples.h"

#include "game/board/GiftWriter.h"
#include "game/format/JigsawReader.h"
#include "game/making/GiftJigsaw.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/AtomicFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>

namespace {

struct TGiftSample {
    QTemporaryDir Dir;
    TGiftRequest Request;
    std::string Gift;

    TGiftSample() {
        TMyBitmap picture;
        BenchSamples::FillPicture(picture, 4000, 3000);
        const std::string jigsaw = Path("Twelve.jsm");
        TMakeSettings settings;
        settings.Pieces = 1000;
        settings.Seed = 20240607;
        if (!MakeJigsawFile(jigsaw, picture, settings, 46000.0).Ok() ||
            !ReadJigsawHeader(jigsaw, Request.Header).Ok())
            std::abort();
        // A player of the size of ours.
        Request.PlayerPath = Path("player");
        std::ofstream(Request.PlayerPath, std::ios::binary) << std::string(8 << 20, 'P');
        Request.JigsawPath = jigsaw;
        Request.OutputPath = Gift = Path("Twelve");
        if (!WriteGiftFile(Request).Ok())
            std::abort();
    }
    std::string Path(const std::string& name) const {
        return Dir.filePath(QString::fromStdString(name)).toStdString();
    }
};

TGiftSample& Sample() {
    static TGiftSample sample;
    return sample;
}

void BM_WriteGift(benchmark::State& state) {
    TGiftSample& s = Sample();
    for (auto _ : state)
        if (!WriteGiftFile(s.Request).Ok())
            state.SkipWithError("gift not written");
}
BENCHMARK(BM_WriteGift)->Unit(benchmark::kMillisecond);

// The same bytes copied the same safe way.
void BM_CopyGiftBytes(benchmark::State& state) {
    TGiftSample& s = Sample();
    const std::string copy = s.Path("copy");
    std::string error;
    for (auto _ : state)
        if (!CopyFileAtomically(s.Gift, copy, error))
            state.SkipWithError(error.c_str());
}
BENCHMARK(BM_CopyGiftBytes)->Unit(benchmark::kMillisecond);

// The player's own start-up work on a 1000-piece gift: reading itself,
// decoding the picture and cutting the pieces again into a jigsaw file.
void BM_GiftToJigsaw(benchmark::State& state) {
    TGiftSample& s = Sample();
    const std::string jigsaw = s.Path("Again.jsm");
    TGift gift;
    for (auto _ : state)
        if (!MakeJigsawFromGift(s.Gift, jigsaw, gift).Ok())
            state.SkipWithError("gift not opened");
}
BENCHMARK(BM_GiftToJigsaw)->Unit(benchmark::kMillisecond);

} // namespace
