/*
 * Tests for TPieceImages: each test builds a small cell grid with Setup, gives pieces shapes and
 * home corners with Place, and calls DrawImages. DrawImages hands a patterned picture and a
 * hand-made 1-bit mask atlas to DrawPieceImages. The tests then check the colour atlas, rotation,
 * side-band run streams, drawing onto target bitmaps, colour sorting, the wood texture, export and
 * progress captions. The order matters: Setup creates a fresh images object and resets the pieces,
 * Place must follow it, and drawing needs both. Setup can be called again inside a case loop; the
 * picture field is kept between calls.
 */
#include "game/pieces/PieceImages.h"

#include "game/pieces/Cutter.h"
#include "game/platform/Desktop.h"
#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/platform/Progress.h"
#include "tests/support/MessageLog.h"

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using TShape = std::vector<std::string>; // '#' = inside the piece

// Blue sits in the low byte and alpha in the top byte; for example, Bgra(1, 2, 3) is 0xFF030201.
uint32_t Bgra(int b, int g, int r, int a = 255) {
    return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}

// Channel 0 is blue, 1 green, 2 red and 3 alpha, matching the packing in Bgra.
uint8_t Channel(uint32_t pixel, int c) {
    return uint8_t(pixel >> (8 * c));
}

// Every pixel different, so a misplaced or misturned copy shows.
void MakePattern(TMyBitmap& bmp, int w, int h) {
    bmp.SetSize(w, h);
    // Blue holds x, green holds y and red a mix of both, so for pictures under 256 pixels a
    // pixel's blue and green alone say where it came from; for example, (2, 3) gives Bgra(2, 3,
    // 53).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.SetPixel(x, y, Bgra(x, y, (x * 7 + y * 13) & 255));
}

// Sets the size first, then writes every pixel with the same value, so nothing from an earlier
// size survives.
void Fill(TMyBitmap& bmp, int w, int h, uint32_t value) {
    bmp.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.SetPixel(x, y, value);
}

// Turns a shape q quarter turns clockwise. Each turn sends (x, y) to (h - 1 - y, x) and swaps
// width and height, so Ell (5 wide, 3 tall) becomes 3 wide and 5 tall after one turn. The shape
// must be non-empty with rows of equal length, because the width is read from out[0].
TShape Turned(const TShape& shape, int q) {
    TShape out = shape;
    for (int k = 0; k < q; ++k) {
        const int h = int(out.size()), w = int(out[0].size());
        // The new grid has w rows of h characters, which swaps the dimensions for this turn.
        TShape next(w, std::string(h, '.'));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                next[x][h - 1 - y] = out[y][x];
        out = next;
    }
    return out;
}

// Reads a little-endian 32-bit word; the caller must make sure pos + 3 is inside the stream.
uint32_t ReadU32(const std::vector<uint8_t>& s, size_t pos) {
    return s[pos] | (uint32_t(s[pos + 1]) << 8) | (uint32_t(s[pos + 2]) << 16) |
           (uint32_t(s[pos + 3]) << 24);
}

// Reads a run-length stream back into width x height bytes.
std::vector<uint8_t> DecodeRuns(const std::vector<uint8_t>& s, int width, int height) {
    // Each row starts with a 4-byte word whose low 16 bits give the row's byte length, counted
    // from that word. Then come 4-byte run headers: the low 16 bits hold a pixel count and the
    // high 16 bits a kind. Only kind 2 is followed by that many data bytes; runs of any other kind
    // leave their pixels at 0.
    std::vector<uint8_t> out(size_t(width) * height, 0);
    size_t pos = 0;
    for (int y = 0; y < height; ++y) {
        // A stream that stops before a row's length word is a test failure; the rows decoded so
        // far are returned, and the rest stay 0.
        if (pos + 4 > s.size()) {
            ADD_FAILURE() << "stream ends before row " << y;
            return out;
        }
        const size_t end = pos + (ReadU32(s, pos) & 0xFFFF);
        int x = 0;
        // Run headers are read until the row's declared end or the end of the stream, whichever
        // comes first.
        for (pos += 4; pos + 4 <= end && pos + 4 <= s.size();) {
            const uint32_t header = ReadU32(s, pos);
            const int n = int(header & 0xFFFF);
            pos += 4;
            // Literal bytes past the row width are skipped but still consumed, so pos stays
            // aligned with the stream.
            if (header >> 16 == 2)
                for (int i = 0; i < n && pos < s.size(); ++i, ++pos)
                    if (x + i < width)
                        out[size_t(y) * width + x + i] = s[pos];
            // x moves on for every kind of run, so non-literal runs still count towards the row
            // width.
            x += n;
        }
        // The run counts of each row must add up to exactly the width.
        EXPECT_EQ(x, width) << "row " << y;
        // The next row starts where the declared length says, even if the runs stopped earlier.
        pos = end;
    }
    return out;
}

class PieceImagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The opener records every URL and reports success, so the export tests can check which
        // folder would be opened without launching anything.
        Desktop::SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The lambda captures this fixture, so it is replaced with an empty opener before the fixture
    // is destroyed.
    void TearDown() override { Desktop::SetUrlOpener({}); }

    // A grid of cells; boardWidth decides the side-band depth.
    void Setup(int columns, int rows, int cell, int boardWidth = 600) {
        header.Columns = uint16_t(columns);
        header.Rows = uint16_t(rows);
        header.CellWidth = uint16_t(cell);
        header.CellHeight = uint16_t(cell);
        // Rounds the grid's total width up to a multiple of 16 pixels; for example, one or two
        // columns of 8-pixel cells both give 16.
        header.MaskWidth = uint16_t((cell * columns + 15) / 16 * 16);
        header.MaskHeight = uint16_t(cell * rows);
        header.BoardWidth = uint16_t(boardWidth);
        // Pieces are reset on every call, so a case loop can call Setup again; each piece's Index
        // is its position in the grid.
        pieces.assign(size_t(columns * rows), TFormPiece{});
        for (size_t i = 0; i < pieces.size(); ++i)
            pieces[i].Index = int32_t(i);
        // Created only after the header and pieces are filled, because the constructor receives
        // both.
        images = std::make_unique<TPieceImages>(header, pieces);
    }

    // Gives piece i its shape (as it lies now) and its home corner.
    void Place(int i, const TShape& shape, int homeLeft, int homeTop, int rotation = 0) {
        TFormPiece& p = pieces[i];
        // The width is the length of the first row and the height the number of rows, taken from
        // the shape as it already lies after any turn; rotation only records that turn.
        p.Width = int(shape[0].size());
        p.Height = int(shape.size());
        p.HomeLeft = homeLeft;
        p.HomeTop = homeTop;
        p.Rotation = uint8_t(rotation);
        // Keeps shapes indexed like pieces; a piece that is never placed keeps an empty shape and
        // clears no mask bits.
        shapes.resize(pieces.size());
        shapes[i] = shape;
    }

    // The one-plane atlas: 1 bits except where a piece's shape lies in its cell.
    std::vector<uint8_t> MaskAtlas() const {
        // Bytes per mask row; MaskWidth is a multiple of 16, so this division leaves no remainder.
        const int stride = header.MaskWidth / 8;
        // SideBand extra rows below the cells stay all 1s, as the mask atlas has them.
        std::vector<uint8_t> mask(size_t(stride) * (header.MaskHeight + images->SideBand()), 0xFF);
        for (size_t i = 0; i < shapes.size(); ++i) {
            // Cell i lies at column i % Columns and row i / Columns; for example, piece 1 of a 2 x
            // 1 grid of 8-pixel cells starts at x = 8.
            const int left = int(i % header.Columns) * header.CellWidth;
            const int top = int(i / header.Columns) * header.CellHeight;
            for (size_t y = 0; y < shapes[i].size(); ++y)
                for (size_t x = 0; x < shapes[i][y].size(); ++x)
                    if (shapes[i][y][x] == '#') {
                        const int mx = left + int(x), my = top + int(y);
                        // Bits run from the most significant bit down: pixel mx = 10 clears 0x20
                        // in byte 1 of its row.
                        mask[size_t(my) * stride + mx / 8] &= uint8_t(~(0x80 >> (mx & 7)));
                    }
        }
        return mask;
    }

    // A fresh mask is built on every call, so the images always match the current shapes.
    void DrawImages() { images->DrawPieceImages(picture, MaskAtlas()); }

    uint32_t AtlasPixel(const TFormPiece& p, int x, int y) const {
        // Offsets by the cell corner that DrawPieceImages assigned to the piece.
        return images->Atlas().Pixel(p.CellLeft + x, p.CellTop + y);
    }

    TJigsawHeader header;
    std::vector<TFormPiece> pieces;
    std::vector<TShape> shapes;
    std::unique_ptr<TPieceImages> images;
    TMyBitmap picture;
    // Collects the messages shown; tests read Shown and call Clear on it.
    TMessageLog Log;
    std::vector<QUrl> opened;
};

// A 5 x 5 plus with its four corners cut off; index 12 of a 5 x 5 map is its centre.
const TShape Plus = {".###.", "#####", "#####", "#####", ".###."};
const TShape Ell = {"#....", "#....", "#####"};

// ---- image atlas -------------------------------------------------------------

