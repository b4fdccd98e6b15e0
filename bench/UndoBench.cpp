// Undo on a 1920 x 1080 board holding 5000 pieces: recording a step (the
// snapshot of header, pieces and trays) and undoing one (the whole game put
// back and the board redrawn). Target: each under 2 ms.
#include "bench/GuiApplication.h"
#include "bench/PlayedGame.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One game of 5000 pieces opened for play, made once.
struct TGame : TPlayedGame {
    TGame() : TPlayedGame("undo", 5000, 2400, 1600) {}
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
