/*
 * Keeps a bitmap of 1-bit, 8-bit or 32-bit rows (blue, green, red, alpha for 32-bit) in an owned
 * buffer and draws into it. Copies and blits clip source and destination through ClipCopy, then
 * run one row operation per row, chosen by the blit mode; blending picks AVX2, SSE2 or scalar code
 * per row. Pictures come in from toolkit images or 8-bit BMP files and go out through a painter or
 * a toolkit image, and text is drawn by the toolkit into a scratch image and copied back. An
 * optional owner map of one int32 per pixel is filled by StampOwner and read by CopyOwned;
 * Reallocate and Assign rebuild it whenever the size changes. Most drawing methods silently do
 * nothing unless the bitmaps involved are 32-bit.
 */
#include "game/base/MyBitmap.h"

#include "game/platform/Messages.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Takes the larger left and top and the smaller right and bottom; e.g. {0,0,10,10} and {5,5,20,20}
// give {5,5,10,10}. Any result IsEmpty rejects becomes the default rectangle, so callers see one
// form of "nothing".
TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty())
        return TRect{};
    return r;
}

// An empty operand is ignored so that a default rectangle does not drag the union out to include
// its own corner.
TRect UnionRect(const TRect& a, const TRect& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
}

// Both corners move by the same amount, so width and height are kept.
TRect OffsetRect(const TRect& r, int32_t dx, int32_t dy) {
    return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

// Half-open like every rectangle here: in {0,0,10,10}, x = 9 is inside and x = 10 is not.
bool PointInRect(const TRect& r, int32_t x, int32_t y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

namespace {

// Supersample counts a pixel as covered text whenever it differs from this value, so it must match
// the fill of DrawTextAA's large canvas.
constexpr uint32_t TextBackground = 0xFF010101; // RGB(1, 1, 1), opaque
// The colour CopyOwned moves highlighted pixels towards, listed in the bitmap's byte order.
constexpr uint8_t HighlightBlue = 192, HighlightGreen = 220, HighlightRed = 192;

// Bytes per row. 1-bit packs eight pixels per byte (width 10 gives 2), 8-bit pads to a multiple of
// four as BMP rows do (10 gives 12), 32-bit has no padding (10 gives 40). The 64-bit result lets
// Reallocate reject oversized rows before narrowing.
int64_t StrideFor(TPixelFormat format, int64_t width) {
    switch (format) {
    case TPixelFormat::pf1bit:
        return (width + 7) / 8;
    case TPixelFormat::pf8bit:
        return (width + 3) & ~int64_t(3);
    case TPixelFormat::pf32bit:
        return width * 4;
    }
    // Reached only for a value outside the enumerators.
    assert(false && "unknown pixel format");
    return 0;
}

// Little-endian whatever the host, so a 32-bit pixel stored as blue, green, red, alpha reads as
// 0xAARRGGBB and BMP header fields read correctly.
uint32_t ReadU32(const uint8_t* p) {
    return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Little-endian, as the BMP header stores it.
uint16_t ReadU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// The part of a copy that lies inside both bitmaps: the source rectangle is
// placed at the destination's top-left and both are clipped once.
struct TCopyArea {
    // DstX and DstY locate the block in the destination, SrcX and SrcY the matching corner in the
    // source; Width and Height are shared.
    int32_t DstX = 0, DstY = 0, SrcX = 0, SrcY = 0, Width = 0, Height = 0;
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
};

// The clipped source is moved by the offset from srcRect's corner to dst's corner and then cut to
// dst and the destination bounds. Example: dstBounds {0,0,100,100}, dst {90,10,130,50}, srcBounds
// {0,0,64,64}, srcRect {0,0,40,40} give offset (90,10), left 90, right min(130,100,130) = 100, top
// 10, bottom 50: a 10 x 40 block from source (0,0) to destination (90,10).
TCopyArea ClipCopy(const TRect& dstBounds, const TRect& dst, const TRect& srcBounds,
                   const TRect& srcRect) {
    const TRect s = IntersectRect(srcRect, srcBounds);
    // Either side empty means nothing to copy, and an empty area makes every caller return at
    // once.
    if (s.IsEmpty() || dst.IsEmpty())
        return {};
    // 64 bits: the offset between two far-apart rectangles may not fit 32.
    const int64_t offX = int64_t(dst.Left) - srcRect.Left;
    const int64_t offY = int64_t(dst.Top) - srcRect.Top;
    const int64_t left = std::max({int64_t(dst.Left), int64_t(dstBounds.Left), s.Left + offX});
    const int64_t top = std::max({int64_t(dst.Top), int64_t(dstBounds.Top), s.Top + offY});
    const int64_t right = std::min({int64_t(dst.Right), int64_t(dstBounds.Right), s.Right + offX});
    const int64_t bottom =
        std::min({int64_t(dst.Bottom), int64_t(dstBounds.Bottom), s.Bottom + offY});
    // The rectangles only touch or miss after clipping.
    if (right <= left || bottom <= top)
        return {};
    // Every edge now lies inside a bounds rectangle, so the values fit 32 bits again; source
    // corners are found by undoing the offset.
    return TCopyArea{int32_t(left),       int32_t(top),          int32_t(left - offX),
                     int32_t(top - offY), int32_t(right - left), int32_t(bottom - top)};
}

// memmove because a blit within one bitmap along the same row can hand overlapping source and
// destination.
void CopyRow(uint8_t* d, const uint8_t* s, int32_t n) {
    std::memmove(d, s, static_cast<size_t>(n) * 4);
}

// Pixels with alpha 0 leave the destination as it was; any other source pixel is copied whole,
// alpha included.
void CopyOpaqueRow(uint8_t* d, const uint8_t* s, int32_t n) {
    for (const uint8_t* end = s + 4 * static_cast<ptrdiff_t>(n); s != end; s += 4, d += 4)
        if (s[3] != 0)
            std::memcpy(d, s, 4);
}

// Alpha is halved rounding down: 255 becomes 127, 1 becomes 0, and a fully transparent source
// pixel is skipped.
void CopyHalfAlphaRow(uint8_t* d, const uint8_t* s, int32_t n) {
    for (const uint8_t* end = s + 4 * static_cast<ptrdiff_t>(n); s != end; s += 4, d += 4)
        if (s[3] != 0) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = s[3] / 2;
        }
}

// Only the alpha byte moves, so the destination keeps its colours and takes the source's shape.
void CopyAlphaRow(uint8_t* d, const uint8_t* s, int32_t n) {
    for (const uint8_t* end = s + 4 * static_cast<ptrdiff_t>(n); s != end; s += 4, d += 4)
        if (s[3] != 0)
            d[3] = s[3];
}

// d + floor((s - d) * a / 256) equals (d * (256 - a) + s * a) >> 8 because
// d * 256 is a multiple of 256; the sum stays below 65536, which lets the
// vector loop work in unsigned 16-bit lanes and still be exact.
void BlendPixel(uint8_t* d, const uint8_t* s) {
    // Alpha is byte 3 of a blue, green, red, alpha pixel.
    const unsigned a = s[3];
    // Fully opaque copies alpha too; partial alpha changes colour only and keeps the destination's
    // alpha. Example: d = 100, s = 200, a = 128 gives (12800 + 25600) >> 8 = 150.
    if (a == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    if (a == 0)
        return;
    for (int c = 0; c < 3; ++c)
        d[c] = uint8_t((d[c] * (256 - a) + s[c] * a) >> 8);
}

// Four pixels per step, widened to 16-bit lanes. Returns how many pixels
// it did; the caller finishes the row.
int32_t BlendRowSse2(uint8_t* d, const uint8_t* s, int32_t n) {
    // Without SSE2 the loop is absent, 0 is returned and BlendRow blends every pixel in scalar
    // code.
    int32_t i = 0;
#if defined(__SSE2__)
    // Selects the alpha byte of each of the four pixels.
    const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000));
    const __m128i zero = _mm_setzero_si128();
    const __m128i k256 = _mm_set1_epi16(256);
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        const __m128i sAlpha = _mm_and_si128(sv, alphaMask);
        // Four transparent pixels would leave the destination unchanged, so loading and storing it
        // is skipped.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sAlpha, zero)) == 0xFFFF)
            continue; // four empty source pixels
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
        // All ones in the lanes of pixels with alpha 255, used to copy them untouched as
        // BlendPixel does.
        const __m128i opaque = _mm_cmpeq_epi32(sAlpha, alphaMask);
        // Bytes widened to 16-bit words: sLo holds pixels 0 and 1, sHi pixels 2 and 3.
        const __m128i sLo = _mm_unpacklo_epi8(sv, zero);
        const __m128i sHi = _mm_unpackhi_epi8(sv, zero);
        // Shuffle 0xFF repeats word 3, the alpha, across all four words of each pixel, so every
        // channel is weighted by its own pixel's alpha.
        const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
        const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
        const __m128i dLo = _mm_unpacklo_epi8(dv, zero);
        const __m128i dHi = _mm_unpackhi_epi8(dv, zero);
        // The same sum as BlendPixel; at most 255 * 256 = 65280, so the low 16 bits of each
        // product are exact and the logical shift treats words as unsigned. A pixel with alpha 0
        // among others gives d * 256 >> 8 = d and is left as it was.
        const __m128i rLo =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dLo, _mm_sub_epi16(k256, aLo)),
                                         _mm_mullo_epi16(sLo, aLo)),
                           8);
        const __m128i rHi =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dHi, _mm_sub_epi16(k256, aHi)),
                                         _mm_mullo_epi16(sHi, aHi)),
                           8);
        // Colour from the blend, alpha kept; opaque source pixels are copied whole.
        const __m128i blended = _mm_or_si128(
            _mm_andnot_si128(alphaMask, _mm_packus_epi16(rLo, rHi)), _mm_and_si128(dv, alphaMask));
        // Opaque lanes take the source unchanged, the rest the blend.
        const __m128i out =
            _mm_or_si128(_mm_and_si128(opaque, sv), _mm_andnot_si128(opaque, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), out);
    }
