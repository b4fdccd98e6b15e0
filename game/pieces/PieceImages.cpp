/*
 * Builds and draws the piece images. DrawPieceImages copies each piece's home rectangle of the
 * board picture into a grid cell of FAtlas, turned as the piece lies, then applies the mask atlas
 * as alpha and, with Wood outlines, builds each piece's side band from the atlas alpha.
 * RotatePieces turns cells in place inside FAtlas and hands the turned indices to RebuildMaps.
 * DrawPieces and DrawPiece put atlas cells onto a target, with bands under each chunk and outline
 * and edge runs drawn through FSprite. The scratch bitmaps only grow. DrawPieceImages must run
 * before any drawing, turning or export, since they all read FAtlas.
 */
#include "game/pieces/PieceImages.h"

#include "game/pieces/Cutter.h"
#include "game/pieces/EdgeShapes.h"
#include "game/platform/AtomicFile.h"
#include "game/platform/Desktop.h"
#include "game/platform/Folders.h"
#include "game/platform/Messages.h"
#include "game/platform/Progress.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Where offset (dx, dy) of a w x h rectangle lands when the rectangle is
// turned q quarter turns clockwise (the result is h x w for odd q).
void TurnedOffset(int q, int w, int h, int dx, int dy, int& tx, int& ty) {
    // Example: with q = 1, w = 3 and h = 2, offset (0, 0) lands at (1, 0), the top-right corner of
    // the 2 x 3 result. Any q outside 1..3 leaves the offset as it is.
    switch (q) {
    case 1:
        tx = h - 1 - dy;
        ty = dx;
        break;
    case 2:
        tx = w - 1 - dx;
        ty = h - 1 - dy;
        break;
    case 3:
        tx = dy;
        ty = w - 1 - dx;
        break;
    default:
        tx = dx;
        ty = dy;
    }
}

// Copies rectangle `from` of src turned q quarter turns clockwise to (left,
// top) of dst. Pixels that would come from or go to outside a bitmap are
// skipped.
void TurnCopyClipped(const TMyBitmap& src, const TRect& from, TMyBitmap& dst, int left, int top,
                     int q) {
    // Each pixel is checked on its own, so a rectangle that lies partly off either bitmap still
    // copies its overlap. Pixels are four bytes and are copied whole.
    const int w = from.Width(), h = from.Height();
    for (int dy = 0; dy < h; ++dy) {
        const int sy = from.Top + dy;
        if (sy < 0 || sy >= src.Height())
            continue;
        const uint8_t* row = src.ScanLine(sy);
        for (int dx = 0; dx < w; ++dx) {
            const int sx = from.Left + dx;
            if (sx < 0 || sx >= src.Width())
                continue;
            int tx = 0, ty = 0;
            TurnedOffset(q, w, h, dx, dy, tx, ty);
            tx += left;
            ty += top;
            if (tx < 0 || ty < 0 || tx >= dst.Width() || ty >= dst.Height())
                continue;
            std::memcpy(dst.ScanLine(ty) + 4 * static_cast<ptrdiff_t>(tx),
                        row + 4 * static_cast<ptrdiff_t>(sx), 4);
        }
    }
}

