/*
 * Checks TPieces, the piece set of a jigsaw: grid neighbours and edge classes, expected positions
 * of turned chunks, joining, detaching and chunk numbering, sort orders, keeping pieces in a tray,
 * scattering and turning, scale-free positions, and the undo stream and saved-game blocks. The
 * fixture fills a TJigsawHeader that its TPieces holds and updates, such as JoinedCount and
 * NextChunk, and builds a grid of square cells whose pieces lie loose. TRecordedHooks takes the
 * place of drawing: it records every RotatePieces call and then turns the piece records itself, so
 * tests can inspect both. Most tests set piece fields directly, call one TPieces method and
 * compare fields.
 */
#include "game/board/Pieces.h"
#include "game/board/PieceHooks.h"

#include "game/base/Random.h"
#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/format/Real48.h"
#include "game/pieces/EdgeShapes.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// The piece set's hooks recorded instead of drawn; turns reach the records.
class TRecordedHooks : public TPieceHooks {
  public:
    // One RotatePieces call: the indexes of the listed pieces in list order, each piece's
    // PendingTurn copied before the records are turned, and the call's extra turn and progress
    // flag.
    struct TTurnCall {
        std::vector<int> Indexes;
        std::vector<uint8_t> Pending; // what the records held at the call
        int ExtraTurn = 0;
        bool ShowProgress = false;
    };
    std::vector<TTurnCall> TurnCalls;
    // How often ShowBusy was called with true and with false; the turn test expects one of each
    // around a turn of several pieces.
    int BusyOn = 0, BusyOff = 0;

    // Copies the call first and only then calls TPieces::TurnRecords, so Pending holds the values
    // the hook received while the pieces still end up turned for the checks that follow.
    void RotatePieces(const TPieceList& list, int extraTurn, bool showProgress) override {
        TTurnCall call;
        for (const TFormPiece* p : list) {
            call.Indexes.push_back(p->Index);
            call.Pending.push_back(p->PendingTurn);
        }
        call.ExtraTurn = extraTurn;
        call.ShowProgress = showProgress;
        TurnCalls.push_back(call);
        TPieces::TurnRecords(list, extraTurn);
    }
    void SortColours() override {}
    // Adds one to BusyOn or BusyOff, chosen by the flag.
    void ShowBusy(bool busy) override { ++(busy ? BusyOn : BusyOff); }
};

// Everything a piece keeps between games, for "nothing changed" checks.
auto StateOf(const TFormPiece& p) {
    // Fields left out of the tuple, such as ShapeKey, EdgeClass, JoinedSides and AtHome, are not
    // compared by the checks built on it.
    return std::make_tuple(p.Tray, p.Index, p.HomeLeft, p.HomeTop, p.PosX, p.PosY, p.Left, p.Top,
                           p.Width, p.Height, p.Chunk, p.ColourKey, p.ShuffleKey, p.Rotation,
                           p.PendingTurn, p.Joined, p.Surrounded, p.Touched);
}

// One tuple per piece in index order. The decltype on a default TFormPiece only names the tuple
// type, so whole sets compare with one EXPECT_EQ.
std::vector<decltype(StateOf(TFormPiece{}))> StatesOf(const TPieces& pieces) {
    std::vector<decltype(StateOf(TFormPiece{}))> states;
    for (int i = 0; i < pieces.Count(); ++i)
        states.push_back(StateOf(pieces.Piece(i)));
    return states;
}

// A columns x rows jigsaw of square cells of `cell` pixels: every piece is
// its own chunk (numbered index + 1), lying loose far from home.
class PiecesFixture : public ::testing::Test {
  protected:
    // Fills the shared header before calling CreatePieces, then overwrites each piece's geometry.
    // Piece i sits at column i % columns and row i / columns, so in a 3 x 2 grid piece 4 has its
    // home at (100, 100).
    void MakeGrid(int columns, int rows, int cell = 100) {
        Header.Columns = uint16_t(columns);
        Header.Rows = uint16_t(rows);
        Header.PieceCount = uint16_t(columns * rows);
        Header.CellWidth = Header.CellHeight = uint16_t(cell);
        Header.PictureWidth = Header.BoardWidth = uint16_t(columns * cell);
        Header.PictureHeight = Header.BoardHeight = uint16_t(rows * cell);
        Header.JoinedCount = 0;
        // Chunks are numbered 1 to columns * rows, so the first free number is one past them: 7
        // for a 3 x 2 grid.
        Header.NextChunk = columns * rows + 1;
        Pieces.CreatePieces();
        for (int i = 0; i < Pieces.Count(); ++i) {
            TFormPiece& p = Pieces.Piece(i);
            p.HomeLeft = (i % columns) * cell;
            p.HomeTop = (i / columns) * cell;
            p.Width = p.Height = cell;
            // Loose positions step 150 across and 70 down per index, so 100-pixel pieces never
            // overlap and none lies at home: piece 2 lies at (1300, 2140).
            p.Left = 1000 + 150 * i;
            p.Top = 2000 + 70 * i;
            p.Chunk = i + 1;
        }
    }

    // Lays the pieces out at home shifted by (dx, dy) and joins them into one
    // chunk, as a finished join would leave them.
    void MakeChunk(std::initializer_list<int> indexes, int32_t dx, int32_t dy) {
        // All listed pieces take the first one's chunk number, and each adds one to JoinedCount,
        // so the header count matches the pieces when they were loose before. UpdateJoinedSides
        // then sets the side bits that the join tests compare.
        const int32_t chunk = Pieces.Piece(*indexes.begin()).Chunk;
        for (int i : indexes) {
            TFormPiece& p = Pieces.Piece(i);
            p.Left = p.HomeLeft + dx;
            p.Top = p.HomeTop + dy;
            p.Chunk = chunk;
            p.Joined = true;
            ++Header.JoinedCount;
        }
        Pieces.UpdateJoinedSides();
    }

    // Each piece of the chunk lies at the same offset from its home.
    void ExpectInPlace(std::initializer_list<int> indexes) {
        // Compares offsets from home rather than positions, so it holds wherever the chunk as a
        // whole was moved.
        const TFormPiece& first = Pieces.Piece(*indexes.begin());
        for (int i : indexes) {
            const TFormPiece& p = Pieces.Piece(i);
            EXPECT_EQ(p.Left - p.HomeLeft, first.Left - first.HomeLeft) << i;
            EXPECT_EQ(p.Top - p.HomeTop, first.Top - first.HomeTop) << i;
            EXPECT_EQ(p.Chunk, first.Chunk) << i;
            EXPECT_TRUE(p.Joined) << i;
        }
    }