#endif
    (void)d;
    (void)s;
    (void)n;
    return i;
}

#if defined(__x86_64__) || defined(__i386__)
// Marks that the AVX2 routine exists; it is built for AVX2 through its target attribute, so the
// rest of the file needs no AVX2 and UseAvx2 decides at run time.
#define TESSERAMA_HAVE_AVX2 1
// The same steps on eight pixels; lane-local unpacking and packing keep the
// pixel order.
__attribute__((target("avx2"))) int32_t BlendRowAvx2(uint8_t* d, const uint8_t* s, int32_t n) {
    // The constants match the SSE2 version, widened to eight pixels.
    const __m256i alphaMask = _mm256_set1_epi32(int32_t(0xFF000000));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k256 = _mm256_set1_epi16(256);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
        const __m256i sAlpha = _mm256_and_si256(sv, alphaMask);
        // movemask returns an int, so all 32 bytes matching reads as -1.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sAlpha, zero)) == -1)
            continue;
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4 * i));
        const __m256i opaque = _mm256_cmpeq_epi32(sAlpha, alphaMask);
        // Unpacking works inside each 128-bit half, and the later pack does too, so pixels return
        // to their places.
        const __m256i sLo = _mm256_unpacklo_epi8(sv, zero);
        const __m256i sHi = _mm256_unpackhi_epi8(sv, zero);
        const __m256i aLo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sLo, 0xFF), 0xFF);
        const __m256i aHi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sHi, 0xFF), 0xFF);
        const __m256i dLo = _mm256_unpacklo_epi8(dv, zero);
        const __m256i dHi = _mm256_unpackhi_epi8(dv, zero);
        const __m256i rLo =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(dLo, _mm256_sub_epi16(k256, aLo)),
                                               _mm256_mullo_epi16(sLo, aLo)),
                              8);
        const __m256i rHi =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(dHi, _mm256_sub_epi16(k256, aHi)),
                                               _mm256_mullo_epi16(sHi, aHi)),
                              8);
        const __m256i blended =
            _mm256_or_si256(_mm256_andnot_si256(alphaMask, _mm256_packus_epi16(rLo, rHi)),
                            _mm256_and_si256(dv, alphaMask));
        // blendv takes the source byte wherever the opaque mask is set, replacing the and/andnot
        // pair of the SSE2 version.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * i),
                            _mm256_blendv_epi8(blended, sv, opaque));
    }
    return i;
}
#endif

