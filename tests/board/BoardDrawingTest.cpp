// Board drawing: the background rules, the sprite rectangles and a drag over
// real pieces, checked pixel by pixel on small bitmaps.
#include "game/board/BoardDrawing.h"
#include "game/board/Dirty.h"
#include "game/board/JigsawOpen.h"
#include "game/board/Mural.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/Messages.h"
#include "game/shell/ui/PaintBox.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Printers.h"
#include "tests/support/SampleJigsaw.h"

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Colour channels of one 32-bit pixel in memory order: blue, green, red.
struct TBgr {
    int B, G, R;
};

TBgr At(const TMyBitmap& bitmap, int x, int y) {
    // Pixels are four bytes each, read from the row pointer; the fourth byte, alpha, is not
    // returned.
    const uint8_t* p = bitmap.ScanLine(y) + 4 * x;
    return {p[0], p[1], p[2]};
}

// Every byte of the bitmap, row padding included, for exact whole-image comparisons.
std::vector<uint8_t> Bytes(const TMyBitmap& bitmap) {
    const uint8_t* bits = bitmap.Bits();
    return std::vector<uint8_t>(bits, bits + size_t(bitmap.Stride()) * bitmap.Height());
}

// Sizes the bitmap and sets each pixel from a function of its coordinates; the parameter is a
// plain function pointer, so only lambdas without captures fit.
void Fill(TMyBitmap& bitmap, int w, int h, uint32_t (*colour)(int x, int y)) {
    bitmap.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.SetPixel(x, y, colour(x, y));
}

TEST(Mural, GradientDarkensRowsToThreeQuartersAtTheBottom) {
    TMural mural;
    mural.SetBoardColour(RGB(200, 100, 40));
    mural.ResizeBoard(3, 8);
    TMyBitmap board;
    mural.Gradient = false;
    mural.RenderBackground(board);
    for (int y = 0; y < 8; ++y) {
        const TBgr p = At(board, 2, y);
        EXPECT_EQ(p.R, 200);
        EXPECT_EQ(p.B, 40);
        // Alpha is 255 on every row of the plain background.
        EXPECT_EQ(board.Pixel(1, y) >> 24, 255u);
    }
    mural.Gradient = true;
    mural.RenderBackground(board);
    // c * (8 - y div 4) div 8
    const int red[8] = {200, 200, 200, 200, 175, 175, 175, 175};
    const int green[8] = {100, 100, 100, 100, 87, 87, 87, 87};
    const int blue[8] = {40, 40, 40, 40, 35, 35, 35, 35};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 3; ++x) {
            const TBgr p = At(board, x, y);
            EXPECT_EQ(p.R, red[y]) << y;
            EXPECT_EQ(p.G, green[y]) << y;
            EXPECT_EQ(p.B, blue[y]) << y;
        }
    // A tall board ends at three quarters.
    mural.SetBoardColour(RGB(200, 200, 200));
    mural.ResizeBoard(1, 400);
    mural.RenderBackground(board);
    EXPECT_EQ(At(board, 0, 0).R, 200);
    // With height H the row factor is (H - y div 4) / H, so the last of 400 rows gets 200 * (400 -
    // 99) / 400 = 150, about three quarters.
    EXPECT_EQ(At(board, 0, 399).R, 200 * (400 - 99) / 400);
}

