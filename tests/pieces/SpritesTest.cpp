/*
 * Checks how sprite streams are coded and drawn. Encode turns a byte map into one record per row
 * of empty and literal runs, and Draw decodes such a stream onto a bitmap at an offset, clipped to
 * the target and to an optional rectangle. The under-bitmap serves as background, or as the save
 * area in save mode. Each map byte carries a value in its low six bits and a kind in its top two.
 * Small helpers build expected streams by hand and draw single bytes, so each mode's arithmetic is
 * checked with worked pixels before clipping, long rows, corrupt streams and a round trip.
 */
#include "game/pieces/Sprites.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v as four bytes, lowest first, the form Encode uses for row lengths and run headers.
void Le32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Packs a pixel with blue in the lowest byte and alpha in the highest; alpha defaults to opaque.
uint32_t Pixel(uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) {
    return b | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}

// Resizes the bitmap and sets every pixel to value, so any pixel a draw leaves alone can be
// checked against it.
void Fill(TMyBitmap& bitmap, int width, int height, uint32_t value) {
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, value);
}

// Channel 0 is blue, 1 green, 2 red and 3 alpha, following the packing of Pixel.
uint8_t Channel(uint32_t pixel, int c) {
    return uint8_t(pixel >> (8 * c));
}

// Draws one byte at (1, 1) of a 3 x 3 target with the given under-pixel.
uint32_t DrawOne(TSprite& sprite, int mode, uint8_t b, uint32_t piece, uint32_t under) {
    const Bytes stream = TSprite::Encode(&b, 1, 1, 1);
    TMyBitmap target, saved;
    Fill(target, 3, 3, piece);
    Fill(saved, 1, 1, under);
    sprite.Draw(mode, stream, target, 1, 1, 1, 1, nullptr, &saved);
    // Save mode writes into the under-bitmap instead of the target, so its result is read there.
    return mode == TSprite::ModeSave ? saved.Pixel(0, 0) : target.Pixel(1, 1);
}

} // namespace

TEST(SpriteEncode, AllZeroMapGivesOneEmptyRunPerRow) {
    const Bytes map(5 * 3, 0);
    Bytes expected;
    for (int row = 0; row < 3; ++row) {
        // Each row record starts with its byte length, which counts the length word itself: 4 plus
        // one run header of 4 gives 8. A run header holds the count in its low 16 bits and the
        // kind above them: 1 for an empty run, 2 for a literal run followed by its bytes.
        Le32(expected, 8);
        Le32(expected, 5 | (1u << 16));
    }
    EXPECT_EQ(TSprite::Encode(map.data(), 5, 3, 5), expected);
}

TEST(SpriteEncode, RunsFollowTheEmptinessOfTheBytesAndHonourTheStride) {
    // Two rows of five bytes, seven apart; the two bytes past the width are
    // not part of the map.
    const Bytes map = {0, 0, 7, 9, 0, 99, 99, /**/ 3, 0, 0, 0, 4, 99, 99};
    Bytes expected;
    // Row 0 is empty 2, literal {7, 9}, empty 1: the length word, three headers and two literal
    // bytes give 18.
    Le32(expected, 4 + 4 + 4 + 2 + 4);
    Le32(expected, 2 | (1u << 16));
    Le32(expected, 2 | (2u << 16));
    expected.insert(expected.end(), {7, 9});
    Le32(expected, 1 | (1u << 16));
    // Row 1 is literal {3}, empty 3, literal {4}: 4 + 4 + 1 + 4 + 4 + 1 = 18.
    Le32(expected, 4 + 4 + 1 + 4 + 4 + 1);
    Le32(expected, 1 | (2u << 16));
    expected.push_back(3);
    Le32(expected, 3 | (1u << 16));
    Le32(expected, 1 | (2u << 16));
    expected.push_back(4);
    EXPECT_EQ(TSprite::Encode(map.data(), 5, 2, 7), expected);
}