TEST_F(PieceImagesTest, TurnedPiecesAreCopiedTurnedClockwise) {
    // Corners of a 5 x 3 home rectangle and where each lands in the cell.
    struct TCase {
        int Turn;
        // Worked example for one turn: a 5 x 3 rectangle turned clockwise has height 3, so home
        // (0, 0) goes to (3 - 1 - 0, 0) = (2, 0).
        int Corners[4][2]; // for (0,0), (4,0), (0,2), (4,2)
    } cases[] = {
        {0, {{0, 0}, {4, 0}, {0, 2}, {4, 2}}},
        {1, {{2, 0}, {2, 4}, {0, 0}, {0, 4}}},
        {2, {{4, 2}, {0, 2}, {4, 0}, {0, 0}}},
        {3, {{0, 4}, {0, 0}, {2, 4}, {2, 0}}},
    };
    const int from[4][2] = {{0, 0}, {4, 0}, {0, 2}, {4, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Turn);
        Setup(2, 1, 8);
        MakePattern(picture, 32, 32);
        // Piece 0's home is the 5 x 3 rectangle at (2, 3), given already turned, together with the
        // turn it records.
        Place(0, Turned(TShape(3, "#####"), c.Turn), 2, 3, c.Turn);
        // A 4 x 4 unturned neighbour at home (10, 12) shows whether the second cell is filled
        // independently of the first.
        Place(1, TShape(4, "####"), 10, 12);
        DrawImages();
        const TFormPiece& p = pieces[0];
        EXPECT_EQ(p.CellLeft, 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(AtlasPixel(p, c.Corners[k][0], c.Corners[k][1]),
                      picture.Pixel(2 + from[k][0], 3 + from[k][1]))
                << "corner " << k;
        // Alpha comes from the mask: opaque in the piece, empty beyond it.
        EXPECT_EQ(AtlasPixel(p, p.Width - 1, p.Height - 1) >> 24, 255u);
        // Just right of the piece, still inside its 8-pixel cell, all four channels are 0, alpha
        // included.
        EXPECT_EQ(AtlasPixel(p, p.Width, 0), 0u);
        EXPECT_EQ(AtlasPixel(p, 0, p.Height), 0u);
        // The second piece sits unturned in the second cell.
        EXPECT_EQ(pieces[1].CellLeft, 8);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(AtlasPixel(pieces[1], x, y), picture.Pixel(10 + x, 12 + y));
    }
}

TEST_F(PieceImagesTest, HomeRectangleRunningOffThePictureCopiesWhatIsThere) {
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        Setup(1, 1, 8);
        MakePattern(picture, 32, 32);
        // The picture is 32 x 32, so the rectangle covering x 29..33 and y 30..32 has only columns
        // 29..31 and rows 30..31 inside it.
        Place(0, Turned(TShape(3, "#####"), turn), 29, 30, turn); // 3 x 2 of 5 x 3 inside
        DrawImages();
        const TFormPiece& p = pieces[0];
        int tx = 0, ty = 0; // where home (0, 0) lands, as in the table above
        if (turn == 1)
            tx = 2;
        if (turn == 2)
            tx = 4, ty = 2;
        if (turn == 3)
            ty = 4;
        // Only the home corner is checked, because it always lies inside the picture.
        EXPECT_EQ(AtlasPixel(p, tx, ty), picture.Pixel(29, 30));
    }
}

