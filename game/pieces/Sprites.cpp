/*
 * Packs piece byte maps into a run-length stream and paints such streams onto 32-bit bitmaps.
 * Encode uses ForEachRun to split each row into empty and literal runs and writes them behind a
 * per-row record length. Draw walks the records, clips each literal run against the target, clip
 * and under, and hands the visible part to DrawSpan, which applies one mode per pixel. Edge mode
 * blends against the pixels held in under, which Save mode fills from the target. In hole mode it
 * also reads HoleMap through InsideHole and writes StoreMap.
 */
#include "game/pieces/Sprites.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// The run type goes in the high 16 bits of a run header.
constexpr uint32_t RunEmpty = 1;
constexpr uint32_t RunLiteral = 2;
// Run lengths and (read) row lengths are 16-bit.
constexpr int MaxRun = 0xFFFF;

uint32_t ReadLe32(const uint8_t* p) {
    return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void WriteLe32(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

// Calls run(isLiteral, start, length) for each run of one row.
template <typename TRunFn> void ForEachRun(const uint8_t* row, int width, TRunFn run) {
    // A run ends wherever the row switches between zero and non-zero bytes, and after MaxRun
    // bytes, so each length fits the 16-bit field.
    int start = 0;
    while (start < width) {
        const bool literal = row[start] != 0;
        int end = start + 1;
        if (!literal) {
            // Maps are mostly empty: skip zeros a word at a time.
            uint64_t word;
            // Eight zero bytes are taken at a time while a whole word fits in the row and in
            // MaxRun; the byte loop below finishes the run.
            while (end + 8 <= width && end - start + 8 <= MaxRun &&
                   (std::memcpy(&word, row + end, 8), word == 0))
                end += 8;
        }
        while (end < width && (row[end] != 0) == literal && end - start < MaxRun)
            ++end;
        run(literal, start, end - start);
        start = end;
    }
}

int Clamp255(int value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

} // namespace

std::vector<uint8_t> TSprite::Encode(const uint8_t* map, int width, int height, int stride) {
    if (width < 0 || height <= 0)
        return {};
    assert(map || width == 0);
    // A row record never exceeds its length field, a header per byte and the
    // bytes themselves, so the scratch buffer cannot be overrun.
    const size_t worst = size_t(height) * (4 + 5 * size_t(width));
    // The scratch buffer is per thread and only grows; the result is copied out of it.
    thread_local std::vector<uint8_t> scratch;
    if (scratch.size() < worst)
        scratch.resize(worst);
    uint8_t* const begin = scratch.data();
    uint8_t* p = begin;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = map + size_t(y) * size_t(stride);
        uint8_t* record = p;
        p += 4;
        ForEachRun(row, width, [&](bool literal, int start, int length) {
            WriteLe32(p, uint32_t(length) | ((literal ? RunLiteral : RunEmpty) << 16));
            p += 4;
            if (literal) {
                std::memcpy(p, row + start, size_t(length));
                p += length;
            }
        });
        // The record length is patched in once the row is done. For the row {0, 0, 7, 9} it is 14:
        // 4 for itself, 4 for the empty run and 4 plus 2 for the literal run.
        WriteLe32(record, uint32_t(p - record));
    }
    assert(p <= begin + worst);
    return std::vector<uint8_t>(begin, p);
}

void TSprite::Draw(int mode, const std::vector<uint8_t>& stream, TMyBitmap& target, int left,
                   int top, int width, int height, const TRect* clip, TMyBitmap* under) {
    if (stream.empty() || target.Height() <= 1 || width <= 0 || height <= 0)
        return;
    if (target.PixelFormat() != TPixelFormat::pf32bit || !target.Bits())
        return;
    // Edge mode reads the saved pixels and Save mode writes them, so both need a usable under
    // bitmap.
    const bool withUnder = mode == ModeEdge || mode == ModeSave;
    if (withUnder && (!under || under->PixelFormat() != TPixelFormat::pf32bit || !under->Bits()))
        return;
    assert(!(HoleMode && mode == ModeEdge) || (HoleMap && StoreMap && MapStride >= target.Width()));

    // 64-bit: a piece far off the board must not wrap round into view.
    int64_t visLeft = std::max<int64_t>(left, 0), visTop = std::max<int64_t>(top, 0);
    int64_t visRight = std::min<int64_t>(int64_t(left) + width, target.Width());
    int64_t visBottom = std::min<int64_t>(int64_t(top) + height, target.Height());
    if (clip) {
        visLeft = std::max<int64_t>(visLeft, clip->Left);
        visTop = std::max<int64_t>(visTop, clip->Top);
        visRight = std::min<int64_t>(visRight, clip->Right);
        visBottom = std::min<int64_t>(visBottom, clip->Bottom);
    }
    if (withUnder) {
        // under is piece-sized, so nothing past its extent may be read or saved.
        visRight = std::min<int64_t>(visRight, int64_t(left) + under->Width());
        visBottom = std::min<int64_t>(visBottom, int64_t(top) + under->Height());
    }
    if (visLeft >= visRight || visTop >= visBottom)
        return;

    const uint8_t* p = stream.data();
    const uint8_t* const end = p + stream.size();
    // Rows above visTop are still parsed to move p past them, but they draw nothing; parsing stops
    // once the rows pass visBottom.
    for (int64_t row = 0; row < height && top + row < visBottom; ++row) {
        if (end - p < 4)
            return;
        const uint8_t* record = p;
        // Only the low 16 bits are compared, both here and in the check against the bytes the row
        // consumed.
        const uint32_t recordLength = ReadLe32(p) & 0xFFFF;
        p += 4;
        const int64_t y = top + row;
        const bool shown = y >= visTop;
        int col = 0;
        while (col < width) {
            if (end - p < 4)
                return;
            const uint32_t header = ReadLe32(p);
            p += 4;
            const int length = int(header & 0xFFFF);
            const uint32_t type = header >> 16;
            // A run longer than what is left of the row, or of unknown type, ends drawing.
            if (length > width - col || (type != RunEmpty && type != RunLiteral))
                return;
            if (type == RunLiteral) {
                if (end - p < length)
                    return;
                // Example: left -3 and a literal run at col 0 of length 5, with visLeft 0, give
                // from 0 and to 2, and the source starts 3 bytes into the run.
                const int64_t from = std::max<int64_t>(int64_t(left) + col, visLeft);
                const int64_t to = std::min<int64_t>(int64_t(left) + col + length, visRight);
                if (shown && from < to) {
                    uint8_t* saved =
                        withUnder ? under->ScanLine(int32_t(y - top)) + (from - left) * 4 : nullptr;
                    DrawSpan(mode, p + (from - left - col), target.ScanLine(int32_t(y)) + from * 4,
                             saved, int(from), int(y), int(to - from), target);
                }
                p += length;
            }
            col += length;
        }
        if (uint32_t((p - record) & 0xFFFF) != recordLength)
            return;
    }
}

void TSprite::DrawSpan(int mode, const uint8_t* bytes, uint8_t* dst, uint8_t* saved, int x, int y,
                       int count, const TMyBitmap& target) {
    switch (mode) {
    case ModePalette:
        for (int i = 0; i < count; ++i, dst += 4) {
            // The palette colour's first three bytes are written in reverse order, with alpha 255.
            const uint8_t* colour = Palette.Entries[bytes[i]];
            dst[0] = colour[2];
            dst[1] = colour[1];
            dst[2] = colour[0];
            dst[3] = 255;
        }
        break;
    case ModeShade:
        for (int i = 0; i < count; ++i, dst += 4) {
            // The low 6 bits shift all three channels by 2 * (value - 32), from -64 to +62; a
            // value of 40 lightens by 16.
            const int delta = 2 * ((bytes[i] & 63) - 32);
            for (int c = 0; c < 3; ++c)
                dst[c] = uint8_t(Clamp255(dst[c] + delta));
        }
        break;
    case ModeEdge:
        for (int i = 0; i < count; ++i, dst += 4, saved += 4) {
            // f, the low 6 bits, is the pixel's covered count; the top 2 bits give a kind that is
            // tested against JoinedMask.
            const int f = bytes[i] & 63;
            if (HoleMode && !InsideHole(x + i, y, target)) {
                StoreMap[size_t(y) * size_t(MapStride) + size_t(x + i)] = uint8_t(f);
                continue;
            }
            const int kind = bytes[i] >> 6;
            // With blending, and the kind's bit clear in JoinedMask, the pixel mixes from the
            // saved pixel toward the current one by f / 16: f 16 keeps the target and 8 gives the
            // halfway point. Otherwise a pixel covered less than 8 is restored whole from under.
            if (Blending && !((JoinedMask >> kind) & 1)) {
                for (int c = 0; c < 3; ++c)
                    dst[c] = uint8_t(Clamp255(saved[c] + f * (dst[c] - saved[c]) / 16));
            } else if (f < 8) {
                std::memcpy(dst, saved, 4);
            }
        }
        break;
    case ModeAlpha:
        for (int i = 0; i < count; ++i, dst += 4)
            dst[3] = uint8_t(std::min((bytes[i] & 63) * 16, 255));
        break;
    case ModeSave:
        for (int i = 0; i < count; ++i, dst += 4, saved += 4)
            std::memcpy(saved, dst, 4);
        break;
    default:
        assert(false && "unknown sprite mode");
    }
}

bool TSprite::InsideHole(int x, int y, const TMyBitmap& target) const {
    auto at = [&](int px, int py) -> uint8_t {
        if (px < 0 || py < 0 || px >= target.Width() || py >= target.Height())
            return 0;
        return HoleMap[size_t(py) * size_t(MapStride) + size_t(px)];
    };
    // A pixel counts as inside only if all four neighbours are non-zero; because off-target
    // neighbours count as 0, pixels on the target's border never do.
    return at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1);
}
