/*
 * Exercises TMyBitmap: 32-bit BGRA pixels, plus 8- and 1-bit formats, with sizing, blits in
 * several modes, nearest and smooth scaling, bit masks, an owner map of per-pixel ids, text with
 * shadows, Qt image conversion and 8-bit BMP loading. The helpers fill bitmaps with known pixels
 * through SetPixel and read them back with Pixel, so most checks compare whole row-major pixel
 * lists. Expected values come from hand arithmetic or, for Blend, from an independent per-channel
 * formula. MyBitmapRaster collects shown messages in TMessageLog, and MyBitmapBmp8 writes
 * hand-made BMP bytes into a temporary folder.
 */
#include "game/base/MyBitmap.h"

#include "game/platform/Messages.h"
#include "tests/support/MessageLog.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <vector>

namespace {

// Blue goes in the lowest byte and alpha in the highest: Bgra(1, 2, 3, 4) is 0x04030201.
uint32_t Bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    return b | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}

void Fill(TMyBitmap& bmp, uint32_t value) {
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            bmp.SetPixel(x, y, value);
}

void MakeFilled(TMyBitmap& bmp, int w, int h, uint32_t value) {
    bmp.SetSize(w, h);
    Fill(bmp, value);
}

// Every pixel different, so a misplaced copy shows.
void MakePattern(TMyBitmap& bmp, int w, int h, uint8_t alpha = 255) {
    // Blue is the column and green the row, so pixels stay distinct up to 256 x 256. Red mixes
    // both: (4, 2) gives 54.
    bmp.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.SetPixel(x, y, Bgra(uint8_t(x), uint8_t(y), uint8_t(x * 7 + y * 13), alpha));
}

std::vector<uint32_t> Pixels(const TMyBitmap& bmp) {
    std::vector<uint32_t> out;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            out.push_back(bmp.Pixel(x, y));
    return out;
}

uint8_t Alpha(uint32_t pixel) {
    return uint8_t(pixel >> 24);
}

} // namespace

// ---- sizing and buffers ----------------------------------------------------

TEST(MyBitmap, NewBitmapIsEmpty32Bit) {
    TMyBitmap bmp;
    EXPECT_EQ(bmp.Width(), 0);
    EXPECT_EQ(bmp.Height(), 0);
    EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(bmp.Bits(), nullptr);
    EXPECT_EQ(bmp.OwnerMap(), nullptr);
    EXPECT_EQ(bmp.OwnerState, 0);
}

TEST(MyBitmap, StrideFollowsTheFormat) {
    struct Case {
        TPixelFormat Format;
        int Width;
        int Stride;
    };
    // 32-bit rows take 4 bytes per pixel. 8-bit rows round up to a multiple of 4, so width 5 takes
    // 8. 1-bit rows round the bits up to whole bytes only, so 9 pixels take 2.
    const Case cases[] = {{TPixelFormat::pf32bit, 5, 20}, {TPixelFormat::pf8bit, 5, 8},
                          {TPixelFormat::pf8bit, 8, 8},   {TPixelFormat::pf1bit, 9, 2},
                          {TPixelFormat::pf1bit, 16, 2},  {TPixelFormat::pf1bit, 1, 1}};
    for (const Case& c : cases) {
        TMyBitmap bmp;
        bmp.SetPixelFormat(c.Format);
        bmp.SetSize(c.Width, 3);
        EXPECT_EQ(bmp.Stride(), c.Stride) << "width " << c.Width;
        // Rows lie Stride apart, with row 0 first in the buffer.
        EXPECT_EQ(bmp.ScanLine(2) - bmp.ScanLine(0), 2 * c.Stride);
    }
}

TEST(MyBitmap, SetSizeKeepsPixelsOnlyWhenUnchanged) {
    TMyBitmap bmp;
    MakePattern(bmp, 4, 3);
    const auto before = Pixels(bmp);
    bmp.SetSize(4, 3);
    bmp.SetWidth(4);
    bmp.SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_EQ(Pixels(bmp), before);

    bmp.SetSize(6, 2);
    EXPECT_EQ(bmp.BoundsRect(), Rect(0, 0, 6, 2));
    // A zero width frees the buffer and reports 0 x 0 bounds, even though height 5 was asked.
    bmp.SetSize(0, 5);
    EXPECT_EQ(bmp.Bits(), nullptr);
    EXPECT_EQ(bmp.BoundsRect(), Rect(0, 0, 0, 0));
}

TEST(MyBitmap, ClearMakesEveryByteZero) {
    TMyBitmap bmp;
    MakePattern(bmp, 3, 3);
    bmp.Clear();
    for (uint32_t p : Pixels(bmp))
        EXPECT_EQ(p, 0u);
}

TEST(MyBitmap, AssignCopiesOrTakesOver) {
    TMyBitmap donor;
    MakePattern(donor, 5, 4);
    const auto pixels = Pixels(donor);

    TMyBitmap copy;
    copy.Assign(donor, true);
    EXPECT_EQ(Pixels(copy), pixels);
    EXPECT_NE(copy.Bits(), donor.Bits());

    const uint8_t* buffer = donor.Bits();
    TMyBitmap taker;
    MakePattern(taker, 2, 2);
    // false moves the donor's own buffer into taker. Taker's 2 x 2 pixels are dropped and the
    // donor is left empty.
    taker.Assign(donor, false);
    EXPECT_EQ(taker.Bits(), buffer);
    EXPECT_EQ(taker.BoundsRect(), Rect(0, 0, 5, 4));
    EXPECT_EQ(Pixels(taker), pixels);
    EXPECT_EQ(donor.Bits(), nullptr);
    EXPECT_EQ(donor.Width(), 0);
    EXPECT_EQ(donor.Height(), 0);
}

TEST(MyBitmap, OwnerMapFollowsASizeChange) {
    TMyBitmap bmp;
    bmp.SetSize(2, 2);
    bmp.AllocOwnerMap();
    bmp.OwnerState = 2;
    // The owner map is reallocated at 40 x 30 along with the pixels.
    bmp.SetSize(40, 30);
    ASSERT_NE(bmp.OwnerMap(), nullptr);
    EXPECT_EQ(bmp.OwnerState, 0); // its contents mean nothing any more
    TMyBitmap src;
    MakeFilled(src, 40, 30, Bgra(0, 0, 0, 255));
    // An opaque source stamps id 7 everywhere. Index 40 * 30 - 1 being set shows the map has width
    // times height entries in row order.
    bmp.StampOwner(bmp.BoundsRect(), src, 7, src.BoundsRect());
    EXPECT_EQ(bmp.OwnerMap()[40 * 30 - 1], 7);
    bmp.FreeOwnerMap();
    EXPECT_EQ(bmp.OwnerMap(), nullptr);
}