// The same when everything lies inside both bitmaps (the usual case): one
// destination step per source pixel, no checks.
void TurnCopy(const TMyBitmap& src, const TRect& from, TMyBitmap& dst, int left, int top, int q) {
    const int w = from.Width(), h = from.Height();
    if (w <= 0 || h <= 0)
        return;
    // Odd turns swap the footprint, so a 30 x 50 source fills 50 x 30 in dst.
    const int turnedW = q & 1 ? h : w, turnedH = q & 1 ? w : h;
    // If any part lies outside src or dst, the whole copy goes through the per-pixel path.
    if (from.Left < 0 || from.Top < 0 || from.Right > src.Width() || from.Bottom > src.Height() ||
        left < 0 || top < 0 || left + turnedW > dst.Width() || top + turnedH > dst.Height()) {
        TurnCopyClipped(src, from, dst, left, top, q);
        return;
    }
    const ptrdiff_t stride = dst.Stride();
    // This step follows from TurnedOffset: each step of dx moves one row down for q = 1, one pixel
    // left for q = 2, one row up for q = 3 and one pixel right for q = 0.
    const ptrdiff_t step = q == 1 ? stride : q == 2 ? -4 : q == 3 ? -stride : 4;
    uint8_t* const bits = dst.Bits();
    for (int dy = 0; dy < h; ++dy) {
        const uint8_t* s = src.ScanLine(from.Top + dy) + 4 * static_cast<ptrdiff_t>(from.Left);
        int tx = 0, ty = 0;
        // Only the first pixel of each source row is placed through TurnedOffset; the rest of the
        // row follows by step.
        TurnedOffset(q, w, h, 0, dy, tx, ty);
        ptrdiff_t at = (top + ty) * stride + 4 * static_cast<ptrdiff_t>(left + tx);
        for (int dx = 0; dx < w; ++dx, s += 4, at += step)
            std::memcpy(bits + at, s, 4);
    }
}

// Euclidean distance over the three low bytes, truncated, with the fourth byte ignored. For
// example, red 255 against black gives 255.
int ColourDistance(int32_t a, int32_t b) {
    const int dr = (a & 0xFF) - (b & 0xFF);
    const int dg = ((a >> 8) & 0xFF) - ((b >> 8) & 0xFF);
    const int db = ((a >> 16) & 0xFF) - ((b >> 16) & 0xFF);
    return int(std::sqrt(double(dr * dr + dg * dg + db * db)));
}

// Average colour (red + 256 green + 65536 blue) over every fourth pixel of
// the home rectangle, starting one step in from its corner.
int32_t AverageColour(const TMyBitmap& picture, const TRect& home) {
    // Pixels are read in memory order blue, green, red.
    int64_t red = 0, green = 0, blue = 0, count = 0;
    for (int y = home.Top + 4; y < home.Bottom; y += 4) {
        if (y < 0 || y >= picture.Height())
            continue;
        const uint8_t* row = picture.ScanLine(y);
        for (int x = home.Left + 4; x < home.Right; x += 4) {
            if (x < 0 || x >= picture.Width())
                continue;
            const uint8_t* p = row + 4 * static_cast<ptrdiff_t>(x);
            blue += p[0];
            green += p[1];
            red += p[2];
            ++count;
        }
    }
    // A home rectangle that samples nothing, because it is under five pixels on a side or lies off
    // the picture, divides by 1 and yields 0.
    count = std::max<int64_t>(count, 1);
    return int32_t(red / count + 256 * (green / count) + 65536 * (blue / count));
}

} // namespace

// Keeps references to the header and the pieces, so both must outlive this object. Cell and mask
// sizes are read from the header at each call.
TPieceImages::TPieceImages(const TJigsawHeader& header, std::vector<TFormPiece>& pieces)
    : FHeader(header), FPieces(pieces) {
    // The wood texture holds one palette-index byte per pixel, which is how WoodIndex reads it.
    FWood.SetPixelFormat(TPixelFormat::pf8bit);
}

void TPieceImages::SetOutlines(int outlines) {
    assert(outlines >= OutlinesNone && outlines <= OutlinesWood);
    FOutlines = outlines;
}

// Example: BoardWidth 1200 with 20 columns gives 4 * 1200 / 1200 = 4 pixels. A header with no
// columns gets the minimum of 1.
int TPieceImages::SideBandDepth(const TJigsawHeader& header) {
    if (header.Columns == 0)
        return 1;
    return std::clamp(4 * int(header.BoardWidth) / (60 * int(header.Columns)), 1, 20);
}

std::string TPieceImages::WoodFileName() {
    return Folders::ProgramFolder() + "Gui/Wood.bmp";
}

