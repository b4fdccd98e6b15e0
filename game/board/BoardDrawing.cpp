#include "game/board/BoardDrawing.h"
#include "game/pieces/Cutter.h"

#include <algorithm>
#include <cstring>

namespace {

// How dark the shadow gets where it is densest (of 256).
constexpr int ShadowStrength = 110;

} // namespace

TBoardDrawing::TBoardDrawing(TMural& mural) : FMural(mural), FDirty(FBoardImage) {
    FDirty.Invalidate = [this](const TRect& r) { InvalidateRect(r); };
    FDirty.Update = [this] {
        if (UpdateView)
            UpdateView();
    };
}

void TBoardDrawing::ResizeBoard(int32_t width, int32_t height) {
    FMural.ResizeBoard(width, height);
    FBoardImage.SetSize(FMural.Width(), FMural.Height());
    RenderBackground();
    FDirty.ResetSprites();
}

void TBoardDrawing::RenderBackground() {
    FMural.RenderBackground(FBoardImage);
    RedrawRect(FBoardImage.BoundsRect());
}

// Background, then the trays in their order: the board's own pieces (tray 0),
// then each open tray's body and its pieces clipped to the tray; the tray
// layer draws those when it is there.
void TBoardDrawing::RedrawRect(const TRect& r) {
    const TRect area = IntersectRect(r, FBoardImage.BoundsRect());
    if (area.IsEmpty())
        return;
    FBoardImage.Blit(area, FMural.Background(), area, TBlitMode::Copy);
    if (DrawContents)
        DrawContents(FBoardImage, area);
    else if (Images)
        Images->DrawPieces(BoardPieces, FBoardImage, area);
    FDirty.RefreshSaved(area);
    InvalidateRect(area);
}

// The view adds its own position and repaints the lens panel where it
// overlaps; the board only names the rectangle.
void TBoardDrawing::InvalidateRect(const TRect& r) {
    if (InvalidateView && !r.IsEmpty())
        InvalidateView(r);
}

int TBoardDrawing::ShadowOffset(int cellHeight, TBoardMode mode) {
    if (mode == TBoardMode::Opening)
        return 10;
    return std::clamp(cellHeight / 10, 2, 10);
}

TRect TBoardDrawing::PieceBox(const TFormPiece& piece) const {
    const int32_t band = Images && Images->Outlines() == OutlinesWood ? Images->SideBand() : 0;
    return Rect(piece.Left, piece.Top, piece.Left + piece.Width, piece.Top + piece.Height + band);
}

TRect TBoardDrawing::GroupBox() const {
    TRect box;
    for (const TFormPiece* piece : FGroup)
        box = UnionRect(box, PieceBox(*piece));
    return box;
}

TRect TBoardDrawing::MovingRect() const {
    TRect box = GroupBox();
    if (!FShadow.BoundsRect().IsEmpty()) {
        box.Right = box.Left + FShadow.Width();
        box.Bottom = box.Top + FShadow.Height();
    }
    return box;
}

void TBoardDrawing::SetHidden(bool hidden) {
    for (TFormPiece* piece : FGroup)
        piece->Hidden = hidden;
}

void TBoardDrawing::StartDrag(const TPieceList& group) {
    if (group.empty() || !Images)
        return;
    FGroup = group;
    FStart.clear();
    for (const TFormPiece* piece : FGroup)
        FStart.emplace_back(piece->Left, piece->Top);
    FStartBox = GroupBox();
    SetHidden(true);
    RedrawRect(FStartBox);
    MakeShadow(FStartBox);
    FDirty.ResetSprites();
    DrawFrame();
}

// The silhouettes of the group, blurred and offset, with holes where the
// pieces themselves lie: the pieces are drawn over the board below them, so
// their rims blend with the board and the shadow as they do when dropped.
void TBoardDrawing::MakeShadow(const TRect& box) {
    FShadow.SetSize(0, 0);
    const int s = ShadowOffset(CellHeight, FMural.Mode);
    if (!Shadows || box.IsEmpty())
        return;
    const int32_t w = box.Width(), h = box.Height();
    FShadow.SetSize(w + 2 * s, h + 2 * s);
    FShadow.Clear();
    for (const TFormPiece* piece : FGroup) {
        const TRect at =
            Rect(piece->Left - box.Left, piece->Top - box.Top,
                 piece->Left - box.Left + piece->Width, piece->Top - box.Top + piece->Height);
        FShadow.Blit(at, Images->Atlas(), Images->CellRect(*piece), TBlitMode::CopyOpaque);
    }
    std::vector<uint8_t> inside(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* p = FShadow.ScanLine(y);
        for (int32_t x = 0; x < w; ++x)
            inside[size_t(y) * w + x] = p[4 * x + 3] != 0;
    }
    FShadow.Shadow(Rect(0, 0, w, h), s, 0, s, s);
    for (int32_t y = 0; y < FShadow.Height(); ++y) {
        uint8_t* p = FShadow.ScanLine(y);
        for (int32_t x = 0; x < FShadow.Width(); ++x, p += 4) {
            const bool hole = x < w && y < h && inside[size_t(y) * w + x];
            p[3] = hole ? 0 : uint8_t(p[3] * ShadowStrength / 256);
        }
    }
}

void TBoardDrawing::DragTo(int32_t dx, int32_t dy) {
    if (!Dragging())
        return;
    FDirty.EraseSprites();
    for (size_t i = 0; i < FGroup.size(); ++i) {
        FGroup[i]->Left = FStart[i].first + dx;
        FGroup[i]->Top = FStart[i].second + dy;
    }
    DrawFrame();
}

// Shadow, then the pieces over it drawn as the board draws them, each rim
// blended with what lies below; the sprite list records both rectangles.
void TBoardDrawing::DrawFrame() {
    const TRect box = GroupBox();
    if (!FShadow.BoundsRect().IsEmpty())
        FDirty.AddSprite(
            Rect(box.Left, box.Top, box.Left + FShadow.Width(), box.Top + FShadow.Height()),
            FShadow, TBlitMode::Blend);
    SetHidden(false);
    Images->DrawPieces(FGroup, FBoardImage, box);
    SetHidden(true);
    FDirty.AddSprite(box);
    FDirty.FlushSprites();
}

void TBoardDrawing::EndDrag() {
    if (!Dragging())
        return;
    const TRect moved = MovingRect();
    FDirty.EraseSprites();
    SetHidden(false);
    FGroup.clear();
    FStart.clear();
    TRect start = FStartBox;
    if (!FShadow.BoundsRect().IsEmpty()) {
        start.Right = start.Left + FShadow.Width();
        start.Bottom = start.Top + FShadow.Height();
    }
    FShadow.SetSize(0, 0);
    // A long move redraws its two places apart: the board between them did
    // not change and is costly to compose.
    if (IntersectRect(start, moved).IsEmpty()) {
        RedrawRect(start);
        RedrawRect(moved);
    } else {
        RedrawRect(UnionRect(start, moved));
    }
    if (UpdateView)
        UpdateView();
}