bool UseAvx2() {
#if defined(TESSERAMA_HAVE_AVX2)
    // The processor is asked once; the function-local static is initialised on first call.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

// Wide blocks first, then narrower ones and single pixels for the rest of
// the row, so short rows (and tests of them) reach every path.
void BlendRow(uint8_t* d, const uint8_t* s, int32_t n) {
    // Example on a 13-pixel row with AVX2: eight pixels there, four in SSE2 (i = 12), one in
    // BlendPixel; without AVX2, SSE2 does twelve.
    int32_t i = 0;
#if defined(TESSERAMA_HAVE_AVX2)
    if (UseAvx2())
        i = BlendRowAvx2(d, s, n);
#endif
    // Each stage returns a count relative to where it was started, hence the offset pointers and
    // the added result.
    i += BlendRowSse2(d + 4 * static_cast<ptrdiff_t>(i), s + 4 * static_cast<ptrdiff_t>(i), n - i);
    for (; i < n; ++i)
        BlendPixel(d + 4 * static_cast<ptrdiff_t>(i), s + 4 * static_cast<ptrdiff_t>(i));
}

using TRowOp = void (*)(uint8_t*, const uint8_t*, int32_t);

// Every row operation takes destination, source and a pixel count, so Blit runs any mode with one
// loop.
TRowOp RowOpFor(TBlitMode mode) {
    switch (mode) {
    case TBlitMode::Copy:
        return CopyRow;
    case TBlitMode::CopyOpaque:
        return CopyOpaqueRow;
    case TBlitMode::CopyHalfAlpha:
        return CopyHalfAlphaRow;
    case TBlitMode::Blend:
        return BlendRow;
    case TBlitMode::CopyAlpha:
        return CopyAlphaRow;
    }
    assert(false && "unknown blit mode");
    // Only a value outside the enumerators gets here.
    return nullptr;
}

// Nearest-neighbour index of step k of n onto a source span of srcN: both
// ends meet, a destination of one maps to the first source index.
template <typename TFloat> int32_t StretchIndex(int64_t k, int32_t srcN, int32_t dstN) {
    // A span of one would make the ratio divide by zero.
    if (dstN <= 1)
        return 0;
    // Example srcN = 4, dstN = 7: ratio 0.5, and k = 0..6 give 0, 0.5, 1, 1.5, 2, 2.5, 3; lrint
    // rounds halves to even under the default rounding mode, so the indices are 0, 0, 1, 2, 2, 2,
    // 3.
    const TFloat ratio = TFloat(srcN - 1) / TFloat(dstN - 1);
    const TFloat exact = TFloat(k) * ratio;
    const long index = std::lrint(static_cast<long double>(exact));
    // Keeps rounding error or an out-of-range step from leaving the source span.
    return int32_t(std::clamp<long>(index, 0, srcN - 1));
}

// Reads blue, green, red of a toolkit image without converting all of it.
class TImageReader {
  public:
    // 32-bit and both 24-bit layouts are read where they lie; other layouts are converted only
    // within `needed`, and the origin maps source coordinates into that copy. Row and Put must
    // then be given coordinates inside `needed`.
    TImageReader(const QImage& image, const TRect& needed) {
        switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
            Image = image;
            Bpp = 4;
            break;
        // 24-bit with bytes stored blue, green, red: the same order as the bitmap, so no swap.
        case QImage::Format_BGR888:
            Image = image;
            Bpp = 3;
            break;
        // Bytes stored red, green, blue, so Put swaps the outer two.
        case QImage::Format_RGB888:
            Image = image;
            Bpp = 3;
            Swapped = true;
            break;
        default:
            // Other layouts (palette, grey, 16-bit, premultiplied) come out of
            // the toolkit's loaders too; convert only the part we read.
            Image = image.copy(needed.Left, needed.Top, needed.Width(), needed.Height())
                        .convertToFormat(QImage::Format_RGB32);
            OriginX = needed.Left;
            OriginY = needed.Top;
            Bpp = 4;
            break;
        }
    }
    // y is in whole-image coordinates.
    const uint8_t* Row(int32_t y) const { return Image.constScanLine(y - OriginY); }
    // Writes one bitmap pixel from column x of a row; any source alpha is dropped and the pixel is
    // opaque.
    void Put(uint8_t* d, const uint8_t* row, int32_t x) const {
        const uint8_t* s = row + static_cast<ptrdiff_t>(x - OriginX) * Bpp;
        d[0] = Swapped ? s[2] : s[0];
        d[1] = s[1];
        d[2] = Swapped ? s[0] : s[2];
        d[3] = 255;
    }

  private:
    QImage Image;
    int32_t OriginX = 0, OriginY = 0, Bpp = 4;
    bool Swapped = false;
};

// A toolkit image too large to allocate comes back null.
QImage NewImage(int32_t width, int32_t height, QImage::Format format) {
    QImage image(width, height, format);
    // A throw makes this failure look like a failed new in Reallocate to callers.
    if (image.isNull())
        throw std::bad_alloc();
    return image;
}

// scale multiplies the size for DrawTextAA's four-times canvas. Example: pointSize 9 gives 9 * 96
// / 72 = 12 pixels at scale 1 and 48 at scale 4; the lower bound of 1 keeps a zero or negative
// size from reaching the font.
QFont TextFont(int pointSize, int scale) {
    assert(qGuiApp && "text needs a QGuiApplication");
    QFont font(QStringLiteral("DejaVu Sans"));
    // Sizes are points on a 96-dpi screen; pixel sizes keep the result
    // independent of the image's resolution.
    font.setPixelSize(std::max(1, int(std::lround(pointSize * scale * 96.0 / 72.0))));
    // Without smoothing every text pixel is either the pen colour or untouched, which
    // Supersample's coverage count depends on.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

TMyBitmap::TMyBitmap() = default;

// Each bitmap owns both arrays; Assign without copy hands the pixel buffer over and nulls the
// giver's pointer, so it is freed once.
TMyBitmap::~TMyBitmap() {
    delete[] FBits;
    delete[] FOwnerMap;
}

// The narrowing fits because Reallocate refuses strides above INT32_MAX.
int32_t TMyBitmap::Stride() const {
    return static_cast<int32_t>(StrideFor(FPixelFormat, FWidth));
}

// Rows lie top first, Stride bytes apart; bounds are checked only by the assertion.
uint8_t* TMyBitmap::ScanLine(int32_t y) {
    assert(FBits && y >= 0 && y < FHeight);
    return FBits + static_cast<ptrdiff_t>(y) * Stride();
}

const uint8_t* TMyBitmap::ScanLine(int32_t y) const {
    assert(FBits && y >= 0 && y < FHeight);
    return FBits + static_cast<ptrdiff_t>(y) * Stride();
}

// Returns 0xAARRGGBB built from the stored blue, green, red, alpha bytes; y is checked by
// ScanLine.
uint32_t TMyBitmap::Pixel(int32_t x, int32_t y) const {
    assert(FPixelFormat == TPixelFormat::pf32bit && x >= 0 && x < FWidth);
    return ReadU32(ScanLine(y) + 4 * static_cast<ptrdiff_t>(x));
}

// The inverse of Pixel: the low byte of value is stored first, as blue.
void TMyBitmap::SetPixel(int32_t x, int32_t y, uint32_t value) {
    assert(FPixelFormat == TPixelFormat::pf32bit && x >= 0 && x < FWidth);
    uint8_t* p = ScanLine(y) + 4 * static_cast<ptrdiff_t>(x);
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

// The same size keeps the contents; a new size leaves them uninitialised, and the pixel format
// stays.
void TMyBitmap::SetSize(int32_t width, int32_t height) {
    if (width == FWidth && height == FHeight)
        return;
    Reallocate(width, height, FPixelFormat);
}

void TMyBitmap::SetWidth(int32_t width) {
    SetSize(width, FHeight);
}

void TMyBitmap::SetHeight(int32_t height) {
    SetSize(FWidth, height);
}

// A new format reallocates even at the same size, so the old contents are lost.
void TMyBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == FPixelFormat)
        return;
    Reallocate(FWidth, FHeight, format);
}