TEST(SpriteDraw, EachModeDoesItsOwnThingToALiteralByte) {
    TSprite sprite;
    sprite.Palette.Count = 3;
    sprite.Palette.Entries[2][0] = 200; // red
    sprite.Palette.Entries[2][1] = 100;
    sprite.Palette.Entries[2][2] = 50;
    const uint32_t piece = Pixel(100, 150, 250, 255), under = Pixel(20, 30, 40, 7);

    // Palette entries hold red, green, blue in that order; the result is opaque even though the
    // target pixel had alpha 0.
    EXPECT_EQ(DrawOne(sprite, TSprite::ModePalette, 2, Pixel(1, 1, 1, 0), under),
              Pixel(50, 100, 200, 255));
    // Shade: 2 x ((b and 63) - 32), clamped; the kind bits do not count.
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeShade, 0x40 | 42, piece, under),
              Pixel(120, 170, 255, 255));
    // 1 - 32 = -31, doubled to -62, so 100, 150, 250 become 38, 88, 188.
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeShade, 1, piece, under), Pixel(38, 88, 188, 255));
    // With kind bits 0x80 the same shade applies; channels that would go below zero clamp to 0,
    // and the target's alpha of 9 is kept.
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeShade, 0x80 | 1, Pixel(10, 200, 62, 9), under),
              Pixel(0, 138, 0, 9));
    // Export: covered sub-pixels become alpha.
    EXPECT_EQ(Channel(DrawOne(sprite, TSprite::ModeAlpha, 5, piece, under), 3), 80);
    EXPECT_EQ(Channel(DrawOne(sprite, TSprite::ModeAlpha, 0xC0 | 15, piece, under), 3), 240);
    EXPECT_EQ(Channel(DrawOne(sprite, TSprite::ModeAlpha, 40, piece, under), 3), 255);
    // Save: the under-bitmap takes what the target holds.
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeSave, 9, piece, under), piece);
}

TEST(SpriteDraw, RimBlendsTheCoveredShareTruncatingTowardZero) {
    TSprite sprite;
    const uint32_t piece = Pixel(100, 10, 255, 255), under = Pixel(20, 30, 0, 255);
    // u + f (p - u) / 16: 20 + 5*80/16 = 45; 30 + 5*(-20)/16 = 30 - 6 = 24
    // (not 23: truncated toward zero); 0 + 5*255/16 = 79.
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeEdge, 5, piece, under), Pixel(45, 24, 79, 255));
    // Coverage 1: 20 + 80 / 16 = 25, 30 - 20 / 16 = 29 after truncation, and 0 + 255 / 16 = 15.
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeEdge, 1, piece, under), Pixel(25, 29, 15, 255));
}

TEST(SpriteDraw, WithoutBlendingHalfCoverageDecidesBetweenBackgroundAndPiece) {
    TSprite sprite;
    sprite.Blending = 0;
    const uint32_t piece = Pixel(100, 10, 255, 255), under = Pixel(20, 30, 0, 4);
    // Coverage below 8 of 16 gives the under-pixel whole, its alpha of 4 included; 8 or more gives
    // the piece, whatever the kind bits.
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeEdge, 7, piece, under), under);
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeEdge, 8, piece, under), piece);
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeEdge, 0x40 | 15, piece, under), piece);
}

TEST(SpriteDraw, JoinedSidesAreNotBlended) {
    TSprite sprite;
    sprite.JoinedMask = 1 << 2; // the bottom neighbour is in the chunk
    const uint32_t piece = Pixel(100, 10, 255, 255), under = Pixel(20, 30, 0, 255);
    // Mask bit 2 matches kind 2 (0x80): coverage 7 falls back to the under-pixel and 9 to the
    // piece, as without blending. Kind 1 at coverage 8 still blends: 20 + 8 * 80 / 16 = 60, 30 -
    // 10 = 20, and 2040 / 16 = 127.
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeEdge, 0x80 | 7, piece, under), under);
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeEdge, 0x80 | 9, piece, under), piece);
    // Another side of the same piece still blends.
    EXPECT_EQ(DrawOne(sprite, TSprite::ModeEdge, 0x40 | 8, piece, under), Pixel(60, 20, 127, 255));
}

TEST(SpriteDraw, HoleModeBlendsOnlyInsideTheHoleAndStoresTheRest) {
    // A 5 x 3 target; the hole map is non-zero in columns 0..2 only, so pixel
    // (1, 1) has all four neighbours in it and pixel (2, 1) does not.
    TMyBitmap target, under;
    const uint32_t piece = Pixel(100, 100, 100), ground = Pixel(0, 0, 0);
    Fill(target, 5, 3, piece);
    Fill(under, 2, 1, ground);
    const int stride = 6;
    std::vector<uint8_t> hole(size_t(stride * 3), 0), store(hole.size(), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x <= 2; ++x)
            hole[size_t(y * stride + x)] = 1;
    TSprite sprite;
    sprite.HoleMode = 1;
    // The hole and store maps use target coordinates with a stride of 6, one more than the target
    // width.
    sprite.HoleMap = hole.data();
    sprite.StoreMap = store.data();
    sprite.MapStride = stride;
    // Both bytes are kind 1 and land on target (1, 1) and (2, 1), with the 2 x 1 under-bitmap as
    // their background.
    const uint8_t rim[2] = {0x40 | 4, 0x40 | 12};
    sprite.Draw(TSprite::ModeEdge, TSprite::Encode(rim, 2, 1, 2), target, 1, 1, 2, 1, nullptr,
                &under);
    // Inside the hole the rim blends over the black ground, 0 + 4 * 100 / 16 = 25, and the store
    // entry stays 0.
    EXPECT_EQ(target.Pixel(1, 1), Pixel(25, 25, 25));
    EXPECT_EQ(store[size_t(1 * stride + 1)], 0);
    // Outside the hole the target keeps the piece, and the store receives the coverage 12 without
    // its kind bits.
    EXPECT_EQ(target.Pixel(2, 1), piece);
    EXPECT_EQ(store[size_t(1 * stride + 2)], 12);
}