// ---- blits --------------------------------------------------------------------

TEST(MyBitmapBlit, ModesPerPixel) {
    struct Case {
        TBlitMode Mode;
        uint32_t Src, Dst, Expected;
    };
    const uint32_t white = Bgra(255, 255, 255, 200);
    // Copy takes everything, alpha included. CopyOpaque and CopyHalfAlpha skip source pixels with
    // alpha 0, and CopyHalfAlpha halves the rest, so 201 gives 100. Blend moves each colour by
    // (src - dst) * alpha / 256, floored, and keeps the destination alpha unless the source is
    // fully opaque. Black at 128 over 255 gives floor(255 - 127.5) = 127; the last Blend case
    // gives 63 and 191. CopyAlpha takes a nonzero alpha only.
    const Case cases[] = {
        {TBlitMode::Copy, Bgra(1, 2, 3, 0), white, Bgra(1, 2, 3, 0)},
        {TBlitMode::CopyOpaque, Bgra(1, 2, 3, 0), white, white},
        {TBlitMode::CopyOpaque, Bgra(1, 2, 3, 1), white, Bgra(1, 2, 3, 1)},
        {TBlitMode::CopyHalfAlpha, Bgra(1, 2, 3, 0), white, white},
        {TBlitMode::CopyHalfAlpha, Bgra(1, 2, 3, 201), white, Bgra(1, 2, 3, 100)},
        {TBlitMode::Blend, Bgra(0, 0, 0, 128), white, Bgra(127, 127, 127, 200)},
        {TBlitMode::Blend, Bgra(9, 8, 7, 255), white, Bgra(9, 8, 7, 255)},
        {TBlitMode::Blend, Bgra(9, 8, 7, 0), white, white},
        {TBlitMode::Blend, Bgra(255, 100, 0, 64), Bgra(0, 100, 255, 10), Bgra(63, 100, 191, 10)},
        {TBlitMode::CopyAlpha, Bgra(1, 2, 3, 0), white, white},
        {TBlitMode::CopyAlpha, Bgra(1, 2, 3, 9), white, Bgra(255, 255, 255, 9)},
    };
    for (const Case& c : cases) {
        // 8 + 4 + 1 pixels: every path of the row loops.
        TMyBitmap src, dst;
        MakeFilled(src, 13, 2, c.Src);
        MakeFilled(dst, 13, 2, c.Dst);
        dst.Blit(dst.BoundsRect(), src, src.BoundsRect(), c.Mode);
        for (uint32_t p : Pixels(dst))
            ASSERT_EQ(p, c.Expected) << "mode " << int(c.Mode) << " src " << std::hex << c.Src;
    }
}

// Every source colour, destination colour and alpha against the floor rule,
// blitted whole and in strips 4 and 3 wide so that the wide, the narrow and
// the single-pixel paths all see every value.
TEST(MyBitmapBlit, Mode3IsExactForEveryValue) {
    // start varies by row and has alpha 77. For each source alpha a, every row of the source runs
    // through every blue value across x.
    TMyBitmap src, start, expected, dst;
    src.SetSize(256, 256);
    start.SetSize(256, 256);
    expected.SetSize(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            start.SetPixel(x, y, Bgra(uint8_t(y), uint8_t(y), uint8_t(255 - y), 77));
    const size_t bytes = 256 * 256 * 4;
    for (int a = 0; a < 256; ++a) {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint8_t s[4] = {uint8_t(x), uint8_t(255 - x), uint8_t(x ^ y), uint8_t(a)};
                std::memcpy(src.ScanLine(y) + 4 * x, s, 4);
                uint8_t* e = expected.ScanLine(y) + 4 * x;
                // A fully opaque source is expected whole, alpha included. Any other alpha keeps
                // start's alpha of 77 and blends only the three colours.
                std::memcpy(e, a == 255 ? s : start.ScanLine(y) + 4 * x, 4);
                for (int c = 0; c < 3 && a != 255; ++c) {
                    // This rounds toward minus infinity: s = 0, e = 1, a = 1 gives diff -1, then
                    // -((1 + 255) / 256) = -1, so e becomes 0.
                    const int diff = (s[c] - e[c]) * a; // floor division by 256
                    e[c] = uint8_t(e[c] + (diff >= 0 ? diff / 256 : -((-diff + 255) / 256)));
                }
            }
        // For strip 3, 256 = 85 * 3 + 1, so the last rectangle, columns 255 to 258, is clipped to
        // a single pixel.
        for (int strip : {256, 4, 3}) {
            dst.Assign(start, true);
            for (int x = 0; x < 256; x += strip)
                dst.Blit(Rect(x, 0, x + strip, 256), src, Rect(x, 0, x + strip, 256),
                         TBlitMode::Blend);
            // The byte compare is the quick check. The pixel-list assertion runs only on a
            // mismatch, to report the alpha and the strip.
            if (std::memcmp(dst.Bits(), expected.Bits(), bytes) != 0) {
                ASSERT_EQ(Pixels(dst), Pixels(expected)) << "alpha " << a << " strip " << strip;
            }
        }
    }
}

