/*
 * Parses Windows BMP headers into a TBmpLayout, decodes the rows into a 32-bit bitmap, and writes
 * bitmaps back as 24-bit BMP. ParseLayout does every header check and derives the offsets, stride
 * and stream length. BmpStreamSize stops after that step, while ReadBmpStream also reads the
 * palette and converts each row with the indexed or true-colour decoder. Bitmap rows hold blue,
 * green, red and alpha bytes, the order BMP stores its colours in, so most paths copy bytes
 * straight across.
 */
#include "game/format/BmpStream.h"

#include "game/base/MyBitmap.h"
#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdlib>

namespace {

// Compression codes from the info header; these three are the only ones ParseLayout lets through.
constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiBitfields = 3;
constexpr uint32_t BiAlphaBitfields = 6;
// The 14-byte file header is followed by either a 12-byte core header or an info header of 40 to
// 124 bytes.
constexpr size_t FileHeaderSize = 14;
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t LargestHeaderSize = 124;

// Everything the decoders need, derived once by ParseLayout; offsets count from the start of the
// stream and Stride is the padded row length in bytes.
struct TBmpLayout {
    int32_t Width = 0;
    int32_t Height = 0; // rows, positive
    bool TopDown = false;
    int BitCount = 0;
    uint32_t Compression = BiRgb;
    std::array<uint32_t, 3> Masks{}; // red, green, blue
    uint64_t PaletteOffset = 0;
    uint32_t PaletteCount = 0;
    int PaletteEntrySize = 4;
    uint64_t PixelOffset = 0;
    uint64_t Stride = 0;
    uint64_t Length = 0; // of the whole stream
};

// Sets the message and returns false, so a check can fail in a single return statement.
bool Fail(std::string& error, const char* text) {
    error = text;
    return false;
}

// Masks for a header that carries none: 5 bits per channel for 16-bit pixels, one byte per channel
// for 32-bit.
void DefaultMasks(TBmpLayout& layout) {
    if (layout.BitCount == 16)
        layout.Masks = {0x7C00, 0x03E0, 0x001F};
    else
        layout.Masks = {0xFF0000, 0x00FF00, 0x0000FF};
}

// Bit fields stand after a 40-byte header, or inside a longer one.
bool ReadMasks(const uint8_t* data, size_t size, uint32_t headerSize, TBmpLayout& layout,
               uint64_t& afterHeader, std::string& error) {
    // The masks sit at offset 40 of the info header in every case, so they are read from a fixed
    // place; only a header shorter than 52 bytes leaves them outside it, which moves the palette
    // start back by 12 bytes.
    const uint64_t at = FileHeaderSize + InfoHeaderSize;
    if (size < at + 12)
        return Fail(error, "The BMP stream is truncated.");
    TByteReader in(data + at, 12);
    for (uint32_t& mask : layout.Masks)
        mask = in.U32();
    if (headerSize < InfoHeaderSize + 12)
        afterHeader += 12;
    return true;
}

// The core header has 16-bit width and height, no compression or palette count, and 3-byte palette
// entries; longer headers share the 40-byte layout. Height stays signed because its sign gives the
// row order.
bool ParseInfoHeader(TByteReader& in, uint32_t headerSize, TBmpLayout& layout, int64_t& height,
                     uint32_t& paletteUsed) {
    if (headerSize == CoreHeaderSize) {
        layout.Width = in.U16();
        height = in.I16();
        in.U16(); // planes
        layout.BitCount = in.U16();
        layout.PaletteEntrySize = 3;
        return true;
    }
    layout.Width = in.I32();
    height = in.I32();
    in.U16(); // planes
    layout.BitCount = in.U16();
    layout.Compression = in.U32();
    in.U32(); // image size, often 0; the rows are measured instead
    in.I32(); // pixels per metre
    in.I32();
    paletteUsed = in.U32();
    return in.Ok();
}

bool ParseLayout(const uint8_t* data, size_t size, TBmpLayout& layout, std::string& error,
                 int64_t maxPixels) {
    // 18 bytes reach the header size word, which tells how many more bytes the header needs.
    if (size < FileHeaderSize + 4)
        return Fail(error, "The BMP stream is truncated.");
    TByteReader in(data, size);
    if (in.U8() != 'B' || in.U8() != 'M')
        return Fail(error, "The picture is not a BMP stream.");
    const uint32_t fileSize = in.U32();
    in.U32(); // reserved
    const uint32_t pixelOffset = in.U32();
    const uint32_t headerSize = in.U32();
    if (headerSize != CoreHeaderSize &&
        (headerSize < InfoHeaderSize || headerSize > LargestHeaderSize))
        return Fail(error, "The BMP stream has an unknown header.");
    if (size < FileHeaderSize + headerSize)
        return Fail(error, "The BMP stream is truncated.");
    int64_t height = 0;
    uint32_t paletteUsed = 0;
    if (!ParseInfoHeader(in, headerSize, layout, height, paletteUsed))
        return Fail(error, "The BMP stream is truncated.");
    // Both sides are limited to 65535; a height of -480 becomes a top-down picture 480 rows tall.
    if (layout.Width <= 0 || height == 0 || layout.Width > 65535 || std::llabs(height) > 65535)
        return Fail(error, "The BMP picture has an impossible size.");
    layout.TopDown = height < 0;
    layout.Height = static_cast<int32_t>(std::llabs(height));
    // The product is taken in 64 bits: 20000 × 20000 is 400 million, above MaxPicturePixels.
    if (int64_t(layout.Width) * layout.Height > maxPixels)
        return Fail(error, "The BMP picture is too large.");
    const int bits = layout.BitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(error, "The BMP picture has an unsupported colour depth.");
    uint64_t afterHeader = FileHeaderSize + headerSize;
    const bool fields = layout.Compression == BiBitfields || layout.Compression == BiAlphaBitfields;
    // Bit fields are accepted only for 16- and 32-bit pixels; every other compression is refused.
    if (layout.Compression != BiRgb && !(fields && (bits == 16 || bits == 32)))
        return Fail(error, "The BMP picture is compressed in an unsupported way.");
    // Defaults are set first, so an uncompressed 16- or 32-bit picture still decodes through the
    // masks.
    DefaultMasks(layout);
    if (fields && !ReadMasks(data, size, headerSize, layout, afterHeader, error))
        return false;
    // A 4-bit picture with paletteUsed 0 or 20 gets 16 entries; with paletteUsed 5 it gets 5.
    if (bits <= 8) {
        const uint32_t most = 1u << bits;
        layout.PaletteCount = (paletteUsed == 0 || paletteUsed > most) ? most : paletteUsed;
    }
    layout.PaletteOffset = afterHeader;
    layout.PixelOffset = pixelOffset;
    // Rows are padded to whole 32-bit words: width 5 at 4 bits is 20 bits, giving 4 bytes, and
    // width 3 at 24 bits is 72 bits, giving 12 bytes.
    layout.Stride = ((uint64_t(layout.Width) * bits + 31) / 32) * 4;
    const uint64_t rowsEnd = layout.PixelOffset + layout.Stride * uint64_t(layout.Height);
    // Keeping the pixels at or after the palette start stops ReadPalette's room subtraction from
    // going below zero.
    if (layout.PixelOffset < afterHeader)
        return Fail(error, "The BMP stream's pixel offset points into its headers.");
    if (fileSize != 0 && fileSize < rowsEnd)
        return Fail(error, "The BMP stream is shorter than its picture.");
    // A bfSize of 0 is allowed; the stream is then taken to end with the last row.
    layout.Length = fileSize != 0 ? fileSize : rowsEnd;
    return true;
}

// Scales one masked field to 8 bits. With the 16-bit red mask 0x7C00 the shift is 10 and the width
// 5, so a field of 16 becomes 16 × 255 / 31 = 131 and 31 becomes 255. Fields wider than 8 bits
// keep their top 8 bits, and an empty mask gives 0.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t value = (pixel & mask) >> shift;
    const int width = std::bit_width(mask >> shift);
    if (width >= 8)
        return static_cast<uint8_t>(value >> (width - 8));
    return static_cast<uint8_t>(value * 255 / ((1u << width) - 1));
}

