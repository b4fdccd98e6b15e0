/*
 * Holds a raw pixel buffer in one of three formats, whose row stride follows from format and
 * width, with an optional per-pixel int32 owner map kept at the same size. Every size or format
 * change goes through Reallocate, which discards the pixels and rebuilds the owner map only when
 * the size changed. Assign either copies another bitmap's pixels or takes over its buffer. The
 * QImage functions move 32-bit pictures in and out.
 */
#include "game/pieces/MyBitmap.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <new>

// An empty overlap is returned as TRect{} rather than a rectangle with crossed edges, so callers
// meet one empty value.
TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty())
        return TRect{};
    return r;
}

namespace {

// 1-bit rows are packed bytes with no padding, 8-bit rows are padded to a multiple of four bytes,
// and 32-bit rows are exactly four bytes per pixel. Example: width 10 gives 2, 12 and 40 bytes.
int64_t StrideFor(TPixelFormat format, int64_t width) {
    switch (format) {
    case TPixelFormat::pf1bit:
        return (width + 7) / 8;
    case TPixelFormat::pf8bit:
        return (width + 3) & ~int64_t(3);
    case TPixelFormat::pf32bit:
        return width * 4;
    }
    assert(false && "unknown pixel format");
    return 0;
}

} // namespace

TMyBitmap::TMyBitmap() = default;

TMyBitmap::~TMyBitmap() {
    delete[] FBits;
    delete[] FOwnerMap;
}

// The stride is not stored; it is worked out from the current format and width on every call.
int32_t TMyBitmap::Stride() const {
    return static_cast<int32_t>(StrideFor(FPixelFormat, FWidth));
}

uint8_t* TMyBitmap::ScanLine(int32_t y) {
    assert(FBits && y >= 0 && y < FHeight);
    // The product is formed in ptrdiff_t so that tall 32-bit pictures do not overflow int.
    return FBits + static_cast<ptrdiff_t>(y) * Stride();
}

const uint8_t* TMyBitmap::ScanLine(int32_t y) const {
    assert(FBits && y >= 0 && y < FHeight);
    return FBits + static_cast<ptrdiff_t>(y) * Stride();
}