TEST(MyBitmapBlit, ClipsBothRectanglesToTheirCommonPart) {
    struct Case {
        TRect Dst, Src;
    };
    const Case cases[] = {
        {Rect(2, 1, 6, 4), Rect(0, 0, 4, 3)},     // inside
        {Rect(-3, -2, 5, 4), Rect(0, 0, 8, 6)},   // off the top-left
        {Rect(7, 5, 20, 20), Rect(1, 1, 14, 16)}, // off the bottom-right
        {Rect(1, 1, 9, 7), Rect(-2, -3, 6, 3)},   // source off its top-left
        {Rect(0, 0, 10, 8), Rect(5, 4, 30, 30)},  // source off its bottom-right
        {Rect(2, 2, 4, 4), Rect(0, 0, 9, 9)},     // destination smaller
        {Rect(20, 0, 30, 8), Rect(0, 0, 10, 8)},  // destination wholly outside
        {Rect(0, -9, 10, -1), Rect(0, 0, 10, 8)}, // destination wholly above
        {Rect(0, 0, 10, 8), Rect(12, 0, 20, 8)},  // source wholly outside
        {Rect(5, 5, 2, 2), Rect(0, 0, 10, 8)},    // reversed: empty
    };
    TMyBitmap src;
    MakePattern(src, 10, 8);
    for (const Case& c : cases) {
        TMyBitmap dst;
        MakeFilled(dst, 10, 8, Bgra(1, 1, 1, 1));
        TMyBitmap expected;
        expected.Assign(dst, true);
        // The expected result is built by hand. Each destination pixel inside both Dst and the 10
        // x 8 bitmap takes the source pixel at the same offset, but only if that pixel lies inside
        // both Src and the source bitmap. Blit never scales, so unequal rectangles copy only their
        // common part. Off the top-left, destination (0, 0) takes source (3, 2).
        for (int y = std::max(c.Dst.Top, 0); y < std::min(c.Dst.Bottom, 8); ++y)
            for (int x = std::max(c.Dst.Left, 0); x < std::min(c.Dst.Right, 10); ++x) {
                const int sx = c.Src.Left + x - c.Dst.Left, sy = c.Src.Top + y - c.Dst.Top;
                if (sx >= std::max(c.Src.Left, 0) && sx < std::min(c.Src.Right, 10) &&
                    sy >= std::max(c.Src.Top, 0) && sy < std::min(c.Src.Bottom, 8))
                    expected.SetPixel(x, y, src.Pixel(sx, sy));
            }
        dst.Blit(c.Dst, src, c.Src, TBlitMode::Copy);
        EXPECT_EQ(Pixels(dst), Pixels(expected)) << "dst " << c.Dst.Left << "," << c.Dst.Top
                                                 << " src " << c.Src.Left << "," << c.Src.Top;
    }
}

TEST(MyBitmapBlit, OverlappingCopyWithinOneBitmap) {
    TMyBitmap bmp, original;
    MakePattern(bmp, 6, 6);
    original.Assign(bmp, true);
    // Source and destination overlap, shifted by one pixel down and right. The result must equal
    // the original shifted, as if every source pixel were read before any was written.
    bmp.Blit(Rect(1, 1, 6, 6), bmp, Rect(0, 0, 5, 5), TBlitMode::CopyOpaque);
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 6; ++x)
            ASSERT_EQ(bmp.Pixel(x, y), original.Pixel(x - 1, y - 1)) << x << "," << y;
}

TEST(MyBitmapBlit, OnlyBetween32BitBitmaps) {
    TMyBitmap palette, dst;
    palette.SetPixelFormat(TPixelFormat::pf8bit);
    palette.SetSize(4, 4);
    std::memset(palette.Bits(), 0xAB, palette.Stride() * 4);
    MakeFilled(dst, 4, 4, Bgra(1, 2, 3, 4));
    // Blit does nothing when either bitmap is not 32-bit: the 32-bit pixels and the palette byte
    // 0xAB both stay.
    dst.Blit(dst.BoundsRect(), palette, palette.BoundsRect(), TBlitMode::Copy);
    palette.Blit(palette.BoundsRect(), dst, dst.BoundsRect(), TBlitMode::Copy);
    for (uint32_t p : Pixels(dst))
        EXPECT_EQ(p, Bgra(1, 2, 3, 4));
    EXPECT_EQ(palette.Bits()[0], 0xAB);
}

// ---- scaling ----------------------------------------------------------------