// The leftmost pixel sits in the highest bits: at 4 bits, pixel 0 uses shift 4 and pixel 1 uses
// shift 0. An index beyond the palette takes the last entry, which exists because ReadPalette
// refuses an empty palette.
void DecodeIndexedRow(const uint8_t* src, uint8_t* dst, const TBmpLayout& layout,
                      const std::vector<std::array<uint8_t, 3>>& palette) {
    const int bits = layout.BitCount;
    const int perByte = 8 / bits;
    const uint8_t valueMask = static_cast<uint8_t>((1 << bits) - 1);
    for (int32_t x = 0; x < layout.Width; ++x, dst += 4) {
        const int shift = 8 - bits * (x % perByte + 1);
        const uint32_t index = (src[x / perByte] >> shift) & valueMask;
        const auto& entry = index < palette.size() ? palette[index] : palette.back();
        dst[0] = entry[0];
        dst[1] = entry[1];
        dst[2] = entry[2];
        dst[3] = 255;
    }
}

// The fast path copies bytes for 24-bit pixels and for 32-bit pixels with the one-byte default
// masks, dropping the fourth byte; other pixels are assembled little-endian and split by Channel.
void DecodeTrueColourRow(const uint8_t* src, uint8_t* dst, const TBmpLayout& layout) {
    if (layout.BitCount == 24 || (layout.BitCount == 32 && layout.Masks[0] == 0xFF0000 &&
                                  layout.Masks[1] == 0xFF00 && layout.Masks[2] == 0xFF)) {
        const int step = layout.BitCount / 8;
        for (int32_t x = 0; x < layout.Width; ++x, src += step, dst += 4) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            dst[3] = 255;
        }
        return;
    }
    const int step = layout.BitCount / 8;
    for (int32_t x = 0; x < layout.Width; ++x, src += step, dst += 4) {
        uint32_t pixel = src[0] | (uint32_t(src[1]) << 8);
        if (step == 4)
            pixel |= (uint32_t(src[2]) << 16) | (uint32_t(src[3]) << 24);
        // Masks are ordered red, green, blue, while the bitmap wants blue first.
        dst[0] = Channel(pixel, layout.Masks[2]);
        dst[1] = Channel(pixel, layout.Masks[1]);
        dst[2] = Channel(pixel, layout.Masks[0]);
        dst[3] = 255;
    }
}