uint32_t TMyBitmap::Pixel(int32_t x, int32_t y) const {
    assert(FPixelFormat == TPixelFormat::pf32bit && x >= 0 && x < FWidth);
    const uint8_t* p = ScanLine(y) + 4 * static_cast<ptrdiff_t>(x);
    // Byte 0 goes into the low eight bits, so the value follows memory order whatever the
    // machine's byte order.
    return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void TMyBitmap::SetPixel(int32_t x, int32_t y, uint32_t value) {
    assert(FPixelFormat == TPixelFormat::pf32bit && x >= 0 && x < FWidth);
    uint8_t* p = ScanLine(y) + 4 * static_cast<ptrdiff_t>(x);
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

void TMyBitmap::SetSize(int32_t width, int32_t height) {
    // A call with the current size keeps the pixels. Any other size goes through Reallocate and
    // leaves the buffer uninitialised.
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

void TMyBitmap::SetPixelFormat(TPixelFormat format) {
    // A new format reallocates even when the size is unchanged, so the old pixels are lost.
    if (format == FPixelFormat)
        return;
    Reallocate(FWidth, FHeight, format);
}

// The new buffer is left uninitialised; fields change only once the
// allocation has succeeded, so an out-of-memory error leaves the old picture.
void TMyBitmap::Reallocate(int32_t width, int32_t height, TPixelFormat format) {
    assert(width >= 0 && height >= 0);
    const int64_t stride = StrideFor(format, width);
    // This is checked before anything is freed, so an impossible row size throws and the bitmap
    // stays as it was.
    if (stride > INT32_MAX)
        throw std::bad_alloc();
    uint8_t* bits = nullptr;
    // A zero width or height makes no buffer and records both sides as 0, so a 0 x 100 request
    // becomes 0 x 0.
    if (width > 0 && height > 0)
        bits = new uint8_t[static_cast<size_t>(stride) * static_cast<size_t>(height)];
    // This is compared against the old fields before they are overwritten. ResizeOwnerMap has to
    // run after FWidth and FHeight hold the new size, because AllocOwnerMap reads them.
    const bool resized = width != FWidth || height != FHeight;
    delete[] FBits;
    FBits = bits;
    FWidth = bits ? width : 0;
    FHeight = bits ? height : 0;
    FPixelFormat = format;
    FBoundsRect = TRect{0, 0, FWidth, FHeight};
    if (resized)
        ResizeOwnerMap();
}

// An owner map of the old size would be read and written past its end, so it
// follows the new size; its contents no longer mean anything.
void TMyBitmap::ResizeOwnerMap() {
    if (!FOwnerMap)
        return;
    delete[] FOwnerMap;
    FOwnerMap = nullptr;
    // The state is reset as well, since the new map's contents are uninitialised.
    OwnerState = 0;
    AllocOwnerMap();
}

void TMyBitmap::Clear() {
    // Padding bytes are cleared too, because the whole stride times height is zeroed.
    if (FBits)
        std::memset(FBits, 0, static_cast<size_t>(Stride()) * static_cast<size_t>(FHeight));
}

void TMyBitmap::Assign(TMyBitmap& other, bool copy) {
    if (&other == this)
        return;
    if (copy) {
        // The buffer is reallocated only on a mismatch. An empty source reallocates this bitmap to
        // 0 x 0, and the copy is skipped.
        if (FPixelFormat != other.FPixelFormat || FWidth != other.FWidth ||
            FHeight != other.FHeight)
            Reallocate(other.FWidth, other.FHeight, other.FPixelFormat);
        if (FBits)
            std::memcpy(FBits, other.FBits,
                        static_cast<size_t>(Stride()) * static_cast<size_t>(FHeight));
        return;
    }
    // To take over, this bitmap frees its own pixels and adopts other's buffer. Other is left
    // empty, and its owner map is rebuilt at size 0, which frees any map it had. Other keeps its
    // pixel format.
    const bool resized = FWidth != other.FWidth || FHeight != other.FHeight;
    delete[] FBits;
    FBits = other.FBits;
    FWidth = other.FWidth;
    FHeight = other.FHeight;
    FPixelFormat = other.FPixelFormat;
    FBoundsRect = other.FBoundsRect;
    if (resized)
        ResizeOwnerMap();
    other.FBits = nullptr;
    other.FWidth = 0;
    other.FHeight = 0;
    other.FBoundsRect = TRect{};
    other.ResizeOwnerMap();
}

bool TMyBitmap::LoadFromRaster(const QImage& image, int64_t tint) {
    (void)image;
    (void)tint;
    return false;
}

void TMyBitmap::AssignImage(const QImage& image) {
    // The format is set before the size, and each step reallocates only if it changes something.
    // The whole image is then copied into the whole bitmap.
    if (FPixelFormat != TPixelFormat::pf32bit)
        SetPixelFormat(TPixelFormat::pf32bit);
    SetSize(image.width(), image.height());
    CopyFromImage(image, FBoundsRect, TRect{0, 0, image.width(), image.height()});
}

void TMyBitmap::CopyFromImage(const QImage& image, const TRect& dst, const TRect& src) {
    if (FPixelFormat != TPixelFormat::pf32bit || image.isNull())
        return;
    // Only the destination is clipped. Each destination pixel reads the source at the same offset
    // from (src.Left, src.Top), and pixels whose source falls outside the image are left
    // untouched. Alpha is always written as 255.
    const TRect area = IntersectRect(dst, FBoundsRect);
    if (area.IsEmpty() || src.IsEmpty())
        return;
    // The conversion makes every source pixel four bytes, whatever format the image came in.
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        uint8_t* d = ScanLine(y) + 4 * static_cast<ptrdiff_t>(area.Left);
        for (int32_t x = area.Left; x < area.Right; ++x, d += 4) {
            const int32_t sx = src.Left + (x - dst.Left);
            const int32_t sy = src.Top + (y - dst.Top);
            if (sx < 0 || sy < 0 || sx >= source.width() || sy >= source.height())
                continue;
            const uint8_t* s = source.constScanLine(sy) + 4 * sx;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
    }
}

void TMyBitmap::DrawTo(QPainter& canvas, const TRect& rect) const {
    (void)canvas;
    (void)rect;
}

QImage TMyBitmap::ToImage() const {
    if (FPixelFormat != TPixelFormat::pf32bit || !FBits)
        return QImage();
    QImage image(FWidth, FHeight, QImage::Format_ARGB32);
    // Rows are copied one at a time through scanLine, so each lands at the QImage's own row start;
    // the stored alpha bytes go over unchanged.
    for (int32_t y = 0; y < FHeight; ++y)
        std::memcpy(image.scanLine(y), ScanLine(y), static_cast<size_t>(Stride()));
    return image;
}

bool TMyBitmap::LoadBmp8(const std::string& fileName, TPalette8& palette) {
    (void)fileName;
    (void)palette;
    return false;
}

void TMyBitmap::Blit(const TRect& dst, const TMyBitmap& src, const TRect& srcRect, int mode) {
    (void)dst;
    (void)src;
    (void)srcRect;
    (void)mode;
}

void TMyBitmap::StretchFrom(const TRect& dst, const TMyBitmap& src, const TRect& srcRect) {
    (void)dst;
    (void)src;
    (void)srcRect;
}

void TMyBitmap::Resample(int32_t newWidth, int32_t newHeight) {
    (void)newWidth;
    (void)newHeight;
}

void TMyBitmap::MaskToAlpha(const uint8_t* mask, int32_t bitsPerRow) {
    (void)mask;
    (void)bitsPerRow;
}

void TMyBitmap::FrameRect(TRect rect, uint32_t colour) {
    (void)rect;
    (void)colour;
}

void TMyBitmap::DrawText(const TRect& rect, const std::string& text, int mode, int flags,
                         TColor textColour, int fontSize) {
    (void)rect;
    (void)text;
    (void)mode;
    (void)flags;
    (void)textColour;
    (void)fontSize;
}

void TMyBitmap::DrawTextAA(const TRect& rect, const std::string& text, int mode, int flags,
                           uint32_t shadowColour, uint32_t textColour, int shadowDx, int shadowDy,
                           int shadowRadius, int fontSize) {
    (void)rect;
    (void)text;
    (void)mode;
    (void)flags;
    (void)shadowColour;
    (void)textColour;
    (void)shadowDx;
    (void)shadowDy;
    (void)shadowRadius;
    (void)fontSize;
}

void TMyBitmap::Shadow(const TRect& rect, int radius, uint32_t shadowColour, int dx, int dy) {
    (void)rect;
    (void)radius;
    (void)shadowColour;
    (void)dx;
    (void)dy;
}

void TMyBitmap::AllocOwnerMap() {
    // Any earlier map is freed first. The new ints are left uninitialised, and an empty bitmap
    // gets no map at all.
    delete[] FOwnerMap;
    FOwnerMap = nullptr;
    const size_t count = static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight);
    if (count > 0)
        FOwnerMap = new int32_t[count];
}

void TMyBitmap::FreeOwnerMap() {
    delete[] FOwnerMap;
    FOwnerMap = nullptr;
    // Unlike AllocOwnerMap, this also resets OwnerState.
    OwnerState = 0;
}

void TMyBitmap::StampOwner(const TRect& dst, const TMyBitmap& src, int32_t owner,
                           const TRect& srcRect) {
    (void)dst;
    (void)src;
    (void)owner;
    (void)srcRect;
}

void TMyBitmap::CopyOwned(const TRect& dst, const TMyBitmap& src, bool highlight, int32_t owner) {
    (void)dst;
    (void)src;
    (void)highlight;
    (void)owner;
}