TEST(MyBitmap, StretchFromPicksNearestSourcePixels) {
    struct Case {
        int SrcWidth, DstWidth;
        std::vector<int> Columns;
    };
    // Apart from 5 -> 1, which reads column 0, each list matches column x reading source column x
    // * (srcW - 1) / (dstW - 1), rounded half to even. So 2 -> 3 falls on 0, 0.5 and 1, giving 0,
    // 0, 1, and 5 -> 3 falls on 0, 2 and 4.
    const Case cases[] = {
        {2, 4, {0, 0, 1, 1}}, {2, 3, {0, 0, 1}}, // 0.5 rounds to even
        {5, 3, {0, 2, 4}},    {5, 1, {0}},       {3, 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        TMyBitmap src, dst;
        MakePattern(src, c.SrcWidth, 1, 77);
        dst.SetSize(c.DstWidth, 1);
        dst.StretchFrom(dst.BoundsRect(), src, src.BoundsRect());
        for (int x = 0; x < c.DstWidth; ++x)
            EXPECT_EQ(dst.Pixel(x, 0), src.Pixel(c.Columns[x], 0))
                << c.SrcWidth << " -> " << c.DstWidth << " column " << x;
    }
}

TEST(MyBitmap, StretchFromClipsToBothBitmaps) {
    TMyBitmap src, dst;
    MakePattern(src, 4, 4);
    MakeFilled(dst, 4, 4, 0);
    // Twice the size, placed half off the top-left: the visible quarter is
    // the source's bottom-right 2 x 2, doubled.
    dst.StretchFrom(Rect(-4, -4, 4, 4), src, Rect(0, 0, 4, 4));
    EXPECT_EQ(dst.Pixel(0, 0), src.Pixel(2, 2));
    EXPECT_EQ(dst.Pixel(3, 3), src.Pixel(3, 3));
    // Source columns 2 and 3 then cover two destination columns each, so column 3 reads source
    // column 3.
    dst.StretchFrom(Rect(0, 0, 4, 4), src, Rect(2, 2, 9, 9)); // source clipped to 2 x 2
    EXPECT_EQ(dst.Pixel(0, 0), src.Pixel(2, 2));
    EXPECT_EQ(dst.Pixel(3, 0), src.Pixel(3, 2));
}

TEST(MyBitmap, ResampleDoubleFadesTheLastColumn) {
    TMyBitmap bmp;
    MakeFilled(bmp, 3, 2, Bgra(200, 100, 50, 255));
    // Doubling keeps the inside colour exact. The corner (5, 3) is halved along both axes: 255 / 4
    // = 63.75, giving 64.
    bmp.Resample(6, 4);
    ASSERT_EQ(bmp.Width(), 6);
    ASSERT_EQ(bmp.Height(), 4);
    EXPECT_EQ(bmp.Pixel(0, 0), Bgra(200, 100, 50, 255));
    EXPECT_EQ(bmp.Pixel(4, 0), Bgra(200, 100, 50, 255));
    EXPECT_EQ(Alpha(bmp.Pixel(5, 0)), 128); // 127.5, halves to even
    EXPECT_EQ(Alpha(bmp.Pixel(0, 3)), 128);
    EXPECT_EQ(Alpha(bmp.Pixel(5, 3)), 64);
}

TEST(MyBitmap, ResampleInterpolatesAndKeepsSameSize) {
    TMyBitmap bmp;
    bmp.SetSize(2, 1);
    bmp.SetPixel(0, 0, Bgra(0, 0, 0, 255));
    bmp.SetPixel(1, 0, Bgra(100, 200, 40, 255));
    TMyBitmap same;
    same.Assign(bmp, true);
    // The same size leaves every pixel untouched.
    same.Resample(2, 1);
    EXPECT_EQ(Pixels(same), Pixels(bmp));
    bmp.Resample(4, 1);
    // Column 1 of the doubled row lies half-way between the two source pixels: (0 + 100) / 2 = 50
    // blue, 100 green and 20 red. Size 0 then frees the buffer.
    EXPECT_EQ(bmp.Pixel(1, 0), Bgra(50, 100, 20, 255));
    bmp.Resample(0, 0);
    EXPECT_EQ(bmp.Bits(), nullptr);
}

// ---- masks, frames, owners ------------------------------------------------

TEST(MyBitmap, MaskToAlpha) {
    TMyBitmap bmp;
    MakeFilled(bmp, 10, 3, Bgra(10, 20, 30, 40));
    // 12 bits per row: rows start at bytes 0, 1 (12 / 8) and 3 (24 / 8).
    const uint8_t mask[] = {0xFF, 0xA5, 0x40, 0x00, 0x00};
    // A set bit turns the whole pixel into 0. A clear bit keeps the colour and forces alpha to
    // 255, as row 2, read from two zero bytes, shows.
    bmp.MaskToAlpha(mask, 12);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(bmp.Pixel(x, 0), 0u) << "all-ones byte: transparent";
    // Row 1 reads 0xA5 then 0x40: 1010 0101 01
    const bool set[10] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 1};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(bmp.Pixel(x, 1), set[x] ? 0u : Bgra(10, 20, 30, 255)) << x;
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(bmp.Pixel(x, 2), Bgra(10, 20, 30, 255));
}

TEST(MyBitmap, FrameRectOutlinesTheNormalisedRectangle) {
    struct Case {
        TRect Rect;
        std::vector<std::string> Rows;
    };
    // Reversed corners give the same outline, and a rectangle one pixel high or wide becomes a
    // single line. The last rectangle is first clipped to the bitmap, giving (0, 3, 3, 5), so its
    // outline runs along the bitmap's edges and rows 3 and 4 fill completely.
    const Case cases[] = {
        {Rect(1, 1, 5, 4), {"......", ".####.", ".#..#.", ".####.", "......"}},
        {Rect(5, 4, 1, 1), {"......", ".####.", ".#..#.", ".####.", "......"}},
        {Rect(1, 2, 5, 3), {"......", "......", ".####.", "......", "......"}},
        {Rect(2, 0, 3, 5), {"..#...", "..#...", "..#...", "..#...", "..#..."}},
        {Rect(-2, 3, 3, 9), {"......", "......", "......", "###...", "###..."}},
    };
    for (const Case& c : cases) {
        TMyBitmap bmp;
        MakeFilled(bmp, 6, 5, 0);
        bmp.FrameRect(c.Rect, 0xFF00FF00);
        for (int y = 0; y < 5; ++y) {
            std::string row;
            for (int x = 0; x < 6; ++x)
                row += bmp.Pixel(x, y) == 0xFF00FF00 ? '#' : '.';
            EXPECT_EQ(row, c.Rows[y]) << "rect " << c.Rect.Left << "," << c.Rect.Top;
        }
    }
}

