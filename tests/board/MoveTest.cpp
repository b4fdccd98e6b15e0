// The moving layer driven like the board view drives it: mouse presses,
// moves and releases on a small real jigsaw, checked on the pieces, the
// board image and what the host was asked to show.
#include "game/board/Move.h"
#include "game/board/JigsawOpen.h"
#include "game/board/PieceHooks.h"
#include "game/making/MakeJigsaw.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SampleJigsaw.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The pointer over a real piece set and trays; turns reach the piece images
// as they do on the board object, and the assistance hooks are recorded.
class TTestBoard : public TPieceHooks, public TAssistHooks {
    // Declared in construction order: the trays take the pieces and the pointer takes both.
    // Members are built in declaration order whatever the initializer list says.
    TPieces FPieces;
    TBoxes FTrays;
    TMove FPointer;

  public:
    // This object serves as the hooks of both the pieces and the pointer, so turns and assistance
    // requests come back to it.
    TTestBoard(TJigsawHeader& header, TBoardInfo& info, const TPlaySettings& settings,
               TBoardHost& host, const TPieceTemplates& templates, TUndoSink* undo)
        : FPieces(header, this), FTrays(FPieces, info, settings, host, undo),
          FPointer(FPieces, FTrays, this), Open(FPieces, info, templates) {}

    TPieces& Pieces() { return FPieces; }
    TBoxes& Trays() { return FTrays; }
    TMove& Pointer() { return FPointer; }

    // Declared after the pointer, so it is built last, from the pieces that already exist.
    TJigsawOpen Open;
    // Assistance hook calls in the order they came, as "fetch 9 10", "show 9 1", "solve 9" or
    // "flash 9".
    std::vector<std::string> Helps;

    // Forwarding keeps the atlas images in step with each piece's rotation, which Grip and the
    // board drawing read.
    void RotatePieces(const TPieceList& list, int extraTurn, bool showProgress) override {
        Open.Images().RotatePieces(list, extraTurn, showProgress);
    }
    void SortColours() override {}
    void ShowBusy(bool) override {}

  protected:
    void FetchNeighbour(TFormPiece& piece, TFormPiece& neighbour) override {
        Helps.push_back("fetch " + std::to_string(piece.Index) + " " +
                        std::to_string(neighbour.Index));
    }
    void ShowNeighbour(TFormPiece& piece, TFormPiece& neighbour) override {
        Helps.push_back("show " + std::to_string(piece.Index) + " " +
                        std::to_string(neighbour.Index));
    }
    // A null piece is logged as -1.
    void SolveOntoGhost(TFormPiece* piece, int32_t, int32_t) override {
        Helps.push_back("solve " + std::to_string(piece ? piece->Index : -1));
    }
    void FlashSolution(TFormPiece* piece) override {
        Helps.push_back("flash " + std::to_string(piece ? piece->Index : -1));
    }
};

// Collects the undo step kinds in the order they were recorded, so tests can compare the whole
// sequence.
class TRecordingUndo : public TUndoSink {
  public:
    std::vector<std::string> Steps;
    void RecordUndo(const std::string& kind) override { Steps.push_back(kind); }
};

// Copies Stride * Height bytes, row padding included, so two snapshots differ if any byte of the
// buffer differs.
std::vector<uint8_t> Bytes(const TMyBitmap& bitmap) {
    const uint8_t* bits = bitmap.Bits();
    return std::vector<uint8_t>(bits, bits + size_t(bitmap.Stride()) * bitmap.Height());
}

const TShiftState NoKeys{};
const TShiftState CtrlKey{.Ctrl = true};
const TShiftState ShiftKey{.Shift = true};

struct TPoint {
    int32_t X, Y;
};

// An 8 x 6 jigsaw of a 240 x 180 picture (30-pixel grid) on a board of
// 1200 x 800. The pieces are laid out in a loose grid at twice their cell
// pitch in the left part of the board, so that no piece is near a neighbour;
// the right part is free.
class MoveTest : public ::testing::Test {
  protected:
    static constexpr int32_t BoardW = 1200, BoardH = 800;
    static constexpr int32_t FreeLeft = 760; // everything right of this is free

    // Tests with several cases call SetUp again at the start of each case. It therefore resets the
    // recordings and settings and builds a new board; assigning Board destroys the previous one.
    void SetUp() override {
        Host = TRecordingHost();
        Undo.Steps.clear();
        Settings = TPlaySettings();
        const std::string path = Dir.filePath("move.jsm").toStdString();
        // 48 pieces, which the column and row checks below confirm as 8 x 6.
        ASSERT_OK(Samples::MakeJigsaw(path, Samples::Cut(48, 777)));
        // Options are set before the board is built and the file is read, so the opened game
        // starts with the ghost off and rotation on.
        Settings.Config.Ghost = false;
        Settings.Config.Rotation = true;
        Board = std::make_unique<TTestBoard>(Header, Info, Settings, Host, Templates, &Undo);
        TOpenRequest request;
        request.Choices.NewGame = true;
        request.BoardArea = Rect(0, 0, BoardW, BoardH);
        request.Outlines = OutlinesPaper;
        const TFileResult opened = Board->Open.ReadJigsawFile(path, request);
        ASSERT_OK(opened);
        ASSERT_EQ(Header.Columns, 8);
        ASSERT_EQ(Header.Rows, 6);
        // The tray drawing and the mural are wired to the images and the picture that the open
        // call loaded, before anything is drawn.
        Board->Trays().Drawing().Images = &Board->Open.Images();
        Board->Trays().Drawing().CellHeight = Header.CellHeight;
        Board->Trays().Mural().SetBoardColour(RGB(60, 90, 120));
        Board->Trays().Mural().Ghost = &Board->Open.BoardPicture();
        Board->Trays().ResetTrays(Rect(0, 0, BoardW, BoardH));
        // Pieces are spread before CollectTrayPieces, so the board tray collects them at their
        // spread places.
        Spread();
        Board->Trays().CollectTrayPieces();
        Board->Trays().Drawing().ResizeBoard(BoardW, BoardH);
        // Invalidations made during setup are dropped, so a test sees only what its own actions
        // asked to repaint.
        Host.Invalidated.clear();
    }

    // Every piece at twice the cell pitch, in grid order.
    void Spread() {
        for (TFormPiece& p : Board->Pieces().Records()) {
            // Piece 21, for example, is column 5 and row 2, so it lies at (10 + 10 * CellWidth, 10
            // + 4 * CellHeight).
            p.Left = 10 + (p.Index % 8) * 2 * Header.CellWidth;
            p.Top = 10 + (p.Index / 8) * 2 * Header.CellHeight;
        }
    }

    // The ghost shows the picture where the mural centres it.
    void GhostOn() {
        // Both the option and the mural flag are set, and the background is rendered again so the
        // ghost shows in the board image.
        Settings.Config.Ghost = true;
        Board->Trays().Mural().GhostPicture = true;
        Board->Trays().Drawing().RenderBackground();
    }

    void Redraw() { Board->Trays().Drawing().RedrawRect(Rect(0, 0, BoardW, BoardH)); }

    TFormPiece& P(int index) { return Board->Pieces().Piece(index); }

