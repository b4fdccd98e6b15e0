// Board drawing on a 1920 x 1080 board with 1000 pieces. Targets: one drag
// frame (erase, shadow, group, rim, flush) of a single piece, median under
// 2 ms; of a 200-piece chunk, under 8 ms; a full RedrawRect under 30 ms.
#include "bench/GuiApplication.h"
#include "game/base/Random.h"
#include "game/board/BoardDrawing.h"
#include "game/board/JigsawOpen.h"
#include "game/making/MakeJigsaw.h"

#include "bench/BenchSamples.h"
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The board image is this size, so a RedrawRect of its bounds covers the whole 1920 x 1080 board.
constexpr int BoardWidth = 1920, BoardHeight = 1080;

// One open game drawn on the board, made once for all benchmarks.
struct TGame {
    // Members are built in declaration order: Pieces needs Header, Open needs Pieces, Info and
    // Templates, and Drawing needs Mural, so these must stay declared before their users.
    TJigsawHeader Header;
    TBoardInfo Info;
    TPieces Pieces{Header};
    TPieceTemplates Templates;
    TJigsawOpen Open{Pieces, Info, Templates};
    TMyBitmap Texture;
    TMural Mural;
    TBoardDrawing Drawing{Mural};
    // Stays false if making or opening the jigsaw fails; each benchmark checks it and skips
    // instead of drawing an empty game.
    bool Ok = false;

    TGame() {
        // The process id keeps runs going at the same time from sharing one file; it is removed
        // right after reading, whether or not the read succeeded.
        const std::string path = "/tmp/bench_board_" + std::to_string(getpid()) + ".jsm";
        TMyBitmap picture;
        BenchSamples::FillPicture(picture, 1600, 900);
        TMakeSettings settings;
        settings.Pieces = 1000;
        settings.Seed = 20240601;
        if (!MakeJigsawFile(path, picture, settings, 45000).Ok())
            return;
        TOpenRequest request;
        request.Choices.NewGame = true;
        request.Outlines = OutlinesCard;
        request.BoardArea = Rect(0, 0, BoardWidth, BoardHeight);
        // Seeded before opening, so the random choices made while opening a new game repeat from
        // run to run.
        Rng::SetSeed(1);
        Ok = Open.ReadJigsawFile(path, request).Ok();
        std::remove(path.c_str());
        if (!Ok)
            return;
        BenchSamples::FillPicture(Texture, 128, 128);
        Mural.Texture = &Texture;
        Mural.TextureEnabled = true;
        Mural.Gradient = true;
        Mural.Ghost = &Open.BoardPicture();
        Mural.GhostPicture = true;
        Drawing.Images = &Open.Images();
        Drawing.CellHeight = Header.CellHeight;
        Drawing.Shadows = true;
        // There is no window to repaint, so only the drawing into the board image is measured.
        Drawing.InvalidateView = [](const TRect&) {};
        // The chunk is made before the board list is sorted by chunk, so that sort sees the joined
        // pieces.
        MakeChunk();
        Drawing.BoardPieces = Pieces.AllPieces();
        Pieces.SortPieces(Drawing.BoardPieces, TSortOrder::ByChunk);
        Drawing.ResizeBoard(BoardWidth, BoardHeight);
    }

    // The top-left 20 x 10 pieces joined into one chunk lying together.
    void MakeChunk() {
        Chunk.clear();
        for (int row = 0; row < 10 && row < Header.Rows; ++row)
            for (int column = 0; column < 20 && column < Header.Columns; ++column) {
                // Pieces are numbered row by row: with 40 columns, row 2 column 5 is piece 85; on
                // a grid under 20 x 10 the chunk holds fewer than 200.
                TFormPiece& piece = Pieces.Piece(row * Header.Columns + column);
                piece.Left = piece.HomeLeft + 200;
                piece.Top = piece.HomeTop + 150;
                piece.Chunk = 0;
                piece.Joined = true;
                Chunk.push_back(&piece);
            }
        Pieces.UpdateJoinedSides();
    }

    TPieceList Chunk;
};

TGame& Game() {
    BenchSamples::StartGuiApplication();
    // Built on the first call and shared by all three benchmarks and their repetitions.
    static std::unique_ptr<TGame> game = std::make_unique<TGame>();
    return *game;
}

void Drag(benchmark::State& state, const TPieceList& group) {
    TGame& game = Game();
    game.Drawing.StartDrag(group);
    int step = 0;
    for (auto _ : state) {
        // Slow strokes back and forth, as a hand drags.
        const int k = step++ % 40;
        // k runs 0 to 39, so d climbs 0 to 20 and falls back to 1, moving the group up to 60 x 40
        // pixels from its start.
        const int d = k < 20 ? k : 40 - k;
        game.Drawing.DragTo(3 * d, 2 * d);
    }
    // Returning to the start before ending the drag leaves the pieces where they were for the next
    // repetition.
    game.Drawing.DragTo(0, 0);
    game.Drawing.EndDrag();
    state.counters["pieces"] = double(group.size());
}

void DragFrameSinglePiece(benchmark::State& state) {
    TGame& game = Game();
    if (!game.Ok) {
        state.SkipWithError("could not open the jigsaw");
        return;
    }
    Drag(state, {&game.Pieces.Piece(game.Pieces.Count() - 1)});
}

void DragFrameChunk200(benchmark::State& state) {
    TGame& game = Game();
    if (!game.Ok) {
        state.SkipWithError("could not open the jigsaw");
        return;
    }
    Drag(state, game.Chunk);
}

void RedrawWholeBoard(benchmark::State& state) {
    TGame& game = Game();
    if (!game.Ok) {
        state.SkipWithError("could not open the jigsaw");
        return;
    }
    for (auto _ : state)
        game.Drawing.RedrawRect(game.Drawing.BoardImage().BoundsRect());
    state.counters["pieces"] = game.Pieces.Count();
}

} // namespace

// Five repetitions with only their mean, median and deviation reported, to compare the median with
// the target.
BENCHMARK(DragFrameSinglePiece)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(DragFrameChunk200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(RedrawWholeBoard)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