TEST(MyBitmap, StampOwnerAndCopyOwned) {
    TMyBitmap board, piece, clean;
    MakeFilled(board, 4, 2, Bgra(9, 9, 9, 9));
    board.AllocOwnerMap();
    std::fill(board.OwnerMap(), board.OwnerMap() + 8, -1);
    piece.SetSize(2, 2);
    piece.SetPixel(0, 0, Bgra(0, 0, 0, 0));
    piece.SetPixel(1, 0, Bgra(0, 0, 0, 1));
    piece.SetPixel(0, 1, Bgra(0, 0, 0, 255));
    piece.SetPixel(1, 1, Bgra(0, 0, 0, 0));
    // Any nonzero source alpha, even 1, claims a pixel. Piece (1, 0) lands on index 2 and piece
    // (0, 1) on index 5, while the transparent corners leave -1.
    board.StampOwner(Rect(1, 0, 3, 2), piece, 5, piece.BoundsRect());
    // Only piece (0, 0), with alpha 0, falls on the board, so index 7 stays -1.
    board.StampOwner(Rect(3, 1, 9, 9), piece, 6, piece.BoundsRect()); // clipped to (3, 1)
    const int32_t owners[8] = {-1, -1, 5, -1, -1, 5, -1, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(board.OwnerMap()[i], owners[i]) << i;

    MakeFilled(clean, 4, 2, Bgra(0, 0, 255, 77)); // pure red
    // Clean pixels are copied only where the owner is 5: (2, 0) takes pure red, and (0, 0), owned
    // by -1, keeps its grey.
    board.CopyOwned(board.BoundsRect(), clean, false, 5);
    EXPECT_EQ(board.Pixel(2, 0), Bgra(0, 0, 255, 77));
    EXPECT_EQ(board.Pixel(0, 0), Bgra(9, 9, 9, 9));
    // With the flag set, red becomes (255 + 192) / 2 = 223.5, floored to 223. Green becomes 110
    // and blue 96, and alpha 77 is kept.
    board.CopyOwned(Rect(0, 1, 4, 2), clean, true, 5);
    // Half-way towards RGB(192, 220, 192), rounding down.
    EXPECT_EQ(board.Pixel(1, 1), Bgra(96, 110, 223, 77));
    EXPECT_EQ(board.Pixel(2, 0), Bgra(0, 0, 255, 77)); // outside the rectangle
}

// ---- toolkit seams ----------------------------------------------------------

TEST(MyBitmapImage, AssignImageSetsAlphaOpaqueFromEveryLayout) {
    // Every layout, ARGB with alpha 40 included, yields the same colour with alpha 255. Bgra lists
    // blue first, so QColor(10, 20, 30) reads as Bgra(30, 20, 10).
    QImage argb(3, 2, QImage::Format_ARGB32);
    argb.fill(QColor(10, 20, 30, 40));
    QImage rgb24 = argb.convertToFormat(QImage::Format_RGB888);
    rgb24.fill(QColor(10, 20, 30));
    QImage grey(3, 2, QImage::Format_Grayscale8);
    grey.fill(QColor(90, 90, 90));
    QImage indexed = rgb24.convertToFormat(QImage::Format_Indexed8);
    const struct {
        const QImage* Image;
        uint32_t Expected;
    } cases[] = {{&argb, Bgra(30, 20, 10, 255)},
                 {&rgb24, Bgra(30, 20, 10, 255)},
                 {&grey, Bgra(90, 90, 90, 255)},
                 {&indexed, Bgra(30, 20, 10, 255)}};
    for (const auto& c : cases) {
        TMyBitmap bmp;
        bmp.AssignImage(*c.Image);
        ASSERT_EQ(bmp.BoundsRect(), Rect(0, 0, 3, 2)) << c.Image->format();
        for (uint32_t p : Pixels(bmp))
            EXPECT_EQ(p, c.Expected) << c.Image->format();
    }
}

TEST(MyBitmapImage, CopyFromImageScalesByNearestNeighbour) {
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(1, 0, 0));
    image.setPixel(1, 0, qRgb(2, 0, 0));
    image.setPixel(2, 0, qRgb(3, 0, 0));
    TMyBitmap bmp;
    MakeFilled(bmp, 6, 2, 0);
    // Column x reads source x * 0.5, so columns 0 to 4 fall on 0, 0.5, 1, 1.5 and 2. These give
    // source columns 0, 0, 1, 2, 2 and values 1, 1, 2, 3, 3. Column 5 lies outside the rectangle
    // and keeps 0.
    bmp.CopyFromImage(image, Rect(0, 0, 5, 1), Rect(0, 0, 3, 1));
    const int expected[5] = {1, 1, 2, 3, 3}; // ratio 0.5: 0.5 and 1.5 round to even
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(bmp.Pixel(x, 0), Bgra(0, 0, uint8_t(expected[x]), 255)) << x;
    EXPECT_EQ(bmp.Pixel(5, 0), 0u);
    // Same size: a plain copy, clipped to the image.
    bmp.CopyFromImage(image, Rect(4, 1, 7, 2), Rect(1, 0, 4, 1));
    EXPECT_EQ(bmp.Pixel(4, 1), Bgra(0, 0, 2, 255));
    EXPECT_EQ(bmp.Pixel(5, 1), Bgra(0, 0, 3, 255));
}

TEST(MyBitmapImage, ToImageRoundTrip) {
    TMyBitmap bmp, back;
    MakePattern(bmp, 5, 3, 99);
    const QImage image = bmp.ToImage();
    // Pixel (4, 2) comes out with red 4 * 7 + 2 * 13 = 54, green 2, blue 4 and alpha 99 kept.
    EXPECT_EQ(QColor::fromRgba(image.pixel(4, 2)), QColor(4 * 7 + 2 * 13, 2, 4, 99));
    ASSERT_TRUE(back.LoadFromRaster(image));
    EXPECT_EQ(Pixels(back), Pixels(bmp));
}

class MyBitmapRaster : public ::testing::Test {
  protected:
    TMessageLog Log;
};

TEST_F(MyBitmapRaster, RejectsImagesThatAreNot32Bit) {
    QImage image(4, 3, QImage::Format_RGB888);
    image.fill(Qt::red);
    TMyBitmap bmp;
    // The load fails with exactly one error message, though the bitmap has already taken the
    // image's 4 x 3 size.
    EXPECT_FALSE(bmp.LoadFromRaster(image));
    EXPECT_EQ(bmp.BoundsRect(), Rect(0, 0, 4, 3));
    ASSERT_EQ(Log.Shown.size(), 1u);
    EXPECT_EQ(Log.Shown[0].first, TMsgKind::Error);
    EXPECT_EQ(Log.Shown[0].second, "Image has unknown pixel format");
}

TEST_F(MyBitmapRaster, TintFollowsTheColoursLuminance) {
    struct Case {
        TColor Tint;
        uint32_t Expected;
    };
    const Case cases[] = {
        // S = 300, factor 0.7333, base 40: (128 + 40) * 0.7333 = 123.2
        {RGB(100, 100, 100), Bgra(123, 123, 123, 60)},
        // S = 255, red factor 2.2, base 30.498: 348.7 clamps to 255; the others are 0
        {RGB(255, 0, 0), Bgra(0, 0, 255, 60)},
        // black: S becomes 1, factors 0, base 0
        {RGB(0, 0, 0), Bgra(0, 0, 0, 60)},
    };
    QImage grey(2, 2, QImage::Format_ARGB32);
    grey.fill(QColor(128, 128, 128, 60));
    for (const Case& c : cases) {
        TMyBitmap bmp;
        ASSERT_TRUE(bmp.LoadFromRaster(grey, c.Tint));
        for (uint32_t p : Pixels(bmp))
            EXPECT_EQ(p, c.Expected) << std::hex << c.Tint;
    }
    TMyBitmap plain;
    // A tint of -1 copies the pixels as they are. None of the loads above shows a message.
    ASSERT_TRUE(plain.LoadFromRaster(grey, -1));
    EXPECT_EQ(plain.Pixel(1, 1), Bgra(128, 128, 128, 60));
    EXPECT_TRUE(Log.Shown.empty());
}