    // A point of the piece where its mask is opaque, near its middle.
    TPoint Grip(const TFormPiece& p) {
        // A piece's image sits in the atlas at (CellLeft, CellTop), and the top byte of each pixel
        // is tested for opacity.
        const TMyBitmap& atlas = Board->Open.Images().Atlas();
        const int32_t cx = p.Width / 2, cy = p.Height / 2;
        // Scans squares of growing radius r around the middle, row by row, and returns the first
        // opaque pixel found. The press then lands on the piece and not on a transparent corner of
        // its box.
        for (int32_t r = 0; r < std::max(p.Width, p.Height); ++r)
            for (int32_t dy = -r; dy <= r; ++dy)
                for (int32_t dx = -r; dx <= r; ++dx) {
                    const int32_t x = cx + dx, y = cy + dy;
                    // Points outside the piece's box are skipped, so no pixel is read from a
                    // neighbouring image in the atlas.
                    if (x < 0 || y < 0 || x >= p.Width || y >= p.Height)
                        continue;
                    if (atlas.Pixel(p.CellLeft + x, p.CellTop + y) >> 24)
                        return {p.Left + x, p.Top + y};
                }
        // Falls back to the top-left after reporting the failure, so the test keeps running.
        ADD_FAILURE() << "piece " << p.Index << " has no opaque pixel";
        return {p.Left, p.Top};
    }

    // Press on the piece, move in a few steps by (dx, dy), release.
    void Drag(const TFormPiece& piece, int32_t dx, int32_t dy,
              TMouseButton button = TMouseButton::Left, const TShiftState& keys = NoKeys) {
        const TPoint at = Grip(piece);
        DragFrom(at.X, at.Y, dx, dy, button, keys);
    }

    void DragFrom(int32_t x, int32_t y, int32_t dx, int32_t dy,
                  TMouseButton button = TMouseButton::Left, const TShiftState& keys = NoKeys,
                  int steps = 3) {
        // The press always carries no keys; the given keys apply only to the moves and the
        // release.
        Board->Pointer().MouseDown(button, NoKeys, x, y);
        for (int step = 1; step <= steps; ++step)
            Board->Pointer().MouseMove(keys, x + dx * step / steps, y + dy * step / steps);
        Board->Pointer().MouseUp(button, keys, x + dx, y + dy);
    }

    // Shifts every listed piece by the same offset without sorting or redrawing; callers do both.
    void MoveChunk(const std::vector<int>& indices, int32_t dx, int32_t dy) {
        for (int i : indices)
            Put(P(i), P(i).Left + dx, P(i).Top + dy);
    }

    static int32_t RightOf(const TFormPiece& p) { return p.Left + p.Width; }
    static int32_t BottomOf(const TFormPiece& p) { return p.Top + p.Height; }

    // Moves the piece (alone) so that its top-left is at (x, y).
    void Put(TFormPiece& p, int32_t x, int32_t y) {
        // Only the record changes. Tray order and the board image are left for the caller to
        // update.
        p.Left = x;
        p.Top = y;
    }

    // Where `piece` fits `neighbour` as the neighbour lies now.
    TPiecePoint Fit(const TFormPiece& piece, const TFormPiece& neighbour) {
        // The result depends on where the neighbour lies now and on its turn, so it must be taken
        // after any Put or turn of the neighbour.
        return Board->Pieces().ExpectedPosition(piece, neighbour);
    }

    // Joins the listed pieces into one chunk lying with the first at (x, y).
    void MakeChunk(const std::vector<int>& indices, int32_t x, int32_t y) {
        // The first piece is placed and the rest are joined onto it. The dirty rectangle that
        // JoinPiece fills is not used, because the whole board is redrawn after sorting.
        Put(P(indices[0]), x, y);
        TRect dirty;
        for (size_t i = 1; i < indices.size(); ++i)
            Board->Pieces().JoinPiece(P(indices[0]), P(indices[i]), dirty);
        Board->Trays().SortTray(Board->Trays().Board());
        Redraw();
    }

    // For an empty list std::all_of never calls the lambda, so indices[0] is read only when the
    // list has an element.
    bool SameChunk(const std::vector<int>& indices) {
        return std::all_of(indices.begin(), indices.end(),
                           [&](int i) { return P(i).Chunk == P(indices[0]).Chunk; });
    }

    // Sorted, so comparisons do not depend on the order in which the pointer listed the pieces.
    std::vector<int> Moving() {
        std::vector<int> list;
        for (const TFormPiece* p : Board->Pointer().MovingList)
            list.push_back(p->Index);
        std::sort(list.begin(), list.end());
        return list;
    }

    QTemporaryDir Dir;
    TJigsawHeader Header;
    TBoardInfo Info;
    TPlaySettings Settings;
    TRecordingHost Host;
    TPieceTemplates Templates;
    TRecordingUndo Undo;
    // Declared last, so it is destroyed first, before the header, info, settings, host, templates
    // and undo sink it refers to.
    std::unique_ptr<TTestBoard> Board;
};

TEST_F(MoveTest, TheJigsawHasCellsThatMakeTheTolerancesMeaningful) {
    // Tolerances CellHeight / 4 and / 10: a 4-pixel miss is inside "Medium"
    // and on the open end of "Very Fine".
    EXPECT_GT(Header.CellHeight / 4, 4);
    EXPECT_EQ(Header.CellHeight / 10, 4);
}

// SnapDistance is the setting chosen for the case, and Joins is the expected outcome.
struct TSnapCase {
    int SnapDistance;
    int32_t Dx, Dy; // miss from the fitting place
    bool Joins;
};

TEST_F(MoveTest, APieceDroppedNearItsNeighbourSnapsWithinTheTolerance) {
    const int32_t vc = Header.CellHeight / 2; // "Very Coarse"
    // By these cases, distance 2 accepts a 4-pixel miss. Distance 4 accepts 4 pixels to the left
    // but not 4 to the right or below. Distance 0 accepts up to vc - 1 but not vc.
    const TSnapCase cases[] = {
        {2, 4, 0, true},      {4, 4, 0, false},  {4, -4, 0, true},
        {4, 0, 3, true},      {4, 0, 4, false},  {2, -4, -4, true},
        {0, vc - 1, 0, true}, {0, vc, 0, false}, {3, 0, -(Header.CellHeight / 6), true},
    };
    for (const TSnapCase& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.SnapDistance) + " miss " +
                     std::to_string(c.Dx) + "," + std::to_string(c.Dy));
        // Each case starts again on a fresh board, since a join in one case would change the
        // pieces of the next.
        SetUp();
        Settings.SnapDistance = c.SnapDistance;
        TFormPiece& fixed = P(20);
        TFormPiece& moved = P(21); // right of 20
        // Piece 20 is put in the free right part, so piece 21 can reach no other neighbour there.
        Put(fixed, 900, 300);
        Redraw();
        const TPiecePoint fit = Fit(moved, fixed);
        // Drag from its spread place to the fitting place plus the miss.
        Drag(moved, fit.X + c.Dx - moved.Left, fit.Y + c.Dy - moved.Top);
        EXPECT_EQ(Board->Pointer().Action(), TAction::Idle);
        // A drop records exactly one step, whether or not it joins.
        EXPECT_EQ(Undo.Steps, std::vector<std::string>{"move pieces"});
        EXPECT_TRUE(moved.Touched);
        EXPECT_TRUE(Board->Trays().Modified());
        if (c.Joins) {
            // Two lone pieces: the one lying there comes over to the dropped one.
            EXPECT_EQ(moved.Left, fit.X + c.Dx);
            EXPECT_EQ(moved.Top, fit.Y + c.Dy);
            // With a miss of (4, 0), piece 20 ends at (904, 300), so the pair fits where piece 21
            // was dropped.
            EXPECT_EQ(fixed.Left, 900 + c.Dx);
            EXPECT_EQ(fixed.Top, 300 + c.Dy);
            EXPECT_EQ(moved.Chunk, fixed.Chunk);
            EXPECT_TRUE(moved.Joined && fixed.Joined);
            EXPECT_EQ(Header.JoinedCount, 2);
            EXPECT_EQ(Host.Sounds, std::vector<std::string>{"Join two pieces"});
        } else {
            // Without a join, the piece stays exactly where it was released.
            EXPECT_EQ(moved.Left, fit.X + c.Dx);
            EXPECT_EQ(moved.Top, fit.Y + c.Dy);
            EXPECT_FALSE(moved.Joined);
            EXPECT_EQ(Header.JoinedCount, 0);
            EXPECT_TRUE(Host.Sounds.empty());
        }
    }
}