    // Header and Hooks are declared before Pieces, so both exist when Pieces is constructed with
    // them.
    TJigsawHeader Header;
    TRecordedHooks Hooks;
    TPieces Pieces{Header, &Hooks};
};

} // namespace

// ---- grid neighbourhood -------------------------------------------------

TEST_F(PiecesFixture, NeighboursFollowTheGrid) {
    // Sides are numbered 0 up, 1 right, 2 down and 3 left, the order of the expected array below.
    // For example, in a 3 x 2 grid piece 3 has piece 0 above and piece 4 to its right.
    struct TCase {
        int Columns, Rows, Index;
        int Up, Right, Down, Left; // -1: none
    };
    const TCase cases[] = {
        {1, 4, 0, -1, -1, 1, -1}, // one column: never a left or right neighbour
        {1, 4, 2, 1, -1, 3, -1},  {1, 4, 3, 2, -1, -1, -1},
        {3, 2, 0, -1, 1, 3, -1},  {3, 2, 2, -1, -1, 5, 1}, // last column
        {3, 2, 3, 0, 4, -1, -1},                           // first column, last row
        {3, 2, 5, 2, -1, -1, 4},  {4, 1, 1, -1, 2, -1, 0}, // one row
    };
    for (const TCase& c : cases) {
        MakeGrid(c.Columns, c.Rows);
        const int expected[4] = {c.Up, c.Right, c.Down, c.Left};
        for (int side = 0; side < 4; ++side) {
            const TFormPiece* n = Pieces.Neighbour(Pieces.Piece(c.Index), side);
            EXPECT_EQ(n ? n->Index : -1, expected[side])
                << c.Columns << "x" << c.Rows << " piece " << c.Index << " side " << side;
        }
    }
}

TEST_F(PiecesFixture, EdgeClassesMarkCornersEdgesAndFunPieces) {
    // In a 4 x 3 grid the expected classes are 0 for corners, 1 for top, 2 for right, 3 for bottom
    // and 4 for left edges. Plain interior piece 5 gets 6, and interior piece 6, given a nonzero
    // TemplateKey, gets 5.
    MakeGrid(4, 3);
    Pieces.Piece(6).TemplateKey = 3;
    Pieces.ComputeEdgeClasses();
    const uint8_t expected[12] = {0, 1, 1, 0, //
                                  4, 6, 5, 2, //
                                  0, 3, 3, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Pieces.Piece(i).EdgeClass, expected[i]) << i;

    // One column: both ends are corners, the rest count as right edges.
    MakeGrid(1, 4);
    Pieces.ComputeEdgeClasses();
    const uint8_t column[4] = {0, 2, 2, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pieces.Piece(i).EdgeClass, column[i]) << i;
}

TEST_F(PiecesFixture, ThicknessFollowsBoardWidthPerColumn) {
    struct TCase {
        int BoardWidth, Columns, Thickness;
    };
    const TCase cases[] = {{600, 10, 4}, {100, 10, 1}, {60000, 10, 20}, {1500, 5, 20}};
    // The header fields are set and the thickness recomputed in turn on one piece set. A board
    // width per column of 60 gives 4 and one of 10 gives 1, while 300 and 6000 both give 20, the
    // highest value these cases reach.
    for (const TCase& c : cases) {
        Header.BoardWidth = uint16_t(c.BoardWidth);
        Header.Columns = uint16_t(c.Columns);
        Pieces.ComputeThickness();
        EXPECT_EQ(Pieces.Thickness, c.Thickness) << c.BoardWidth << "/" << c.Columns;
    }
}

// ---- expected positions -------------------------------------------------

// A chunk turned as a whole: every piece's box is the home box turned about
// the picture, then shifted. The expected position of one piece against a
// turned neighbour must be exactly that piece's turned box.
TEST_F(PiecesFixture, ExpectedPositionFitsTheTurnedChunk) {
    MakeGrid(3, 2);
    // Uneven boxes, as knobs make them.
    const int32_t boxes[6][4] = {{0, 0, 112, 96},   {88, 0, 124, 110},  {190, 4, 110, 100},
                                 {0, 80, 104, 120}, {92, 90, 118, 110}, {200, 96, 100, 104}};
    const int32_t PW = 300, PH = 200, shiftX = 37, shiftY = -11;
    // For each rotation r, all six pieces get their home boxes turned r quarter turns about the
    // picture plus one shared shift, so every pair of neighbours fits exactly.
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; i < 6; ++i) {
            TFormPiece& p = Pieces.Piece(i);
            const int32_t x = boxes[i][0], y = boxes[i][1], w = boxes[i][2], h = boxes[i][3];
            p.HomeLeft = x;
            p.HomeTop = y;
            p.Rotation = uint8_t(r);
            // After one quarter turn, box (x, y, w, h) lies at (PH - y - h, x) with width and
            // height swapped. Piece 0's box (0, 0, 112, 96) becomes (104, 0, 96, 112) before the
            // shift.
            const int32_t turned[4][4] = {{x, y, w, h},
                                          {PH - y - h, x, h, w},
                                          {PW - x - w, PH - y - h, w, h},
                                          {y, PW - x - w, h, w}};
            p.Left = turned[r][0] + shiftX;
            p.Top = turned[r][1] + shiftY;
            p.Width = turned[r][2];
            p.Height = turned[r][3];
        }
        for (int i = 0; i < 6; ++i)
            for (int side = 0; side < 4; ++side) {
                TFormPiece& p = Pieces.Piece(i);
                const TFormPiece* n = Pieces.Neighbour(p, side);
                if (!n)
                    continue;
                // This is the position p needs to fit n; since the whole chunk is laid out
                // consistently, it must equal p's actual place.
                const TPiecePoint e = Pieces.ExpectedPosition(p, *n);
                EXPECT_EQ(e, (TPiecePoint{p.Left, p.Top}))
                    << "rotation " << r << " piece " << i << " side " << side;
            }
    }
}

// ---- joining ------------------------------------------------------------