TEST(MyBitmapImage, DrawToPaintsOpaqueAtTheSameCoordinates) {
    TMyBitmap bmp;
    MakeFilled(bmp, 10, 10, Bgra(50, 60, 70, 0)); // alpha is ignored
    QImage canvas(12, 12, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setClipRect(QRect(0, 0, 6, 12));
        // The bitmap's pixels land at the rectangle's own coordinates, drawn opaque. The painter's
        // clip stops them at x = 6, the bitmap's height stops them at y = 10, and nothing is drawn
        // left of x = 2.
        bmp.DrawTo(painter, Rect(2, 3, 9, 20));
    }
    EXPECT_EQ(canvas.pixel(2, 3), qRgba(70, 60, 50, 255));
    EXPECT_EQ(canvas.pixel(5, 9), qRgba(70, 60, 50, 255));
    EXPECT_EQ(canvas.pixel(6, 3), qRgba(255, 255, 255, 255));  // canvas clip
    EXPECT_EQ(canvas.pixel(3, 10), qRgba(255, 255, 255, 255)); // past the bitmap
    EXPECT_EQ(canvas.pixel(1, 3), qRgba(255, 255, 255, 255));
}

// A 200 % screen: the bitmap is enlarged smoothly (no two-pixel steps at a
// sharp edge), and a picture drawn in two parts equals one drawn whole.
TEST(MyBitmapImage, DrawToOnAScaledScreenIsSmoothAndSeamless) {
    TMyBitmap bmp;
    MakeFilled(bmp, 20, 10, Bgra(0, 0, 0, 255));
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            bmp.SetPixel(x, y, Bgra(255, 255, 255, 255));
    const auto paint = [&bmp](const std::vector<TRect>& parts) {
        QImage canvas(40, 20, QImage::Format_RGB32);
        // At device pixel ratio 2, the 40 x 20 device pixels hold the 20 x 10 bitmap.
        canvas.setDevicePixelRatio(2);
        canvas.fill(Qt::red);
        QPainter painter(&canvas);
        for (const TRect& part : parts)
            bmp.DrawTo(painter, part);
        return canvas;
    };
    const QImage whole = paint({Rect(0, 0, 20, 10)});
    // Splitting exactly at the black-white boundary, or across the rows, must not change a single
    // device pixel.
    EXPECT_EQ(paint({Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)}), whole);
    EXPECT_EQ(paint({Rect(0, 0, 20, 4), Rect(0, 4, 20, 10)}), whole);
    // Device column 19 is the right half of the last black column, beside the white, so smoothing
    // leaves it strictly between 0 and 255. Column 4 stays black and column 35 white.
    const int edge = qRed(whole.pixel(19, 5)), inside = qRed(whole.pixel(4, 5));
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(qRed(whole.pixel(35, 5)), 255);
}

// ---- text and shadow --------------------------------------------------------

TEST(MyBitmapText, DrawTextPaintsInsideTheRectangleOnly) {
    TMyBitmap bmp;
    MakeFilled(bmp, 80, 40, Bgra(0, 0, 0, 0));
    // Copy fills the whole rectangle: each pixel inside ends opaque, either red text or black
    // background, with no in-between values. Pixels outside stay 0.
    bmp.DrawText(Rect(10, 5, 70, 35), "Hg", TBlitMode::Copy, Qt::AlignCenter, RGB(255, 0, 0), 14);
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            const uint32_t p = bmp.Pixel(x, y);
            const bool inside = x >= 10 && x < 70 && y >= 5 && y < 35;
            if (!inside)
                ASSERT_EQ(p, 0u) << x << "," << y;
            else if (p == Bgra(0, 0, 255, 255))
                ++red;
            else
                ASSERT_EQ(p, Bgra(0, 0, 0, 255)) << "not anti-aliased";
        }
    EXPECT_GT(red, 20);
    bmp.DrawText(Rect(10, 5, 70, 35), "Hg", TBlitMode::CopyHalfAlpha, Qt::AlignCenter,
                 RGB(255, 0, 0), 14);
    // CopyHalfAlpha writes half alpha, so 255 gives 127 at the rectangle's corner.
    EXPECT_EQ(Alpha(bmp.Pixel(10, 5)), 127);
}

TEST(MyBitmapText, DrawTextAAEmptyTextDrawsNothing) {
    TMyBitmap bmp;
    MakePattern(bmp, 40, 20);
    const auto before = Pixels(bmp);
    bmp.DrawTextAA(bmp.BoundsRect(), "", TBlitMode::Copy, Qt::AlignCenter, 0xFF000000, 0xFFFFFF, 1,
                   1, 3, 12);
    EXPECT_EQ(Pixels(bmp), before);
}

// Alpha counts covered sub-pixels: 16 n - 1, so one gives 15 and all sixteen 255.
TEST(MyBitmapText, DrawTextAAAlphaCountsSubPixels) {
    TMyBitmap bmp;
    MakeFilled(bmp, 120, 50, 0);
    bmp.DrawTextAA(Rect(5, 5, 115, 45), "WMX", TBlitMode::Copy, Qt::AlignCenter, 0, 0x123456, 0, 0,
                   0, 20);
    std::set<int> alphas;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 120; ++x) {
            const uint32_t p = bmp.Pixel(x, y);
            if (p == 0)
                continue;
            ASSERT_TRUE(x >= 5 && x < 115 && y >= 5 && y < 45);
            ASSERT_EQ(p & 0xFFFFFF, 0x123456u) << "text colour given as 0xRRGGBB";
            // Only 15, 31 and so on up to 255 pass this test, i.e. 16 n - 1 for 1 to 16 covered
            // sub-pixels.
            ASSERT_EQ((Alpha(p) + 1) % 16, 0) << int(Alpha(p));
            alphas.insert(Alpha(p));
        }
    EXPECT_TRUE(alphas.count(255));
    EXPECT_TRUE(alphas.count(15));
}