TEST_F(MoveTest, APieceFittingTwoChunksJoinsTheSmallerFirst) {
    Settings.SnapDistance = 2; // tolerance 10
    // Above piece 19: the 3-piece chunk 10, 11, 12. Left of it: 17, 18.
    MakeChunk({11, 10, 12}, 900, 200);
    // Taken after MakeChunk, which fixes where piece 11 lies.
    const TPiecePoint fitAbove = Fit(P(19), P(11));
    // The small chunk lies so that 19 would fit it 6 pixels further right.
    MakeChunk({18, 17}, 0, 0);
    const TPiecePoint fitLeft = Fit(P(19), P(18));
    // The offset that brings piece 18 to where 19 would fit it 6 pixels right of fitAbove, at the
    // same height.
    const int32_t shiftX = fitAbove.X + 6 - fitLeft.X, shiftY = fitAbove.Y - fitLeft.Y;
    for (int i : {17, 18})
        Put(P(i), P(i).Left + shiftX, P(i).Top + shiftY);
    Redraw();
    const int32_t bigChunk = P(11).Chunk;
    const TPoint big[3] = {
        {P(10).Left, P(10).Top}, {P(11).Left, P(11).Top}, {P(12).Left, P(12).Top}};
    const int32_t small17 = P(17).Left;

    // Released 3 pixels right of the big chunk's fit, and so 3 pixels left of the small chunk's
    // fit, inside the tolerance of both.
    Drag(P(19), fitAbove.X + 3 - P(19).Left, fitAbove.Y - P(19).Top);

    // The big chunk never moved; the small one came over to it.
    EXPECT_TRUE(SameChunk({10, 11, 12, 17, 18, 19}));
    EXPECT_EQ(P(19).Chunk, bigChunk);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(P(10 + i).Left, big[i].X);
        EXPECT_EQ(P(10 + i).Top, big[i].Y);
    }
    EXPECT_EQ(P(19).Left, fitAbove.X);
    // The small chunk moved 6 pixels left to meet piece 19 where the big chunk placed it.
    EXPECT_EQ(P(17).Left, small17 - 6);
    EXPECT_EQ(Board->Pieces().ExpectedPosition(P(18), P(19)).X, P(18).Left);
    EXPECT_EQ(Header.JoinedCount, 6);
    // The board shows what a redraw from scratch shows.
    const std::vector<uint8_t> shown = Bytes(Board->Trays().Drawing().BoardImage());
    Redraw();
    EXPECT_EQ(Bytes(Board->Trays().Drawing().BoardImage()), shown);
}

TEST_F(MoveTest, ATurnedPieceNeverSnapsToAnUnturnedNeighbour) {
    TFormPiece& fixed = P(20);
    TFormPiece& moved = P(21);
    Put(fixed, 900, 300);
    Redraw();
    // One quarter turn of piece 21 alone; the fit is taken afterwards, at the turned orientation.
    Board->Pointer().TurnPieces(moved, 1, false);
    ASSERT_EQ(moved.Rotation, 1);
    TPiecePoint fit = Fit(moved, fixed);
    Drag(moved, fit.X - moved.Left, fit.Y - moved.Top);
    EXPECT_FALSE(moved.Joined);
    // The drop lands exactly on the fit, yet no join is made.
    EXPECT_EQ(moved.Left, fit.X);

    // Turned alike, they join.
    Board->Pointer().TurnPieces(fixed, 1, false);
    fit = Fit(moved, fixed);
    // A 2-pixel miss now joins, and the pair ends exactly fitted.
    Drag(moved, fit.X + 2 - moved.Left, fit.Y - moved.Top);
    EXPECT_TRUE(moved.Joined);
    EXPECT_EQ(moved.Chunk, fixed.Chunk);
    EXPECT_EQ(Fit(moved, fixed).X, moved.Left);
    EXPECT_EQ(Fit(moved, fixed).Y, moved.Top);
}

TEST_F(MoveTest, AChunkMovesAsOneAndLiesOnTopAfterTheDrop) {
    MakeChunk({27, 26, 28}, 900, 300);
    const TPoint before[3] = {
        {P(26).Left, P(26).Top}, {P(27).Left, P(27).Top}, {P(28).Left, P(28).Top}};
    // Dropped half over piece 0 (lying at the top-left of the spread).
    const int32_t dx = P(0).Left + P(0).Width / 2 - P(26).Left;
    const int32_t dy = P(0).Top - P(26).Top;
    Drag(P(27), dx, dy);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(P(26 + i).Left, before[i].X + dx);
        EXPECT_EQ(P(26 + i).Top, before[i].Y + dy);
    }
    EXPECT_TRUE(SameChunk({26, 27, 28}));
    // After the drop, the chunk's number is above that of every other board piece, and the last
    // piece in the board list belongs to the chunk.
    const TPieceList& list = Board->Trays().Board().Pieces;
    for (const TFormPiece* p : list) {
        if (p->Index < 26 || p->Index > 28) {
            EXPECT_LT(p->Chunk, P(26).Chunk) << p->Index;
        }
    }
    EXPECT_EQ(list.back()->Chunk, P(26).Chunk);
    // Where the two overlap, the chunk is the piece hit.
    const int32_t x = P(0).Left + P(0).Width / 2 + 2;
    bool covered = false;
    // Looks down that column for a point where the hit test returns piece 26 with either flag.
    for (int32_t y = P(0).Top; y < P(0).Top + P(0).Height && !covered; ++y)
        if (TFormPiece* hit = Board->Pointer().HitTest(Board->Trays().Board(), x, y, true))
            covered = hit->Index == 26 &&
                      Board->Pointer().HitTest(Board->Trays().Board(), x, y, false) == hit;
    EXPECT_TRUE(covered);
}

struct THoldCase {
    TMouseButton Button;
    bool LeftClickToHold;
    bool MoveWhilePressed;
    bool Holds;
};