TEST_F(PiecesFixture, LoneToLonePullsTheFixedPieceAndCountsTwo) {
    MakeGrid(3, 2);
    // Piece 1 is the right neighbour of piece 0. Both are loose, and the fixed one is the piece
    // that moves: it goes 100 pixels to the right of the moved piece's (500, 600).
    TFormPiece& moved = Pieces.Piece(0);
    TFormPiece& fixed = Pieces.Piece(1);
    moved.Left = 500;
    moved.Top = 600;
    const TRect fixedBefore = Rect(fixed.Left, fixed.Top, fixed.Left + 100, fixed.Top + 100);
    TRect dirty;
    Pieces.JoinPiece(moved, fixed, dirty);

    EXPECT_EQ(Header.JoinedCount, 2);
    EXPECT_EQ(moved.Left, 500); // the lone fixed piece comes to the moved one
    EXPECT_EQ(fixed.Left, 600);
    EXPECT_EQ(fixed.Top, 600);
    EXPECT_EQ(fixed.Chunk, moved.Chunk);
    EXPECT_TRUE(moved.Joined && fixed.Joined);
    // JoinedSides keeps one bit per side number: the moved piece is joined on its right (bit 1)
    // and the fixed one on its left (bit 3).
    EXPECT_EQ(moved.JoinedSides, 1 << 1);
    EXPECT_EQ(fixed.JoinedSides, 1 << 3);
    // Both places of the piece that moved are redrawn.
    EXPECT_EQ(IntersectRect(dirty, fixedBefore), fixedBefore);
    EXPECT_EQ(IntersectRect(dirty, Rect(600, 600, 700, 700)), Rect(600, 600, 700, 700));
    // Two of six pieces are joined, so the all-joined flag stays off.
    EXPECT_FALSE(Pieces.AllJoinedPending);
}

TEST_F(PiecesFixture, ThirdLonePieceCountsOne) {
    struct TCase {
        bool LoneMoves; // else the pair is dropped onto the lone piece
    };
    // Runs once with the lone piece as the moved one and once with it as the fixed one. The pair
    // lies 40 right and 50 down of home, so lone piece 2, at home x 200, must end at x 240 in both
    // runs.
    for (const TCase c : {TCase{true}, TCase{false}}) {
        MakeGrid(3, 2);
        MakeChunk({0, 1}, 40, 50);
        TFormPiece& lone = Pieces.Piece(2);
        TRect dirty;
        if (c.LoneMoves)
            Pieces.JoinPiece(lone, Pieces.Piece(1), dirty);
        else
            Pieces.JoinPiece(Pieces.Piece(1), lone, dirty);
        EXPECT_EQ(Header.JoinedCount, 3) << c.LoneMoves;
        ExpectInPlace({0, 1, 2});
        // The pair never moves: the lone piece goes to it either way.
        EXPECT_EQ(Pieces.Piece(0).Left, 40);
        EXPECT_EQ(lone.Left, 240);
        EXPECT_EQ(Pieces.Piece(1).JoinedSides & (1 << 1), 1 << 1);
    }
}

TEST_F(PiecesFixture, ChunksOfThreeAndFourJoinIntoSevenWithTheFixedNumber) {
    MakeGrid(4, 2); // 0 1 2 3 / 4 5 6 7
    // Chunk {0, 1, 2} lies 300 right and 400 down of home, and chunk {3, 5, 6, 7} lies 20 left and
    // 10 down. Piece 2 is the left neighbour of piece 3, so dropping it there joins the two
    // chunks.
    MakeChunk({0, 1, 2}, 300, 400);
    MakeChunk({3, 7, 6, 5}, -20, 10);
    ASSERT_EQ(Header.JoinedCount, 7);
    const int32_t fixedChunk = Pieces.Piece(3).Chunk;
    Header.JoinedCount = 0; // a stale count is recounted, not added to
    TRect dirty;
    Pieces.WoodOutlines = true;
    Pieces.Thickness = 6;
    // Piece 2's chunk is the one that moves: it comes to the fixed chunk's offset (-20, 10) and
    // takes its number, as the checks below show.
    Pieces.JoinPiece(Pieces.Piece(2), Pieces.Piece(3), dirty);

    EXPECT_EQ(Header.JoinedCount, 7);
    ExpectInPlace({0, 1, 2, 3, 5, 6, 7});
    EXPECT_EQ(Pieces.Piece(0).Chunk, fixedChunk);
    EXPECT_EQ(Pieces.Piece(3).Left, 280); // the fixed chunk stays
    EXPECT_EQ(Pieces.ChunkSize(Pieces.Piece(0)), 7);
    EXPECT_FALSE(Pieces.Piece(4).Joined);
    // The moved pieces' old and new boxes, plus the wooden side below.
    EXPECT_EQ(dirty, Rect(-20, 10, 600, 500 + 6));
    EXPECT_FALSE(Pieces.AllJoinedPending);

    // Piece 4, the last loose one, joins the piece above it and brings the count to all 8 pieces;
    // only then is the all-joined flag raised.
    Pieces.JoinPiece(Pieces.Piece(4), Pieces.Piece(0), dirty);
    EXPECT_EQ(Header.JoinedCount, 8);
    EXPECT_TRUE(Pieces.AllJoinedPending);
}

// ---- detaching, renumbering ---------------------------------------------

TEST_F(PiecesFixture, DetachFromAPairLeavesBothAloneButNotOtherChunks) {
    MakeGrid(3, 2); // 0 1 2 / 3 4 5
    // Chunk {0, 1} lies at home and chunk {2, 5} is shifted by 10. Pieces 1 and 2 are grid
    // neighbours but belong to different chunks.
    MakeChunk({0, 1}, 0, 0);
    MakeChunk({2, 5}, 10, 10); // 2 is the right neighbour of 1
    Pieces.Piece(0).Touched = Pieces.Piece(2).Touched = true;
    Pieces.Piece(2).Surrounded = true;
    ASSERT_EQ(Header.JoinedCount, 4);
    const int32_t next = Header.NextChunk;

    // Detaching piece 1 leaves piece 0 as a chunk of one, so the joined count drops by two. Piece
    // 1 takes the old NextChunk, which moves up by one.
    Pieces.DetachPiece(Pieces.Piece(1));

    EXPECT_EQ(Header.JoinedCount, 2);
    EXPECT_EQ(Pieces.Piece(1).Chunk, next);
    EXPECT_EQ(Header.NextChunk, next + 1);
    EXPECT_FALSE(Pieces.Piece(1).Joined);
    EXPECT_FALSE(Pieces.Piece(0).Joined); // alone now
    EXPECT_FALSE(Pieces.Piece(0).Touched);
    EXPECT_EQ(Pieces.Piece(0).JoinedSides, 0);
    EXPECT_TRUE(Pieces.Piece(2).Joined); // other chunk
    EXPECT_TRUE(Pieces.Piece(2).Touched);
    // The neighbour in the other chunk keeps Joined and Touched but loses Surrounded. Its only
    // side bit left is bit 2, the join to piece 5 below it.
    EXPECT_FALSE(Pieces.Piece(2).Surrounded);
    EXPECT_EQ(Pieces.Piece(2).JoinedSides, 1 << 2);
}