TEST(SpriteDraw, ClipsToTargetAndClipRectangleAndLeavesEmptyRunsAlone) {
    // A 6 x 4 map of shades drawn partly off a 5 x 4 target and through a clip
    // rectangle: the pixels changed are exactly those inside all three.
    Bytes map(24);
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = i % 5 == 0 ? 0 : uint8_t(40 + i);
    const Bytes stream = TSprite::Encode(map.data(), 6, 4, 6);
    const uint32_t grey = Pixel(100, 100, 100);
    // The clip's right and bottom are exclusive: the check below admits x < 4 and 1 <= y < 3.
    const TRect clip = Rect(0, 1, 4, 3);
    TMyBitmap target;
    Fill(target, 5, 4, grey);
    TSprite sprite;
    sprite.Draw(TSprite::ModeShade, stream, target, -2, -1, 6, 4, &clip, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // Target (x, y) shows map byte (x + 2, y + 1). For example, target (0, 1) is map index
            // 14, byte 54, giving 100 + 2 * 22 = 144; target (1, 1) is index 15, a multiple of 5,
            // so an empty run leaves 100.
            const int mx = x + 2, my = y + 1;
            const bool visible = mx < 6 && my < 4 && x < 4 && y >= 1 && y < 3;
            const uint8_t b = visible ? map[size_t(my * 6 + mx)] : 0;
            const int expected = b ? 100 + 2 * ((b & 63) - 32) : 100;
            EXPECT_EQ(Channel(target.Pixel(x, y), 0), expected) << x << "," << y;
        }
}

TEST(SpriteDraw, DrawsNothingWithoutStreamOnAOneRowTargetOrWithoutUnder) {
    const uint8_t b = 0xC0 | 3;
    const Bytes stream = TSprite::Encode(&b, 1, 1, 1);
    TSprite sprite;
    TMyBitmap row, target, under;
    Fill(row, 4, 1, Pixel(9, 9, 9));
    // A target only one row high is left untouched.
    sprite.Draw(TSprite::ModeShade, stream, row, 0, 0, 1, 1, nullptr, nullptr);
    EXPECT_EQ(row.Pixel(0, 0), Pixel(9, 9, 9));
    Fill(target, 2, 2, Pixel(9, 9, 9));
    // An empty stream draws nothing, and neither does edge mode without an under-bitmap.
    sprite.Draw(TSprite::ModeShade, {}, target, 0, 0, 1, 1, nullptr, nullptr);
    sprite.Draw(TSprite::ModeEdge, stream, target, 0, 0, 1, 1, nullptr, nullptr);
    EXPECT_EQ(target.Pixel(0, 0), Pixel(9, 9, 9));
}

TEST(SpriteDraw, RowsLongerThanSixteenBitsStillDecode) {
    // Runs are split at 65535 bytes and a row record longer than that is
    // read by the low 16 bits of its length.
    const int width = 70000;
    Bytes map(size_t(width) * 2, 0);
    for (int x = 0; x < width; ++x)
        map[size_t(x)] = 3;
    // Row 1 is empty except for its last byte, so its 69999 empty bytes are split at 65535 before
    // a one-byte literal.
    map[size_t(width) + 69999] = 5;
    const Bytes stream = TSprite::Encode(map.data(), width, 2, width);
    TMyBitmap target;
    Fill(target, width, 2, Pixel(1, 1, 1, 0));
    TSprite sprite;
    sprite.Draw(TSprite::ModeAlpha, stream, target, 0, 0, width, 2, nullptr, nullptr);
    // Alpha is 16 * 3 = 48 before, at and after the split at x = 65535; in row 1 the lone byte
    // gives 16 * 5 = 80, while the empty pixel beside it keeps alpha 0.
    EXPECT_EQ(Channel(target.Pixel(0, 0), 3), 48);
    EXPECT_EQ(Channel(target.Pixel(65535, 0), 3), 48);
    EXPECT_EQ(Channel(target.Pixel(69999, 0), 3), 48);
    EXPECT_EQ(Channel(target.Pixel(69998, 1), 3), 0);
    EXPECT_EQ(Channel(target.Pixel(69999, 1), 3), 80);
}