bool ReadPalette(const uint8_t* data, size_t size, const TBmpLayout& layout,
                 std::vector<std::array<uint8_t, 3>>& palette, std::string& error) {
    // Only depths of 8 bits or less have a palette.
    if (layout.BitCount > 8)
        return true;
    // Writers often leave out the unused entries of a full-size palette:
    // take what stands before the pixel rows.
    const uint64_t room = (layout.PixelOffset - layout.PaletteOffset) / layout.PaletteEntrySize;
    // For example, an 8-bit picture may claim 256 entries but leave only 64 bytes before its
    // pixels; 64 / 4 gives room for 16, so 16 entries are read.
    const uint64_t count = std::min<uint64_t>(layout.PaletteCount, room);
    if (count == 0 || layout.PaletteOffset + count * layout.PaletteEntrySize > size)
        return Fail(error, "The BMP stream's palette is missing or truncated.");
    palette.resize(count);
    const uint8_t* p = data + layout.PaletteOffset;
    for (auto& entry : palette) {
        // Entries are stored blue, green, red, matching the bitmap's byte order; a fourth byte,
        // when present, is skipped.
        entry = {p[0], p[1], p[2]};
        p += layout.PaletteEntrySize;
    }
    return true;
}

} // namespace

// Only ParseLayout runs, so no palette or row byte is touched. The pixel limit is the largest
// product the width and height checks allow, so the limit itself refuses nothing.
bool BmpStreamSize(const uint8_t* data, size_t size, uint64_t& length, std::string& error) {
    TBmpLayout layout;
    // The size check needs the headers only; the rows may lie further on.
    if (!ParseLayout(data, size, layout, error, int64_t(65535) * 65535))
        return false;
    length = layout.Length;
    return true;
}