bool TPieceImages::LoadWood() {
    return LoadWood(WoodFileName());
}

bool TPieceImages::LoadWood(const std::string& fileName) {
    std::error_code error;
    // The std::error_code overload keeps a missing or unreadable path from throwing.
    const bool found = std::filesystem::is_regular_file(fileName, error);
    TPalette8 palette;
    if (found && FWood.LoadBmp8(fileName, palette)) {
        FSprite.Palette = palette;
        return true;
    }
    // On failure the texture is emptied, so WoodIndex falls back to index 1, and the palette is
    // reset. The message tells a missing file apart from one in the wrong format.
    FWood.SetSize(0, 0);
    FSprite.Palette = TPalette8{};
    if (!found)
        Messages::Show(TMsgKind::Error, "File " + fileName + " could not be found.");
    else
        Messages::Show(TMsgKind::Error,
                       "File " + fileName + " is not an uncompressed 8-bit palette bitmap.");
    return false;
}

// Width and Height are the piece's size as it lies now, so the cell rectangle follows each turn.
TRect TPieceImages::CellRect(const TFormPiece& piece) const {
    return Rect(piece.CellLeft, piece.CellTop, piece.CellLeft + piece.Width,
                piece.CellTop + piece.Height);
}

void TPieceImages::EnsureScratch(int width, int height) {
    // Each side takes the largest of both requested sides and the current size. The scratch
    // bitmaps therefore only grow, and they hold the piece turned either way. For example, a 30 x
    // 50 request on a 40 x 40 bitmap gives 50 x 50.
    const int w = std::max({width, height, FUnder.Width()});
    const int h = std::max({width, height, FUnder.Height()});
    FUnder.SetSize(w, h);
    FTurn.SetSize(w, h);
}

void TPieceImages::DrawPieceImages(const TMyBitmap& picture,
                                   const std::vector<uint8_t>& maskAtlas) {
    // At least one column, so the modulo and division below never use zero.
    const int columns = std::max<int>(FHeader.Columns, 1);
    const int n = int(FPieces.size());
    // The atlas is cleared so that cell areas no piece covers stay empty.
    FAtlas.SetSize(FHeader.MaskWidth, FHeader.MaskHeight);
    FAtlas.Clear();
    EnsureScratch(FHeader.CellWidth, FHeader.CellHeight);
    FPicture.SetSize(picture.Width(), picture.Height());
    // Picture() later serves owner-map drawing from this copy.
    FPicture.Blit(picture.BoundsRect(), picture, picture.BoundsRect(), TBlitMode::Copy);

    Progress(0, n, "Drawing: ");
    for (int i = 0; i < n; ++i) {
        TFormPiece& piece = FPieces[i];
        // Cells are laid out row by row in piece order. With 10 columns and 64 x 64 cells, piece
        // 23 lands at (192, 128).
        piece.CellLeft = (i % columns) * FHeader.CellWidth;
        piece.CellTop = (i / columns) * FHeader.CellHeight;
        CopyPieceImage(piece, picture);
        Progress(i + 1, n, "Drawing: ");
    }
    const size_t maskRow = FHeader.MaskWidth / 8;
    assert(maskAtlas.size() >= maskRow * FHeader.MaskHeight && "mask atlas too small");
    // The mask is turned into alpha only when it holds a full plane, and this check still holds
    // when the assert is compiled out.
    if (maskAtlas.size() >= maskRow * FHeader.MaskHeight)
        FAtlas.MaskToAlpha(maskAtlas.data(), FHeader.MaskWidth);
    // Bands come after the alpha step because MakeSideBand finds piece pixels by their alpha. Any
    // other outline mode drops stale bands.
    for (TFormPiece& piece : FPieces) {
        if (FOutlines == OutlinesWood)
            MakeSideBand(piece);
        else
            piece.SideRuns.clear();
    }
    EndProgress();
}

