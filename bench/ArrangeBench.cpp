// "Arrange in Grid" and "Arrange at Edge" of 5000 loose pieces on the board:
// sorting by shape and colour, placing, storing the scale-free positions and
// sorting the tray list back by chunk. Target: under 50 ms each. The board
// image is not drawn here (the board drawing benchmark measures redraws).
#include "game/base/Random.h"
#include "game/board/Boxes.h"
#include "game/board/QuietHost.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int Columns = 100, Rows = 50, Cell = 40;

// 5000 scattered loose pieces of 40-pixel cells on a 1920 x 1080 board.
struct TBoard {
    TJigsawHeader Header;
    TBoardInfo Info;
    TPlaySettings Settings;
    TQuietHost Host;
    TPieces Pieces{Header};
    TBoxes Boxes{Pieces, Info, Settings, Host};

    TBoard() {
        Header.Columns = Columns;
        Header.Rows = Rows;
        Header.PieceCount = Columns * Rows;
        Header.CellWidth = Cell;
        Header.CellHeight = Cell;
        Header.PictureWidth = Header.BoardWidth = Columns * 30;
        Header.PictureHeight = Header.BoardHeight = Rows * 30;
        Boxes.Pieces().CreatePieces();
        Rng::SetSeed(5000);
        for (TFormPiece& p : Boxes.Pieces().Records()) {
            p.Width = p.Height = Cell;
            p.ShapeKey = static_cast<uint8_t>(Random(16));
            p.ColourKey = Random(Header.PieceCount);
        }
        Boxes.Pieces().BoardViewWidth = 1920;
        Boxes.ResetTrays(Rect(0, 0, 1920, 1080));
        Boxes.Pieces().ScatterPieces(Boxes.Pieces().AllPieces(), Rect(0, 0, 1920, 1080));
        Boxes.CollectTrayPieces();
    }
};

void BM_ArrangeGrid5000(benchmark::State& state) {
    TBoard board;
    for (auto _ : state)
        board.Boxes.ArrangeGrid(board.Boxes.Board());
    state.SetItemsProcessed(state.iterations() * board.Header.PieceCount);
}
BENCHMARK(BM_ArrangeGrid5000)->Unit(benchmark::kMillisecond);

void BM_ArrangeEdge5000(benchmark::State& state) {
    TBoard board;
    for (auto _ : state)
        board.Boxes.ArrangeEdge(board.Boxes.Board());
    state.SetItemsProcessed(state.iterations() * board.Header.PieceCount);
}
BENCHMARK(BM_ArrangeEdge5000)->Unit(benchmark::kMillisecond);

} // namespace
