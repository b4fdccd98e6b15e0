#pragma once

#include <cstdint>
#include <string>

class QImage;
class QPainter;

// Half-open rectangle: right and bottom are excluded.
struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TRect&) const = default;
};

inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return TRect{left, top, right, bottom};
}
TRect IntersectRect(const TRect& a, const TRect& b);
// The smallest rectangle holding both; an empty one adds nothing.
TRect UnionRect(const TRect& a, const TRect& b);
TRect OffsetRect(const TRect& r, int32_t dx, int32_t dy);
bool PointInRect(const TRect& r, int32_t x, int32_t y);

// Toolkit pixel-format ordinals.
// How a copy combines each source pixel with the one under it.
enum class TBlitMode : int {
    Copy = 0,          // every pixel as it is
    CopyOpaque = 1,    // pixels with any alpha, replaced whole
    CopyHalfAlpha = 2, // as CopyOpaque, at half the alpha
    Blend = 3,         // blended by the source's alpha
    CopyAlpha = 4,     // only the alpha of pixels with any
};

enum class TPixelFormat : int32_t { pf1bit = 1, pf8bit = 3, pf32bit = 7 };

// Colour in the toolkit's order: red in the low byte, blue in bits 16..23.
using TColor = uint32_t;
inline constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
    return r | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

// Palette of an 8-bit picture, entries as red, green, blue, reserved.
struct TPalette8 {
    int32_t Count = 0;
    uint8_t Entries[256][4] = {};
};

// The one in-memory picture type: 32-bit pixels in memory order blue, green,
// red, alpha (not premultiplied, 0 = empty), rows top first; optional 8-bit and
// 1-bit forms; an optional owner map recording which object painted a pixel.
class TMyBitmap {
  public:
    TMyBitmap();
    ~TMyBitmap();
    TMyBitmap(const TMyBitmap&) = delete;
    TMyBitmap& operator=(const TMyBitmap&) = delete;

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    const TRect& BoundsRect() const { return FBoundsRect; }
    uint8_t* Bits() { return FBits; }
    const uint8_t* Bits() const { return FBits; }
    int32_t* OwnerMap() { return FOwnerMap; }
    uint8_t OwnerState = 0;

    int32_t Stride() const;
    uint8_t* ScanLine(int32_t y);
    const uint8_t* ScanLine(int32_t y) const;
    uint32_t Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t value);

    // Any change discards the pixels (the new buffer is uninitialised); an
    // owner map follows a new width or height and OwnerState drops to 0.
    void SetSize(int32_t width, int32_t height);
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    void SetPixelFormat(TPixelFormat format);
    void Clear();
    void Assign(TMyBitmap& other, bool copy);

    // Toolkit seams.
    // Returns false (after showing "Image has unknown pixel format") when the
    // image is not 32 bits per pixel; the bitmap then has its size only.
    bool LoadFromRaster(const QImage& image, int64_t tint = -1);
    // Becomes 32-bit at the image's size. Images of any layout are read
    // (palette and grey ones too); written pixels get alpha 255.
    void AssignImage(const QImage& image);
    void CopyFromImage(const QImage& image, const TRect& dst, const TRect& src);
    void DrawTo(QPainter& canvas, const TRect& rect) const;
    // Converts to a toolkit image (32-bit, alpha kept) for saving or showing;
    // a bitmap that is not 32-bit gives a null image.
    QImage ToImage() const;

    // Reads an uncompressed 8-bit palette BMP; any other, short or
    // inconsistent file (and a missing one) leaves bitmap and palette as they
    // were and returns false.
    bool LoadBmp8(const std::string& fileName, TPalette8& palette);

    void Blit(const TRect& dst, const TMyBitmap& src, const TRect& srcRect, TBlitMode mode);
    void StretchFrom(const TRect& dst, const TMyBitmap& src, const TRect& srcRect);
    void Resample(int32_t newWidth, int32_t newHeight);
    void MaskToAlpha(const uint8_t* mask, int32_t bitsPerRow);
    void FrameRect(TRect rect, uint32_t colour);

    // Format flags are the toolkit's text flags (Qt::AlignmentFlag | Qt::TextFlag);
    // font sizes are points on a 96-dpi screen. Both need a QGuiApplication.
    void DrawText(const TRect& rect, const std::string& text, TBlitMode mode, int flags,
                  TColor textColour, int fontSize);
    // Text colour given as 0xRRGGBB; shadow colour as a 32-bit pixel value.
    void DrawTextAA(const TRect& rect, const std::string& text, TBlitMode mode, int flags,
                    uint32_t shadowColour, uint32_t textColour, int shadowDx, int shadowDy,
                    int shadowRadius, int fontSize);
    void Shadow(const TRect& rect, int radius, uint32_t shadowColour, int dx, int dy);

    void AllocOwnerMap();
    void FreeOwnerMap();
    void StampOwner(const TRect& dst, const TMyBitmap& src, int32_t owner, const TRect& srcRect);
    void CopyOwned(const TRect& dst, const TMyBitmap& src, bool highlight, int32_t owner);

  private:
    void Reallocate(int32_t width, int32_t height, TPixelFormat format);
    void ResizeOwnerMap();
    void Tint(TColor colour);
    void Supersample(int32_t w, int32_t h);
    void BlurAlpha(int passes, uint32_t colour);

    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TPixelFormat FPixelFormat = TPixelFormat::pf32bit;
    uint8_t* FBits = nullptr;
    int32_t* FOwnerMap = nullptr;
    TRect FBoundsRect;
};