TEST(Mural, TextureIsTintedTowardsTheRowColour) {
    TMyBitmap texture;
    Fill(texture, 2, 3,
         [](int x, int y) { return 0xFF000000u | uint32_t(x * 120 + y * 50 + 5) * 0x010101u; });
    TMural mural;
    mural.Texture = &texture;
    mural.TextureEnabled = true;
    mural.SetBoardColour(0); // black still shows the cloth, at about a third
    mural.ResizeBoard(5, 7);
    TMyBitmap board;
    mural.RenderBackground(board);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) {
            // The tile repeats over the 5 x 7 board, so board (x, y) reads tile (x mod 2, y mod
            // 3).
            const int t = (x % 2) * 120 + (y % 3) * 50 + 5;
            // Over black the result is t * 90 / 256, the cloth mixed in at 90/256.
            EXPECT_EQ(At(board, x, y).G, t * 90 / 256) << x << "," << y;
        }
    EXPECT_EQ(At(board, 1, 2).R, 79); // 225 * 90 / 256: about a third of the texture

    // Darker cloth than the board rounds down: 200 + floor((5 - 200) * 90 / 256) = 131.
    mural.SetBoardColour(RGB(200, 200, 200));
    mural.RenderBackground(board);
    EXPECT_EQ(At(board, 0, 0).R, 131);
    // Brighter cloth rounds the other way: tile (1, 2) is 225, so 200 + 25 * 90 / 256 = 208.
    EXPECT_EQ(At(board, 1, 2).R, 200 + (25 * 90) / 256);

    mural.TextureEnabled = false; // off, or no texture: plain colour
    mural.RenderBackground(board);
    EXPECT_EQ(At(board, 1, 2).R, 200);
}

// GhostValue is the mix strength under test, and Grey fills all four pixels of a 2 x 2 ghost.
struct TGhostCase {
    int GhostValue;
    int Grey;     // ghost pixel
    int Expected; // over a board of grey 100
};

TEST(Mural, GhostIsFlattenedAndMixedByGhostValue) {
    // g' = clamp(g - (g - 127) div 2 + 20): 0 -> 83, 127 -> 147, 255 -> 211.
    const TGhostCase cases[] = {
        {0, 0, 100},    {0, 255, 100}, {10, 0, 84}, {10, 127, 144},
        {10, 255, 204}, {5, 255, 152}, {5, 0, 92},
    };
    // Value 0 leaves the board at 100 whatever the grey, so no ghost shows.
    for (const TGhostCase& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.GhostValue) + ", grey " + std::to_string(c.Grey));
        TMyBitmap ghost;
        ghost.SetSize(2, 2);
        for (int i = 0; i < 4; ++i)
            ghost.SetPixel(i % 2, i / 2, 0xFF000000u | uint32_t(c.Grey) * 0x010101u);
        TMural mural;
        mural.SetBoardColour(RGB(100, 100, 100));
        mural.ResizeBoard(6, 4);
        mural.Ghost = &ghost;
        mural.GhostPicture = true;
        mural.GhostValue = c.GhostValue;
        TMyBitmap board;
        mural.RenderBackground(board);
        // Centred: the ghost covers (2, 1) .. (3, 2).
        EXPECT_EQ(mural.GhostRect(), Rect(2, 1, 4, 3));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                // Right and bottom edges are exclusive, as in Rect(2, 1, 4, 3); centring gives (6
                // - 2) / 2 = 2 and (4 - 2) / 2 = 1.
                const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
                EXPECT_EQ(At(board, x, y).G, inside ? c.Expected : 100) << x << "," << y;
            }
    }
}

TEST(Mural, GhostOnlyInPlayModeAndOnBoardsOfTwoByTwo) {
    TMyBitmap ghost;
    ghost.SetSize(4, 4);
    for (int i = 0; i < 16; ++i)
        ghost.SetPixel(i % 4, i / 4, 0xFFFFFFFF);
    TMural mural;
    mural.SetBoardColour(0);
    mural.Ghost = &ghost;
    mural.GhostPicture = true;
    mural.GhostValue = 10;
    TMyBitmap board;
    mural.Mode = TBoardMode::Opening;
    mural.ResizeBoard(4, 4);
    mural.RenderBackground(board);
    // In opening mode even a 4 x 4 board shows no ghost: the ghost is white, the board black, and
    // green stays 0.
    EXPECT_EQ(At(board, 1, 1).G, 0);
    mural.Mode = TBoardMode::Playing;
    mural.ResizeBoard(1, 4);
    mural.RenderBackground(board);
    // A board one pixel wide is under the two-by-two minimum, so again nothing shows.
    EXPECT_EQ(At(board, 0, 1).G, 0);
    mural.ResizeBoard(4, 4);
    mural.RenderBackground(board);
    // Back on a 4 x 4 board in play mode, the white ghost shows, flattened and mixed to green 197.
    EXPECT_EQ(At(board, 1, 1).G, 197);
}