TEST_F(PiecesFixture, SendToBackRenumbersAndFreshNumbersStayFree) {
    MakeGrid(3, 2);
    const int32_t chunks[6] = {5, 5, 3, 7, 2, 0};
    for (int i = 0; i < 6; ++i)
        Pieces.Piece(i).Chunk = chunks[i];
    Header.NextChunk = 8;
    // Sending chunk 5 back gives its pieces chunk 0 and moves every other number up by one,
    // keeping their order. So 0, 2, 3 and 7 become 1, 3, 4 and 8, and NextChunk goes from 8 to 9.
    Pieces.SendChunkToBack(Pieces.Piece(1));

    const int32_t expected[6] = {0, 0, 4, 8, 3, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Pieces.Piece(i).Chunk, expected[i]) << i;
    EXPECT_EQ(Header.NextChunk, 9);
    // A piece taken out now gets a number no chunk has.
    Pieces.DetachPiece(Pieces.Piece(4));
    for (int i = 0; i < 6; ++i) {
        if (i == 4)
            continue;
        EXPECT_NE(Pieces.Piece(i).Chunk, Pieces.Piece(4).Chunk) << i;
    }
}

TEST_F(PiecesFixture, RenumberGivesConsecutiveNumbersPerRun) {
    MakeGrid(5, 1);
    const int32_t before[5] = {5, 5, 2, 2, 5};
    TPieceList list;
    for (int i = 0; i < 5; ++i) {
        Pieces.Piece(i).Chunk = before[i];
        list.push_back(&Pieces.Piece(i));
    }
    Header.NextChunk = 20;
    // RenumberChunks walks the list from NextChunk and starts a new number at each change of
    // chunk. The runs 5 5, 2 2 and 5 become 20, 21 and 22, so the second run of 5 is not merged
    // with the first.
    Pieces.RenumberChunks(list);
    const int32_t after[5] = {20, 20, 21, 21, 22};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Pieces.Piece(i).Chunk, after[i]) << i;
    EXPECT_EQ(Header.NextChunk, 23);
}

// ---- sorting ------------------------------------------------------------