// The new buffer is left uninitialised; fields change only once the
// allocation has succeeded, so an out-of-memory error leaves the old picture.
void TMyBitmap::Reallocate(int32_t width, int32_t height, TPixelFormat format) {
    // Sizes are checked only by this assertion.
    assert(width >= 0 && height >= 0);
    const int64_t stride = StrideFor(format, width);
    // Example: 32-bit width 600,000,000 needs 2,400,000,000 bytes a row, above INT32_MAX, and
    // throws before anything changes.
    if (stride > INT32_MAX)
        throw std::bad_alloc();
    uint8_t* bits = nullptr;
    // A zero width or height allocates nothing and both dimensions are recorded as 0, so
    // SetSize(10, 0) gives a 0 x 0 bitmap.
    if (width > 0 && height > 0)
        bits = new uint8_t[static_cast<size_t>(stride) * static_cast<size_t>(height)];
    // Compared before the fields change, so the owner map is rebuilt only for a real change of
    // size.
    const bool resized = width != FWidth || height != FHeight;
    delete[] FBits;
    FBits = bits;
    FWidth = bits ? width : 0;
    FHeight = bits ? height : 0;
    FPixelFormat = format;
    // The bounds rectangle is what all clipping here measures against.
    FBoundsRect = TRect{0, 0, FWidth, FHeight};
    if (resized)
        ResizeOwnerMap();
}

// An owner map of the old size would be read and written past its end, so it
// follows the new size; its contents no longer mean anything.
void TMyBitmap::ResizeOwnerMap() {
    // Bitmaps without an owner map do not gain one.
    if (!FOwnerMap)
        return;
    delete[] FOwnerMap;
    FOwnerMap = nullptr;
    // Cleared to 0 as FreeOwnerMap does, since the map's contents are gone.
    OwnerState = 0;
    // The new map has FWidth x FHeight uninitialised entries, or none when the bitmap is empty.
    AllocOwnerMap();
}

// Zeroes rows and padding; a 32-bit bitmap becomes transparent black.
void TMyBitmap::Clear() {
    if (FBits)
        std::memset(FBits, 0, static_cast<size_t>(Stride()) * static_cast<size_t>(FHeight));
}

// With copy the pixels are duplicated; without it the buffer is taken from other and other is left
// empty. Either way this bitmap keeps its own owner map.
void TMyBitmap::Assign(TMyBitmap& other, bool copy) {
    // Without this the move path would free its own buffer and then adopt the freed pointer.
    if (&other == this)
        return;
    if (copy) {
        // The existing buffer is reused whenever the layout already matches.
        if (FPixelFormat != other.FPixelFormat || FWidth != other.FWidth ||
            FHeight != other.FHeight)
            Reallocate(other.FWidth, other.FHeight, other.FPixelFormat);
        // An empty source leaves FBits null and nothing to copy.
        if (FBits)
            std::memcpy(FBits, other.FBits,
                        static_cast<size_t>(Stride()) * static_cast<size_t>(FHeight));
        return;
    }
    const bool resized = FWidth != other.FWidth || FHeight != other.FHeight;
    delete[] FBits;
    FBits = other.FBits;
    FWidth = other.FWidth;
    FHeight = other.FHeight;
    FPixelFormat = other.FPixelFormat;
    FBoundsRect = other.FBoundsRect;
    if (resized)
        ResizeOwnerMap();
    // other must forget the buffer now owned here, or both destructors would free it.
    other.FBits = nullptr;
    other.FWidth = 0;
    other.FHeight = 0;
    other.FBoundsRect = TRect{};
    // other's owner map, if any, follows its new 0 x 0 size and is freed.
    other.ResizeOwnerMap();
}

// tint -1 means no tint. The bitmap is sized to the image before the depth check, so an image of
// another depth leaves it resized with undefined contents when false is returned.
bool TMyBitmap::LoadFromRaster(const QImage& image, int64_t tint) {
    if (FPixelFormat != TPixelFormat::pf32bit || FWidth != image.width() ||
        FHeight != image.height())
        Reallocate(image.width(), image.height(), TPixelFormat::pf32bit);
    if (image.depth() != 32) {
        Messages::Show(TMsgKind::Error, "Image has unknown pixel format");
        return false;
    }
    // Raw rows in blue, green, red, alpha order, colours not premultiplied.
    const QImage rows =
        image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
            ? image
            : image.convertToFormat(QImage::Format_ARGB32);
    for (int32_t y = 0; y < FHeight; ++y)
        std::memcpy(ScanLine(y), rows.constScanLine(y), static_cast<size_t>(Stride()));
    // Any other value is taken as a TColor.
    if (tint != -1)
        Tint(TColor(tint));
    return true;
}

// Turns a neutral grey image into one whose mean brightness follows the
// tint colour's luminance.
void TMyBitmap::Tint(TColor colour) {
    // TColor holds red in its low byte, then green, then blue.
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // Black gives a sum of 0; with 1 instead every factor is 0 and all channels become 0.
    long double sum = r + g + b;
    if (sum <= 0)
        sum = 1;
    // Listed blue, green, red to match the pixel bytes; each factor is 2.2 times the channel's
    // share of the sum.
    const long double factors[3] = {b * 2.2L / sum, g * 2.2L / sum, r * 2.2L / sum};
    // Example tint (128,128,128): sum 384, each factor 2.2 * 128 / 384 ≈ 0.733, base 128 * 0.4 =
    // 51.2; an input of 100 becomes (151.2 * 0.733) ≈ 111.
    const long double base = (g * 0.587L + r * 0.299L + b * 0.114L) * 0.4L;
    // One lookup table per channel, so each pixel costs three lookups.
    uint8_t table[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            table[c][v] = uint8_t(std::min<long long>(255, std::llrint((v + base) * factors[c])));
    for (int32_t y = 0; y < FHeight; ++y) {
        uint8_t* p = ScanLine(y);
        // Steps four bytes at a time and rewrites only the colour bytes; alpha is kept.
        for (uint8_t* end = p + Stride(); p != end; p += 4)
            for (int c = 0; c < 3; ++c)
                p[c] = table[c][p[c]];
    }
}

// The bitmap takes the image's size and every pixel is copied 1:1 with alpha 255.
void TMyBitmap::AssignImage(const QImage& image) {
    if (FPixelFormat != TPixelFormat::pf32bit || FWidth != image.width() ||
        FHeight != image.height())
        Reallocate(image.width(), image.height(), TPixelFormat::pf32bit);
    CopyFromImage(image, FBoundsRect, TRect{0, 0, image.width(), image.height()});
}

// Copies unscaled when dst and src have the same size, otherwise stretches by nearest neighbour;
// non-32-bit bitmaps and null images are left alone.
void TMyBitmap::CopyFromImage(const QImage& image, const TRect& dst, const TRect& src) {
    if (FPixelFormat != TPixelFormat::pf32bit || image.isNull())
        return;
    const TRect imageBounds{0, 0, image.width(), image.height()};
    if (dst.Width() == src.Width() && dst.Height() == src.Height()) {
        const TCopyArea a = ClipCopy(FBoundsRect, dst, imageBounds, src);
        if (a.IsEmpty())
            return;
        // The reader is given exactly the clipped source block, so layouts needing conversion
        // convert only that.
        const TImageReader reader(image,
                                  TRect{a.SrcX, a.SrcY, a.SrcX + a.Width, a.SrcY + a.Height});
        for (int32_t row = 0; row < a.Height; ++row) {
            const uint8_t* s = reader.Row(a.SrcY + row);
            uint8_t* d = ScanLine(a.DstY + row) + 4 * static_cast<ptrdiff_t>(a.DstX);
            for (int32_t x = 0; x < a.Width; ++x, d += 4)
                reader.Put(d, s, a.SrcX + x);
        }
        return;
    }
    // Clipping src to the image changes the span the indices spread over, so a src partly outside
    // the image maps dst onto its inside part.
    const TRect s = IntersectRect(src, imageBounds);
    const TRect area = IntersectRect(dst, FBoundsRect);
    if (s.IsEmpty() || area.IsEmpty())
        return;
    const TImageReader reader(image, s);
    // Source columns are worked out once and reused on every row; steps count from dst.Left, not
    // area.Left, so a clipped destination keeps its place in the stretch.
    std::vector<int32_t> columns(area.Width());
    for (int32_t x = area.Left; x < area.Right; ++x)
        columns[x - area.Left] =
            s.Left + StretchIndex<float>(int64_t(x) - dst.Left, s.Width(), dst.Width());
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        const int32_t sy =
            s.Top + StretchIndex<float>(int64_t(y) - dst.Top, s.Height(), dst.Height());
        const uint8_t* row = reader.Row(sy);
        uint8_t* d = ScanLine(y) + 4 * static_cast<ptrdiff_t>(area.Left);
        for (int32_t column : columns) {
            reader.Put(d, row, column);
            d += 4;
        }
    }
}