// The picture rectangle has the piece's unturned size and is laid into the
// cell turned as the piece lies.
void TPieceImages::CopyPieceImage(TFormPiece& piece, const TMyBitmap& picture) {
    const int q = piece.Rotation & 3;
    // The home rectangle has the unturned size, so odd turns swap back the current Width and
    // Height. A piece lying 50 x 30 after one turn reads a 30 x 50 picture area.
    const int w = q & 1 ? piece.Height : piece.Width;
    const int h = q & 1 ? piece.Width : piece.Height;
    const TRect home = Rect(piece.HomeLeft, piece.HomeTop, piece.HomeLeft + w, piece.HomeTop + h);
    if (q == 0)
        FAtlas.Blit(CellRect(piece), picture, home, TBlitMode::Copy);
    else
        TurnCopy(picture, home, FAtlas, piece.CellLeft, piece.CellTop, q);
}

uint8_t TPieceImages::WoodIndex(int x, int y) const {
    // Without a texture the band still shows, in palette entry 1.
    if (FWood.Width() == 0 || FWood.Height() == 0)
        return 1;
    // Both axes wrap around the texture. x wraps with a positive modulo, so a cell partly left of
    // the atlas still reads a valid column: x = -3 on a 100-wide texture reads column 97.
    return FWood.ScanLine(y % FWood.Height())[(x % FWood.Width() + FWood.Width()) % FWood.Width()];
}

// Per column, the wood shows for t rows below each run of piece pixels,
// starting on the run's last row, so no band lies above a piece. The columns
// are walked side by side, a row at a time, each with its own countdown.
void TPieceImages::MakeSideBand(TFormPiece& piece) {
    const int t = SideBand();
    // The band buffer has t extra rows under the piece, so band rows below its bottom edge fit.
    const int w = piece.Width, h = piece.Height, rows = h + t;
    if (w <= 0 || h <= 0) {
        piece.SideRuns.clear();
        return;
    }
    // Both buffers start at zero, so every column begins with no countdown and no band.
    FBand.assign(size_t(w) * size_t(rows), 0);
    FCountdown.assign(size_t(w), 0);
    // Only the part of the cell inside the atlas is read.
    const int from = std::clamp(-piece.CellLeft, 0, w);
    // to is clamped to at least from, so the range stays empty rather than reversed when the cell
    // lies right of the atlas.
    const int to = std::clamp(FAtlas.Width() - piece.CellLeft, from, w);
    for (int k = 0; k < rows; ++k) {
        const int y = piece.CellTop + k;
        // Rows below the piece, or outside the atlas, have no piece pixels; they only run the
        // countdowns down.
        const uint8_t* atlas = k < h && y >= 0 && y < FAtlas.Height()
                                   ? FAtlas.ScanLine(y) + 4 * static_cast<ptrdiff_t>(piece.CellLeft)
                                   : nullptr;
        uint8_t* out = FBand.data() + size_t(k) * w;
        for (int i = 0; i < w; ++i) {
            // A non-zero alpha byte (offset 3) marks a piece pixel. It restarts the column's
            // countdown and gets no wood.
            if (atlas && i >= from && i < to && atlas[4 * i + 3] != 0) {
                FCountdown[i] = t;
                continue;
            }
            if (FCountdown[i] == 0)
                continue;
            const uint8_t wood = WoodIndex(piece.CellLeft + i, k);
            // The countdown equals t only on the first row after a piece pixel, so k is at least 1
            // and out[i - w] is the run's last row. Trace with t = 3 and a run ending on row 5:
            // rows 5, 6, 7 and 8 get wood, and the countdown reaches 0.
            if (FCountdown[i] == t)
                out[i - w] = wood;
            out[i] = wood;
            --FCountdown[i];
        }
    }
    piece.SideRuns = TSprite::Encode(FBand.data(), w, rows, w);
}

