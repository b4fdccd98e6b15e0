// Opening a jigsaw for play: decode the picture, cut, rasterise every piece,
// draw the piece images and sort the colours. Targets: 1000 pieces on
// 2000 x 1500 under 1 s, 5000 pieces on 3000 x 2000 under 5 s; with fun pieces
// (the last argument, cut with the supplied templates) within 10 % of without.
#include "game/base/Random.h"
#include "game/board/JigsawOpen.h"
#include "game/making/MakeJigsaw.h"
#include "game/pieces/Templates.h"
#include "game/platform/Folders.h"

#include "bench/BenchSamples.h"
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string MakeFile(int width, int height, int pieces, int style, int fun,
                     const TPieceTemplates& templates) {
    // The path holds the process id and each argument that changes the file, so the five argument
    // sets, and runs in other processes, each get a file of their own.
    const std::string path = "/tmp/bench_open_" + std::to_string(getpid()) + "_" +
                             std::to_string(pieces) + "_" + std::to_string(style) + "_" +
                             std::to_string(fun) + ".jsm";
    TMyBitmap picture;
    BenchSamples::FillPicture(picture, width, height);
    TMakeSettings settings;
    settings.Pieces = pieces;
    settings.Style = style;
    settings.Oddness = 5;
    settings.Seed = 20240601;
    settings.FunPieces = fun;
    // MakeFile returns an empty path when making fails, and the caller turns that into a skip; the
    // fixed oddness and seed make every run cut the same pieces.
    if (!MakeJigsawFile(path, picture, settings, 45000, templates).Ok())
        return {};
    return path;
}

void OpenForPlay(benchmark::State& state) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    // Image codecs need the application object, never a display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The application object is made on the first call only and is never deleted, so later
    // argument sets reuse it.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    // The arguments are width, height, pieces, style and fun pieces; the first set, for example,
    // is a 2000 x 1500 picture cut into 1000 pieces of style 1 with no fun pieces.
    const int width = int(state.range(0)), height = int(state.range(1));
    const int pieces = int(state.range(2)), style = int(state.range(3));
    const int fun = int(state.range(4));
    TTemplates supplied;
    supplied.Load(Folders::ProgramFolder() + "/Pieces", "");
    // With fun pieces asked for, an empty template set skips the run, since it could not cut the
    // pieces being measured.
    if (fun > 0 && supplied.Items.empty()) {
        state.SkipWithError("no templates beside the program");
        return;
    }
    const TPieceTemplates& templates = supplied.Items;
    // The file is made once, before the timed loop, so only opening it is measured.
    const std::string path = MakeFile(width, height, pieces, style, fun, templates);
    if (path.empty()) {
        state.SkipWithError("could not make the jigsaw file");
        return;
    }
    // Each round builds a new header, piece set and opener, and resets the seed to 1, so every
    // open starts from the same state and draws the same random numbers.
    for (auto _ : state) {
        TJigsawHeader header;
        TBoardInfo info;
        TPieces set(header);
        TJigsawOpen open(set, info, templates);
        TOpenRequest request;
        request.Outlines = OutlinesCard;
        // The board area is twice the picture each way: 4000 x 3000 for a 2000 x 1500 picture.
        request.BoardArea = Rect(0, 0, 2 * width, 2 * height);
        Rng::SetSeed(1);
        if (!open.ReadJigsawFile(path, request).Ok()) {
            state.SkipWithError("could not open the jigsaw file");
            break;
        }
        benchmark::DoNotOptimize(set.Piece(0).ColourKey);
    }
    // The file is removed after the loop, also when a failed open left it early.
    std::remove(path.c_str());
    state.counters["pieces"] = pieces;
    state.counters["fun"] = fun;
}

} // namespace

BENCHMARK(OpenForPlay)
    ->Args({2000, 1500, 1000, 1, 0})
    ->Args({2000, 1500, 1000, 1, 5})
    ->Args({2000, 1500, 1000, 6, 0})
    ->Args({2000, 1500, 1000, 6, 5})
    ->Args({3000, 2000, 5000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