TEST(Mural, GhostKeepsItsCentreFractionWhenTheBoardIsResized) {
    TMyBitmap ghost;
    ghost.SetSize(20, 10);
    TMural mural;
    mural.Ghost = &ghost;
    mural.ResizeBoard(200, 100);
    // A 20 x 10 ghost centred on a 200 x 100 board has its corner at (90, 45).
    EXPECT_EQ(mural.GhostRect(), Rect(90, 45, 110, 55));
    mural.SetGhostPosition(30, 20); // centre (40, 25)
    // A centre of 40 on a board 200 wide is 0.2, and 25 of 100 high is 0.25.
    EXPECT_FLOAT_EQ(mural.GhostCentreX(), 0.2f);
    EXPECT_FLOAT_EQ(mural.GhostCentreY(), 0.25f);
    mural.ResizeBoard(400, 200);
    // On 400 x 200 the same fractions put the centre at (80, 50), so the corner moves to (70, 45).
    EXPECT_EQ(mural.GhostRect(), Rect(70, 45, 90, 55));
}

TEST(Mural, StartColourFollowsTheJigsawChoice) {
    TMyBitmap picture;
    // Only the 10-pixel grid counts: (0,0) (10,0) (0,10) (10,10).
    Fill(picture, 11, 11, [](int x, int y) -> uint32_t {
        if (x % 10 || y % 10)
            return 0xFFFFFFFF;
        return x == 0 && y == 0 ? 0xFF3C1E0Au : 0xFF000000u; // red 60, green 30, blue 10
    });
    // Four samples, one of them (60, 30, 10) and the rest black: each sum divided by four gives
    // (15, 7, 2).
    EXPECT_EQ(TMural::AverageColour(picture), RGB(15, 7, 2));

    TMural mural;
    TBoardColourChoice choice;
    choice.Setting = RGB(1, 2, 3);
    // Without ChangesWithJigsaw the stored setting wins over both the jigsaw colour and the
    // picture.
    EXPECT_EQ(mural.StartColour(choice, RGB(9, 9, 9), picture), RGB(1, 2, 3));
    choice.ChangesWithJigsaw = true;
    choice.Method = 0;
    // Method 0 takes the colour passed in, 1 the picture average, and 2 that average subtracted
    // from white.
    EXPECT_EQ(mural.StartColour(choice, RGB(9, 9, 9), picture), RGB(9, 9, 9));
    choice.Method = 1;
    EXPECT_EQ(mural.StartColour(choice, 0, picture), RGB(15, 7, 2));
    choice.Method = 2;
    EXPECT_EQ(mural.StartColour(choice, 0, picture), 0xFFFFFFu - RGB(15, 7, 2));

    TMyBitmap empty;
    // An empty bitmap has no samples and averages to 0.
    EXPECT_EQ(TMural::AverageColour(empty), 0u);
}

// The sprite list on a plain target.
class Dirty : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pixel value x * 3 + y * 5 changes across the board, so a restore to the wrong place
        // shows in the bytes.
        Fill(Board, 64, 48, [](int x, int y) { return 0xFF000000u | uint32_t(x * 3 + y * 5); });
        Fill(Sprite, 10, 10, [](int, int) { return 0xFFFF0000u; });
        // Every rectangle the sprite list asks to repaint is recorded in Painted.
        List.Invalidate = [this](const TRect& r) { Painted.push_back(r); };
        List.ResetSprites();
    }

    // One animation frame: the last frame's sprites are erased, then the new ones are added and
    // flushed, and Painted keeps only this frame's repaints.
    void Frame(const std::vector<TRect>& rects) {
        List.EraseSprites();
        Painted.clear();
        for (const TRect& r : rects)
            List.AddSprite(r, Sprite, TBlitMode::CopyOpaque);
        List.FlushSprites();
    }

    TMyBitmap Board, Sprite;
    // The list draws onto Board, which is declared first so it is built before the list.
    TDirty List{Board};
    std::vector<TRect> Painted;
};