bool ReadBmpStream(const uint8_t* data, size_t size, TMyBitmap& bitmap, std::string& error,
                   int64_t maxPixels) {
    TBmpLayout layout;
    if (!ParseLayout(data, size, layout, error, maxPixels))
        return false;
    // Length is never less than the end of the last row, so this check keeps every row read below
    // inside data.
    if (layout.Length > size)
        return Fail(error, "The BMP stream is truncated.");
    std::vector<std::array<uint8_t, 3>> palette;
    if (!ReadPalette(data, size, layout, palette, error))
        return false;
    TMyBitmap decoded;
    decoded.SetPixelFormat(TPixelFormat::pf32bit);
    decoded.SetSize(layout.Width, layout.Height);
    // Rows are stored bottom first unless the height was negative, so in a bottom-up picture
    // stream row 0 goes to the last scan line.
    for (int32_t row = 0; row < layout.Height; ++row) {
        const uint8_t* src = data + layout.PixelOffset + uint64_t(row) * layout.Stride;
        uint8_t* dst = decoded.ScanLine(layout.TopDown ? row : layout.Height - 1 - row);
        if (layout.BitCount <= 8)
            DecodeIndexedRow(src, dst, layout, palette);
        else
            DecodeTrueColourRow(src, dst, layout);
    }
    // Decoding into a local bitmap leaves the caller's bitmap untouched on any earlier failure.
    bitmap.Assign(decoded, false);
    return true;
}

// Writes a 54-byte header followed by 24-bit rows. The row bytes are pushed straight onto out
// after the writer's fields, which keeps the order because both append to the same vector.
std::vector<uint8_t> WriteBmpStream(const TMyBitmap& bitmap) {
    assert(bitmap.PixelFormat() == TPixelFormat::pf32bit);
    const uint32_t width = static_cast<uint32_t>(bitmap.Width());
    const uint32_t height = static_cast<uint32_t>(bitmap.Height());
    // Rows are padded to 4 bytes: width 5 gives 15 colour bytes and a stride of 16.
    const uint32_t stride = (width * 3 + 3) & ~3u;
    const uint32_t offset = FileHeaderSize + InfoHeaderSize;
    const uint32_t imageSize = stride * height;
    std::vector<uint8_t> out;
    out.reserve(offset + imageSize);
    TByteWriter w(out);
    w.U8('B');
    w.U8('M');
    w.U32(offset + imageSize);
    w.U32(0);
    w.U32(offset);
    w.U32(InfoHeaderSize);
    w.I32(static_cast<int32_t>(width));
    w.I32(static_cast<int32_t>(height)); // positive: rows bottom first
    // These are planes, bit depth, compression and image size; resolution, colours used and
    // important colours are left at 0.
    w.U16(1);
    w.U16(24);
    w.U32(BiRgb);
    w.U32(imageSize);
    w.I32(0);
    w.I32(0);
    w.U32(0);
    w.U32(0);
    // A positive height means bottom-up, so the last scan line is written first.
    for (int32_t y = bitmap.Height() - 1; y >= 0; --y) {
        const uint8_t* src = bitmap.ScanLine(y);
        for (uint32_t x = 0; x < width; ++x, src += 4) {
            out.push_back(src[0]);
            out.push_back(src[1]);
            out.push_back(src[2]);
        }
        w.Zeros(stride - width * 3);
    }
    return out;
}