TEST(MyBitmapText, DrawTextAABlendsWithShadow) {
    TMyBitmap plain, shadowed;
    MakeFilled(plain, 100, 40, Bgra(255, 255, 255, 255));
    shadowed.Assign(plain, true);
    // The two calls differ only in the argument 0 against 3, so any difference between the bitmaps
    // comes from the shadow.
    plain.DrawTextAA(Rect(0, 0, 100, 40), "Ok", TBlitMode::Blend, Qt::AlignCenter, 0xFF000000,
                     0xFF0000, 1, 1, 0, 18);
    shadowed.DrawTextAA(Rect(0, 0, 100, 40), "Ok", TBlitMode::Blend, Qt::AlignCenter, 0xFF000000,
                        0xFF0000, 1, 1, 3, 18);
    int darker = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(Alpha(shadowed.Pixel(x, y)), 255) << "mode 3 keeps alpha";
            // Counts the pixels whose lowest byte, blue, is smaller with the shadow than without.
            darker += (shadowed.Pixel(x, y) & 0xFF) < (plain.Pixel(x, y) & 0xFF);
        }
    EXPECT_GT(darker, 20) << "the shadow darkens the white around the text";
}

TEST(MyBitmapText, ShadowRadiusZeroChangesNothing) {
    TMyBitmap bmp;
    MakePattern(bmp, 9, 9, 128);
    const auto before = Pixels(bmp);
    bmp.Shadow(bmp.BoundsRect(), 0, 0xFF000000, 1, 1);
    bmp.Shadow(bmp.BoundsRect(), -2, 0xFF000000, 1, 1);
    EXPECT_EQ(Pixels(bmp), before);
}

// One opaque pixel, radius 1: the binomial kernel 1-2-1 gives 32 beside it
// and 16 on the diagonals; the offset moves the shadow behind the pixel.
TEST(MyBitmapText, ShadowBlursAndOffsets) {
    const uint32_t dot = Bgra(1, 2, 3, 255), shade = 0xFF405060;
    TMyBitmap bmp;
    MakeFilled(bmp, 7, 7, 0);
    bmp.SetPixel(3, 3, dot);
    // The opaque dot keeps its colour, while transparent neighbours take the shade's colour with a
    // blurred alpha. The 1-2-1 kernel sums to 16, so beside the dot 2 / 16 * 255 = 31.9 gives 32,
    // and diagonally 15.9 gives 16. Two pixels away the alpha stays 0.
    bmp.Shadow(bmp.BoundsRect(), 1, shade, 0, 0);
    EXPECT_EQ(bmp.Pixel(3, 3), dot);
    EXPECT_EQ(bmp.Pixel(2, 3), (shade & 0xFFFFFF) | 32u << 24);
    EXPECT_EQ(bmp.Pixel(3, 4), (shade & 0xFFFFFF) | 32u << 24);
    EXPECT_EQ(bmp.Pixel(4, 4), (shade & 0xFFFFFF) | 16u << 24);
    EXPECT_EQ(Alpha(bmp.Pixel(5, 3)), 0);

    TMyBitmap offset, clamped;
    MakeFilled(offset, 7, 7, 0);
    offset.SetPixel(3, 3, dot);
    clamped.Assign(offset, true);
    offset.Shadow(offset.BoundsRect(), 1, shade, 1, 1);
    clamped.Shadow(clamped.BoundsRect(), 1, shade, 9, 5);
    EXPECT_EQ(offset.Pixel(3, 3), dot);
    // With offset (1, 1), the centre weight 4 / 16 * 255 = 63.75 lands on (4, 4) as 64, and (5, 4)
    // gets the side weight, 32.
    EXPECT_EQ(offset.Pixel(4, 4), (shade & 0xFFFFFF) | 64u << 24); // centre of the shadow
    EXPECT_EQ(Alpha(offset.Pixel(5, 4)), 32);
    // Offsets 9 and 5 give exactly the same pixels as 1 and 1 here.
    EXPECT_EQ(Pixels(clamped), Pixels(offset));
}

// ---- 8-bit BMP files --------------------------------------------------------