TEST_F(Dirty, OverlappingFramesRepaintOneMergedRectangle) {
    Frame({Rect(0, 0, 10, 10)});
    Frame({Rect(4, 3, 14, 13)});
    ASSERT_EQ(Painted.size(), 1u);
    // The old place (0, 0, 10, 10) and the new one (4, 3, 14, 13) overlap, so the flush repaints
    // their union once.
    EXPECT_EQ(Painted[0], Rect(0, 0, 14, 13));
    Frame({Rect(40, 30, 50, 40)}); // a jump: both places
    // Far apart, the old and new places stay two separate rectangles.
    EXPECT_EQ(Painted, (std::vector<TRect>{Rect(4, 3, 14, 13), Rect(40, 30, 50, 40)}));
}

TEST_F(Dirty, ARectangleBridgingTwoMergesThemAll) {
    Frame({Rect(0, 0, 10, 10), Rect(30, 0, 40, 10)});
    Frame({Rect(5, 5, 35, 8)});
    // The two places of frame one and the bridging rectangle of frame two all touch, so they
    // collapse into one rectangle from 0 to 40.
    EXPECT_EQ(Painted, (std::vector<TRect>{Rect(0, 0, 40, 10)}));
    EXPECT_EQ(List.MergedCount(), 1);
}

TEST_F(Dirty, EraseRestoresWhatLayUnderAndSixteenSpritesAtMost) {
    const std::vector<uint8_t> before = Bytes(Board);
    std::vector<TRect> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(Rect(3 * i, i, 3 * i + 10, i + 10));
    Frame(many);
    EXPECT_EQ(List.CurrentCount(), TDirty::MaxSprites);
    // Sprites past sixteen are neither drawn nor recorded, so nothing of them
    // can stay behind after the erase.
    EXPECT_EQ(Board.Pixel(63, 28), 0xFF000000u | uint32_t(63 * 3 + 28 * 5));
    EXPECT_NE(Bytes(Board), before);
    // An empty frame only erases, and that must give back the board byte for byte.
    Frame({});
    EXPECT_EQ(Bytes(Board), before);
}

// A real jigsaw opened for play on a small board.
class BoardDrag : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        const std::string path = Dir.filePath("drag.jsm").toStdString();
        // A 12-piece jigsaw of a 160 x 120 picture, opened for a new game on a 240 x 180 board.
        ASSERT_OK(Samples::MakeJigsaw(path, Samples::Cut(12, 4242), 160, 120, 45000.5));
        TOpenRequest request;
        request.Choices.NewGame = true;
        request.BoardArea = Rect(0, 0, 240, 180);
        request.Outlines = OutlinesCard;
        const TFileResult opened = Open.ReadJigsawFile(path, request);
        ASSERT_OK(opened);
        Mural.SetBoardColour(RGB(60, 90, 120));
        Mural.Gradient = true;
        Mural.Ghost = &Open.BoardPicture();
        Mural.GhostPicture = true;
        Drawing.Images = &Open.Images();
        Drawing.BoardPieces = Pieces.AllPieces();
        Drawing.CellHeight = Header.CellHeight;
        // The test parameter turns shadows on or off.
        Drawing.Shadows = GetParam();
        Drawing.InvalidateView = [this](const TRect& r) { Painted.push_back(r); };
        Drawing.ResizeBoard(240, 180);
    }

    QTemporaryDir Dir;
    TJigsawHeader Header;
    TBoardInfo Info;
    TPieces Pieces{Header};
    TPieceTemplates Templates;
    // Open fills Pieces, Info and Templates, so those members are declared before it.
    TJigsawOpen Open{Pieces, Info, Templates};
    TMural Mural;
    TBoardDrawing Drawing{Mural};
    std::vector<TRect> Painted;
};