// The cell's square is turned through the scratch bitmap so that the area
// the old image covered is cleared where the new one does not reach.
void TPieceImages::TurnCell(TFormPiece& piece, int quarterTurns) {
    // TurnCopy reads the cell at the piece's size before the turn, so Width and Height must still
    // be unswapped when this is called.
    const int side = std::max(piece.Width, piece.Height);
    EnsureScratch(side, side);
    // FTurn is cleared first, so parts the turned image does not cover carry zeros back into the
    // atlas.
    for (int y = 0; y < side; ++y)
        std::memset(FTurn.ScanLine(y), 0, size_t(side) * 4);
    TurnCopy(FAtlas, CellRect(piece), FTurn, 0, 0, quarterTurns);
    // The copy back covers at least the grid cell and the piece, capped at the square. Example: a
    // 40 x 60 piece in a 64 x 64 cell gives side 60, and a 60 x 60 copy wipes the old image where
    // the new one does not reach.
    const int w = std::min<int>(side, std::max<int>(FHeader.CellWidth, piece.Width));
    const int h = std::min<int>(side, std::max<int>(FHeader.CellHeight, piece.Height));
    FAtlas.Blit(Rect(piece.CellLeft, piece.CellTop, piece.CellLeft + w, piece.CellTop + h), FTurn,
                Rect(0, 0, w, h), TBlitMode::Copy);
}

void TPieceImages::RotatePieces(const std::vector<TFormPiece*>& list, int extraTurns,
                                bool showProgress) {
    const int n = int(list.size());
    std::vector<int> turned;
    if (showProgress)
        Progress(0, n, "Rotating: ");
    for (int i = 0; i < n; ++i) {
        TFormPiece& piece = *list[i];
        // Normalised into 0..3 for either sign. PendingTurn 1 with extraTurns -3 gives ((-2 % 4) +
        // 4) % 4 = 2.
        const int q = ((piece.PendingTurn + extraTurns) % 4 + 4) % 4;
        // A pending turn cancelled by the extra turns is used up as well:
        // left behind it would turn the piece again later.
        piece.PendingTurn = 0;
        if (q != 0) {
            // TurnCell runs before the swap because it reads the old size. MakeSideBand runs after
            // the swap because it builds the band for the new size.
            TurnCell(piece, q);
            if (q & 1)
                std::swap(piece.Width, piece.Height);
            if (FOutlines == OutlinesWood)
                MakeSideBand(piece);
            piece.Rotation = uint8_t((piece.Rotation + q) % 4);
            piece.ShapeKey = uint8_t(RotateShapeClass(piece.ShapeKey, q));
            piece.AtHome = false;
            turned.push_back(piece.Index);
        }
        if (showProgress)
            Progress(i + 1, n, "Rotating: ");
    }
    // The maps are rebuilt once for all turned pieces, and only when a callback is set.
    if (!turned.empty() && RebuildMaps)
        RebuildMaps(turned);
    if (showProgress)
        EndProgress();
}