TEST_F(PieceImagesTest, RotatePiecesTurnsImagesAsDrawingThemTurned) {
    struct TCase {
        int Pending, Extra, Turn;
        uint8_t ShapeKey; // class of a top knob after the turn
    } cases[] = {{1, 0, 1, 2}, {0, 2, 2, 3}, {3, 0, 3, 4}, {1, 2, 3, 4}, {2, 2, 0, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Pending << " + " << c.Extra);
        // Reference: the images drawn with the piece already turned.
        Setup(1, 1, 8);
        MakePattern(picture, 16, 16);
        Place(0, Turned(Ell, c.Turn), 3, 4, c.Turn);
        DrawImages();
        // Copies the first 8 x 8 cell before the second Setup replaces the images object that owns
        // the atlas.
        TMyBitmap expected;
        expected.SetSize(8, 8);
        expected.Blit(expected.BoundsRect(), images->Atlas(), Rect(0, 0, 8, 8), TBlitMode::Copy);

        // The picture is not redrawn here, so the unturned run samples the same pattern as the
        // reference run.
        Setup(1, 1, 8);
        Place(0, Ell, 3, 4);
        DrawImages();
        TFormPiece& p = pieces[0];
        p.PendingTurn = uint8_t(c.Pending);
        p.ShapeKey = 1;
        // Starting from a pending turn, key 1 and AtHome, the checks below can see RotatePieces
        // fold the turn in, change the key and clear AtHome.
        p.AtHome = true;
        std::vector<std::vector<int>> rebuilt;
        // Records each list of piece indices that RotatePieces asks to rebuild; exactly one list,
        // {0}, is expected when the total turn is non-zero, and none when it is zero.
        images->RebuildMaps = [&](const std::vector<int>& list) { rebuilt.push_back(list); };
        images->RotatePieces({&p}, c.Extra, false);

        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(images->Atlas().Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
        // Ell is 5 wide and 3 tall, so an odd total turn makes it 3 wide.
        EXPECT_EQ(p.Width, c.Turn & 1 ? 3 : 5);
        EXPECT_EQ(p.Rotation, c.Turn);
        EXPECT_EQ(p.PendingTurn, 0);
        EXPECT_EQ(p.ShapeKey, c.ShapeKey);
        EXPECT_EQ(p.AtHome, c.Turn == 0);
        std::vector<std::vector<int>> expectedRebuilt;
        if (c.Turn)
            expectedRebuilt.push_back(std::vector<int>(1, 0));
        EXPECT_EQ(rebuilt, expectedRebuilt);
    }
}

// ---- side bands -----------------------------------------------------------------

TEST_F(PieceImagesTest, SideBandLiesBelowEachRunAndNeverAbove) {
    Setup(1, 1, 8, 50); // t = 4 * 50 div 60 = 3
    ASSERT_EQ(images->SideBand(), 3);
    // Loads the default wood file, so band bytes can be compared against the texture.
    ASSERT_TRUE(images->LoadWood());
    images->SetOutlines(OutlinesWood);
    MakePattern(picture, 16, 16);
    // Column 2 has a hole; columns 0, 4 and 5 are empty.
    Place(0, {"..#...", ".###..", ".#.#..", ".###..", "......"}, 0, 0);
    DrawImages();
    const TFormPiece& p = pieces[0];
    const std::vector<uint8_t> band = DecodeRuns(p.SideRuns, 6, 8);
    // Each piece run's last row and the 3 rows below it are marked. Column 1 runs over rows 1..3
    // and is marked on rows 3..6. In column 2 the hole splits the runs into 0..1 and 3, which mark
    // rows 1..4 and 3..6 and merge into 1..6.
    const TShape expected = {"......", "..w...", "..w...", ".www..",
                             ".www..", ".www..", ".www..", "......"};
    const TMyBitmap& wood = images->Wood();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint8_t b = band[size_t(y) * 6 + x];
            EXPECT_EQ(b != 0, expected[y][x] == 'w') << x << "," << y;
            // Below the piece, a band byte is the texture's palette index at the cell column and
            // band row, wrapped by the texture's size.
            if (y >= 4 && b != 0) { // below the piece: the texture's own row
                EXPECT_EQ(b, wood.ScanLine(y % wood.Height())[(p.CellLeft + x) % wood.Width()]);
            }
        }

    // With card outlines, redrawing leaves SideRuns empty.
    images->SetOutlines(OutlinesCard);
    DrawImages();
    EXPECT_TRUE(pieces[0].SideRuns.empty());
}

TEST_F(PieceImagesTest, WoodenChunkSidesGoUnderAllOfTheChunksPieces) {
    // B lies directly below A and comes first in the list. In one chunk A's
    // side must not cover B; as separate chunks A lies on top, side and all.
    struct TCase {
        int ChunkA, ChunkB;
        bool BandOverB;
    } cases[] = {{1, 1, false}, {2, 1, true}};
    for (const TCase& c : cases) {
        Setup(2, 1, 8, 100); // t = 4 * 100 div 120 = 3
        ASSERT_TRUE(images->LoadWood());
        images->SetOutlines(OutlinesWood);
        // A single-colour picture makes any band pixel easy to tell from the piece.
        Fill(picture, 16, 16, Bgra(10, 200, 10));
        Place(0, TShape(4, "####"), 0, 0);
        Place(1, TShape(4, "####"), 0, 4);
        DrawImages();
        TFormPiece &a = pieces[0], &b = pieces[1];
        // A covers target rows 5..8 and B covers 9..12, each with a 3-row side below it.
        a.Left = 5, a.Top = 5, a.Chunk = c.ChunkA;
        b.Left = 5, b.Top = 9, b.Chunk = c.ChunkB;
        TMyBitmap target;
        Fill(target, 20, 20, Bgra(0, 0, 0));
        // B is listed before A, so when the chunks differ A is drawn later, and its side, rows
        // 9..11, lands on B's top row.
        images->DrawPieces({&b, &a}, target, target.BoundsRect());
        const uint32_t green = Bgra(10, 200, 10);
        EXPECT_EQ(target.Pixel(6, 9) != green, c.BandOverB); // B's top row
        EXPECT_EQ(target.Pixel(6, 8), green);                // A's last row
        EXPECT_NE(target.Pixel(6, 13), Bgra(0, 0, 0));       // B's side
        // B's side ends at row 15, and row 16 is untouched.
        EXPECT_EQ(target.Pixel(6, 16), Bgra(0, 0, 0));       // t rows only
    }
}