TEST_F(PiecesFixture, SortOrders) {
    MakeGrid(3, 3); // piece 4 is the interior one
    Pieces.ComputeEdgeClasses();
    const int32_t chunks[9] = {3, 1, 3, 2, 1, 0, 9, 9, 2};
    const int32_t colours[9] = {8, 7, 6, 5, 4, 3, 2, 1, 0};
    const uint16_t shuffles[9] = {50000, 3, 900, 17, 40000, 5, 6, 700, 1};
    const uint8_t shapes[9] = {2, 0, 1, 5, 0, 4, 0, 3, 2}; // corners 0 and 8 alike
    // Each piece gets a chunk, colour, shuffle and shape key. All lie in one row with Left 10
    // apart, so position order equals index order while the colour keys fall.
    for (int i = 0; i < 9; ++i) {
        TFormPiece& p = Pieces.Piece(i);
        p.Chunk = chunks[i];
        p.ColourKey = colours[i];
        p.ShuffleKey = shuffles[i];
        p.ShapeKey = shapes[i];
        p.Left = 10 * i; // reading order runs against the colour order
        p.Top = 0;
    }
    Pieces.BoardViewWidth = 1000;
    struct TCase {
        TSortOrder Order;
        std::vector<int> Indexes;
    };
    // Edge classes: corners 0 2 6 8, top 1, right 5, bottom 7, left 3, interior 4.
    const TCase cases[] = {
        {TSortOrder::ByChunk, {5, 1, 4, 3, 8, 0, 2, 6, 7}},
        {TSortOrder::ByEdge, {6, 2, 0, 8, 1, 5, 7, 3, 4}},
        {TSortOrder::ByColour, {8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {TSortOrder::ByEdgeColour, {6, 2, 8, 0, 1, 5, 7, 3, 4}},
        {TSortOrder::ByShuffle, {8, 1, 5, 6, 3, 7, 2, 4, 0}},
    };
    // ByChunk sorts on chunk number, with ties in index order here: 5 (chunk 0), then 1 and 4
    // (chunk 1). ByEdge takes edge classes in the order corners, top, right, bottom, left,
    // interior. Its corners go by shape key: 6 (shape 0), 2 (shape 1), then 0 and 8 (both shape 2)
    // by position. ByEdgeColour breaks that last tie by colour instead, so 8 (colour 0) comes
    // before 0. ByShuffle follows the shuffle keys from 1 up to 50000.
    for (const TCase& c : cases) {
        TPieceList list = Pieces.AllPieces();
        Pieces.SortPieces(list, c.Order);
        std::vector<int> got;
        for (const TFormPiece* p : list)
            got.push_back(p->Index);
        EXPECT_EQ(got, c.Indexes) << "order " << int(c.Order);
    }
}

TEST_F(PiecesFixture, EdgeSortPlacesByReadingOrderWithinAShape) {
    MakeGrid(3, 3);
    Pieces.ComputeEdgeClasses();
    // Three corners of one shape: further down beats further right.
    Pieces.BoardViewWidth = 500;
    // Piece 2 lies 390 pixels left of piece 0 but one pixel lower, and it must still come after
    // it; piece 6, the highest, comes first.
    const int32_t places[3][3] = {{0, 400, 10}, {2, 10, 11}, {6, 450, 9}};
    for (const auto& place : places) {
        Pieces.Piece(place[0]).Left = place[1];
        Pieces.Piece(place[0]).Top = place[2];
    }
    TPieceList list{&Pieces.Piece(0), &Pieces.Piece(2), &Pieces.Piece(6)};
    Pieces.SortPieces(list, TSortOrder::ByEdge);
    EXPECT_EQ(list[0]->Index, 6);
    EXPECT_EQ(list[1]->Index, 0);
    EXPECT_EQ(list[2]->Index, 2);
}

// ---- overhang, scatter, turns -------------------------------------------

TEST_F(PiecesFixture, OverhangRuleKeepsPartOfThePieceInside) {
    struct TCase {
        int Cell;
        TRect Piece, Expected;
    };
    const TRect tray = Rect(0, 0, 400, 300);
    const TCase cases[] = {
        {100, Rect(50, 50, 150, 150), Rect(50, 50, 150, 150)},      // inside
        {100, Rect(-300, 100, -200, 200), Rect(-60, 100, 40, 200)}, // far left: 40 stay in
        {100, Rect(380, 280, 480, 380), Rect(340, 260, 440, 360)},  // out past bottom right
        {100, Rect(-60, 100, 40, 200), Rect(-60, 100, 40, 200)},    // already 40 in
        {100, Rect(-200, -100, -100, 0), Rect(-60, -40, 40, 60)},   // past the corner
        {100, Rect(-100, -200, 0, -100), Rect(-40, -60, 60, 40)},   // the other way round
        {60, Rect(-300, 100, -240, 160), Rect(-30, 100, 30, 160)},  // small cells: half
    };
    for (const TCase& c : cases) {
        // The cell size is set per case because the part kept inside depends on it: a 100-pixel
        // piece far off to the left comes back with 40 pixels inside, and a 60-pixel one with 30.
        Header.CellWidth = Header.CellHeight = uint16_t(c.Cell);
        TRect r = c.Piece;
        // KeepInside reports whether it moved the rect, so the unchanged cases expect false.
        EXPECT_EQ(Pieces.KeepInside(r, tray), !(c.Piece == c.Expected));
        EXPECT_EQ(r, c.Expected) << c.Piece.Left << "," << c.Piece.Top;
    }
}

TEST_F(PiecesFixture, ScatterIsInsideFreshAndRepeatableForASeed) {
    // Rebuilds the grid on every call, so only the seed differs between calls; pieces 5 and 6 are
    // joined and all others are loose.
    auto scatter = [&](uint32_t seed, const TRect& tray) {
        MakeGrid(4, 3, 48);
        MakeChunk({5, 6}, 7, 9);
        Rng::SetSeed(seed);
        Pieces.ScatterPieces(Pieces.AllPieces(), tray);
        std::vector<std::tuple<int32_t, int32_t, uint16_t>> layout;
        for (int i = 0; i < Pieces.Count(); ++i) {
            const TFormPiece& p = Pieces.Piece(i);
            layout.emplace_back(p.Left, p.Top, p.ShuffleKey);
        }
        return layout;
    };
    const TRect tray = Rect(10, 20, 410, 320);
    const auto first = scatter(1234, tray);
    EXPECT_EQ(scatter(1234, tray), first);
    EXPECT_NE(scatter(99, tray), first);

    // The first seed is scattered again so the checks below see that layout.
    scatter(1234, tray);
    // This is the furthest a loose 48-pixel piece may start from the tray's right and bottom: 48 -
    // 6 = 42, so Left stays at most 410 - 42 = 368.
    const int32_t b = 48 - 48 / 8;
    std::vector<int32_t> chunks;
    for (int i = 0; i < Pieces.Count(); ++i) {
        const TFormPiece& p = Pieces.Piece(i);
        if (i == 5 || i == 6) { // joined pieces stay where they are
            EXPECT_EQ(p.Left, p.HomeLeft + 7);
            continue;
        }
        EXPECT_GE(p.Left, tray.Left);
        EXPECT_LE(p.Left, tray.Right - b);
        EXPECT_GE(p.Top, tray.Top);
        EXPECT_LE(p.Top, tray.Bottom - b);
        EXPECT_LT(p.ShuffleKey, 65535);
        EXPECT_FALSE(p.Touched);
        chunks.push_back(p.Chunk);
        // Scattering also sets PosX and PosY, so placing a copy from them gives back the same
        // pixels.
        TFormPiece placed = p; // the stored position leads back here
        Pieces.PlaceFromScaleFree(placed, tray);
        EXPECT_EQ(placed.Left, p.Left);
        EXPECT_EQ(placed.Top, p.Top);
    }
    // Sorted chunk numbers with no equal neighbours mean every loose piece got its own number, and
    // all of them lie below NextChunk.
    std::sort(chunks.begin(), chunks.end());
    EXPECT_EQ(std::adjacent_find(chunks.begin(), chunks.end()), chunks.end());
    EXPECT_LT(chunks.back(), Header.NextChunk);
    // MakeGrid does not call ComputeEdgeClasses, yet after scattering piece 5 must have the
    // interior class 6.
    EXPECT_EQ(Pieces.Piece(0).EdgeClass, 0);
    EXPECT_EQ(Pieces.Piece(5).EdgeClass, 6);
}

TEST_F(PiecesFixture, ScatterIntoATrayNarrowerThanAPieceStillOverlapsIt) {
    MakeGrid(3, 2, 100);
    // The tray is 30 x 20, smaller than a 100-pixel piece, so pieces cannot fit inside it. Each
    // must instead reach at least 40 pixels past the tray's left and top, and start no further
    // right than 40 pixels before its right edge.
    const TRect tray = Rect(500, 500, 530, 520);
    Rng::SetSeed(77);
    Pieces.ScatterPieces(Pieces.AllPieces(), tray);
    for (int i = 0; i < Pieces.Count(); ++i) {
        const TFormPiece& p = Pieces.Piece(i);
        EXPECT_GE(p.Left + p.Width, tray.Left + 40) << i;
        EXPECT_LE(p.Left, tray.Right - 40) << i;
        EXPECT_GE(p.Top + p.Height, tray.Top + 40) << i;
    }
}

TEST_F(PiecesFixture, RandomTurnsOnlyWithTheOptionAndOnlyLoosePieces) {
    MakeGrid(4, 4);
    MakeChunk({0, 1}, 0, 0);
    Rng::SetSeed(5);
    // Pieces 0 and 1 form a chunk. With RotationOption off, the call changes no rotation even when
    // asked to turn at once.
    Pieces.RandomTurns(Pieces.AllPieces(), true);
    for (int i = 0; i < Pieces.Count(); ++i)
        EXPECT_EQ(Pieces.Piece(i).Rotation, 0) << "option off";

    Pieces.RotationOption = true;
    // With the option on and true as the second argument, rotations are set at once and no turn is
    // left pending. The joined pair keeps rotation 0, and seed 5 turns at least one piece.
    Pieces.RandomTurns(Pieces.AllPieces(), true);
    int turned = 0;
    for (int i = 0; i < Pieces.Count(); ++i) {
        const TFormPiece& p = Pieces.Piece(i);
        EXPECT_LT(p.Rotation, 4);
        EXPECT_EQ(p.PendingTurn, 0);
        turned += p.Rotation != 0;
    }
    EXPECT_EQ(Pieces.Piece(0).Rotation, 0);
    EXPECT_EQ(Pieces.Piece(1).Rotation, 0);
    EXPECT_GT(turned, 0);

    // In a running game the turns wait for the images.
    const auto before = Pieces.Piece(7).Rotation;
    Rng::SetSeed(6);
    // With false, the rotation stays and the turn waits in PendingTurn for ApplyPendingTurns.
    Pieces.RandomTurns(Pieces.AllPieces(), false);
    EXPECT_EQ(Pieces.Piece(7).Rotation, before);
    int pending = 0;
    for (int i = 0; i < Pieces.Count(); ++i)
        pending += Pieces.Piece(i).PendingTurn != 0;
    EXPECT_GT(pending, 0);
}

TEST_F(PiecesFixture, PendingTurnsTurnRecordsAndImagesOnce) {
    MakeGrid(3, 1);
    // Piece 0 lies turned once at 30 x 50, with two quarter turns pending and a single tab on top.
    TFormPiece& a = Pieces.Piece(0);
    a.Width = 30;
    a.Height = 50;
    a.Rotation = 1;
    a.PendingTurn = 2;
    a.AtHome = true;
    a.ShapeKey = uint8_t(ShapeClassOf(1)); // a tab on top only
    Pieces.Piece(1).PendingTurn = 3;       // cancelled by the extra turn
    // The extra turn of 1 adds to each pending turn. Piece 0 turns 2 + 1 = 3 quarter turns, so its
    // box swaps to 50 x 30 and its top tab ends on the left. Piece 1 turns 3 + 1 = 4 and stays at
    // rotation 0, and piece 2, with nothing pending, turns 1.
    Pieces.ApplyPendingTurns(Pieces.AllPieces(), 1, true);

    // One hook call covers all three pieces, including the one with nothing pending, and the busy
    // cursor is switched on and off once around it.
    ASSERT_EQ(Hooks.TurnCalls.size(), 1u);
    const auto& call = Hooks.TurnCalls[0];
    EXPECT_EQ(call.Indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(call.Pending, (std::vector<uint8_t>{2, 3, 0}));
    EXPECT_EQ(call.ExtraTurn, 1);
    EXPECT_TRUE(call.ShowProgress);
    EXPECT_EQ(Hooks.BusyOn, 1);
    EXPECT_EQ(Hooks.BusyOff, 1);
    EXPECT_EQ(a.Width, 50);
    EXPECT_EQ(a.Height, 30);
    EXPECT_EQ(a.PendingTurn, 0);
    EXPECT_FALSE(a.AtHome);
    EXPECT_EQ(a.ShapeKey, ShapeClassOf(8)); // three quarter turns: the tab is on the left
    EXPECT_EQ(Pieces.Piece(1).Rotation, 0);
    EXPECT_EQ(Pieces.Piece(1).PendingTurn, 0);
    EXPECT_EQ(Pieces.Piece(2).Rotation, 1);

    // One piece to turn: no busy cursor.
    Pieces.ApplyPendingTurns({&Pieces.Piece(1)}, 2, false);
    EXPECT_EQ(Hooks.BusyOn, 1);
    // Piece 1 had rotation 0 and nothing pending, so the extra 2 is its whole turn.
    EXPECT_EQ(Pieces.Piece(1).Rotation, 2);
}

// ---- positions ----------------------------------------------------------

TEST_F(PiecesFixture, ScaleFreePositionsSurviveTrayAndScaleChanges) {
    MakeGrid(3, 2); // picture 300 x 200
    TFormPiece& p = Pieces.Piece(0);
    const TRect tray = Rect(100, 50, 800, 450);
    p.Left = 250;
    p.Top = -10; // overhanging
    Pieces.StoreScaleFree(p, tray);
    // The tray is 700 x 400 from (100, 50) and the picture is 300 x 200. So Left 250 is stored as
    // 100 + 300 * 150 / 700, and Top -10 as 50 + 200 * -60 / 400 = 20, which lies above the tray's
    // top.
    EXPECT_DOUBLE_EQ(p.PosX, 300.0 * 150 / 700 + 100);
    EXPECT_DOUBLE_EQ(p.PosY, 200.0 * -60 / 400 + 50);

    TFormPiece q = p;
    Pieces.PlaceFromScaleFree(q, tray);
    EXPECT_EQ(q.Left, 250);
    EXPECT_EQ(q.Top, -10);
    // The same PosX and PosY in a 1400 x 800 tray from the same corner: 64.3 of 300 across becomes
    // 100 + 300 = 400, and Top becomes 50 - 30 * 4 = -70.
    Pieces.PlaceFromScaleFree(q, Rect(100, 50, 1500, 850)); // the tray doubled
    EXPECT_EQ(q.Left, 400);
    EXPECT_EQ(q.Top, -70);

    // Through an undo snapshot (real48) the piece comes back to its pixel.
    std::vector<uint8_t> bytes;
    TByteWriter out(bytes);
    // PosX and PosY travel through the stream as real48 and are cleared before the load, so the
    // pixels below come only from the loaded values.
    Pieces.SavePieceStates(out);
    p.PosX = p.PosY = 0;
    TByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(Pieces.LoadPieceStates(in));
    Pieces.PlaceFromScaleFree(p, tray);
    EXPECT_EQ(p.Left, 250);
    EXPECT_EQ(p.Top, -10);
}

TEST_F(PiecesFixture, DamagedPositionsPlaceFarOffButSafely) {
    MakeGrid(2, 1);
    TFormPiece& p = Pieces.Piece(0);
    p.PosX = 1e30;
    p.PosY = -1e30;
    Pieces.PlaceFromScaleFree(p, Rect(0, 0, 500, 500));
    // Positions far beyond any tray are limited to plus or minus 1 << 24 pixels.
    EXPECT_EQ(p.Left, 1 << 24);
    EXPECT_EQ(p.Top, -(1 << 24));
    // A picture without size or a tray without extent has no scale.
    Header.PictureWidth = 0;
    p.PosX = 40;
    // With PictureWidth 0 there is no scale, and the piece is placed at the tray's left edge, 7.
    Pieces.PlaceFromScaleFree(p, Rect(7, 0, 500, 500));
    EXPECT_EQ(p.Left, 7);
    p.Left = 90;
    // A tray of zero width, from 30 to 30, gives no scale either, so PosX becomes the tray's left,
    // 30.
    Pieces.StoreScaleFree(p, Rect(30, 0, 30, 500));
    EXPECT_EQ(p.PosX, 30);
}

TEST_F(PiecesFixture, PieceAtFindsTheHomeBoxOfTheUnturnedPiece) {
    MakeGrid(3, 2); // 100-pixel cells
    TFormPiece& turned = Pieces.Piece(4);
    turned.Width = 60; // lies turned: its home box is 100 x 60 wide
    turned.Height = 100;
    turned.HomeTop = 100;
    // Piece 4 lies at rotation 1 as 60 x 100, so its unturned home box is 100 x 60 from (100,
    // 100), covering rows 100 to 159. PieceAt treats right and bottom edges as outside: x 99 hits
    // piece 0 and x 100 hits piece 1. Point (150, 160) hits nothing, because piece 4's box ends
    // there and no other piece covers it.
    turned.Rotation = 1;
    struct TCase {
        int X, Y, Index;
    };
    const TCase cases[] = {{0, 0, 0},     {99, 99, 0},    {100, 99, 1}, {299, 199, 5},
                           {150, 159, 4}, {150, 160, -1}, {300, 0, -1}, {-1, 5, -1}};
    for (const TCase& c : cases) {
        const TFormPiece* p = Pieces.PieceAt(c.X, c.Y);
        EXPECT_EQ(p ? p->Index : -1, c.Index) << c.X << "," << c.Y;
    }
}

// ---- undo state streams -------------------------------------------------

TEST_F(PiecesFixture, StateStreamHoldsTwentyEightBytesPerPieceFieldByField) {
    MakeGrid(2, 1);
    TFormPiece& p = Pieces.Piece(1);
    p.PosX = 1.5;
    p.PosY = -2.5;
    p.Chunk = 0x01020304;
    p.Tray = 3;
    p.ShuffleKey = 65534;
    p.Rotation = 2;
    p.Joined = true;
    p.Surrounded = false;
    p.Touched = true;
    std::vector<uint8_t> bytes;
    TByteWriter out(bytes);
    Pieces.SavePieceStates(out);

    // Two pieces take 28 bytes each. Piece 1's record starts at byte 28: a 4-byte index, then PosX
    // and PosY as 6-byte real48 values, then Chunk in 4 bytes and Tray and ShuffleKey in 2 bytes
    // each. Rotation, Joined, Surrounded and Touched follow in one byte each, all little-endian.
    ASSERT_EQ(bytes.size(), 56u);
    const uint8_t* s = bytes.data() + 28;
    EXPECT_EQ(std::vector<uint8_t>(s, s + 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(TReal48({s[4], s[5], s[6], s[7], s[8], s[9]}), DoubleToReal48(1.5));
    EXPECT_EQ(TReal48({s[10], s[11], s[12], s[13], s[14], s[15]}), DoubleToReal48(-2.5));
    EXPECT_EQ(std::vector<uint8_t>(s + 16, s + 28),
              (std::vector<uint8_t>{4, 3, 2, 1, 3, 0, 0xFE, 0xFF, 2, 1, 0, 1}));
}

TEST_F(PiecesFixture, ReloadWithOtherRotationsMakesTheDifferencePending) {
    MakeGrid(4, 1);
    const uint8_t saved[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        Pieces.Piece(i).Rotation = saved[i];
        Pieces.Piece(i).Chunk = 40 + i;
        Pieces.Piece(i).Tray = i % 2;
    }
    std::vector<uint8_t> bytes;
    TByteWriter out(bytes);
    Pieces.SavePieceStates(out);

    const uint8_t now[4] = {1, 1, 3, 0};
    for (int i = 0; i < 4; ++i) {
        Pieces.Piece(i).Rotation = now[i];
        Pieces.Piece(i).Chunk = 0;
        Pieces.Piece(i).Tray = 0;
    }
    TByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(Pieces.LoadPieceStates(in));
    // Each pending turn is the saved rotation minus the current one, modulo 4. Piece 0 goes from 1
    // back to 0 with 3 quarter turns, and piece 3 from 0 to 3 with 3.
    const uint8_t pending[4] = {3, 0, 3, 3};
    for (int i = 0; i < 4; ++i) {
        // The load leaves Rotation itself unchanged, while Chunk and Tray come back at once.
        EXPECT_EQ(Pieces.Piece(i).Rotation, now[i]) << i;
        EXPECT_EQ(Pieces.Piece(i).PendingTurn, pending[i]) << i;
        EXPECT_EQ(Pieces.Piece(i).Chunk, 40 + i) << i;
        EXPECT_EQ(Pieces.Piece(i).Tray, i % 2) << i;
    }
    Pieces.ApplyPendingTurns(Pieces.AllPieces(), 0, false);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Pieces.Piece(i).Rotation, saved[i]) << i;
        EXPECT_EQ(Pieces.Piece(i).PendingTurn, 0) << i;
    }
    // Turned once, by the difference: a second pass has nothing left to turn.
    Pieces.ApplyPendingTurns(Pieces.AllPieces(), 0, false);
    // The second call still reaches the hook, with every pending value 0, and changes no rotation.
    ASSERT_EQ(Hooks.TurnCalls.size(), 2u);
    EXPECT_EQ(Hooks.TurnCalls[1].Pending, (std::vector<uint8_t>{0, 0, 0, 0}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pieces.Piece(i).Rotation, saved[i]) << i;
}

TEST_F(PiecesFixture, DamagedStateStreamChangesNothing) {
    MakeGrid(3, 1);
    std::vector<uint8_t> good;
    TByteWriter out(good);
    Pieces.SavePieceStates(out);
    for (int i = 0; i < 3; ++i) // the set moves on after the snapshot
        Pieces.Piece(i).Chunk = 90 + i;
    // The chunks change after the snapshot, so a load that wrote any piece before failing would
    // differ from this state.
    const auto before = StatesOf(Pieces);

    struct TCase {
        const char* What;
        size_t Offset; // byte to change, or the length to cut to
        int Value;     // -1: cut
    };
    // The good stream holds three 28-byte records, 84 bytes in all. Byte 28 is piece 1's index and
    // 52 its rotation byte. Byte 25 is piece 0's Joined byte, and 77 is the high byte of piece 2's
    // tray, which 0x80 turns negative.
    const TCase cases[] = {
        {"short by one byte", 83, -1}, {"empty", 0, -1},         {"index out of order", 28, 2},
        {"turn of 4", 28 + 24, 4},     {"joined flag 2", 25, 2}, {"negative tray", 56 + 21, 0x80},
    };
    for (const TCase& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.Value < 0)
            bytes.resize(c.Offset);
        else
            bytes[c.Offset] = uint8_t(c.Value);
        TByteReader in(bytes.data(), bytes.size());
        EXPECT_FALSE(Pieces.LoadPieceStates(in)) << c.What;
        // Every failure leaves all pieces as they were, so a stream is taken whole or not at all.
        EXPECT_EQ(StatesOf(Pieces), before) << c.What;
    }
}

// ---- saved-game blocks --------------------------------------------------

TEST_F(PiecesFixture, SavedGameBlocksComeBackThroughAFile) {
    // Writes the stored blocks to a temporary game file, reads them back for play, and compares
    // each piece's fields with what was stored.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("game.jss").toStdString();
    TJigsawHeader sample = Samples::Header(); // 3 x 2
    Header = sample;
    Pieces.CreatePieces();
    for (int i = 0; i < 6; ++i) {
        TFormPiece& p = Pieces.Piece(i);
        p.HomeLeft = 20 * (i % 3);
        p.HomeTop = 24 * (i / 3);
        p.Width = 26 + i; // as it lies
        p.Height = 30;
        p.ColourKey = 5 - i;
        p.PosX = 3.25 * i;
        p.PosY = 100.5 - i;
        p.Rotation = uint8_t(i % 4);
        p.Chunk = i < 2 ? 7 : 10 + i;
        p.Joined = i < 2;
        p.Touched = i == 4;
        p.Surrounded = i == 5;
        p.ShuffleKey = uint16_t(60000 + i);
        p.Tray = 0;
    }
    Header.JoinedCount = 2;
    Header.NextChunk = 16;
    TJigsawBlocks blocks;
    Pieces.StoreBlocks(blocks);
    // The mask is replaced with the sample's before writing.
    blocks.Mask = Samples::Blocks(false).Mask;
    TMyBitmap picture;
    Samples::FillPicture(picture, 64, 48);
    TBoardInfo info;
    TWriteRequest request;
    request.PlayMode = true;
    request.Now = 45000;
    TJigsawHeader written = Header;
    ASSERT_OK(WriteJigsawFile(path, written, info, blocks, picture, request));

    TJigsawHeader readHeader;
    TBoardInfo readInfo;
    TJigsawBlocks read;
    TPlayChoices choices;
    choices.NewGame = false;
    ASSERT_OK(ReadJigsawForPlay(path, choices, readHeader, readInfo, read));
    // The second set is built on the header read back and has no hooks.
    TPieces loaded(readHeader);
    loaded.CreatePieces();
    ASSERT_TRUE(loaded.LoadBlocks(read));

    for (int i = 0; i < 6; ++i) {
        const TFormPiece& a = Pieces.Piece(i);
        const TFormPiece& b = loaded.Piece(i);
        const bool odd = a.Rotation % 2 == 1;
        // Turned pieces come back with the box of the unturned piece.
        EXPECT_EQ(b.Width, odd ? a.Height : a.Width) << i;
        EXPECT_EQ(b.Height, odd ? a.Width : a.Height) << i;
        EXPECT_EQ(std::tie(b.HomeLeft, b.HomeTop, b.ColourKey, b.Chunk, b.ShuffleKey),
                  std::tie(a.HomeLeft, a.HomeTop, a.ColourKey, a.Chunk, a.ShuffleKey))
            << i;
        EXPECT_EQ(std::tie(b.Rotation, b.Joined, b.Touched, b.Surrounded, b.Tray),
                  std::tie(a.Rotation, a.Joined, a.Touched, a.Surrounded, a.Tray))
            << i;
        EXPECT_DOUBLE_EQ(b.PosX, a.PosX) << i;
        EXPECT_DOUBLE_EQ(b.PosY, a.PosY) << i;
    }
    EXPECT_EQ(readHeader.JoinedCount, 2);
    EXPECT_EQ(readHeader.NextChunk, 16);
}

TEST_F(PiecesFixture, LoadBlocksRejectsBadBlocksAndRepairsCounters) {
    MakeGrid(3, 1);
    TJigsawBlocks good;
    // The blocks are stored from a loose 3 x 1 grid. Each bad copy differs in one way: one home
    // short, a rotation of 5, or one tray entry too many.
    Pieces.StoreBlocks(good);
    const auto before = StatesOf(Pieces);

    TJigsawBlocks shortHomes = good;
    shortHomes.Homes.pop_back();
    TJigsawBlocks badTurn = good;
    badTurn.States[2].Rotation = 5;
    TJigsawBlocks longTrays = good;
    longTrays.TrayOfPiece.push_back(0);
    for (const TJigsawBlocks* bad : {&shortHomes, &badTurn, &longTrays}) {
        // A rejected block set changes no piece.
        EXPECT_FALSE(Pieces.LoadBlocks(*bad));
        EXPECT_EQ(StatesOf(Pieces), before);
    }

    // Counters that disagree with the pieces are put right.
    TJigsawBlocks loose = good;
    loose.States[0].Chunk = loose.States[1].Chunk = 50;
    loose.States[0].Joined = loose.States[1].Joined = 1;
    Header.JoinedCount = 3;
    Header.NextChunk = 4;
    // Pieces 0 and 1 share chunk 50 and are joined, so the stale counters become JoinedCount 2 and
    // NextChunk 51, one past chunk 50.
    ASSERT_TRUE(Pieces.LoadBlocks(loose));
    EXPECT_EQ(Header.JoinedCount, 2);
    EXPECT_EQ(Header.NextChunk, 51);

    // Numbers near the top of the range are renumbered in their order.
    TJigsawBlocks far = good;
    far.States[0].Chunk = 2147483647;
    far.States[1].Chunk = -5;
    far.States[2].Chunk = 2147483000;
    // Chunks 2147483647, -5 and 2147483000 are renumbered in numeric order: -5 becomes 1,
    // 2147483000 becomes 2 and the largest becomes 3, with NextChunk 4.
    ASSERT_TRUE(Pieces.LoadBlocks(far));
    EXPECT_EQ(Pieces.Piece(1).Chunk, 1);
    EXPECT_EQ(Pieces.Piece(2).Chunk, 2);
    EXPECT_EQ(Pieces.Piece(0).Chunk, 3);
    EXPECT_EQ(Header.NextChunk, 4);
    Pieces.SendChunkToBack(Pieces.Piece(1)); // no overflow any more
    // Sending piece 1's chunk back moves piece 0 from 3 to 4, one up like every other chunk.
    EXPECT_EQ(Pieces.Piece(0).Chunk, 4);
}