TEST_F(MoveTest, ClickToHoldKeepsThePieceOnTheMouseUntilTheNextClick) {
    // The middle button holds even with LeftClickToHold off. A 5-pixel move while the button is
    // pressed turns a left click into an ordinary drag.
    const THoldCase cases[] = {
        {TMouseButton::Left, true, false, true},
        {TMouseButton::Left, false, false, false},
        {TMouseButton::Left, true, true, false},
        {TMouseButton::Middle, false, true, true}, // the wheel button always holds
    };
    for (const THoldCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.Button)) + " hold " + std::to_string(c.LeftClickToHold) +
                     " moved " + std::to_string(c.MoveWhilePressed));
        SetUp();
        Settings.LeftClickToHold = c.LeftClickToHold;
        TFormPiece& p = P(9);
        const int32_t left = p.Left, top = p.Top;
        const TPoint at = Grip(p);
        const int32_t pressedMove = c.MoveWhilePressed ? 5 : 0;
        Board->Pointer().MouseDown(c.Button, NoKeys, at.X, at.Y);
        Board->Pointer().MouseMove(NoKeys, at.X + pressedMove, at.Y);
        Board->Pointer().MouseUp(c.Button, NoKeys, at.X + pressedMove, at.Y);
        EXPECT_EQ(Board->Pointer().Holding, c.Holds);
        // Not held: the release ended a normal drag, so the piece lies where the mouse let go.
        if (!c.Holds) {
            EXPECT_EQ(Board->Pointer().Action(), TAction::Idle);
            EXPECT_EQ(p.Left, left + pressedMove);
            EXPECT_TRUE(p.Touched);
            continue;
        }
        EXPECT_EQ(Board->Pointer().Action(), TAction::DragPiece);
        // The piece follows the mouse with the button up ...
        Board->Pointer().MouseMove(NoKeys, at.X + 40, at.Y + 30);
        EXPECT_EQ(p.Left, left + 40);
        // While held, the piece's record is marked Hidden; the drop clears the mark.
        EXPECT_TRUE(p.Hidden);
        // ... and the next click drops it there.
        Board->Pointer().MouseDown(c.Button, NoKeys, at.X + 40, at.Y + 30);
        Board->Pointer().MouseUp(c.Button, NoKeys, at.X + 40, at.Y + 30);
        EXPECT_FALSE(Board->Pointer().Holding);
        EXPECT_EQ(Board->Pointer().Action(), TAction::Idle);
        EXPECT_EQ(p.Left, left + 40);
        EXPECT_EQ(p.Top, top + 30);
        EXPECT_FALSE(p.Hidden);
        // Picking up and dropping a held piece makes a single undo step.
        EXPECT_EQ(Undo.Steps, std::vector<std::string>{"move pieces"});
    }
}

TEST_F(MoveTest, TheWheelButtonNeedsItsOption) {
    // With this option off, the middle button only shows a status line and picks nothing up.
    Settings.WheelClickToHold = false;
    TFormPiece& p = P(9);
    const TPoint at = Grip(p);
    Board->Pointer().MouseDown(TMouseButton::Middle, NoKeys, at.X, at.Y);
    EXPECT_EQ(Host.Status,
              "To use the scroll wheel, enable it in the Advanced Mouse options screen");
    EXPECT_EQ(Board->Pointer().Action(), TAction::Idle);
    EXPECT_TRUE(Board->Pointer().MovingList.empty());
}

TEST_F(MoveTest, DraggingOffTheBoardIsStoppedByTheOverhangRule) {
    const int32_t half = Header.CellWidth / 2;
    TFormPiece& p = P(8); // first column
    const int32_t top = p.Top;
    const TPoint at = Grip(p);
    // Fifty small moves carry the press 500 pixels left, well past the board's left edge.
    DragFrom(at.X, at.Y, -500, 0, TMouseButton::Left, NoKeys, 50);
    // Half a cell of the board is left out, and half a cell of that stays covered.
    EXPECT_EQ(p.Left + p.Width, 2 * half);
    EXPECT_EQ(p.Top, top);

    // Down past the bottom edge alike.
    TFormPiece& q = P(40);
    const int32_t halfH = Header.CellHeight / 2;
    const TPoint qat = Grip(q);
    DragFrom(qat.X, qat.Y, 0, 2000, TMouseButton::Left, NoKeys, 200);
    // The bottom works the same way: the piece's top edge stops a full cell height, two half
    // cells, above the board's bottom.
    EXPECT_EQ(q.Top, BoardH - 2 * halfH);
}

TEST_F(MoveTest, DragFramesAndADropInPlaceLeaveTheBoardImageAsItWas) {
    // Snapshot taken before the press. The drag frames must change the image, and the drop back in
    // place must restore it exactly.
    const std::vector<uint8_t> before = Bytes(Board->Trays().Drawing().BoardImage());
    TFormPiece& p = P(13);
    const TPoint at = Grip(p);
    Board->Pointer().MouseDown(TMouseButton::Left, NoKeys, at.X, at.Y);
    for (const auto& [dx, dy] : {std::pair{30, 12}, std::pair{200, 90}, std::pair{3, 1}})
        Board->Pointer().MouseMove(NoKeys, at.X + dx, at.Y + dy);
    EXPECT_NE(Bytes(Board->Trays().Drawing().BoardImage()), before);
    // Returning to the press point before the release makes this a drop in place.
    Board->Pointer().MouseMove(NoKeys, at.X, at.Y);
    Board->Pointer().MouseUp(TMouseButton::Left, NoKeys, at.X, at.Y);
    EXPECT_EQ(Bytes(Board->Trays().Drawing().BoardImage()), before);
    // Drawing during the drag asked the host to repaint.
    EXPECT_FALSE(Host.Invalidated.empty());
}

// Pieces around a band from (800, 100) to (1000, 300):
//  - 0 lies inside; 1 sticks out to the right by less than a third of a cell;
//  - the 2 x 2 chunk 2, 3, 10, 11 has 2 pieces inside (its left column);
//  - the 2 x 2 chunk 4, 5, 12, 13 has only 4 inside;
//  - 30 lies on the ghost, inside, and is never banded.
struct TBandCase {
    bool Enclose;
    bool Include;
    TShiftState Keys;
    std::vector<int> Selected;
};