TEST_F(PieceImagesTest, SideOfAPieceAboveTheClipPaintsIntoIt) {
    Setup(1, 1, 8, 50); // t = 3
    ASSERT_TRUE(images->LoadWood());
    images->SetOutlines(OutlinesWood);
    Fill(picture, 16, 16, Bgra(10, 200, 10));
    Place(0, TShape(4, "####"), 0, 0);
    DrawImages();
    TFormPiece& a = pieces[0];
    a.Left = 5, a.Top = 5; // rows 5..8, side to row 11
    TMyBitmap target;
    Fill(target, 20, 20, Bgra(0, 0, 0));
    // The clip keeps only rows 10..19, which cuts through A's side.
    images->DrawPieces({&a}, target, Rect(0, 10, 20, 20));
    // The texture row is the target row minus the piece's top, and the column is the target column
    // minus its left.
    const uint8_t index = images->Wood().ScanLine(10 - 5)[6 - 5]; // texture row k, column x
    const uint8_t* rgb = images->Sprite().Palette.Entries[index];
    // Palette entries hold red, green and blue in that order, so they are reversed into Bgra.
    EXPECT_EQ(target.Pixel(6, 10), Bgra(rgb[2], rgb[1], rgb[0]));
    EXPECT_NE(target.Pixel(6, 11), Bgra(0, 0, 0));
    // Nothing above the clip is drawn, not even A's own pixels.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(target.Pixel(x, y), Bgra(0, 0, 0)) << x << "," << y;
    EXPECT_EQ(target.Pixel(6, 12), Bgra(0, 0, 0));
}

// ---- drawing one piece ------------------------------------------------------------

class DrawPieceTest : public PieceImagesTest {
  protected:
    // A plus-shaped piece of one colour; the background is a pattern.
    void Prepare(const std::vector<uint8_t>& coverage, const std::vector<uint8_t>& shade = {}) {
        Setup(1, 1, 8);
        // A one-colour picture makes every atlas pixel inside the piece equal to piece.
        Fill(picture, 16, 16, piece);
        Place(0, Plus, 0, 0);
        DrawImages();
        TFormPiece& p = pieces[0];
        // The coverage map becomes the piece's edge-run stream, and the optional shade map its
        // outline-run stream, both 5 x 5.
        p.EdgeRuns = TSprite::Encode(coverage.data(), 5, 5, 5);
        if (!shade.empty())
            p.OutlineRuns = TSprite::Encode(shade.data(), 5, 5, 5);
        MakePattern(target, 20, 20);
        // target and background hold the same pattern, so background shows what target held before
        // drawing.
        MakePattern(background, 20, 20);
    }
    static std::vector<uint8_t> Map(std::initializer_list<std::pair<int, uint8_t>> bytes) {
        // A 5 x 5 map indexed by y * 5 + x, 0 except at the given entries.
        std::vector<uint8_t> map(25, 0);
        for (auto [at, value] : bytes)
            map[size_t(at)] = value;
        return map;
    }
    // Moves each colour channel from under towards piece by f sixteenths, with integer division,
    // and keeps under's alpha; for example, blue 0 towards 40 with f = 8 gives 0 + 8 * 40 / 16 =
    // 20.
    uint32_t Blend(uint32_t under, int f) const {
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = Channel(under, k) + f * (Channel(piece, k) - Channel(under, k)) / 16;
        return Bgra(c[0], c[1], c[2], Channel(under, 3));
    }

    const uint32_t piece = Bgra(40, 90, 140);
    TMyBitmap target, background;
};