TEST_P(BoardDrag, DragFramesRestoreTheBoardExactly) {
    const std::vector<uint8_t> before = Bytes(Drawing.BoardImage());
    TFormPiece& piece = Pieces.Piece(5);
    const TRect home =
        Rect(piece.Left, piece.Top, piece.Left + piece.Width, piece.Top + piece.Height);
    Drawing.StartDrag({&piece});
    // The saved board no longer holds the picked piece; the sprite shows it.
    EXPECT_TRUE(piece.Hidden);
    EXPECT_NE(Bytes(Drawing.Dirty().Saved()), before);

    // The shadow offset for this cell height, used below to widen the painted area when shadows
    // are on.
    const int s = TBoardDrawing::ShadowOffset(Header.CellHeight, TBoardMode::Playing);
    for (int step = 1; step <= 4; ++step) {
        Painted.clear();
        Drawing.DragTo(3 * step, 2 * step);
        // Slow steps overlap: one merged rectangle holding both frames.
        ASSERT_EQ(Painted.size(), 1u);
        // With shadows, the expected rectangle reaches 2 * s further right and down.
        const int grow = GetParam() ? 2 * s : 0;
        // Each frame repaints from the last place to this one: step 2 spans from home + (3, 2) to
        // home + (6, 4).
        EXPECT_EQ(Painted[0], Rect(home.Left + 3 * (step - 1), home.Top + 2 * (step - 1),
                                   home.Right + 3 * step + grow, home.Bottom + 2 * step + grow));
    }
    EXPECT_NE(Bytes(Drawing.BoardImage()), before);
    Drawing.Dirty().EraseSprites();
    // With the sprites erased, the visible board equals the saved one, so the sprites were the
    // only difference.
    EXPECT_EQ(Bytes(Drawing.BoardImage()), Bytes(Drawing.Dirty().Saved()));

    // The group goes back to offset 0 before the drop, so the board must match the start exactly.
    Drawing.DragTo(0, 0);
    Drawing.EndDrag();
    EXPECT_FALSE(piece.Hidden);
    EXPECT_EQ(Bytes(Drawing.BoardImage()), before);
}

TEST_P(BoardDrag, DroppedGroupIsDrawnAtItsNewPlace) {
    TFormPiece& a = Pieces.Piece(0);
    TFormPiece& b = Pieces.Piece(1);
    const int ax = a.Left, bx = b.Left, by = b.Top;
    Drawing.StartDrag({&a, &b});
    // DragTo takes offsets from the start of the drag, so the pieces move by exactly (17, 11).
    Drawing.DragTo(17, 11);
    Drawing.EndDrag();
    EXPECT_EQ(a.Left, ax + 17);
    EXPECT_EQ(b.Left, bx + 17);
    EXPECT_EQ(b.Top, by + 11);
    EXPECT_FALSE(a.Hidden || b.Hidden);
    // The drop leaves the board as a redraw from scratch draws it.
    const std::vector<uint8_t> dropped = Bytes(Drawing.BoardImage());
    // Redrawing the whole board must change no byte, either on the board or in the saved copy.
    Drawing.RedrawRect(Drawing.BoardImage().BoundsRect());
    EXPECT_EQ(Bytes(Drawing.BoardImage()), dropped);
    EXPECT_EQ(Bytes(Drawing.Dirty().Saved()), dropped);
}

// Runs each BoardDrag test twice, once named WithShadows and once WithoutShadows.
INSTANTIATE_TEST_SUITE_P(Shadows, BoardDrag, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithShadows" : "WithoutShadows");
                         });

// Wooden pieces with the supplied Gui/Wood.bmp of the program folder. Each
// piece lies alone in a 160 x 160 slot of a 4 x 3 grid, with a fifth column
// left free, so every side band lies on the bare board.
class BoardWood : public ::testing::Test {
  protected:
    // Side of one square slot, in pixels.
    static constexpr int Slot = 160;

