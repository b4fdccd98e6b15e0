// Dropping a dragged piece on a 1920 x 1080 board holding 5000 pieces: the
// release of the mouse with the snap search, the join, the redraw of the old
// and new places and the at-home check. Target: under 1 ms.
#include "bench/GuiApplication.h"
#include "game/base/Random.h"
#include "game/board/JigsawOpen.h"
#include "game/board/Move.h"
#include "game/board/QuietHost.h"
#include "game/making/MakeJigsaw.h"

#include "bench/BenchSamples.h"
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int BoardWidth = 1920, BoardHeight = 1080;

// One open game of 5000 pieces scattered over the board, made once.
struct TGame {
    TJigsawHeader Header;
    TBoardInfo Info;
    TPlaySettings Settings;
    TQuietHost Host;
    TPieces Pieces{Header};
    TBoxes Trays{Pieces, Info, Settings, Host};
    TMove Board{Pieces, Trays};
    TPieceTemplates Templates;
    TJigsawOpen Open{Pieces, Info, Templates};
    bool Ok = false;

    TGame() {
        const std::string path = "/tmp/bench_drop_" + std::to_string(getpid()) + ".jsm";
        TMyBitmap picture;
        BenchSamples::FillPicture(picture, 2400, 1600);
        TMakeSettings make;
        make.Pieces = 5000;
        make.Seed = 20240611;
        if (!MakeJigsawFile(path, picture, make, 45000).Ok())
            return;
        TOpenRequest request;
        request.Choices.NewGame = true;
        request.Outlines = OutlinesCard;
        request.BoardArea = Rect(0, 0, BoardWidth, BoardHeight);
        Rng::SetSeed(1);
        Ok = Open.ReadJigsawFile(path, request).Ok() && Header.PieceCount >= 4900;
        std::remove(path.c_str());
        if (!Ok)
            return;
        Board.Trays().Mural().Ghost = &Open.BoardPicture();
        Board.Trays().Mural().GhostPicture = true;
        Board.Trays().Drawing().Images = &Open.Images();
        Board.Trays().Drawing().CellHeight = Header.CellHeight;
        Board.Trays().ResetTrays(Rect(0, 0, BoardWidth, BoardHeight));
        Board.Trays().CollectTrayPieces();
        Board.Trays().Drawing().ResizeBoard(BoardWidth, BoardHeight);
    }

    // A point of the piece where its mask is opaque.
    bool Grip(const TFormPiece& p, int32_t& x, int32_t& y) {
        for (y = p.Top + p.Height / 4; y < p.Top + 3 * p.Height / 4; ++y)
            for (x = p.Left + p.Width / 4; x < p.Left + 3 * p.Width / 4; ++x)
                if (Board.HitTest(Board.Trays().Board(), x, y, true) == &p)
                    return true;
        return false;
    }
};

TGame& Game() {
    BenchSamples::StartGuiApplication();
    static std::unique_ptr<TGame> game = std::make_unique<TGame>();
    return *game;
}

// Each round picks a piece that is free on top, lays it (untimed) at `dx`,
// `dy` from where it fits its right neighbour, drags it there and drops it:
// only the release is timed. With `join` it is dropped 2 pixels off the
// fitting place, so the snap search finds the neighbour and the two are
// joined (taken back before the next round); else 3 cells off, where the
// search finds nothing.
void Drop(benchmark::State& state, bool join, int32_t dx, int32_t dy) {
    TGame& game = Game();
    if (!game.Ok) {
        state.SkipWithError("could not open the jigsaw");
        return;
    }
    TMove& board = game.Board;
    const int count = board.Pieces().Count();
    const int32_t miss = join ? 2 : 3 * game.Header.CellWidth;
    int next = 0, joins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TFormPiece* piece = nullptr;
        TPiecePoint fit;
        int32_t x = 0, y = 0;
        while (!piece) {
            TFormPiece& p = board.Pieces().Piece(next);
            next = (next + 97) % count;
            TFormPiece* right = board.Pieces().Neighbour(p, 1);
            if (p.Joined || !right || right->Joined)
                continue;
            fit = board.Pieces().ExpectedPosition(p, *right);
            const TRect old = Rect(p.Left, p.Top, p.Left + p.Width, p.Top + p.Height);
            p.Left = fit.X + miss + dx;
            p.Top = fit.Y + dy;
            if (!IntersectRect(Rect(p.Left, p.Top, p.Left + p.Width, p.Top + p.Height),
                               Rect(0, 0, BoardWidth, BoardHeight))
                     .IsEmpty() &&
                game.Grip(p, x, y)) {
                piece = &p;
                board.Trays().Drawing().RedrawRect(old);
                board.Trays().Drawing().RedrawRect(
                    Rect(p.Left, p.Top, p.Left + p.Width, p.Top + p.Height + 10));
            } else {
                p.Left = old.Left;
                p.Top = old.Top;
            }
        }
        board.MouseDown(TMouseButton::Left, {}, x, y);
        board.MouseMove({}, x - dx / 2, y - dy / 2);
        board.MouseMove({}, x - dx, y - dy);
        state.ResumeTiming();

        board.MouseUp(TMouseButton::Left, {}, x - dx, y - dy);

        state.PauseTiming();
        if (piece->Joined) {
            ++joins;
            board.Pieces().DetachPiece(*piece);
        }
        state.ResumeTiming();
    }
    state.counters["pieces"] = count;
    state.counters["joins"] = joins;
}

// A hand's drop: the last stretch of a drag, 40 and 25 pixels.
void DropPiece(benchmark::State& state) {
    Drop(state, false, 40, 25);
}

void DropPieceAndJoin(benchmark::State& state) {
    Drop(state, true, 40, 25);
}

// Across the board: the drawing redraws the bounding rectangle of the old
// and the new place, so this costs what that rectangle holds.
void DropPieceFar(benchmark::State& state) {
    Drop(state, false, 700, 400);
}

} // namespace

BENCHMARK(DropPiece)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(DropPieceAndJoin)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(DropPieceFar)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
