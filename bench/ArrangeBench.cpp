// "Arrange in Grid" and "Arrange at Edge" of 5000 loose pieces on the board:
// sorting by shape and colour, placing, storing the scale-free positions and
// sorting the tray list back by chunk. Target: under 50 ms each. The board
// image is not drawn here (the board drawing benchmark measures redraws).
#include "game/board/Boxes.h"
#include "game/pieces/Random.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Does nothing: the benchmark measures the board, not a window.
class TQuietHost : public TBoardHost {
  public:
    void InvalidateBoard(const TRect&) override {}
    void UpdateBoard() override {}
    void ProcessEvents() override {}
    void SetStatusText(const std::string&) override {}
    void SetSolvedText(const std::string&) override {}
    void SetSolvedHint(const std::string&) override {}
    void SetTimerText(const std::string&, TAlarmState) override {}
    void SetTimerHint(const std::string&) override {}
    void SetCursor(TBoardCursor) override {}
    void ShowBusy(bool) override {}
    void ModeChanged(int) override {}
    void SetJigsawTitle(const std::string&) override {}
    void PopupMenu(TBoardMenu, int32_t, int32_t) override {}
    TAnswer Ask(const std::string&, TAskButtons) override { return TAnswer::Yes; }
    void PlaySound(const std::string&) override {}
    void TraysChanged() override {}
    TRect TrayButtonRect(int32_t) override { return {}; }
    bool WindowActive() override { return true; }
    bool Minimised() override { return false; }
    bool LeftButtonDown() override { return false; }
    void ShowCongratulation(const std::string&) override {}
    void ShowTimeUp() override {}
    bool EditTimer(TTimerValues&, int32_t) override { return false; }
    bool EditPieceSize() override { return false; }
    bool ChooseColour(TColor&) override { return false; }
    void ShowZoomedPicture(bool) override {}
};

constexpr int Columns = 100, Rows = 50, Cell = 40;

// 5000 scattered loose pieces of 40-pixel cells on a 1920 x 1080 board.
struct TBoard {
    TJigsawHeader Header;
    TBoardInfo Info;
    TPlaySettings Settings;
    TQuietHost Host;
    TBoxes Boxes{Header, Info, Settings, Host};

    TBoard() {
        Header.Columns = Columns;
        Header.Rows = Rows;
        Header.PieceCount = Columns * Rows;
        Header.CellWidth = Cell;
        Header.CellHeight = Cell;
        Header.PictureWidth = Header.BoardWidth = Columns * 30;
        Header.PictureHeight = Header.BoardHeight = Rows * 30;
        Boxes.CreatePieces();
        Rng::SetSeed(5000);
        for (TFormPiece& p : Boxes.Records()) {
            p.Width = p.Height = Cell;
            p.ShapeKey = static_cast<uint8_t>(Random(16));
            p.ColourKey = Random(Header.PieceCount);
        }
        Boxes.BoardViewWidth = 1920;
        Boxes.ResetTrays(Rect(0, 0, 1920, 1080));
        Boxes.ScatterPieces(Boxes.AllPieces(), Rect(0, 0, 1920, 1080));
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