// Copies the visible part of the bitmap into a scratch image and paints it; only 32-bit bitmaps
// are drawn.
void TMyBitmap::DrawTo(QPainter& canvas, const TRect& rect) const {
    if (FPixelFormat != TPixelFormat::pf32bit)
        return;
    TRect area = IntersectRect(rect, FBoundsRect);
    QRect clip;
    // With neither a clip nor a device the rectangle stays a null QRect of width 0, the area comes
    // out empty and nothing is drawn.
    if (canvas.hasClipping())
        clip = canvas.clipBoundingRect().toAlignedRect();
    else if (canvas.device())
        clip = QRect(0, 0, canvas.device()->width(), canvas.device()->height());
    area = IntersectRect(area, TRect{clip.left(), clip.top(), clip.left() + clip.width(),
                                     clip.top() + clip.height()});
    if (area.IsEmpty())
        return;
    // On a scaled screen the bitmap is enlarged smoothly, and from a pixel
    // more on every side than is drawn, so that parts drawn one by one meet
    // without seams.
    const qreal ratio = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
    // One extra pixel on each side whenever the device scales.
    const int32_t margin = ratio != 1.0 ? 1 : 0;
    const TRect source = IntersectRect(
        Rect(area.Left - margin, area.Top - margin, area.Right + margin, area.Bottom + margin),
        FBoundsRect);
    // Alpha is forced to 255 below, so pixels with alpha 0 are painted in their stored colour.
    QImage image = NewImage(source.Width(), source.Height(), QImage::Format_RGB32);
    for (int32_t y = 0; y < source.Height(); ++y) {
        const uint8_t* s = ScanLine(source.Top + y) + 4 * static_cast<ptrdiff_t>(source.Left);
        uint8_t* d = image.scanLine(y);
        std::memcpy(d, s, static_cast<size_t>(source.Width()) * 4);
        for (int32_t x = 0; x < source.Width(); ++x)
            d[4 * x + 3] = 255; // drawn opaque
    }
    // At a ratio of 1 the copy is painted 1:1 at the area's corner.
    if (margin == 0) {
        canvas.drawImage(QPoint(area.Left, area.Top), image);
        return;
    }
    // Drawn whole and clipped: a source rectangle would keep the smoothing
    // from reaching into the margin.
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.setClipRect(QRect(area.Left, area.Top, area.Width(), area.Height()), Qt::IntersectClip);
    // Placed by the source's corner so the margin pixels fall just outside the clip.
    canvas.drawImage(QPoint(source.Left, source.Top), image);
    canvas.restore();
}

// Empty or non-32-bit bitmaps give a null image; pixels keep their own alpha. NewImage may throw
// bad_alloc.
QImage TMyBitmap::ToImage() const {
    if (FPixelFormat != TPixelFormat::pf32bit || !FBits)
        return QImage();
    QImage image = NewImage(FWidth, FHeight, QImage::Format_ARGB32);
    for (int32_t y = 0; y < FHeight; ++y)
        std::memcpy(image.scanLine(y), ScanLine(y), static_cast<size_t>(Stride()));
    return image;
}

// Every size in the file is checked against the file's length before use and
// everything is read before the bitmap or palette changes, so a short or lying
// file loads nothing.
bool TMyBitmap::LoadBmp8(const std::string& fileName, TPalette8& palette) {
    // Returns false on any failure, and only a full success changes the bitmap or palette.
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    // A failed tellg gives -1, which the header size check then rejects.
    const int64_t fileSize = file.tellg();
    file.seekg(0);
    uint8_t header[54];
    if (fileSize < int64_t(sizeof header) || !file.read(reinterpret_cast<char*>(header), 54))
        return false;
    // Field offsets of the standard BMP file and info headers: data offset, info size, width,
    // height, bits per pixel, compression, colours used.
    const uint32_t dataOffset = ReadU32(header + 10);
    const uint32_t infoSize = ReadU32(header + 14);
    const int32_t width = int32_t(ReadU32(header + 18));
    const int32_t height = int32_t(ReadU32(header + 22));
    const uint16_t bitCount = ReadU16(header + 28);
    const uint32_t compression = ReadU32(header + 30);
    const uint32_t coloursUsed = ReadU32(header + 46);
    if (header[0] != 'B' || header[1] != 'M' || bitCount != 8)
        return false;
    // Only plain (uncompressed) rows; a colour count of 0 means a full palette.
    const uint32_t colours = coloursUsed == 0 ? 256 : coloursUsed;
    // Info headers under 40 bytes are rejected, as is a width of 0 or less; a negative height
    // means rows stored top first. INT32_MIN is excluded because its row count would not fit int32
    // when passed to Reallocate.
    if (compression != 0 || infoSize < 40 || colours > 256 || width <= 0 || height == 0 ||
        height == INT32_MIN)
        return false;
    // The palette follows the 14-byte file header and the info header.
    const int64_t paletteOffset = 14 + int64_t(infoSize);
    const int64_t rows = height < 0 ? -int64_t(height) : height;
    const int64_t stride = StrideFor(TPixelFormat::pf8bit, width);
    // Computed in 64 bits so huge header values cannot wrap. Example: width 10, height -5 gives
    // stride 12 and 5 rows, so 60 bytes must lie after dataOffset.
    if (paletteOffset + 4 * int64_t(colours) > fileSize || dataOffset > fileSize ||
        stride * rows > fileSize - int64_t(dataOffset))
        return false;

    uint8_t entries[256][4];
    // Read into a temporary so a short read leaves the bitmap as it was.
    std::vector<uint8_t> data(static_cast<size_t>(stride * rows));
    file.seekg(paletteOffset);
    // Only `colours` entries are read; the rest of the array is never used.
    if (!file.read(reinterpret_cast<char*>(entries), 4 * std::streamsize(colours)))
        return false;
    file.seekg(dataOffset);
    if (!file.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size())))
        return false;

    // Entries past Count keep whatever the palette held.
    palette.Count = int32_t(colours);
    for (uint32_t i = 0; i < colours; ++i) {
        // Stored blue, green, red; the palette record holds red, green, blue.
        palette.Entries[i][0] = entries[i][2];
        palette.Entries[i][1] = entries[i][1];
        palette.Entries[i][2] = entries[i][0];
        palette.Entries[i][3] = entries[i][3];
    }
    if (FPixelFormat != TPixelFormat::pf8bit || FWidth != width || FHeight != rows)
        Reallocate(width, int32_t(rows), TPixelFormat::pf8bit);
    // The temporary holds stride * rows bytes, the same layout an 8-bit bitmap of this size uses,
    // padding included.
    std::memcpy(FBits, data.data(), data.size());
    // Rows are swapped in pairs over FWidth bytes; with 5 rows, 0 swaps with 4 and 1 with 3, and
    // row 2 stays.
    if (height > 0) // stored bottom row first
        for (int32_t k = 0; k < FHeight / 2; ++k)
            std::swap_ranges(ScanLine(k), ScanLine(k) + FWidth, ScanLine(FHeight - 1 - k));
    return true;
}