TEST(SpriteDraw, CorruptStreamsStopAtTheFirstInconsistency) {
    // Row 0 is good; row 1 is broken in various ways. Row 0 is drawn, nothing
    // after the fault is, and nothing outside stream or bitmaps is touched
    // (the sanitizer build checks the latter).
    const uint8_t good[4] = {41, 42, 43, 44};
    const Bytes row0 = TSprite::Encode(good, 4, 1, 4);
    auto withRow1 = [&](const Bytes& tail) {
        Bytes s = row0;
        s.insert(s.end(), tail.begin(), tail.end());
        return s;
    };
    Bytes runTooLong, badType, shortLiteral, wrongLength, zeroRuns;
    // The broken rows are: an empty run of 9 in a 4-wide row, run type 3, a literal of 4 with only
    // 2 bytes left, a length of 20 for an 8-byte record, a hundred zero-count literal run words,
    // and a cut-off length word.
    Le32(runTooLong, 12);
    Le32(runTooLong, 9 | (1u << 16));
    Le32(badType, 12);
    Le32(badType, 4 | (3u << 16));
    Le32(shortLiteral, 16);
    Le32(shortLiteral, 4 | (2u << 16));
    shortLiteral.insert(shortLiteral.end(), {50, 50});
    Le32(wrongLength, 20);
    Le32(wrongLength, 4 | (1u << 16));
    for (int i = 0; i < 100; ++i)
        Le32(zeroRuns, 0 | (2u << 16));
    const Bytes cases[] = {withRow1(runTooLong),  withRow1(badType),  withRow1(shortLiteral),
                           withRow1(wrongLength), withRow1(zeroRuns), withRow1({1, 2})};
    for (const Bytes& stream : cases) {
        TMyBitmap target;
        Fill(target, 4, 3, Pixel(100, 100, 100));
        TSprite sprite;
        sprite.Draw(TSprite::ModeShade, stream, target, 0, 0, 4, 3, nullptr, nullptr);
        // Row 0's first byte, 41, shades blue 100 by 2 * 9 to 118; row 1 must keep 100 in every
        // pixel.
        EXPECT_EQ(Channel(target.Pixel(0, 0), 0), 100 + 2 * (41 - 32));
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Channel(target.Pixel(x, 1), 0), 100) << x;
    }

    // Random damage to a real stream: every prefix and many byte flips.
    Bytes map(16 * 12);
    std::mt19937 random(7);
    for (uint8_t& b : map)
        b = random() % 3 == 0 ? 0 : uint8_t(random());
    const Bytes stream = TSprite::Encode(map.data(), 16, 12, 16);
    TMyBitmap target, under;
    Fill(target, 20, 20, Pixel(1, 2, 3));
    Fill(under, 16, 12, Pixel(4, 5, 6));
    TSprite sprite;
    // These draws carry no expectations: they must only finish without touching memory outside
    // stream and bitmaps, over mode numbers 0 to 4 and, below, random offsets from -4 to 4 that
    // move the drawing against the 20 x 20 target.
    for (size_t n = 0; n <= stream.size(); ++n) {
        const Bytes prefix(stream.begin(), stream.begin() + std::ptrdiff_t(n));
        for (int mode = 0; mode <= 4; ++mode)
            sprite.Draw(mode, prefix, target, 2, 3, 16, 12, nullptr, &under);
    }
    for (int i = 0; i < 2000; ++i) {
        Bytes damaged = stream;
        damaged[random() % damaged.size()] = uint8_t(random());
        damaged[random() % damaged.size()] ^= uint8_t(1u << (random() % 8));
        sprite.Draw(int(random() % 5), damaged, target, int(random() % 9) - 4,
                    int(random() % 9) - 4, 16, 12, nullptr, &under);
    }
}

TEST(SpriteDraw, DecodesWhatEncodeWrote) {
    std::mt19937 random(11);
    const int width = 23, height = 9;
    Bytes map(size_t(width * height));
    for (uint8_t& b : map)
        b = random() % 2 ? 0 : uint8_t(1 + random() % 15);
    TMyBitmap target;
    Fill(target, width, height, Pixel(0, 0, 0, 0));
    TSprite sprite;
    sprite.Draw(TSprite::ModeAlpha, TSprite::Encode(map.data(), width, height, width), target, 0, 0,
                width, height, nullptr, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(Channel(target.Pixel(x, y), 3), 16 * map[size_t(y * width + x)]);
}
