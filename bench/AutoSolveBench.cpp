// Auto-solve on a 1920 x 1080 board holding 1000 pieces: one timer tick of
// the running animation (a frame of the travelling chunk, with the picks and
// drops between moves spread over the ticks), and one frame alone (the
// floating chunk moved a step and its dirty rectangles redrawn). Target: a
// frame under 2 ms, so the speed setting sets the pace, not the machine.
#include "bench/GuiApplication.h"
#include "bench/PlayedGame.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One game of 1000 pieces opened for play, made once, its animations on a
// clock the benchmark turns.
struct TGame : TPlayedGame {
    int64_t Now = 0;
    TGame() : TPlayedGame("solve", 1000, 1600, 1000) {
        Board->Assist().Clock.Source = [this] { return Now; };
    }
};

TGame& Game() {
    BenchSamples::StartGuiApplication();
    static std::unique_ptr<TGame> game = std::make_unique<TGame>();
    return *game;
}

// Every tick is due (the clock moves on by the slowest frame's wait).
void AutoSolveTick(benchmark::State& state) {
    TGame& game = Game();
    if (!game.Ok) {
        state.SkipWithError("could not open the jigsaw");
        return;
    }
    game.Board->AutoSolve();
    for (auto _ : state) {
        game.Now += 10;
        game.Board->AnimationTick();
        if (!game.Board->Assist().Busy())
            state.SkipWithError("auto-solve ended before the measurement did");
    }
    game.Board->StopAssist();
}
BENCHMARK(AutoSolveTick)->Unit(benchmark::kMillisecond)->Iterations(3000);

// A chunk of a few joined pieces floating, moved one step per frame.
void TravelFrame(benchmark::State& state) {
    TGame& game = Game();
    if (!game.Ok) {
        state.SkipWithError("could not open the jigsaw");
        return;
    }
    TJigsaw& board = *game.Board;
    TFormPiece& piece = board.Pieces().Piece(int(board.Pieces().Count()) / 2);
    board.Pointer().PickPiece(piece);
    if (!board.Trays().Drawing().Dragging()) {
        state.SkipWithError("the chunk does not float as an image");
        return;
    }
    int step = 1;
    for (auto _ : state) {
        board.Pointer().MoveGroupTo(board.Pointer().MovingRect.Left + step,
                                    board.Pointer().MovingRect.Top + step);
        if (board.Pointer().MovingRect.Left > 1700 || board.Pointer().MovingRect.Left < 100)
            step = -step;
    }
    board.Pointer().CancelMove();
}
BENCHMARK(TravelFrame)->Unit(benchmark::kMillisecond);

} // namespace
