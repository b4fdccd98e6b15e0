// Undo on a 1920 x 1080 board holding 5000 pieces: recording a step (the
// snapshot of header, pieces and trays) and undoing one (the whole game put
// back and the board redrawn). Target: each under 2 ms.
#include "bench/BenchSamples.h"
#include "bench/GuiApplication.h"
#include "bench/QuietHost.h"
#include "game/board/Jigsaw.h"
#include "game/making/MakeJigsaw.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// One game of 5000 pieces opened for play, made once.
struct TGame {
    TJigsawHeader Header;
    TBoardInfo Info;
    TPlaySettings Settings;
    TQuietHost Host;
    TPieceTemplates Templates;
    std::unique_ptr<TJigsaw> Board;
    std::string Path = "/tmp/bench_undo_" + std::to_string(getpid()) + ".jsm";
    bool Ok = false;

    TGame() {
        Settings.Config.BoardWidth = 1920;
        Settings.Config.BoardHeight = 1080;
        Settings.BoxCreate = 0;
        Board = std::make_unique<TJigsaw>(Header, Info, Settings, Host, Templates);
        TMyBitmap picture;
        BenchSamples::FillPicture(picture, 2400, 1600);
        TMakeSettings make;
        make.Pieces = 5000;
        make.Seed = 20240611;
        if (!MakeJigsawFile(Path, picture, make, 45000).Ok())
            return;
        Ok = Board->OpenForPlay(Path, {}).Ok() && Header.PieceCount >= 4900;
    }
    ~TGame() { std::remove(Path.c_str()); }
};

TGame& Game() {
    BenchSamples::StartGuiApplication();
    static std::unique_ptr<TGame> game = std::make_unique<TGame>();
    return *game;
}

void RecordStep(benchmark::State& state) {
    TGame& game = Game();
    if (!game.Ok) {
        state.SkipWithError("could not open the jigsaw");
        return;
    }
    for (auto _ : state)
        game.Board->History().Record(TUndoKind::MovePieces);
}
BENCHMARK(RecordStep)->Unit(benchmark::kMillisecond);

// A step recorded (untimed), then undone.
void UndoStep(benchmark::State& state) {
    TGame& game = Game();
    if (!game.Ok) {
        state.SkipWithError("could not open the jigsaw");
        return;
    }
    TUndo& history = game.Board->History();
    for (auto _ : state) {
        state.PauseTiming();
        history.Record(TUndoKind::MovePieces);
        state.ResumeTiming();
        history.Undo();
    }
}
BENCHMARK(UndoStep)->Unit(benchmark::kMillisecond);

} // namespace