TEST_F(MoveTest, TheBandSelectsByTheEncloseAndChunkRules) {
    // By these cases, Ctrl swaps the chunk rule set by BandInclude. Enclose drops piece 1, which
    // sticks out, but still takes the chunk whose left column lies inside. Chunk 4, 5, 12, 13 and
    // piece 30 are never chosen.
    const TBandCase cases[] = {
        {false, true, NoKeys, {0, 1, 2, 3, 10, 11}},
        {true, true, NoKeys, {0, 2, 3, 10, 11}},
        {false, true, CtrlKey, {0, 1}},
        {false, false, CtrlKey, {0, 1, 2, 3, 10, 11}},
        {false, false, NoKeys, {0, 1}},
    };
    for (const TBandCase& c : cases) {
        SCOPED_TRACE("enclose " + std::to_string(c.Enclose) + " include " +
                     std::to_string(c.Include) + " ctrl " + std::to_string(c.Keys.Ctrl));
        SetUp();
        Settings.BandEnclose = c.Enclose;
        Settings.BandInclude = c.Include;
        const int32_t cw = Header.CellWidth, ch = Header.CellHeight;
        Put(P(0), 820, 120);
        // Piece 1's right edge lands at 999 + cw / 3.
        Put(P(1), 1000 - P(1).Width + cw / 3 - 1, 200);
        // Left column inside, right column beyond the band.
        MakeChunk({2, 3, 10, 11}, 0, 150);
        // Moves the chunk so the right edge of its left column is at 999, just inside the band's
        // right side.
        MoveChunk({2, 3, 10, 11}, 999 - std::max(RightOf(P(2)), RightOf(P(10))), 0);
        ASSERT_GT(std::min(P(3).Left, P(11).Left) + 0, 0);
        ASSERT_GT(std::min(RightOf(P(3)), RightOf(P(11))), 1000 + cw / 3);
        ASSERT_LT(BottomOf(P(10)), 300);
        // Only 4 inside: 5 sticks out to the right, 12 and 13 below.
        MakeChunk({4, 5, 12, 13}, 0, 0);
        // Puts piece 4's bottom-right corner at (999, 299), the band's inner corner.
        MoveChunk({4, 5, 12, 13}, 999 - RightOf(P(4)), 299 - BottomOf(P(4)));
        ASSERT_GT(RightOf(P(5)), 1000 + cw / 3);
        ASSERT_GT(std::min(BottomOf(P(12)), BottomOf(P(13))), 300 + ch / 3);
        ASSERT_GE(P(4).Left, 800 - cw / 3);
        // Marked as at home, piece 30 counts as lying on the ghost.
        P(30).AtHome = true;
        Put(P(30), 900, 240);
        Board->Trays().SortTray(Board->Trays().Board());
        Redraw();
        // The band must start on empty board, or the press would pick up a piece.
        ASSERT_EQ(Board->Pointer().HitTest(Board->Trays().Board(), 800, 100, false), nullptr);

        // The keys go down once the band is started.
        Board->Pointer().MouseDown(TMouseButton::Left, NoKeys, 800, 100);
        EXPECT_EQ(Board->Pointer().Action(), TAction::Band);
        EXPECT_EQ(Host.Status,
                  c.Include ? "Press Ctrl to omit chunks" : "Press Ctrl to include chunks");
        Board->Pointer().MouseMove(c.Keys, 900, 200);
        Board->Pointer().MouseMove(c.Keys, 1000, 300);
        // The release carries the case's keys too, so the rule in force at the end decides the
        // selection.
        Board->Pointer().MouseUp(TMouseButton::Left, c.Keys, 1000, 300);
        EXPECT_EQ(Board->Pointer().Action(), TAction::Selected);
        EXPECT_EQ(Moving(), c.Selected);
        for (const TFormPiece& p : Board->Pieces().Records())
            EXPECT_FALSE(p.Banded);
        // Selecting with a band records no undo step.
        EXPECT_TRUE(Undo.Steps.empty());
    }
}

TEST_F(MoveTest, TheBandHighlightAndOutlineGoAwayWithoutATrace) {
    Put(P(0), 820, 120);
    Redraw();
    const std::vector<uint8_t> before = Bytes(Board->Trays().Drawing().BoardImage());
    // The colour under piece 0's grip point before any band is drawn.
    const uint32_t middle = Board->Trays().Drawing().BoardImage().Pixel(Grip(P(0)).X, Grip(P(0)).Y);
    Board->Pointer().MouseDown(TMouseButton::Left, NoKeys, 800, 100);
    Board->Pointer().MouseMove(NoKeys, 1000, 300);
    // The outline is inverted, the banded piece tinted.
    const TMyBitmap& image = Board->Trays().Drawing().BoardImage();
    // On the band's top edge, the shown pixel is the saved pixel with its colour bits inverted;
    // the top byte is masked off.
    EXPECT_EQ(image.Pixel(900, 100) & 0xFFFFFF,
              ~Board->Trays().Drawing().Dirty().Saved().Pixel(900, 100) & 0xFFFFFF);
    EXPECT_NE(image.Pixel(Grip(P(0)).X, Grip(P(0)).Y), middle);
    // Shrinking the band leaves the piece out again.
    Board->Pointer().MouseMove(NoKeys, 810, 110);
    EXPECT_EQ(image.Pixel(Grip(P(0)).X, Grip(P(0)).Y), middle);
    Board->Pointer().MouseMove(NoKeys, 1000, 300);
    Board->Pointer().MouseUp(TMouseButton::Left, NoKeys, 1000, 300);
    ASSERT_EQ(Moving(), std::vector<int>{0});
    // A click elsewhere cancels the selection: all as before.
    Board->Pointer().MouseDown(TMouseButton::Left, NoKeys, 1100, 700);
    Board->Pointer().MouseUp(TMouseButton::Left, NoKeys, 1100, 700);
    EXPECT_EQ(Board->Pointer().Action(), TAction::Idle);
    EXPECT_TRUE(Board->Pointer().MovingList.empty());
    EXPECT_EQ(Bytes(Board->Trays().Drawing().BoardImage()), before);
}

TEST_F(MoveTest, ABandSelectionIsDraggedAsOneAndNeverSnaps) {
    TFormPiece& fixed = P(20);
    TFormPiece& moved = P(21);
    Put(fixed, 850, 400);
    Put(moved, 850, 150);
    Put(P(22), 950, 150);
    Redraw();
    // Starts on empty board at (830, 130) and ends at (1030, 250), which puts a band round piece
    // 21 at (850, 150) and piece 22 at (950, 150).
    DragFrom(830, 130, 200, 120); // band round 21 and 22
    ASSERT_EQ(Moving(), (std::vector<int>{21, 22}));
    const TPiecePoint fit = Fit(moved, fixed);
    // Pressing on a selected piece drags the whole selection. Piece 21 is released exactly at its
    // fit with piece 20.
    Drag(moved, fit.X - moved.Left, fit.Y - moved.Top);
    EXPECT_EQ(Board->Pointer().Action(), TAction::Idle);
    EXPECT_EQ(Undo.Steps, std::vector<std::string>{"move pieces"});
    EXPECT_EQ(moved.Left, fit.X);
    EXPECT_EQ(moved.Top, fit.Y);
    // Piece 22 kept its offset from piece 21.
    EXPECT_EQ(P(22).Left, 950 + fit.X - 850);
    EXPECT_FALSE(moved.Joined);
    EXPECT_EQ(Header.JoinedCount, 0);
}

TEST_F(MoveTest, ASelectionMayLeaveTheBoardByHalfACellOnly) {
    Put(P(21), 850, 150);
    Redraw();
    // A band from (830, 130) to (930, 230), round piece 21 alone.
    DragFrom(830, 130, 100, 100);
    ASSERT_EQ(Moving(), std::vector<int>{21});
    // Dragged far up and to the right, the selection stops with 21's right edge half a cell past
    // the board's right edge and its top half a cell above the board.
    Drag(P(21), 2000, -2000);
    EXPECT_EQ(P(21).Left + P(21).Width, BoardW + Header.CellWidth / 2);
    EXPECT_EQ(P(21).Top, -(Header.CellHeight / 2));
}

