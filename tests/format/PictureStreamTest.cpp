/*
 * Tests the picture streams: writing and reading BMP, encoding and decoding JPEG, and sizing
 * thumbnails. Round trips compare bitmaps with MeanDifference. Hand-built streams from MakeBmp
 * cover palette, 1-bit, bit-field and top-down layouts. For damaged or lying streams each reader
 * must return false, give a non-empty error and leave the target bitmap as it was; the tests
 * preload a small distinct picture to check this. Thumbnail tests pin the fit into 240 by 185 and
 * the board crop to 1.4:1 resampled to 259 by 185.
 */
#include "game/format/BmpStream.h"
#include "game/format/ByteWriter.h"
#include "game/format/JpegStream.h"
#include "game/format/Thumbnail.h"
#include "tests/support/JigsawSamples.h"

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A hand-made BMP stream: file header, a 40-byte info header, then the
// given palette (or masks) and rows.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                             const std::vector<uint8_t>& extra, const std::vector<uint8_t>& rows) {
    // The fields follow in BMP order: type, file size, reserved, pixel offset, then the 40-byte
    // info header with width, height, one plane, bit count and compression. Image size, resolution
    // and colour counts are left at zero.
    std::vector<uint8_t> out;
    TByteWriter w(out);
    // For example, a 3-entry palette gives 14 + 40 + 12 = 66.
    const uint32_t offset = 14 + 40 + uint32_t(extra.size());
    w.U8('B');
    w.U8('M');
    w.U32(offset + uint32_t(rows.size()));
    w.U32(0);
    w.U32(offset);
    w.U32(40);
    w.I32(width);
    w.I32(height);
    w.U16(1);
    w.U16(bits);
    w.U32(compression);
    w.U32(0);
    w.I32(0);
    w.I32(0);
    w.U32(0);
    w.U32(0);
    w.Bytes(extra.data(), extra.size());
    w.Bytes(rows.data(), rows.size());
    return out;
}

// Averages the absolute difference per byte over 4 bytes per pixel, using a's size, so b must be
// at least as large. Each byte is promoted to int before subtracting, so the differences cannot
// wrap.
double MeanDifference(const TMyBitmap& a, const TMyBitmap& b) {
    double sum = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width() * 4; ++x)
            sum += std::abs(a.ScanLine(y)[x] - b.ScanLine(y)[x]);
    return sum / (double(a.Width()) * a.Height() * 4);
}

// Checks the sizes first, so MeanDifference never reads past the smaller bitmap.
bool SamePixels(const TMyBitmap& a, const TMyBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    return MeanDifference(a, b) == 0;
}

} // namespace

TEST(BmpStream, WritesA24BitStreamThatReadsBackExactly) {
    TMyBitmap picture, back;
    Samples::FillPicture(picture, 37, 21); // odd width: rows need padding
    const std::vector<uint8_t> bmp = WriteBmpStream(picture);
    // Each row of 37 pixels takes 111 bytes, padded to 112, so the total is 54 + 21 * 112 = 2406.
    EXPECT_EQ(bmp.size(), 54u + 21 * ((37 * 3 + 3) & ~3));
    EXPECT_EQ(Samples::U16At(bmp, 28), 24); // bits per pixel
    uint64_t length = 0;
    std::string error;
    // Only 60 bytes are given: the headers alone must be enough to find the full stream length.
    ASSERT_TRUE(BmpStreamSize(bmp.data(), 60, length, error)) << error;
    EXPECT_EQ(length, bmp.size());
    ASSERT_TRUE(ReadBmpStream(bmp.data(), bmp.size(), back, error)) << error;
    EXPECT_TRUE(SamePixels(picture, back));
    // The toolkit reads it as the same picture: the layout is a real BMP.
    const QImage image = QImage::fromData(bmp.data(), int(bmp.size()), "BMP");
    ASSERT_FALSE(image.isNull());
    // Equality with QImage::pixel shows the bitmap's pixel value uses the same 0xAARRGGBB layout.
    EXPECT_EQ(image.pixel(36, 0), picture.Pixel(36, 0));
}