void TMyBitmap::Blit(const TRect& dst, const TMyBitmap& src, const TRect& srcRect, TBlitMode mode) {
    const TRowOp op = RowOpFor(mode);
    // Both bitmaps must be 32-bit, else nothing is drawn.
    if (FPixelFormat != TPixelFormat::pf32bit || src.FPixelFormat != TPixelFormat::pf32bit)
        return;
    const TCopyArea a = ClipCopy(FBoundsRect, dst, src.FBoundsRect, srcRect);
    if (a.IsEmpty())
        return;
    const ptrdiff_t dstStride = Stride(), srcStride = src.Stride();
    uint8_t* d = FBits + a.DstY * dstStride + 4 * static_cast<ptrdiff_t>(a.DstX);
    const uint8_t* s = src.FBits + a.SrcY * srcStride + 4 * static_cast<ptrdiff_t>(a.SrcX);
    // With the full width of two equally wide bitmaps the strides match and the block starts at
    // column 0, so it is one contiguous run in each.
    if (mode == TBlitMode::Copy && &src != this && a.Width == FWidth && a.Width == src.FWidth) {
        std::memcpy(d, s, static_cast<size_t>(dstStride) * a.Height); // whole rows
        return;
    }
    // A blit within one bitmap whose rows overlap must not read rows it has
    // already written.
    if (&src == this && a.DstY > a.SrcY) {
        d += (a.Height - 1) * dstStride;
        s += (a.Height - 1) * srcStride;
        for (int32_t y = 0; y < a.Height; ++y, d -= dstStride, s -= srcStride)
            op(d, s, a.Width);
        return;
    }
    for (int32_t y = 0; y < a.Height; ++y, d += dstStride, s += srcStride)
        op(d, s, a.Width);
}

// Nearest-neighbour stretch between 32-bit bitmaps, alpha included; e.g. 4 source columns onto 7
// destination columns read 0, 0, 1, 2, 2, 2, 3.
void TMyBitmap::StretchFrom(const TRect& dst, const TMyBitmap& src, const TRect& srcRect) {
    if (FPixelFormat != TPixelFormat::pf32bit || src.FPixelFormat != TPixelFormat::pf32bit)
        return;
    const TRect s = IntersectRect(srcRect, src.FBoundsRect);
    const TRect area = IntersectRect(dst, FBoundsRect);
    if (s.IsEmpty() || area.IsEmpty())
        return;
    // Steps count from dst's corner, so a destination clipped by the bitmap keeps its place in the
    // stretch.
    std::vector<int32_t> columns(area.Width());
    for (int32_t x = area.Left; x < area.Right; ++x)
        columns[x - area.Left] =
            s.Left + StretchIndex<long double>(int64_t(x) - dst.Left, s.Width(), dst.Width());
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        const int32_t sy =
            s.Top + StretchIndex<long double>(int64_t(y) - dst.Top, s.Height(), dst.Height());
        const uint8_t* row = src.ScanLine(sy);
        uint8_t* d = ScanLine(y) + 4 * static_cast<ptrdiff_t>(area.Left);
        for (int32_t column : columns) {
            std::memcpy(d, row + 4 * static_cast<ptrdiff_t>(column), 4);
            d += 4;
        }
    }
}

// Bilinear resize of a 32-bit bitmap into a new buffer that then replaces this one.
void TMyBitmap::Resample(int32_t newWidth, int32_t newHeight) {
    assert(newWidth >= 0 && newHeight >= 0);
    if (FPixelFormat != TPixelFormat::pf32bit)
        return;
    // The lower bound of 1 keeps an empty bitmap from dividing by zero; every neighbour is then
    // skipped and the result is transparent black.
    const float rx = float(newWidth) / float(std::max(FWidth, 1));
    const float ry = float(newHeight) / float(std::max(FHeight, 1));
    std::vector<int32_t> ix(newWidth);
    std::vector<float> wx(newWidth);
    for (int32_t x = 0; x < newWidth; ++x) {
        // Example 4 columns to 8: rx = 2, so x = 3 gives fx = 1.5, base column 1 and weight 0.5
        // towards column 2.
        const float fx = float(x) / rx;
        ix[x] = int32_t(fx);
        wx[x] = fx - float(ix[x]);
    }
    TMyBitmap result;
    result.SetSize(newWidth, newHeight);
    for (int32_t y = 0; y < newHeight; ++y) {
        const float fy = float(y) / ry;
        const int32_t iy = int32_t(fy);
        const float wy = fy - float(iy);
        uint8_t* d = result.ScanLine(y);
        for (int32_t x = 0; x < newWidth; ++x, d += 4) {
            float sums[4] = {0, 0, 0, 0};
            // Neighbours outside the old picture add nothing and the weights
            // are not renormalised: enlarged edges fade out.
            for (int32_t j = 0; j < 2; ++j) {
                if (iy + j >= FHeight)
                    continue;
                const float weightY = j ? wy : 1 - wy;
                const uint8_t* row = ScanLine(iy + j);
                for (int32_t i = 0; i < 2; ++i) {
                    if (ix[x] + i >= FWidth)
                        continue;
                    // The four weights add to 1 when every neighbour exists. Example 4 to 8 at x =
                    // 7: fx = 3.5, column 4 is skipped, so a value of 200 in column 3 comes out as
                    // 100.
                    const float weight = (i ? wx[x] : 1 - wx[x]) * weightY;
                    const uint8_t* p = row + 4 * static_cast<ptrdiff_t>(ix[x] + i);
                    for (int c = 0; c < 4; ++c)
                        sums[c] += float(p[c]) * weight;
                }
            }
            for (int c = 0; c < 4; ++c)
                d[c] = uint8_t(std::clamp(std::nearbyint(sums[c]), 0.0f, 255.0f));
        }
    }
    // Takes result's buffer; this bitmap's owner map is rebuilt if the size changed.
    Assign(result, false);
}