void TPieceImages::DrawPiece(const TFormPiece& piece, TMyBitmap& target, const TRect& clip) {
    if (piece.Hidden)
        return;
    const TRect dest =
        Rect(piece.Left, piece.Top, piece.Left + piece.Width, piece.Top + piece.Height);
    // Clipped to both the clip and the target. For example, a piece at x = 100 with the clip
    // starting at 120 gives dx = 20, so the source starts 20 pixels into the cell.
    const TRect area = IntersectRect(IntersectRect(dest, clip), target.BoundsRect());
    if (area.IsEmpty())
        return;
    const int dx = area.Left - dest.Left, dy = area.Top - dest.Top;
    const TRect source =
        Rect(piece.CellLeft + dx, piece.CellTop + dy, piece.CellLeft + dx + area.Width(),
             piece.CellTop + dy + area.Height());
    // Targets in an owner state take the clipped area through their own StampOwner or CopyOwned
    // with the piece's Chunk. No outline or rim is drawn for them.
    if (target.OwnerState == 1) {
        target.StampOwner(area, FAtlas, piece.Chunk, source);
        return;
    }
    if (target.OwnerState == 2) {
        target.CopyOwned(area, FPicture, piece.Banded, piece.Chunk);
        return;
    }
    EnsureScratch(piece.Width, piece.Height);
    // Saves the target's pixels under the area, at the same offset within the piece, before the
    // piece covers them. They reach the edge pass as FUnder, and EnsureScratch above sizes FUnder
    // to fit.
    FUnder.Blit(Rect(dx, dy, dx + area.Width(), dy + area.Height()), target, area, TBlitMode::Copy);
    target.Blit(area, FAtlas, source, TBlitMode::CopyOpaque);
    // The shade outline is skipped with Outlines None, and for a joined piece while Auto hide is
    // on.
    if (FOutlines != OutlinesNone && !(piece.Joined && FAutoHide))
        FSprite.Draw(TSprite::ModeShade, piece.OutlineRuns, target, piece.Left, piece.Top,
                     piece.Width, piece.Height, &area, nullptr);
    // The joined-side mask is set only for this edge pass and reset after it, so it never reaches
    // later Draw calls.
    if (FOutlines == OutlinesNone || FAutoHide)
        FSprite.JoinedMask = piece.JoinedSides;
    FSprite.Draw(TSprite::ModeEdge, piece.EdgeRuns, target, piece.Left, piece.Top, piece.Width,
                 piece.Height, &area, &FUnder);
    FSprite.JoinedMask = 0;
}

void TPieceImages::DrawBand(const TFormPiece& piece, TMyBitmap& target, const TRect& clip) {
    if (piece.Hidden || piece.SideRuns.empty())
        return;
    // The height covers the piece plus SideBand() rows, which is the size MakeSideBand encoded.
    FSprite.Draw(TSprite::ModePalette, piece.SideRuns, target, piece.Left, piece.Top, piece.Width,
                 piece.Height + SideBand(), &clip, nullptr);
}

// With wooden pieces a chunk's sides go under all of the chunk's pieces. A
// band reaches t rows below its piece, so pieces up to t rows above the clip
// still paint into it; the drawing itself stays inside the clip.
void TPieceImages::DrawPieces(const std::vector<TFormPiece*>& list, TMyBitmap& target,
                              const TRect& clip) {
    // Bands are drawn only with Wood outlines on a target whose OwnerState is 0. Without bands,
    // each group below is a single piece.
    const bool bands = FOutlines == OutlinesWood && target.OwnerState == 0;
    size_t first = 0;
    while (first < list.size()) {
        size_t last = first + 1;
        // Groups consecutive entries of one chunk. For chunks A, A, B the order is band A0, band
        // A1, piece A0, piece A1, then band B2 and piece B2, so B's band lies over A's pieces.
        while (bands && last < list.size() && list[last]->Chunk == list[first]->Chunk)
            ++last;
        if (bands)
            for (size_t i = first; i < last; ++i)
                DrawBand(*list[i], target, clip);
        for (size_t i = first; i < last; ++i)
            DrawPiece(*list[i], target, clip);
        first = last;
    }
}