TEST_F(MoveTest, APieceDroppedNearItsGhostPlaceIsLaidOnTheGhostBelowTheOthers) {
    GhostOn();
    const TRect ghost = Board->Trays().Mural().GhostRect();
    TFormPiece& p = P(21);
    // The home place on the board is the ghost's top-left plus the piece's home offset.
    const int32_t homeX = ghost.Left + p.HomeLeft, homeY = ghost.Top + p.HomeTop;
    // Released 3 pixels right of its home place and 2 pixels above it.
    Drag(p, homeX + 3 - p.Left, homeY - 2 - p.Top);
    EXPECT_EQ(p.Left, homeX);
    EXPECT_EQ(p.Top, homeY);
    // A piece laid on the ghost has chunk 0 and comes first in the board list, so it lies under
    // every other piece.
    EXPECT_EQ(p.Chunk, 0);
    EXPECT_EQ(Board->Trays().Board().Pieces.front(), &p);
    EXPECT_EQ(Host.Sounds, std::vector<std::string>{"Solve piece on ghost"});
}

// One click case: the option settings, the button and keys, and the expected turn or menu.
struct TTurnCase {
    const char* Name;
    bool AltRight;
    bool Rotation;
    TMouseButton Button;
    TShiftState Keys;
    int Rotated;     // quarter turns clockwise, -1 when not turned
    TBoardMenu Menu; // when a menu opens
    bool MenuOpens;
};

TEST_F(MoveTest, ClicksWithTheActionKeyTurnPiecesOrOpenMenus) {
    // By these cases, Ctrl with Left turns three quarters and Ctrl with Right turns one quarter.
    // With AltRight, a plain right click turns, and Ctrl with Right opens the piece menu instead.
    // With rotation off, Ctrl with Left does nothing.
    const TTurnCase cases[] = {
        {"ctrl left", false, true, TMouseButton::Left, CtrlKey, 3, {}, false},
        {"ctrl right", false, true, TMouseButton::Right, CtrlKey, 1, {}, false},
        {"right", false, true, TMouseButton::Right, NoKeys, -1, TBoardMenu::Piece, true},
        {"alt right", true, true, TMouseButton::Right, NoKeys, 1, {}, false},
        {"alt ctrl right", true, true, TMouseButton::Right, CtrlKey, -1, TBoardMenu::Piece, true},
        {"ctrl left, no rotation", false, false, TMouseButton::Left, CtrlKey, -1, {}, false},
    };
    for (const TTurnCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        Settings.AltRight = c.AltRight;
        Settings.Config.Rotation = c.Rotation;
        // Stops the left click from holding the piece, so the press and release end the action.
        Settings.LeftClickToHold = false;
        TFormPiece& p = P(9);
        const int32_t left = p.Left, top = p.Top;
        const TPoint at = Grip(p);
        Board->Pointer().MouseDown(c.Button, c.Keys, at.X, at.Y);
        Board->Pointer().MouseUp(c.Button, c.Keys, at.X, at.Y);
        // A case that does not turn expects rotation 0.
        EXPECT_EQ(p.Rotation, c.Rotated < 0 ? 0 : c.Rotated);
        EXPECT_EQ(Host.Menus.size(), c.MenuOpens ? 1u : 0u);
        if (c.MenuOpens && !Host.Menus.empty()) {
            EXPECT_EQ(Host.Menus[0].Menu, c.Menu);
        }
        // Only a turn records a step.
        if (c.Rotated > 0) {
            EXPECT_EQ(Undo.Steps, std::vector<std::string>{"rotate pieces"});
            EXPECT_EQ(p.Left, left); // the turned piece keeps its top-left
            EXPECT_EQ(p.Top, top);
            EXPECT_FALSE(p.Hidden);
        }
        EXPECT_EQ(Board->Pointer().Action(), TAction::Idle);
        EXPECT_TRUE(Board->Pointer().MovingList.empty());
    }
}

TEST_F(MoveTest, TurningAChunkKeepsItWholeAroundTheClickedPiece) {
    MakeChunk({27, 26, 28, 35}, 900, 300);
    const int32_t left = P(28).Left, top = P(28).Top;
    const TPoint at = Grip(P(28));
    // The press alone turns the chunk; no release follows.
    Board->Pointer().MouseDown(TMouseButton::Left, CtrlKey, at.X, at.Y);
    for (int i : {26, 27, 28, 35})
        EXPECT_EQ(P(i).Rotation, 3) << i;
    EXPECT_EQ(P(28).Left, left);
    EXPECT_EQ(P(28).Top, top);
    // Every other piece of the chunk is placed again to fit piece 28 at the new turn.
    for (int i : {26, 27, 35}) {
        const TPiecePoint fit = Fit(P(i), P(28));
        EXPECT_EQ(P(i).Left, fit.X) << i;
        EXPECT_EQ(P(i).Top, fit.Y) << i;
    }
    // The drawing after the turn must equal a full redraw.
    const std::vector<uint8_t> shown = Bytes(Board->Trays().Drawing().BoardImage());
    Redraw();
    EXPECT_EQ(Bytes(Board->Trays().Drawing().BoardImage()), shown);
}

TEST_F(MoveTest, TurningASelectionOfTwoChunksKeepsBothWhole) {
    MakeChunk({26, 27}, 850, 150);
    MakeChunk({44, 45}, 950, 250);
    // A band from (830, 130) to (1080, 380), round both chunks.
    DragFrom(830, 130, 250, 250); // band round both
    ASSERT_EQ(Moving(), (std::vector<int>{26, 27, 44, 45}));
    const TPoint at = Grip(P(27));
    const int32_t left = P(27).Left, top = P(27).Top;
    // Ctrl with Right turns the whole selection one quarter and keeps it selected.
    Board->Pointer().MouseDown(TMouseButton::Right, CtrlKey, at.X, at.Y);
    EXPECT_EQ(Board->Pointer().Action(), TAction::Selected);
    for (int i : {26, 27, 44, 45})
        EXPECT_EQ(P(i).Rotation, 1) << i;
    EXPECT_EQ(P(27).Left, left);
    EXPECT_EQ(P(27).Top, top);
    EXPECT_EQ(Fit(P(26), P(27)).X, P(26).Left);
    EXPECT_EQ(Fit(P(26), P(27)).Y, P(26).Top);
    // The other chunk turned about its own first piece, and still fits.
    EXPECT_EQ(Fit(P(45), P(44)).X, P(45).Left);
    EXPECT_EQ(Fit(P(45), P(44)).Y, P(45).Top);
    // Both chunks turn in a single step.
    EXPECT_EQ(Undo.Steps, std::vector<std::string>{"rotate pieces"});
}

struct TWheelCase {
    bool WheelRotate, Rotation, Clockwise;
    int Delta;
    int Rotated;
    const char* Status;
};