// mask holds one bit per pixel, most significant bit first, rows bitsPerRow bits apart; e.g.
// bitsPerRow 32 puts rows 4 bytes apart.
void TMyBitmap::MaskToAlpha(const uint8_t* mask, int32_t bitsPerRow) {
    if (FPixelFormat != TPixelFormat::pf32bit || !FBits)
        return;
    assert(mask && bitsPerRow >= FWidth);
    for (int32_t i = 0; i < FHeight; ++i) {
        const uint8_t* maskRow = mask + int64_t(bitsPerRow) * i / 8;
        uint8_t* p = ScanLine(i);
        for (int32_t j = 0; j < FWidth; ++j, p += 4) {
            // Pixel j is bit 7 - (j & 7) of byte j >> 3, so j = 10 tests 0x20 of byte 1. A set bit
            // clears the pixel to transparent black, a clear bit makes it opaque and keeps its
            // colour.
            if (maskRow[j >> 3] & (0x80 >> (j & 7)))
                std::memset(p, 0, 4); // outside the piece
            else
                p[3] = 255;
        }
    }
}

// Draws a one-pixel outline inside the rectangle after clipping, so a rectangle reaching past the
// bitmap gets its line along the bitmap's edge.
void TMyBitmap::FrameRect(TRect rect, uint32_t colour) {
    if (FPixelFormat != TPixelFormat::pf32bit)
        return;
    // Swapped corners are put in order first.
    if (rect.Left > rect.Right)
        std::swap(rect.Left, rect.Right);
    if (rect.Top > rect.Bottom)
        std::swap(rect.Top, rect.Bottom);
    const TRect r = IntersectRect(rect, FBoundsRect);
    if (r.IsEmpty())
        return;
    for (int32_t x = r.Left; x < r.Right; ++x) {
        SetPixel(x, r.Top, colour);
        // A single-row rectangle draws one line, not the same line twice.
        if (r.Height() >= 2)
            SetPixel(x, r.Bottom - 1, colour);
    }
    // The sides skip the top and bottom rows already drawn; a one-pixel-wide rectangle gets one
    // column.
    for (int32_t y = r.Top + 1; y < r.Bottom - 1; ++y) {
        SetPixel(r.Left, y, colour);
        if (r.Width() >= 2)
            SetPixel(r.Right - 1, y, colour);
    }
}

// The toolkit draws the text over a copy of the visible pixels, then the colours go back with a
// new alpha; flags are passed to the toolkit's drawText as they are.
void TMyBitmap::DrawText(const TRect& rect, const std::string& text, TBlitMode mode, int flags,
                         TColor textColour, int fontSize) {
    if (FPixelFormat != TPixelFormat::pf32bit)
        return;
    const TRect area = IntersectRect(rect, FBoundsRect);
    if (area.IsEmpty())
        return;
    // The whole rectangle is laid out, so clipped text keeps its place.
    QImage image = NewImage(rect.Width(), rect.Height(), QImage::Format_RGB32);
    // The parts of rect outside the bitmap are never copied back, so their fill does not show.
    image.fill(Qt::black);
    // Where the visible part starts inside the scratch image.
    const int32_t ox = area.Left - rect.Left, oy = area.Top - rect.Top;
    for (int32_t y = 0; y < area.Height(); ++y)
        std::memcpy(image.scanLine(oy + y) + 4 * ox,
                    ScanLine(area.Top + y) + 4 * static_cast<ptrdiff_t>(area.Left),
                    static_cast<size_t>(area.Width()) * 4);
    {
        QPainter painter(&image);
        painter.setFont(TextFont(fontSize, 1));
        // TColor holds red in its low byte, as in Tint.
        painter.setPen(
            QColor(textColour & 0xFF, (textColour >> 8) & 0xFF, (textColour >> 16) & 0xFF));
        painter.setBrush(Qt::NoBrush);
        painter.drawText(QRect(0, 0, rect.Width(), rect.Height()), flags,
                         QString::fromUtf8(text.data(), int(text.size())));
    }
    for (int32_t y = 0; y < area.Height(); ++y) {
        const uint8_t* s = image.constScanLine(oy + y) + 4 * ox;
        uint8_t* d = ScanLine(area.Top + y) + 4 * static_cast<ptrdiff_t>(area.Left);
        for (int32_t x = 0; x < area.Width(); ++x, s += 4, d += 4) {
            std::memcpy(d, s, 3);
            // CopyHalfAlpha gives alpha 127; every other mode gives opaque pixels.
            d[3] = mode == TBlitMode::CopyHalfAlpha ? 255 / 2 : 255;
        }
    }
}

// Renders hard-edged at four times the size, shrinks to coverage alpha, adds the shadow, then
// blits with mode; textColour here is 0xRRGGBB, unlike the TColor of DrawText.
void TMyBitmap::DrawTextAA(const TRect& rect, const std::string& text, TBlitMode mode, int flags,
                           uint32_t shadowColour, uint32_t textColour, int shadowDx, int shadowDy,
                           int shadowRadius, int fontSize) {
    const int32_t w = rect.Width(), h = rect.Height();
    // Empty text or a rectangle wholly outside the bitmap draws nothing.
    if (text.empty() || FPixelFormat != TPixelFormat::pf32bit ||
        IntersectRect(rect, FBoundsRect).IsEmpty())
        return;
    // Drawn hard-edged at four times the size, then each 4 x 4 block becomes
    // one pixel whose alpha counts the covered sub-pixels.
    QImage big = NewImage(4 * w, 4 * h, QImage::Format_RGB32);
    // This fill reads back as TextBackground, so only pixels the pen changed count as coverage.
    big.fill(QColor(1, 1, 1));
    {
        QPainter painter(&big);
        painter.setFont(TextFont(fontSize, 4));
        painter.setPen(
            QColor((textColour >> 16) & 0xFF, (textColour >> 8) & 0xFF, textColour & 0xFF));
        painter.setBrush(Qt::NoBrush);
        painter.drawText(QRect(0, 0, 4 * w, 4 * h), flags,
                         QString::fromUtf8(text.data(), int(text.size())));
    }
    TMyBitmap work;
    // AssignImage makes a 32-bit copy with alpha 255.
    work.AssignImage(big);
    // Only the top-left w x h of work holds the result afterwards.
    work.Supersample(w, h);
    // rect starts at the origin, so Shadow's final blit clips to work's bounds.
    work.Shadow(TRect{0, 0, w, h}, shadowRadius, shadowColour, shadowDx, shadowDy);
    Blit(rect, work, TRect{0, 0, w, h}, mode);
}

// In place: output (x, y) never lies in a block still to be read.
void TMyBitmap::Supersample(int32_t w, int32_t h) {
    assert(4 * w <= FWidth && 4 * h <= FHeight);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int count = 0;
            uint32_t colour = 0;
            for (int32_t j = 0; j < 4; ++j) {
                const uint8_t* p = ScanLine(4 * y + j) + 16 * static_cast<ptrdiff_t>(x);
                for (int32_t i = 0; i < 4; ++i, p += 4) {
                    const uint32_t v = ReadU32(p);
                    if (v != TextBackground) {
                        ++count;
                        colour = v;
                    }
                }
            }
            SetPixel(x, y, count ? (colour & 0xFFFFFF) | uint32_t(16 * count - 1) << 24 : 0);
        }
}