TEST_F(DrawPieceTest, RimShowsWhatLayUnderThePieceAndTheRestStaysIntact) {
    // Rim pixels on the top row: covered 7, 8 and 4 (side 1) sixteenths.
    const auto coverage = Map({{1, 7}, {2, 8}, {3, 0x40 | 4}});
    struct TCase {
        bool Smooth, AutoHide;
        uint8_t JoinedSides;
        int Shown[3]; // -1 the background, 16 the piece, else blended by f
    } cases[] = {
        {false, false, 0, {-1, 16, -1}},
        {true, false, 0, {7, 8, 4}},
        {true, true, 0b0010, {7, 8, -1}}, // side 1 joined: hard edge there
        {true, false, 0b0010, {7, 8, 4}}, // outlines shown: mask not used
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Smooth << c.AutoHide << int(c.JoinedSides));
        Prepare(coverage);
        images->SetOutlines(OutlinesPaper);
        images->SetSmooth(c.Smooth);
        images->SetAutoHide(c.AutoHide);
        TFormPiece& p = pieces[0];
        p.JoinedSides = c.JoinedSides;
        // Left -1 pushes piece column 0 off the target, so piece x is target x + 1.
        p.Left = -1, p.Top = 3; // one column off the target
        images->DrawPiece(p, target, target.BoundsRect());
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const int px = x + 1, py = y - 3;
                const bool inPiece = px >= 0 && px < 5 && py >= 0 && py < 5 && Plus[py][px] == '#';
                uint32_t want = inPiece ? piece : background.Pixel(x, y);
                // Plus's top row holds '#' only at columns 1..3, exactly the three rim entries of
                // the coverage map.
                if (py == 0 && px >= 1 && px <= 3) {
                    const int shown = c.Shown[px - 1];
                    want =
                        shown < 0 ? background.Pixel(x, y) : Blend(background.Pixel(x, y), shown);
                    // 16 means the piece colour outright.
                    if (shown == 16)
                        want = piece;
                }
                ASSERT_EQ(target.Pixel(x, y), want) << x << "," << y;
            }
        // The sprite's JoinedMask must be 0 after each drawing.
        EXPECT_EQ(images->Sprite().JoinedMask, 0);
    }
}

TEST_F(DrawPieceTest, ClipRectangleBoundsEverythingDrawn) {
    Prepare(Map({{1, 7}, {2, 8}, {3, 4}}));
    images->SetSmooth(false);
    TFormPiece& p = pieces[0];
    p.Left = -1, p.Top = 3;
    // Target columns 0 and 1 are piece columns 1 and 2.
    images->DrawPiece(p, target, Rect(0, 0, 2, 20)); // piece columns 1 and 2 only
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // Only in-clip pixels inside Plus may change; every other pixel must keep the
            // background.
            const bool drawn = x < 2 && y >= 3 && y < 8 && Plus[y - 3][x + 1] == '#';
            if (!drawn) {
                ASSERT_EQ(target.Pixel(x, y), background.Pixel(x, y)) << x << "," << y;
            }
        }
    EXPECT_EQ(target.Pixel(0, 3), background.Pixel(0, 3)); // covered 7: background
    EXPECT_EQ(target.Pixel(1, 3), piece);                  // covered 8
    EXPECT_EQ(target.Pixel(0, 5), piece);
}

TEST_F(DrawPieceTest, BevelFollowsOutlinesAndAutoHide) {
    // 32 is neutral; 42 lightens each channel by 20, so Bgra(40, 90, 140) becomes Bgra(60, 110,
    // 160).
    const auto shade = Map({{12, 32 + 10}}); // centre pixel, lighter by 20
    struct TCase {
        int Outlines;
        bool Joined, AutoHide, Shaded;
    } cases[] = {{OutlinesNone, false, false, false},
                 {OutlinesFoil, false, false, true},
                 {OutlinesPaper, true, false, true},
                 {OutlinesPaper, true, true, false},
                 {OutlinesWood, false, true, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Outlines << c.Joined << c.AutoHide);
        Prepare(Map({}), shade);
        images->SetOutlines(c.Outlines);
        images->SetAutoHide(c.AutoHide);
        TFormPiece& p = pieces[0];
        p.Joined = c.Joined;
        p.Left = 4, p.Top = 4;
        images->DrawPiece(p, target, target.BoundsRect());
        EXPECT_EQ(target.Pixel(6, 6), c.Shaded ? Bgra(60, 110, 160) : piece);
        // Piece pixel (1, 2) has shade byte 0 and keeps the plain piece colour in every case.
        EXPECT_EQ(target.Pixel(5, 6), piece);
    }
}

TEST_F(DrawPieceTest, HiddenPieceIsNotDrawn) {
    Prepare(Map({}));
    // A hidden piece leaves every target pixel untouched.
    pieces[0].Hidden = true;
    images->DrawPiece(pieces[0], target, target.BoundsRect());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(target.Pixel(x, y), background.Pixel(x, y));
}

