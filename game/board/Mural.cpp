/*
 * Composes the board background into FBackground and copies it into the board image.
 * RenderBackground fills every row with the board colour, which may be darkened by the gradient
 * and mixed with the texture. It then draws the emblem in Opening mode, or the ghost picture in
 * Playing mode. The ghost's place is kept as fractions of the board size, so GhostRect finds it
 * again after a resize. StartColour picks the colour for a started or resumed game and caches the
 * picture's average until ForgetPicture.
 */
#include "game/board/Mural.h"

#include <algorithm>
#include <cmath>

namespace {

// Division rounding towards minus infinity: tinting and mixing round down
// also when the picture is darker than the board.
int32_t FloorDiv(int32_t a, int32_t b) {
    // C++ division truncates towards zero, so the quotient drops by one when a remainder is left
    // and the signs differ: FloorDiv(-5, 2) gives q = -2 with remainder -1, then -3.
    int32_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

void TMural::ResizeBoard(int32_t width, int32_t height) {
    // Negative sizes give an empty background; the next RenderBackground writes the pixels.
    FBackground.SetSize(std::max(width, 0), std::max(height, 0));
}

void TMural::SetGhostCentre(float x, float y) {
    // A damaged header must not throw the ghost out of reach.
    FCentreX = std::isfinite(x) ? std::clamp(x, -10.0f, 10.0f) : 0.5f;
    // Infinite or NaN fractions fall back to the centre 0.5; finite ones are clamped to -10..10.
    FCentreY = std::isfinite(y) ? std::clamp(y, -10.0f, 10.0f) : 0.5f;
}

void TMural::SetGhostPosition(int32_t left, int32_t top) {
    // Without a ghost or on an empty board there is no scale, so the stored fractions stay
    // unchanged.
    if (!Ghost || Width() <= 0 || Height() <= 0)
        return;
    // This is the inverse of GhostRect: left 250 with a ghost 300 wide on a board 800 wide gives
    // (250 + 150) / 800 = 0.5.
    FCentreX = float(double(left) + Ghost->Width() / 2.0) / float(Width());
    FCentreY = float(double(top) + Ghost->Height() / 2.0) / float(Height());
}

TRect TMural::GhostRect() const {
    if (!Ghost)
        return {};
    // Centre fraction times board size, less half the ghost, rounded: 0.5 on 800 with a 300-wide
    // ghost gives 250..550. The rectangle may lie partly off the board.
    const int32_t left = int32_t(std::lround(double(FCentreX) * Width() - Ghost->Width() / 2.0));
    const int32_t top = int32_t(std::lround(double(FCentreY) * Height() - Ghost->Height() / 2.0));
    return Rect(left, top, left + Ghost->Width(), top + Ghost->Height());
}

void TMural::RenderBackground(TMyBitmap& boardImage) {
    // Rows come first, so the emblem and ghost are drawn over the colour and texture.
    FillRows();
    if (Mode == TBoardMode::Opening)
        DrawEmblem();
    if (Mode == TBoardMode::Playing && GhostPicture)
        DrawGhost();
    boardImage.SetSize(Width(), Height());
    boardImage.Blit(FBackground.BoundsRect(), FBackground, FBackground.BoundsRect(),
                    TBlitMode::Copy);
}

// Board colour, darkened towards the bottom with the gradient, then the
// texture pulled 90/256 of the way from the row colour.
void TMural::FillRows() {
    const int32_t w = Width(), h = Height();
    // TColor keeps red in its low byte, but the 32-bit rows store blue, green, red, alpha, hence
    // the reversed row array.
    const int32_t red = FBoardColour & 0xFF, green = (FBoardColour >> 8) & 0xFF,
                  blue = (FBoardColour >> 16) & 0xFF;
    const bool textured = TextureEnabled && Texture && Texture->Width() > 0 &&
                          Texture->Height() > 0 && Texture->PixelFormat() == TPixelFormat::pf32bit;
    for (int32_t y = 0; y < h; ++y) {
        int32_t row[3] = {blue, green, red};
        if (Gradient)
            for (int32_t& c : row)
                c = int32_t(int64_t(c) * (h - y / 4) / h);
        uint8_t* p = FBackground.ScanLine(y);
        if (!textured) {
            for (int32_t x = 0; x < w; ++x, p += 4) {
                p[0] = uint8_t(row[0]);
                p[1] = uint8_t(row[1]);
                p[2] = uint8_t(row[2]);
                p[3] = 255;
            }
            continue;
        }
        const uint8_t* t = Texture->ScanLine(y % Texture->Height());
        const int32_t tw = Texture->Width();
        for (int32_t x = 0, tx = 0; x < w; ++x, p += 4) {
            const uint8_t* tp = t + 4 * tx;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(row[c] + FloorDiv((tp[c] - row[c]) * 90, 256));
            p[3] = 255;
            if (++tx == tw)
                tx = 0;
        }
    }
}

void TMural::DrawEmblem() {
    if (!Emblem || Emblem->Width() <= 0 || Emblem->Height() <= 0)
        return;
    const TRect dst =
        Rect(Width() - Emblem->Width(), Height() - Emblem->Height(), Width(), Height());
    FBackground.Blit(dst, *Emblem, Emblem->BoundsRect(), TBlitMode::Blend);
}

// Flattened towards mid grey and lightened, then mixed in by "Ghost value"
// twelfths of 128, so the ghost never competes with the pieces.
void TMural::DrawGhost() {
    if (!Ghost || Ghost->PixelFormat() != TPixelFormat::pf32bit || Width() < 2 || Height() < 2)
        return;
    const TRect ghost = GhostRect();
    const TRect area = IntersectRect(ghost, FBackground.BoundsRect());
    if (area.IsEmpty())
        return;
    // GhostValue 5 gives weight 60, so each board byte moves 60/128 of the way to the flattened
    // ghost byte.
    const int32_t weight = 12 * std::clamp(GhostValue, 0, 10);
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        const uint8_t* g = Ghost->ScanLine(y - ghost.Top) + 4 * (area.Left - ghost.Left);
        uint8_t* b = FBackground.ScanLine(y) + 4 * area.Left;
        for (int32_t x = area.Left; x < area.Right; ++x, g += 4, b += 4)
            for (int c = 0; c < 3; ++c) {
                // Halves the distance from 127 and adds 20: byte 255 becomes 211 and byte 0
                // becomes 83.
                const int32_t flat = std::clamp(g[c] - (g[c] - 127) / 2 + 20, 0, 255);
                b[c] = uint8_t(b[c] + FloorDiv((flat - b[c]) * weight, 128));
            }
    }
}

TColor TMural::StartColour(const TBoardColourChoice& choice, TColor savedColour,
                           const TMyBitmap& picture) {
    if (!choice.ChangesWithJigsaw)
        return choice.Setting & 0xFFFFFF;
    if (choice.Method == 0)
        return savedColour & 0xFFFFFF;
    if (!FAverage)
        FAverage = AverageColour(picture);
    // Contrasting subtracts each channel from 255 without borrows, so 0x204080 becomes 0xDFBF7F.
    // Any method other than 0 and 2 uses the average itself.
    return choice.Method == 2 ? 0xFFFFFF - *FAverage : *FAverage;
}

TColor TMural::AverageColour(const TMyBitmap& picture) {
    if (picture.PixelFormat() != TPixelFormat::pf32bit || picture.Width() <= 0 ||
        picture.Height() <= 0)
        return 0;
    int64_t sum[3] = {0, 0, 0}, count = 0;
    // Samples rows and columns 0, 10, 20 and so on: a 25 x 25 picture gives 9 samples. Byte 0 of
    // each sample is blue.
    for (int32_t y = 0; y < picture.Height(); y += 10) {
        const uint8_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < picture.Width(); x += 10, ++count)
            for (int c = 0; c < 3; ++c)
                sum[c] += row[4 * x + c];
    }
    const TColor blue = TColor(sum[0] / count), green = TColor(sum[1] / count),
                 red = TColor(sum[2] / count);
    return red + 256 * green + 65536 * blue;
}