// Puts a blurred, one-colour copy of the rectangle behind it, shifted by (dx, dy). Example radius
// 3, dx = dy = 2: the text lands at (1,1) in work, the shadow stays centred at (3,3), and work is
// blitted one pixel up and left, so the text keeps its place and the shadow sits 2 pixels lower
// right.
void TMyBitmap::Shadow(const TRect& rect, int radius, uint32_t shadowColour, int dx, int dy) {
    if (radius <= 0 || rect.IsEmpty() || FPixelFormat != TPixelFormat::pf32bit)
        return;
    // Keeps w + 2 * radius within int32.
    assert(radius <= (INT32_MAX - std::max(rect.Width(), rect.Height())) / 2);
    const int32_t w = rect.Width(), h = rect.Height();
    TMyBitmap work;
    // A margin of radius on every side gives the blur room to spread.
    work.SetSize(w + 2 * radius, h + 2 * radius);
    work.Clear();
    work.Blit(TRect{radius, radius, radius + w, radius + h}, *this, rect, TBlitMode::Copy);
    // radius passes of the 3 x 3 blur; colour bytes become shadowColour.
    work.BlurAlpha(radius, shadowColour);
    // Clamped so the text still lies inside work.
    dx = std::clamp(dx, -radius, radius);
    dy = std::clamp(dy, -radius, radius);
    const int32_t ox = radius - dx, oy = radius - dy;
    // Only pixels with nonzero alpha overlay the shadow.
    work.Blit(TRect{ox, oy, ox + w, oy + h}, *this, rect, TBlitMode::CopyOpaque);
    const int64_t left = int64_t(rect.Left) - ox, top = int64_t(rect.Top) - oy;
    // A corner below INT32_MIN cannot be put in a TRect.
    if (left < INT32_MIN || top < INT32_MIN)
        return; // wholly outside the bitmap
    // Copy mode replaces the destination within radius of rect, so pixels there without shadow
    // become transparent.
    Blit(TRect{int32_t(left), int32_t(top), int32_t(left + work.FWidth),
               int32_t(top + work.FHeight)},
         work, work.FBoundsRect, TBlitMode::Copy);
}

// A 3 x 3 binomial blur of alpha, repeated: running sums over each row and
// two rows of kept horizontal sums give a fixed cost per pixel. The result of
// (x, y) is written to (x - 1, y - 1), a pixel no later step reads.
void TMyBitmap::BlurAlpha(int passes, uint32_t colour) {
    // Every written pixel gets this colour and its blurred alpha.
    const uint8_t blue = uint8_t(colour), green = uint8_t(colour >> 8), red = uint8_t(colour >> 16);
    // Horizontal sums of the two rows above, per column; starting at zero treats rows above the
    // top as zero.
    std::vector<int32_t> above(FWidth, 0), twoAbove(FWidth, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (int32_t y = 1; y < FHeight; ++y) {
            const uint8_t* row = ScanLine(y);
            uint8_t* out = ScanLine(y - 1);
            int32_t left = 0, twoLeft = 0;
            // Column 0 and row 0 are never read, and the last column and row are never written.
            for (int32_t x = 1; x < FWidth; ++x) {
                const int32_t a = row[4 * x + 3];
                const int32_t sum = twoLeft + 2 * left + a;
                twoLeft = left;
                left = a;
                // The weights 1, 2, 1 by 1, 2, 1 add to 16, and + 8 rounds; a lone alpha of 255
                // gives (1020 + 8) / 16 = 64 at its centre.
                const int32_t alpha = (twoAbove[x] + 2 * above[x] + sum + 8) / 16;
                twoAbove[x] = above[x];
                above[x] = sum;
                uint8_t* p = out + 4 * static_cast<ptrdiff_t>(x - 1);
                p[0] = blue;
                p[1] = green;
                p[2] = red;
                p[3] = uint8_t(alpha);
            }
        }
}

// One uninitialised int32 per pixel, replacing any earlier map; an empty bitmap gets none.
// OwnerState is left as it is.
void TMyBitmap::AllocOwnerMap() {
    delete[] FOwnerMap;
    FOwnerMap = nullptr;
    const size_t count = static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight);
    if (count > 0)
        FOwnerMap = new int32_t[count];
}

void TMyBitmap::FreeOwnerMap() {
    delete[] FOwnerMap;
    FOwnerMap = nullptr;
    OwnerState = 0;
}

// Writes owner into the map wherever a source pixel with nonzero alpha lands; CopyOwned later
// restores only those places.
void TMyBitmap::StampOwner(const TRect& dst, const TMyBitmap& src, int32_t owner,
                           const TRect& srcRect) {
    if (src.FPixelFormat != TPixelFormat::pf32bit)
        return;
    const TCopyArea a = ClipCopy(FBoundsRect, dst, src.FBoundsRect, srcRect);
    if (a.IsEmpty())
        return;
    assert(FOwnerMap && "StampOwner without an owner map");
    for (int32_t y = 0; y < a.Height; ++y) {
        const uint8_t* s = src.ScanLine(a.SrcY + y) + 4 * static_cast<ptrdiff_t>(a.SrcX);
        // The map has no padding: index y * FWidth + x.
        int32_t* o = FOwnerMap + static_cast<ptrdiff_t>(a.DstY + y) * FWidth + a.DstX;
        for (int32_t x = 0; x < a.Width; ++x, s += 4, ++o)
            if (s[3] != 0)
                *o = owner;
    }
}

// Copies from src only at pixels whose map entry equals owner, at the same coordinates in both
// bitmaps.
void TMyBitmap::CopyOwned(const TRect& dst, const TMyBitmap& src, bool highlight, int32_t owner) {
    if (FPixelFormat != TPixelFormat::pf32bit || src.FPixelFormat != TPixelFormat::pf32bit)
        return;
    // No offset between the bitmaps, so the area is cut to both bounds.
    const TRect area = IntersectRect(IntersectRect(dst, FBoundsRect), src.FBoundsRect);
    if (area.IsEmpty())
        return;
    assert(FOwnerMap && "CopyOwned without an owner map");
    const uint8_t tint[3] = {HighlightBlue, HighlightGreen, HighlightRed};
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        const uint8_t* s = src.ScanLine(y) + 4 * static_cast<ptrdiff_t>(area.Left);
        uint8_t* d = ScanLine(y) + 4 * static_cast<ptrdiff_t>(area.Left);
        const int32_t* o = FOwnerMap + static_cast<ptrdiff_t>(y) * FWidth + area.Left;
        for (int32_t x = area.Left; x < area.Right; ++x, s += 4, d += 4, ++o) {
            if (*o != owner)
                continue;
            std::memcpy(d, s, 4);
            if (highlight) // half-way towards the highlight colour, rounding down
                for (int c = 0; c < 3; ++c)
                    d[c] = uint8_t(d[c] + (((tint[c] - d[c]) * 128) >> 8));
        }
    }
}