TEST_F(DrawPieceTest, OwnerMapIsStampedThenCopiedFromTheCleanPicture) {
    Setup(1, 1, 8);
    MakePattern(picture, 20, 20);
    Place(0, Plus, 0, 0);
    DrawImages();
    TFormPiece& p = pieces[0];
    p.Left = 2, p.Top = 3, p.Chunk = 7, p.Banded = true;
    Fill(target, 20, 20, Bgra(1, 2, 3));
    target.AllocOwnerMap();
    // 400 entries make the full 20 x 20 owner map, each starting at -1.
    std::fill(target.OwnerMap(), target.OwnerMap() + 400, -1);

    target.OwnerState = 1;
    // The piece lies on rows 3..7 but the clip ends at row 5, so only piece rows 0..2 are stamped,
    // each with the chunk number 7.
    images->DrawPiece(p, target, Rect(0, 0, 20, 6)); // the bottom row lies outside
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int px = x - 2, py = y - 3;
            const bool stamped =
                y < 6 && px >= 0 && px < 5 && py >= 0 && py < 5 && Plus[py][px] == '#';
            ASSERT_EQ(target.OwnerMap()[y * 20 + x], stamped ? 7 : -1) << x << "," << y;
            ASSERT_EQ(target.Pixel(x, y), Bgra(1, 2, 3)); // nothing drawn while stamping
        }

    target.OwnerState = 2;
    images->DrawPiece(p, target, target.BoundsRect());
    // The expected value takes the picture pixel at the target's own position, (3, 3), which is
    // Bgra(3, 3, 60). Moving half-way towards the tint gives blue 3 + (189 * 128 >> 8) = 97, green
    // 111 and red 126.
    const uint32_t clean = picture.Pixel(3, 3); // owned, highlighted half-way
    const int tint[3] = {192, 220, 192};
    int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = Channel(clean, k) + (((tint[k] - Channel(clean, k)) * 128) >> 8);
    EXPECT_EQ(target.Pixel(3, 3), Bgra(c[0], c[1], c[2], 255));
    // Target (2, 3) is piece pixel (0, 0), a cut-off corner of Plus.
    EXPECT_EQ(target.Pixel(2, 3), Bgra(1, 2, 3)); // outside the piece's mask
}

// ---- colours ------------------------------------------------------------------------

TEST_F(PieceImagesTest, SortColoursWalksTheRingByNearestColour) {
    struct TCase {
        const char* Name;
        std::vector<uint32_t> Colours; // at the sample points of each home
        std::vector<int> Order;
    } cases[] = {
        {"nearest first",
         {Bgra(0, 0, 200), Bgra(200, 0, 0), Bgra(0, 0, 190), Bgra(190, 0, 0)},
         {0, 3, 1, 2}},
        {"ties: the scan starts two places on",
         std::vector<uint32_t>(4, Bgra(50, 60, 70)),
         {0, 2, 1, 3}},
        {"stops at the first within the threshold",
         {Bgra(0, 0, 0), Bgra(0, 0, 10), Bgra(0, 0, 1), Bgra(0, 0, 1), Bgra(0, 0, 2)},
         {0, 4, 1, 3, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int n = int(c.Colours.size());
        Setup(n, 1, 16);
        // Homes of 12 x 12: samples at offsets 4 and 8 only. Everything else
        // is a different loud colour per piece.
        picture.SetSize(12 * n, 12);
        for (int i = 0; i < n; ++i) {
            Place(i, TShape(12, std::string(12, '#')), 12 * i, 0);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x) {
                    // The samples fall at (4, 4), (4, 8), (8, 4) and (8, 8) of each home.
                    const bool sample = x % 4 == 0 && y % 4 == 0 && x > 0 && y > 0;
                    picture.SetPixel(12 * i + x, y,
                                     sample ? c.Colours[i] : Bgra(255, 40 * i, 255 - 60 * i));
                }
        }
        images->SortColours(picture);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(pieces[i].ColourKey, c.Order[i]) << "piece " << i;
    }
}

// ---- wood texture ----------------------------------------------------------------------

TEST_F(PieceImagesTest, WoodLoadsAsEightBitWithItsPalette) {
    Setup(1, 1, 8);
    const std::string file = TPieceImages::WoodFileName();
    // The texture is looked for under Gui in the program folder.
    EXPECT_EQ(file, Folders::ProgramFolder() + "Gui/Wood.bmp");
    ASSERT_TRUE(images->LoadWood()) << file;
    const TMyBitmap& wood = images->Wood();
    EXPECT_EQ(wood.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(wood.Width(), 128);
    EXPECT_EQ(wood.Height(), 128);
    const TPalette8& palette = images->Sprite().Palette;
    EXPECT_EQ(palette.Count, 256);
    for (int y = 0; y < wood.Height(); ++y)
        for (int x = 0; x < wood.Width(); ++x) {
            const uint8_t index = wood.ScanLine(y)[x];
            ASSERT_NE(index, 0) << "0 would mean no side"; // a band byte of 0 is empty
            const uint8_t* rgb = palette.Entries[index];
            // Entries are red, green and blue, so a falling sequence means a brown.
            ASSERT_TRUE(rgb[0] > rgb[1] && rgb[1] > rgb[2]) << "brown";
        }
    EXPECT_TRUE(Log.Shown.empty());
}

TEST_F(PieceImagesTest, MissingOrBadWoodIsReportedAndLeavesNoPalette) {
    QTemporaryDir dir;
    const std::string missing = dir.path().toStdString() + "/Gui/Wood.bmp";
    const std::string bad = dir.path().toStdString() + "/Bad.bmp";
    std::ofstream(bad) << "not a picture";
    struct TCase {
        std::string File, Message;
    } cases[] = {{missing, "File " + missing + " could not be found."},
                 {bad, "File " + bad + " is not an uncompressed 8-bit palette bitmap."}};
    for (const TCase& c : cases) {
        Setup(1, 1, 8);
        // A good texture is loaded first, so the failing load is seen to drop the palette and
        // texture it had set up.
        ASSERT_TRUE(images->LoadWood());
        Log.Clear();
        EXPECT_FALSE(images->LoadWood(c.File));
        ASSERT_EQ(Log.Shown.size(), 1u);
        EXPECT_EQ(Log.Shown[0].first, TMsgKind::Error);
        EXPECT_EQ(Log.Shown[0].second, c.Message);
        EXPECT_EQ(images->Sprite().Palette.Count, 0);
        // Entries are cleared, not only the count.
        EXPECT_EQ(images->Sprite().Palette.Entries[5][0], 0);
        EXPECT_EQ(images->Wood().Width(), 0);
    }
    // Bands still work without the texture.
    images->SetOutlines(OutlinesWood);
    MakePattern(picture, 16, 16);
    Place(0, TShape(2, "##"), 0, 0);
    DrawImages();
    // With no texture, switching to wood outlines still produces side-band runs.
    EXPECT_FALSE(pieces[0].SideRuns.empty());
}

// ---- export and progress ---------------------------------------------------------------

TEST_F(DrawPieceTest, ExportWritesThePieceWithItsRimAsAlpha) {
    // Rim alpha follows coverage in sixteenths: 4 gives 64 and 15 gives 240. The 0x80 side bits do
    // not change the alpha. The centre shade byte, 32 - 5, darkens it by 10.
    Prepare(Map({{1, 4}, {2, 0x80 | 15}}), Map({{12, 32 - 5}}));
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = images->ExportPiece(pieces[0], folder);
    EXPECT_EQ(path, folder + "/piece.png");
    // The opener receives the folder, with a trailing slash, exactly once.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(folder + "/")));
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(5, 5));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);   // outside the piece
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 64);  // 4 of 16
    EXPECT_EQ(qAlpha(image.pixel(2, 0)), 240); // 15 of 16
    EXPECT_EQ(qAlpha(image.pixel(0, 1)), 255);
    // qRgba takes red first, so this is the piece colour Bgra(40, 90, 140).
    EXPECT_EQ(image.pixel(1, 1), qRgba(140, 90, 40, 255));
    EXPECT_EQ(image.pixel(2, 2), qRgba(130, 80, 30, 255)); // darker by 10
    EXPECT_TRUE(Log.Shown.empty());
}