namespace {

// Describes a hand-made 8-bit BMP. The defaults make a valid 3 x 2 file whose two written palette
// entries are all that ColoursUsed declares, and each bad case changes one or two fields.
struct TBmpLayout {
    int32_t Width = 3, Height = 2;
    uint16_t BitCount = 8;
    uint32_t Compression = 0;
    uint32_t ColoursUsed = 2;
    int PaletteEntries = 2; // actually written
    uint32_t InfoSize = 40;
    int64_t DataOffset = -1; // -1: right after the palette
    // -1 keeps the whole file; any other value cuts the file, or pads it with zeros, to this
    // length.
    int64_t TruncateTo = -1;
    char Magic[2] = {'B', 'M'};
};

void Put32(std::vector<uint8_t>& v, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = uint8_t(value >> (8 * i));
}

// Rows stored bottom first, each pixel byte = 10 * row + column.
std::vector<uint8_t> MakeBmp(const TBmpLayout& layout) {
    // Rows are padded to a multiple of 4 bytes, so width 3 takes 4. A negative height marks
    // top-down rows, so its magnitude counts them.
    const int64_t stride = (int64_t(layout.Width) + 3) & ~3;
    const int64_t rows = std::abs(int64_t(layout.Height));
    // The buffer holds at least the 14-byte file header and a 40-byte info header, plus room for
    // the palette after whatever InfoSize says: 62 bytes by default.
    std::vector<uint8_t> v(std::max<size_t>(54, 14 + layout.InfoSize + 4 * layout.PaletteEntries),
                           0);
    const uint32_t offset =
        layout.DataOffset >= 0 ? uint32_t(layout.DataOffset) : uint32_t(v.size());
    v[0] = uint8_t(layout.Magic[0]);
    v[1] = uint8_t(layout.Magic[1]);
    // These are the standard BMP header offsets: 10 data offset, 14 info size, 18 width, 22
    // height, 26 planes, 28 bits per pixel, 30 compression, 34 image size and 46 colours used.
    Put32(v, 10, offset);
    Put32(v, 14, layout.InfoSize);
    Put32(v, 18, uint32_t(layout.Width));
    Put32(v, 22, uint32_t(layout.Height));
    v[26] = 1;
    v[28] = uint8_t(layout.BitCount);
    v[29] = uint8_t(layout.BitCount >> 8);
    Put32(v, 30, layout.Compression);
    Put32(v, 34, uint32_t(stride * rows));
    Put32(v, 46, layout.ColoursUsed);
    for (int i = 0; i < layout.PaletteEntries; ++i) {
        const size_t at = 14 + layout.InfoSize + 4 * i;
        // Entry i is stored as blue 10 + i, green 20 + i and red 30 + i, followed by a zero byte.
        v[at] = uint8_t(10 + i);     // blue
        v[at + 1] = uint8_t(20 + i); // green
        v[at + 2] = uint8_t(30 + i); // red
    }
    // A data offset past the palette is padded out only when it is small, so 0xFFFFFFF0 leaves the
    // pixel rows directly after the palette.
    if (offset > v.size() && offset < 4096)
        v.resize(offset, 0);
    // Rows are written only for sizes up to 64, so lying sizes give a short file instead of a huge
    // one. A negative width gives stride 0 and no bytes anyway.
    if (rows <= 64 && layout.Width <= 64)
        for (int64_t r = 0; r < rows; ++r)
            for (int64_t c = 0; c < stride; ++c)
                v.push_back(c < layout.Width ? uint8_t(10 * r + c) : 0);
    if (layout.TruncateTo >= 0)
        v.resize(size_t(layout.TruncateTo));
    return v;
}

class MyBitmapBmp8 : public ::testing::Test {
  protected:
    // Each call rewrites test.bmp in the temporary folder. The unnamed stream closes at the end of
    // its statement, so the file is complete before the path is returned.
    std::string Write(const std::vector<uint8_t>& bytes) {
        const std::string path = Dir.filePath("test.bmp").toStdString();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(MyBitmapBmp8, LoadsPaletteAndFlipsRows) {
    TMyBitmap bmp;
    TPalette8 palette;
    ASSERT_TRUE(bmp.LoadBmp8(Write(MakeBmp({})), palette));
    EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(bmp.BoundsRect(), Rect(0, 0, 3, 2));
    EXPECT_EQ(palette.Count, 2);
    // Entry 1 was stored as blue 11, green 21 and red 31.
    EXPECT_EQ(palette.Entries[1][0], 31); // red first
    EXPECT_EQ(palette.Entries[1][1], 21);
    EXPECT_EQ(palette.Entries[1][2], 11);
    // The file's last row is the picture's top row.
    EXPECT_EQ(bmp.ScanLine(0)[2], 12);
    EXPECT_EQ(bmp.ScanLine(1)[0], 0);
}

TEST_F(MyBitmapBmp8, TopDownFileAndFullPalette) {
    TBmpLayout layout;
    layout.Height = -2; // rows stored top first
    // ColoursUsed 0, with 256 entries written, is read as a full 256-colour palette.
    layout.ColoursUsed = 0;
    layout.PaletteEntries = 256;
    TMyBitmap bmp;
    TPalette8 palette;
    ASSERT_TRUE(bmp.LoadBmp8(Write(MakeBmp(layout)), palette));
    EXPECT_EQ(palette.Count, 256);
    EXPECT_EQ(bmp.Height(), 2);
    // In a top-down file, the first stored row, bytes 0 1 2, is the picture's top.
    EXPECT_EQ(bmp.ScanLine(0)[2], 2);
    EXPECT_EQ(bmp.ScanLine(1)[0], 10);
}

// Nothing of a bad file is taken: the bitmap and palette stay as they were.
TEST_F(MyBitmapBmp8, BadFilesLoadNothing) {
    struct Case {
        const char* Name;
        TBmpLayout Layout;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, auto change) {
        TBmpLayout layout;
        change(layout);
        cases.push_back({name, layout});
    };
    add("24-bit", [](TBmpLayout& s) { s.BitCount = 24; });
    add("RLE-compressed", [](TBmpLayout& s) { s.Compression = 1; });
    add("not a BMP", [](TBmpLayout& s) { s.Magic[0] = 'X'; });
    add("header cut short", [](TBmpLayout& s) { s.TruncateTo = 30; });
    // This declares 200 colours, 800 bytes of palette, in a file holding 2 entries and 8 pixel
    // bytes.
    add("palette cut short", [](TBmpLayout& s) { s.ColoursUsed = 200; });
    add("more than 256 colours", [](TBmpLayout& s) { s.ColoursUsed = 100000; });
    // 67 bytes keep the headers and palette but only 5 of the 8 bytes the two padded rows need.
    add("pixels cut short", [](TBmpLayout& s) { s.TruncateTo = 14 + 40 + 8 + 5; });
    add("lying width", [](TBmpLayout& s) { s.Width = 0x7FFFFFF0; });
    add("lying height", [](TBmpLayout& s) { s.Height = 1 << 30; });
    add("most negative height", [](TBmpLayout& s) { s.Height = INT32_MIN; });
    add("zero width", [](TBmpLayout& s) { s.Width = 0; });
    add("negative width", [](TBmpLayout& s) { s.Width = -3; });
    add("data offset past the end", [](TBmpLayout& s) {
        s.DataOffset = 0xFFFFFFF0;
        s.TruncateTo = 200;
    });
    // A 12-byte info header, the size of the older core header, is refused.
    add("info header too small", [](TBmpLayout& s) { s.InfoSize = 12; });
    add("info size past the end", [](TBmpLayout& s) {
        s.InfoSize = 40;
        s.TruncateTo = 54;
    });
    for (const Case& c : cases) {
        TMyBitmap bmp;
        // The bitmap gets a 32-bit pattern and the palette is marked with Count 1 and 99. A failed
        // load must leave both exactly as they were.
        MakePattern(bmp, 2, 2);
        const auto before = Pixels(bmp);
        TPalette8 palette;
        palette.Count = 1;
        palette.Entries[0][0] = 99;
        EXPECT_FALSE(bmp.LoadBmp8(Write(MakeBmp(c.Layout)), palette)) << c.Name;
        EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf32bit) << c.Name;
        EXPECT_EQ(Pixels(bmp), before) << c.Name;
        EXPECT_EQ(palette.Count, 1) << c.Name;
        EXPECT_EQ(palette.Entries[0][0], 99) << c.Name;
    }
}

TEST_F(MyBitmapBmp8, MissingFileAndEmptyFile) {
    TMyBitmap bmp;
    TPalette8 palette;
    EXPECT_FALSE(bmp.LoadBmp8(Dir.filePath("nothing.bmp").toStdString(), palette));
    EXPECT_FALSE(bmp.LoadBmp8(Write({}), palette));
    // Neither failure gives the fresh bitmap a buffer, and the palette's Count stays 0.
    EXPECT_EQ(bmp.Bits(), nullptr);
    EXPECT_EQ(palette.Count, 0);
}