TEST(BmpStream, ReadsPaletteBitFieldAndTopDownPictures) {
    // 2 x 2, 8-bit with a 3-entry palette, bottom-up: row 0 of the file is
    // the bottom row.
    const std::vector<uint8_t> palette = {1, 2, 3, 0, 10, 20, 30, 0, 100, 110, 120, 0};
    // Each two-byte row is padded to four bytes. The bottom row holds indexes 2 and 0, and the top
    // row holds 1 and 9.
    const std::vector<uint8_t> rows8 = {2, 0, 0, 0, 1, 9, 0, 0}; // index 9: not in palette
    TMyBitmap bitmap;
    std::string error;
    std::vector<uint8_t> bmp = MakeBmp(2, 2, 8, 0, palette, rows8);
    ASSERT_TRUE(ReadBmpStream(bmp.data(), bmp.size(), bitmap, error)) << error;
    EXPECT_EQ(bitmap.Pixel(0, 1), 0xFF786E64u); // index 2: blue 100, green 110, red 120
    // Index 1 gives blue 10, green 20, red 30.
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF1E140Au);
    EXPECT_EQ(bitmap.Pixel(1, 0), 0xFF786E64u); // out-of-palette index: the last entry

    // 1-bit, top-down (negative height).
    const std::vector<uint8_t> mono = {0, 0, 0, 0, 255, 255, 255, 0};
    // 0xA0 is bits 1 0 1 for three pixels, so they map to palette white, black, white. The
    // one-byte row is padded to four bytes.
    bmp = MakeBmp(3, -1, 1, 0, mono, {0xA0, 0, 0, 0});
    ASSERT_TRUE(ReadBmpStream(bmp.data(), bmp.size(), bitmap, error)) << error;
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(bitmap.Pixel(2, 0), 0xFFFFFFFFu);

    // 16-bit 5-6-5 bit fields: pure red and pure green.
    std::vector<uint8_t> masks;
    TByteWriter m(masks);
    // Compression 3 takes these three masks for red, green and blue. The little-endian pixels
    // 0xF800 and 0x07E0 fill the red and green masks, and each full field must scale to 255.
    m.U32(0xF800);
    m.U32(0x07E0);
    m.U32(0x001F);
    bmp = MakeBmp(2, 1, 16, 3, masks, {0x00, 0xF8, 0xE0, 0x07});
    ASSERT_TRUE(ReadBmpStream(bmp.data(), bmp.size(), bitmap, error)) << error;
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(bitmap.Pixel(1, 0), 0xFF00FF00u);
}

TEST(BmpStream, RefusesStreamsThatLieAboutTheirSize) {
    TMyBitmap picture, untouched;
    Samples::FillPicture(picture, 8, 8);
    Samples::FillPicture(untouched, 3, 3);
    const std::vector<uint8_t> good = WriteBmpStream(picture);
    struct TCase {
        const char* What;
        size_t Offset;
        uint32_t Value;
        bool Truncate;
    };
    // The offsets name the BMP fields: 2 file size, 10 pixel offset, 14 header size, 18 width, 22
    // height, 30 compression.
    const TCase cases[] = {
        {"bfSize shorter than the rows", 2, 60, false},
        {"height beyond the data", 22, 4000, false},
        {"huge width", 18, 0x7FFFFFFF, false},
        {"pixel offset into the headers", 10, 20, false},
        {"pixel offset beyond the end", 10, 0x7FFFFFF0, false},
        {"unknown header size", 14, 7, false},
        {"RLE compression", 30, 1, false},
        {"stream cut short", 0, 0, true},
    };
    for (const TCase& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.Truncate)
            bad.erase(bad.end() - 5, bad.end());
        else
            for (int i = 0; i < 4; ++i)
                bad[c.Offset + i] = uint8_t(c.Value >> (8 * i));
        TMyBitmap bitmap;
        bitmap.Assign(untouched, true);
        std::string error;
        EXPECT_FALSE(ReadBmpStream(bad.data(), bad.size(), bitmap, error)) << c.What;
        EXPECT_FALSE(error.empty()) << c.What;
        EXPECT_TRUE(SamePixels(bitmap, untouched)) << c.What;
    }
}