TEST_F(DrawPieceTest, ExportIntoAMissingFolderIsReported) {
    Prepare(Map({}));
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/gone";
    // An empty string signals failure; the error is shown once, and no folder is opened.
    EXPECT_EQ(images->ExportPiece(pieces[0], folder), "");
    ASSERT_EQ(Log.Shown.size(), 1u);
    EXPECT_EQ(Log.Shown[0].second, "File " + folder +
                                       "/piece.png could not be written. The disk may be full, "
                                       "read-only or off-line.");
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "/piece.png"));
}

class TRecordingSink : public TProgressSink {
  public:
    // Each start records its caption, and each cleared caption records "-".
    void ProgressStarted(const std::string& caption) override { Captions.push_back(caption); }
    void ProgressChanged(int) override {}
    void ProgressHidden() override {}
    void ProgressCaptionCleared() override { Captions.push_back("-"); }
    std::vector<std::string> Captions;
};

TEST_F(PieceImagesTest, LongStepsReportTheirProgress) {
    TRecordingSink sink;
    SetProgressSink(&sink);
    Setup(2, 1, 8);
    MakePattern(picture, 16, 16);
    Place(0, TShape(2, "###"), 0, 0);
    Place(1, TShape(3, "##"), 3, 0);
    // DrawImages brings the "Drawing: " caption.
    DrawImages();
    images->RotatePieces({&pieces[0], &pieces[1]}, 1, true);
    // The expected list holds a single "Rotating: " caption across these two calls.
    images->RotatePieces({&pieces[0]}, 1, false);
    images->SortColours(picture);
    // Cleared before the local sink goes out of scope.
    SetProgressSink(nullptr);
    EXPECT_EQ(sink.Captions, (std::vector<std::string>{"Drawing: ", "-", "Rotating: ", "-",
                                                       "Sorting colors: ", "-"}));
}

} // namespace