    void SetUp() override {
        const std::string path = Dir.filePath("wood.jsm").toStdString();
        ASSERT_OK(Samples::MakeJigsaw(path, Samples::Cut(12, 777), 320, 240, 45000.5));
        TOpenRequest request;
        request.Choices.NewGame = true;
        request.BoardArea = Rect(0, 0, 5 * Slot, 3 * Slot);
        request.Outlines = OutlinesWood;
        const TFileResult opened = Open.ReadJigsawFile(path, request);
        ASSERT_OK(opened);
        ASSERT_EQ(Pieces.AllPieces().size(), 12u);
        for (TFormPiece* piece : Pieces.AllPieces()) {
            // Indices 0 to 11 are laid out four per row, each piece 20 pixels in from its slot
            // corner.
            piece->Left = (piece->Index % 4) * Slot + 20;
            piece->Top = (piece->Index / 4) * Slot + 20;
            ASSERT_LT(piece->Width, Slot - 40);
            // Each piece, with its band and two spare rows, must fit inside its slot, or the slot
            // checks would see a neighbour.
            ASSERT_LT(piece->Height + Open.Images().SideBand() + 2, Slot - 20);
        }
        Mural.SetBoardColour(RGB(60, 90, 120));
        Mural.Gradient = true;
        Drawing.Images = &Open.Images();
        Drawing.BoardPieces = Pieces.AllPieces();
        Drawing.CellHeight = Header.CellHeight;
        Drawing.Shadows = false; // a shadow would darken the board around the band
        Drawing.InvalidateView = [this](const TRect& r) { Painted.push_back(r); };
        Drawing.ResizeBoard(5 * Slot, 3 * Slot);
    }

    // Under the piece's rectangle the board shows the wood texture in each
    // column whose lowest piece pixel lies at most t rows above, and the bare
    // board below that.
    void ExpectBandBelow(const TFormPiece& piece) {
        TPieceImages& images = Open.Images();
        const int t = images.SideBand();
        const TMyBitmap& wood = images.Wood();
        int woodPixels = 0;
        for (int x = 0; x < piece.Width; ++x) {
            // The lowest row of this column with nonzero alpha in the atlas cell, or -1 if the
            // column is empty.
            int lowest = -1;
            for (int y = 0; y < piece.Height; ++y)
                if (images.Atlas().Pixel(piece.CellLeft + x, piece.CellTop + y) >> 24)
                    lowest = y;
            // Checks t + 2 rows under the piece rectangle, so the rows past the band must show the
            // bare board.
            for (int r = piece.Height; r < piece.Height + t + 2; ++r) {
                const int bx = piece.Left + x, by = piece.Top + r;
                uint32_t want = Mural.Background().Pixel(bx, by);
                if (lowest >= 0 && r <= lowest + t) {
                    // Wood is tiled from the piece's atlas column and from the row r below the
                    // piece top, wrapping at the texture size.
                    const int wx = (piece.CellLeft + x) % wood.Width();
                    const uint8_t* rgb =
                        images.Sprite().Palette.Entries[wood.ScanLine(r % wood.Height())[wx]];
                    want = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
                    ++woodPixels;
                }
                ASSERT_EQ(Drawing.BoardImage().Pixel(bx, by), want)
                    << "piece " << piece.Index << " at " << x << "," << r;
            }
        }
        // Catches an atlas cell with no opaque pixels, where every check above would pass against
        // the bare board.
        EXPECT_GT(woodPixels, piece.Width / 2) << "piece " << piece.Index;
    }

    // Nothing of a piece, side band included, is left in a slot.
    void ExpectBareSlot(int column, int row) {
        for (int y = row * Slot; y < (row + 1) * Slot; ++y)
            for (int x = column * Slot; x < (column + 1) * Slot; ++x)
                ASSERT_EQ(Drawing.BoardImage().Pixel(x, y), Mural.Background().Pixel(x, y))
                    << x << "," << y;
    }

    // True when a single painted rectangle contains r; a union of several does not count.
    static bool Covers(const std::vector<TRect>& painted, const TRect& r) {
        for (const TRect& p : painted)
            if (p.Left <= r.Left && p.Top <= r.Top && p.Right >= r.Right && p.Bottom >= r.Bottom)
                return true;
        return false;
    }

    QTemporaryDir Dir;
    TMessageLog Log;
    TJigsawHeader Header;
    TBoardInfo Info;
    TPieces Pieces{Header};
    TPieceTemplates Templates;
    TJigsawOpen Open{Pieces, Info, Templates};
    TMural Mural;
    TBoardDrawing Drawing{Mural};
    std::vector<TRect> Painted;
};