TEST_F(MoveTest, TheWheelTurnsThePieceUnderTheMouse) {
    // With WheelClockwise on, a delta of -120 gives one quarter and 120 gives three quarters;
    // turning WheelClockwise off reverses the direction. Either of the other options off gives a
    // status line and no turn.
    const TWheelCase cases[] = {
        {true, true, true, -120, 1, ""},
        {true, true, true, 120, 3, ""},
        {true, true, false, -120, 3, ""},
        {false, true, true, -120, 0,
         "To use the scroll wheel, enable it in the Advanced Mouse options screen"},
        {true, false, true, -120, 0, "Rotation is currently disabled in the Options menu"},
    };
    for (const TWheelCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Delta) + " clockwise " + std::to_string(c.Clockwise));
        SetUp();
        Settings.WheelRotate = c.WheelRotate;
        Settings.Config.Rotation = c.Rotation;
        Settings.WheelClockwise = c.Clockwise;
        const TPoint at = Grip(P(9));
        Board->Pointer().MouseWheel(NoKeys, at.X, at.Y, c.Delta);
        EXPECT_EQ(P(9).Rotation, c.Rotated);
        EXPECT_EQ(Host.Status, c.Status);
        // Turning the same piece again is one undo step.
        Board->Pointer().MouseWheel(NoKeys, at.X, at.Y, c.Delta);
        // Two turns of the same piece make one step, and no turn makes none.
        EXPECT_EQ(Undo.Steps.size(), c.Rotated ? 1u : 0u);
    }
}

TEST_F(MoveTest, TheWheelTurnsAHeldGroupAndItStaysUnderTheMouse) {
    MakeChunk({27, 26}, 900, 300);
    const TPoint at = Grip(P(26));
    // A click and release without moving; the ASSERT confirms that this holds the chunk.
    Board->Pointer().MouseDown(TMouseButton::Left, NoKeys, at.X, at.Y);
    Board->Pointer().MouseUp(TMouseButton::Left, NoKeys, at.X, at.Y);
    ASSERT_TRUE(Board->Pointer().Holding);
    // One notch turns both pieces of the held chunk by one quarter.
    Board->Pointer().MouseWheel(NoKeys, at.X, at.Y, -120);
    EXPECT_EQ(P(26).Rotation, 1);
    EXPECT_EQ(P(27).Rotation, 1);
    EXPECT_EQ(Board->Pointer().Action(), TAction::DragPiece);
    // Held: no undo step of its own, the pick recorded one.
    EXPECT_EQ(Undo.Steps, std::vector<std::string>{"move pieces"});
    // The held chunk follows the mouse 50 pixels right and 10 down.
    Board->Pointer().MouseMove(NoKeys, at.X + 50, at.Y + 10);
    const int32_t left = P(26).Left;
    Board->Pointer().MouseDown(TMouseButton::Left, NoKeys, at.X + 50, at.Y + 10);
    Board->Pointer().MouseUp(TMouseButton::Left, NoKeys, at.X + 50, at.Y + 10);
    // The drop leaves the chunk where the mouse put it.
    EXPECT_EQ(P(26).Left, left);
    // Piece 27 still fits piece 26 after the turn and the drop.
    EXPECT_EQ(Board->Pieces().ExpectedPosition(P(27), P(26)).X, P(27).Left);
    const std::vector<uint8_t> shown = Bytes(Board->Trays().Drawing().BoardImage());
    Redraw();
    EXPECT_EQ(Bytes(Board->Trays().Drawing().BoardImage()), shown);
}

TEST_F(MoveTest, ShiftClicksAskForTheNeighbourAndGhostHelps) {
    GhostOn();
    TFormPiece& p = P(9);
    // To the right of the piece's middle: its right neighbour, 10.
    Board->Pointer().MouseDown(TMouseButton::Left, ShiftKey, p.Left + p.Width - 2,
                               p.Top + p.Height / 2);
    // Far above: up is 1.
    Board->Pointer().MouseDown(TMouseButton::Right, ShiftKey, Grip(p).X, p.Top + 1);
    const TPoint at = Grip(p);
    Board->Pointer().MouseDown(TMouseButton::Left, TShiftState{.Shift = true, .Ctrl = true}, at.X,
                               at.Y);
    // With cheating off, the fourth click asks for no help and records no step.
    Settings.Config.CheatingAllowed = false;
    Board->Pointer().MouseDown(TMouseButton::Right, ShiftKey, at.X, at.Y);
    // Only the first three clicks reach the hooks. Each gives the clicked piece and the neighbour
    // chosen by where the click fell.
    EXPECT_EQ(Board->Helps, (std::vector<std::string>{"fetch 9 10", "show 9 1", "solve 9"}));
    // Each help given is recorded as a cheat step.
    EXPECT_EQ(Undo.Steps, (std::vector<std::string>{"cheat", "cheat", "cheat"}));
}

TEST_F(MoveTest, APointerGivenNoHelpsLeavesThePiecesOnShiftClicks) {
    GhostOn();
    // Built without hooks, this pointer has nothing to send the shift-click helps to.
    TMove bare(Board->Pieces(), Board->Trays());
    auto places = [this] {
        std::vector<std::pair<int32_t, int32_t>> all;
        for (const TFormPiece& p : Board->Pieces().Records())
            all.emplace_back(p.Left, p.Top);
        return all;
    };
    const auto before = places();
    TFormPiece& p = P(9);
    bare.MouseDown(TMouseButton::Left, ShiftKey, p.Left + p.Width - 2, p.Top + p.Height / 2);
    bare.MouseDown(TMouseButton::Right, ShiftKey, Grip(p).X, p.Top + 1);
    const TPoint at = Grip(p);
    bare.MouseDown(TMouseButton::Left, TShiftState{.Shift = true, .Ctrl = true}, at.X, at.Y);
    // No piece moved, and the test board's hooks were not called.
    EXPECT_EQ(places(), before);
    EXPECT_TRUE(Board->Helps.empty());
    EXPECT_EQ(bare.Action(), TAction::Idle);
}

struct THintCase {
    TShiftState Keys;
    bool Cheating, Rotation, Ghost, AltRight, ActionCtrl;
    const char* Text;
};

TEST_F(MoveTest, KeyHintsFollowTheKeysAndOptions) {
    const TShiftState ctrlShift{.Shift = true, .Ctrl = true};
    const TShiftState alt{.Alt = true};
    // Shift asks for neighbour helps, Ctrl for turns, and Ctrl with Shift for ghost helps, and
    // each disabled option gives its own message. With ActionKeyCtrl off, Alt is the action key;
    // with it on, Alt shows nothing.
    const THintCase cases[] = {
        {ShiftKey, true, true, true, false, true,
         "Mouse: Left=Fetch neighbor, Right=Show neighbor"},
        {ShiftKey, false, true, true, false, true,
         "Cheating is currently disabled in the Options menu"},
        {CtrlKey, true, true, true, false, true, "Mouse: Left=Rotate left, Right=Rotate right"},
        {CtrlKey, true, true, true, true, true, "Mouse: Left=Rotate left, Right=Popup menu"},
        {CtrlKey, true, false, true, true, true, "Mouse: Right=Popup menu"},
        {CtrlKey, true, false, true, false, true,
         "Rotation is currently disabled in the Options menu"},
        {alt, true, true, true, false, false, "Mouse: Left=Rotate left, Right=Rotate right"},
        {alt, true, true, true, false, true, ""},
        {ctrlShift, false, true, true, false, true,
         "Cheating is currently disabled in the Options menu"},
        {ctrlShift, true, true, true, false, true,
         "Mouse: Left=Solve piece onto ghost, Right=Flash solution"},
        {ctrlShift, true, true, false, false, true,
         "Enable the background ghost to use these shortcuts"},
        {NoKeys, true, true, true, false, true, ""},
    };
    // There is no SetUp between cases, so each case sets every option it depends on.
    for (const THintCase& c : cases) {
        Settings.Config.CheatingAllowed = c.Cheating;
        Settings.Config.Rotation = c.Rotation;
        Settings.Config.Ghost = c.Ghost;
        Board->Trays().Mural().GhostPicture =
            c.Ghost; // as a game opened with this setting shows it
        Settings.AltRight = c.AltRight;
        Settings.ActionKeyCtrl = c.ActionCtrl;
        // A key change alone updates the status line.
        Board->Pointer().KeyChanged(c.Keys);
        EXPECT_EQ(Host.Status, c.Text);
    }
    // While a band is drawn the line tells how to switch the chunk rule.
    Settings.ActionKeyCtrl = false;
    Settings.BandInclude = false;
    Board->Pointer().MouseDown(TMouseButton::Left, NoKeys, 900, 500);
    EXPECT_EQ(Host.Status, "Press Alt to include chunks");
    // Pressing Alt during the band leaves the band's hint in place.
    Board->Pointer().KeyChanged(alt);
    EXPECT_EQ(Host.Status, "Press Alt to include chunks");
}