TEST(JpegStream, RoundTripsAPictureCloselyAndDecodesOpaque) {
    TMyBitmap picture, back;
    Samples::FillPicture(picture, 120, 80);
    std::vector<uint8_t> jpeg;
    std::string error;
    ASSERT_TRUE(EncodeJpegStream(picture, JpegQuality, jpeg, error)) << error;
    ASSERT_TRUE(DecodeJpegStream(jpeg.data(), jpeg.size(), back, error)) << error;
    ASSERT_EQ(back.Width(), 120);
    ASSERT_EQ(back.Height(), 80);
    // Lossy coding may differ, but by less than 3 per byte on average.
    EXPECT_LT(MeanDifference(picture, back), 3.0);
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 120; ++x)
            ASSERT_EQ(back.Pixel(x, y) >> 24, 255u);
    // Decoding again into the same-size bitmap (in place) gives the same.
    TMyBitmap again;
    // Gives again the same size as back and then blanks it, so the decode must overwrite every
    // pixel of an existing bitmap.
    again.Assign(back, true);
    again.Clear();
    ASSERT_TRUE(DecodeJpegStream(jpeg.data(), jpeg.size(), again, error)) << error;
    EXPECT_TRUE(SamePixels(again, back));
}

TEST(JpegStream, ReportsBrokenStreamsAndKeepsTheBitmap) {
    TMyBitmap picture, untouched;
    Samples::FillPicture(picture, 64, 64);
    Samples::FillPicture(untouched, 5, 5);
    std::vector<uint8_t> jpeg;
    std::string error;
    ASSERT_TRUE(EncodeJpegStream(picture, JpegQuality, jpeg, error));
    const std::vector<uint8_t> empty;
    const std::vector<uint8_t> garbage = {'B', 'M', 1, 2, 3};
    const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    std::vector<uint8_t> huge = jpeg;
    // The frame header claims 65000 x 65000.
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xFD;
            huge[i + 6] = 0xE8;
            huge[i + 7] = 0xFD;
            huge[i + 8] = 0xE8;
            break;
        }
    // An empty stream, a BMP-looking fragment, half a JPEG and an oversized claim must all fail
    // without touching the bitmap.
    for (const std::vector<uint8_t>* stream :
         std::initializer_list<const std::vector<uint8_t>*>{&empty, &garbage, &cut, &huge}) {
        TMyBitmap bitmap;
        bitmap.Assign(untouched, true);
        error.clear();
        EXPECT_FALSE(DecodeJpegStream(stream->data(), stream->size(), bitmap, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(SamePixels(bitmap, untouched));
    }
}

// libjpeg reads past such damage with a warning, fills grey and reports
// success; a stream that claims a size its data cannot fill would take the
// whole picture's memory first.
TEST(JpegStream, RefusesStreamsThatEndEarlyOrClaimMoreThanTheyHold) {
    TMyBitmap picture, untouched;
    Samples::FillPicture(picture, 64, 64);
    Samples::FillPicture(untouched, 5, 5);
    std::vector<uint8_t> jpeg;
    std::string error;
    ASSERT_TRUE(EncodeJpegStream(picture, JpegQuality, jpeg, error));
    // The frame header's height (then width) at offsets 5 and 7 of the SOF0
    // segment, both big-endian.
    const auto claim = [&](int width, int height) {
        std::vector<uint8_t> out = jpeg;
        for (size_t i = 0; i + 8 < out.size(); ++i)
            if (out[i] == 0xFF && out[i + 1] == 0xC0) {
                out[i + 5] = uint8_t(height >> 8);
                out[i + 6] = uint8_t(height);
                out[i + 7] = uint8_t(width >> 8);
                out[i + 8] = uint8_t(width);
                break;
            }
        return out;
    };
    // The data holds blocks for only 64 rows, so the decoder must report the early end rather than
    // fill grey.
    const std::vector<uint8_t> taller = claim(64, 128);
    // 11000 x 11000 is within the picture limit; a couple of kilobytes
    // cannot code its blocks.
    const std::vector<uint8_t> huge = claim(11000, 11000);
    struct {
        const char* Name;
        const std::vector<uint8_t>& Stream;
        const char* Says;
    } const cases[] = {
        {"claims twice its height", taller, "premature end of data segment"},
        {"claims 11000 x 11000", huge, "too short for the picture size"},
    };
    for (const auto& c : cases) {
        TMyBitmap bitmap;
        bitmap.Assign(untouched, true);
        error.clear();
        EXPECT_FALSE(DecodeJpegStream(c.Stream.data(), c.Stream.size(), bitmap, error)) << c.Name;
        // The error is matched by substring, so extra wording around it is allowed.
        EXPECT_NE(error.find(c.Says), std::string::npos) << c.Name << ": " << error;
        EXPECT_TRUE(SamePixels(bitmap, untouched)) << c.Name;
    }

    // The plainest real picture codes far more than the least a stream must.
    TMyBitmap flat, back;
    flat.SetPixelFormat(TPixelFormat::pf32bit);
    flat.SetSize(2048, 2048);
    // A freshly sized 2048 by 2048 bitmap compresses very small. It still decodes, so the
    // shortness check does not refuse a real picture.
    ASSERT_TRUE(EncodeJpegStream(flat, JpegQuality, jpeg, error)) << error;
    EXPECT_TRUE(DecodeJpegStream(jpeg.data(), jpeg.size(), back, error)) << error;
    EXPECT_EQ(back.Width(), 2048);
}

TEST(Thumbnail, FitsInto240By185) {
    struct TCase {
        int32_t W, H;
        TThumbnailSize Expected;
    };
    // The scale is the smaller of 240/W and 185/H, truncated, with each side at least 1. For
    // example, 500 by 1000 gives 0.185, so the width 92.5 becomes 92. Small pictures are enlarged
    // (100 by 100 becomes 185 by 185), and 0 by 0 is treated as square.
    const TCase cases[] = {
        {1000, 500, {240, 120}}, {500, 1000, {92, 185}}, {240, 185, {240, 185}},
        {100, 100, {185, 185}},  {10000, 10, {240, 1}},  {0, 0, {185, 185}},
        {3, 7000, {1, 185}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FitThumbnailSize(c.W, c.H), c.Expected) << c.W << "x" << c.H;
    TMyBitmap picture, thumbnail;
    Samples::FillPicture(picture, 1000, 500);
    MakeFitThumbnail(picture, thumbnail);
    EXPECT_EQ(thumbnail.Width(), 240);
    EXPECT_EQ(thumbnail.Height(), 120);
    // The gradient survives the shrinking: left dark, right bright blue.
    EXPECT_LT(thumbnail.Pixel(0, 60) & 0xFF, 10u);
    EXPECT_GT(thumbnail.Pixel(239, 60) & 0xFF, 245u);
}

TEST(Thumbnail, CropsTheBoardTo1Point4To1AndResamplesTo259By185) {
    // A picture wider than 1.4:1 keeps its height and is cut to a centred width: 1000 by 500 gives
    // 700, from 150 to 850. A taller picture keeps its width: 700 by 1000 gives a height of 500,
    // from 250 to 750.
    EXPECT_EQ(BoardThumbnailCrop(1000, 500), Rect(150, 0, 850, 500));
    EXPECT_EQ(BoardThumbnailCrop(700, 1000), Rect(0, 250, 700, 750));
    EXPECT_EQ(BoardThumbnailCrop(1400, 1000), Rect(0, 0, 1400, 1000));
    TMyBitmap board, thumbnail;
    Samples::FillPicture(board, 1000, 500);
    MakeBoardThumbnail(board, thumbnail);
    EXPECT_EQ(thumbnail.Width(), 259);
    EXPECT_EQ(thumbnail.Height(), 185);
    // The left edge of the thumbnail is column 150 of the board.
    EXPECT_NEAR(int(thumbnail.Pixel(0, 90) & 0xFF), 150 * 255 / 999, 3);
}