void TPieceImages::SortColours(const TMyBitmap& picture) {
    const int n = int(FPieces.size());
    if (n == 0)
        return;
    std::vector<int32_t> colours(n);
    // Progress runs over 2n steps: n for the averages and n for the ordering.
    Progress(0, 2 * n, "Sorting colors: ");
    for (int i = 0; i < n; ++i) {
        const TFormPiece& piece = FPieces[i];
        // The home rectangle uses the unturned size, as in CopyPieceImage.
        const bool odd = piece.Rotation & 1;
        const int w = odd ? piece.Height : piece.Width;
        const int h = odd ? piece.Width : piece.Height;
        colours[i] = AverageColour(
            picture, Rect(piece.HomeLeft, piece.HomeTop, piece.HomeLeft + w, piece.HomeTop + h));
        // ColourKey holds the average for now; it is replaced by the order position at the end.
        FPieces[i].ColourKey = colours[i];
        Progress(i + 1, 2 * n, "Sorting colors: ");
    }

    // A ring in piece order; each step takes the current piece out and moves
    // to the nearest colour, settling for any within a threshold that grows
    // whenever a step found nothing that close.
    std::vector<int> next(n), prev(n);
    // A doubly linked ring over all pieces. Each removed piece is unlinked, so later walks visit
    // only the pieces still left.
    for (int i = 0; i < n; ++i) {
        next[i] = (i + 1) % n;
        prev[i] = (i + n - 1) % n;
    }
    std::vector<int> order(n);
    int current = 0, threshold = 0;
    for (int number = 0; number < n; ++number) {
        order[current] = number;
        const int after = next[current];
        next[prev[current]] = after;
        prev[after] = prev[current];
        const int remaining = n - 1 - number;
        Progress(n + number + 1, 2 * n, "Sorting colors: ");
        if (remaining == 0)
            break;
        // Starting past `after` and going round `remaining` steps visits every piece left exactly
        // once, with `after` last. When only one is left, next[after] is `after` itself.
        int node = next[after], best = INT_MAX, bestNode = node;
        for (int k = 0; k < remaining; ++k, node = next[node]) {
            const int distance = ColourDistance(colours[current], colours[node]);
            if (distance < best) {
                best = distance;
                bestNode = node;
            }
            // The first piece within the threshold ends the search, even if a nearer one lies
            // further round.
            if (distance <= threshold)
                break;
        }
        // A step that found nothing within the threshold raises it by one, and it never drops. For
        // example, threshold 0 with a best distance of 12 leaves 1 for the next step.
        if (best > threshold)
            ++threshold;
        current = bestNode;
    }
    // ColourKey ends as the visit number. Piece 0 always gets 0, since the walk starts there.
    for (int i = 0; i < n; ++i)
        FPieces[i].ColourKey = order[i];
    EndProgress();
}

std::string TPieceImages::ExportPiece(const TFormPiece& piece, const std::string& folder) {
    // An empty folder means the process's current folder.
    const std::string where =
        Folders::WithSeparator(folder.empty() ? QDir::currentPath().toStdString() : folder);
    const std::string path = where + "piece.png";
    TMyBitmap image;
    image.SetSize(std::max(piece.Width, 0), std::max(piece.Height, 0));
    // Cleared so that pixels the cell does not cover stay empty. The shade outline then goes on
    // before the alpha rim from the edge runs.
    image.Clear();
    image.Blit(image.BoundsRect(), FAtlas, CellRect(piece), TBlitMode::Copy);
    FSprite.Draw(TSprite::ModeShade, piece.OutlineRuns, image, 0, 0, piece.Width, piece.Height,
                 nullptr, nullptr);
    FSprite.Draw(TSprite::ModeAlpha, piece.EdgeRuns, image, 0, 0, piece.Width, piece.Height,
                 nullptr, nullptr);

    // The PNG is encoded in memory first, so the file is written in one atomic step and a failed
    // encoding writes nothing.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    std::string error;
    const QImage picture = image.ToImage();
    const bool encoded = !picture.isNull() && picture.save(&buffer, "PNG");
    // A null image, a failed encoding and a failed write all give the same message and an empty
    // return.
    if (!encoded ||
        !WriteFileAtomically(path, std::vector<uint8_t>(png.begin(), png.end()), error)) {
        Messages::Show(TMsgKind::Error,
                       "File " + path +
                           " could not be written. The disk may be full, read-only or off-line.");
        return {};
    }
    // Opens the folder on the desktop, not the file.
    Desktop::OpenLocalFile(where);
    return path;
}