TEST_F(BoardWood, SuppliedWoodTextureShowsBelowEveryPiece) {
    // Opening logged no messages; if it did, the first one is printed.
    EXPECT_TRUE(Log.Texts.empty()) << Log.Texts.front();
    EXPECT_EQ(Open.Images().Outlines(), OutlinesWood);
    ASSERT_GT(Open.Images().Wood().Width(), 0);
    ASSERT_GE(Open.Images().SideBand(), 2);
    for (const TFormPiece* piece : Pieces.AllPieces())
        ExpectBandBelow(*piece);
    // Column 4 holds no piece, so it must be all bare board.
    ExpectBareSlot(4, 0);
}

TEST_F(BoardWood, ADraggedPieceTakesItsBandAlongAndLeavesNothingBehind) {
    const std::vector<uint8_t> before = Bytes(Drawing.BoardImage());
    TFormPiece& piece = Pieces.Piece(3); // slot (3, 0), next to the free column
    const int t = Open.Images().SideBand();
    const TRect home =
        Rect(piece.Left, piece.Top, piece.Left + piece.Width, piece.Top + piece.Height + t);
    Drawing.StartDrag({&piece});
    Painted.clear();
    // One slot to the right carries piece 3 into the free column.
    Drawing.DragTo(Slot, 0);
    ExpectBandBelow(piece);
    // The old slot, band rows included, is back to bare board.
    ExpectBareSlot(3, 0);
    // The view repaints both places, band rows included.
    EXPECT_TRUE(Covers(Painted, home));
    // The repaints cover both places, each with its t band rows.
    EXPECT_TRUE(Covers(Painted, Rect(home.Left + Slot, home.Top, home.Right + Slot, home.Bottom)));

    Drawing.EndDrag();
    ExpectBandBelow(piece);
    ExpectBareSlot(3, 0);

    Drawing.StartDrag({&piece});
    // Dragging back by one slot restores the starting bytes exactly.
    Drawing.DragTo(-Slot, 0);
    Drawing.EndDrag();
    EXPECT_EQ(Bytes(Drawing.BoardImage()), before);
}

TEST(BoardDrawing, ShadowOffsetIsATenthOfTheCellWithinTwoToTen) {
    EXPECT_EQ(TBoardDrawing::ShadowOffset(5, TBoardMode::Playing), 2);
    // 47 / 10 is 4 by integer division; 5 gives 0 and is raised to 2, and 400 gives 40 and is held
    // at 10.
    EXPECT_EQ(TBoardDrawing::ShadowOffset(47, TBoardMode::Playing), 4);
    EXPECT_EQ(TBoardDrawing::ShadowOffset(400, TBoardMode::Playing), 10);
    // In opening mode a cell of 5 still gets 10, not the play-mode 2.
    EXPECT_EQ(TBoardDrawing::ShadowOffset(5, TBoardMode::Opening), 10);
}

TEST(BoardView, PaintsTheBoardImageAndTheColourBeyondIt) {
    TMural mural;
    mural.SetBoardColour(RGB(10, 200, 30));
    mural.Gradient = true;
    TBoardDrawing drawing(mural);
    drawing.ResizeBoard(30, 20);
    TPaintBox view;
    view.resize(40, 24);
    view.SetColor(QColor(1, 2, 3));
    // The view repaints whatever the drawing invalidates.
    drawing.InvalidateView = [&view](const TRect& r) { view.InvalidateBoardRect(r); };
    view.SetBoardImage(&drawing.BoardImage());
    const QImage shown = view.grab().toImage();
    ASSERT_EQ(shown.width(), 40);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{29, 19}, std::pair{12, 7}}) {
        // Only the colour is compared; the board pixel's alpha is set to 255.
        const uint32_t want = drawing.BoardImage().Pixel(x, y) | 0xFF000000u;
        EXPECT_EQ(shown.pixel(x, y), want) << x << "," << y;
    }
    // Past the 30 x 20 board image, at x 30 or y 20, the view shows its own colour (1, 2, 3).
    EXPECT_EQ(shown.pixel(30, 0), QColor(1, 2, 3).rgb());
    EXPECT_EQ(shown.pixel(5, 20), QColor(1, 2, 3).rgb());
}

} // namespace