// A tray at (800, 100) .. (1100, 400): inner area (808, 124) .. (1092, 392).
class MoveTrayTest : public MoveTest {
  protected:
    // The new tray is made with BoxExplode off and then opened.
    void SetUp() override {
        MoveTest::SetUp();
        Settings.BoxExplode = false;
        Tray = Board->Trays().NewTray(false);
        ASSERT_NE(Tray, nullptr);
        Tray->SetBounds(Rect(800, 100, 1100, 400));
        Tray->Open = true;
        Redraw();
        // The tray creation step and the host calls made during setup are dropped, so each test
        // sees only its own.
        Undo.Steps.clear();
        Host = TRecordingHost();
    }

    TBox* Tray = nullptr;
};

TEST_F(MoveTrayTest, APieceDroppedOnATrayGoesIntoItAndSnapsThereOnly) {
    TFormPiece& a = P(20);
    TFormPiece& b = P(21);
    // Dropped at (900, 200), inside the tray's inner area.
    Drag(a, 900 - a.Left, 200 - a.Top);
    EXPECT_EQ(a.Tray, Tray->Number);
    EXPECT_EQ(a.Left, 900);
    EXPECT_FALSE(a.Touched); // dropped outside the board
    // The piece moves from the board's list to the tray's list and appears there once.
    EXPECT_EQ(std::count(Tray->Pieces.begin(), Tray->Pieces.end(), &a), 1);
    EXPECT_EQ(
        std::count(Board->Trays().Board().Pieces.begin(), Board->Trays().Board().Pieces.end(), &a),
        0);
    // In the tray its neighbour joins it like on the board.
    const TPiecePoint fit = Fit(b, a);
    // A 3-pixel miss inside the tray still joins, and piece b ends exactly fitted.
    Drag(b, fit.X + 3 - b.Left, fit.Y - b.Top);
    EXPECT_EQ(b.Tray, Tray->Number);
    EXPECT_TRUE(b.Joined && a.Joined);
    EXPECT_EQ(Fit(b, a).X, b.Left);
    EXPECT_FALSE(a.Touched || b.Touched);
    // A board piece lying under the tray is out of reach.
    TFormPiece& under = P(30);
    Put(under, 1000, 300);
    Board->Trays().SortTray(Board->Trays().Board());
    Redraw();
    const TPoint at = Grip(under);
    // Hit-testing the tray found at that point does not reach the board piece under it.
    EXPECT_EQ(Board->Pointer().HitTest(Board->Trays().TrayAt(at.X, at.Y), at.X, at.Y, false),
              nullptr);
    // Dragged back out, the pair lands on the board.
    const TPoint grip = Grip(a);
    // Twenty moves carry the joined pair 200 pixels left, out of the tray and onto the board.
    DragFrom(grip.X, grip.Y, -200, 0, TMouseButton::Left, NoKeys, 20);
    EXPECT_EQ(a.Tray, 0);
    EXPECT_EQ(b.Tray, 0);
    EXPECT_TRUE(Tray->Pieces.empty());
}

TEST_F(MoveTrayTest, TheBandStaysInsideItsTrayAndSelectAllTakesEveryPiece) {
    // Both pieces go into the tray first and are then placed inside its inner area.
    Board->Trays().MovePiecesToTray({&P(20), &P(21)}, *Tray);
    Put(P(20), 900, 200);
    Put(P(21), 1000, 300);
    Redraw();
    // A press on an empty part of the tray starts a band.
    Board->Pointer().MouseDown(TMouseButton::Left, NoKeys, 820, 130);
    ASSERT_EQ(Board->Pointer().Action(), TAction::Band);
    Board->Pointer().MouseMove(NoKeys, 1300, 700);
    // The band's far corner is held at (1091, 391), one pixel inside the inner area's right and
    // bottom edges.
    EXPECT_EQ(Board->Pointer().Band.X1, 1091);
    EXPECT_EQ(Board->Pointer().Band.Y1, 391);
    Board->Pointer().MouseUp(TMouseButton::Left, NoKeys, 1300, 700);
    EXPECT_EQ(Moving(), (std::vector<int>{20, 21}));
    // Clears the band selection before selecting again.
    Board->Pointer().CancelMove();

    Board->Pointer().SelectAllInTray(*Tray, TPieceKind::All);
    EXPECT_EQ(Board->Pointer().Action(), TAction::Selected);
    EXPECT_EQ(Moving(), (std::vector<int>{20, 21}));
    Board->Pointer().CancelMove();
    // Cancelling a selection that was never dragged leaves the pieces where they were and visible.
    EXPECT_EQ(P(20).Left, 900);
    EXPECT_FALSE(P(20).Hidden);
}

TEST_F(MoveTrayTest, PressesOnTheTitleMoveTheTrayAndRightClicksOpenTheMenus) {
    // (900, 110) lies in the tray's top strip, above the inner area that starts at 124.
    Board->Pointer().MouseDown(TMouseButton::Left, NoKeys, 900, 110);
    EXPECT_NE(Board->Pointer().Action(), TAction::Idle);
    Board->Pointer().MouseMove(NoKeys, 880, 130);
    Board->Pointer().MouseUp(TMouseButton::Left, NoKeys, 880, 130);
    EXPECT_EQ(Board->Pointer().Action(), TAction::Idle);
    // A move of (-20, 20) takes the tray from (800, 100) to (780, 120).
    EXPECT_EQ(Tray->Left, 780);
    EXPECT_EQ(Tray->Top, 120);

    // A right click inside the tray, then one on empty board outside it; each opens one menu.
    Board->Pointer().MouseDown(TMouseButton::Right, NoKeys, 900, 300);
    Board->Pointer().MouseDown(TMouseButton::Right, NoKeys, 1150, 600);
    ASSERT_EQ(Host.Menus.size(), 2u);
    EXPECT_EQ(Host.Menus[0].Menu, TBoardMenu::Tray);
    EXPECT_EQ(Host.Menus[1].Menu, TBoardMenu::Play);
    // The last press was on the board, so the board tray is the tray that was hit.
    EXPECT_EQ(Board->Pointer().HitTray, &Board->Trays().Board());
}

} // namespace
