#pragma once

#include "game/base/MyBitmap.h"
#include "game/board/Dirty.h"
#include "game/board/Mural.h"
#include "game/board/Pieces.h"
#include "game/pieces/PieceImages.h"

#include <functional>
#include <utility>
#include <vector>

// The board image: the finished look of the play area that the board view
// only copies to the screen. Changes redraw rectangles of it and invalidate
// the same rectangles on screen; a dragged group floats above it as sprites.
class TBoardDrawing {
  public:
    explicit TBoardDrawing(TMural& mural);
    TBoardDrawing(const TBoardDrawing&) = delete;
    TBoardDrawing& operator=(const TBoardDrawing&) = delete;

    // The board view's side (the board host): repaint a rectangle of the
    // board image later, and repaint what is pending now.
    std::function<void(const TRect&)> InvalidateView;
    std::function<void()> UpdateView;

    // Inputs from the open game and the settings.
    TPieceImages* Images = nullptr; // null while no game is open
    TPieceList BoardPieces;         // tray 0, in drawing order (sorted by chunk)
    // Draws the pieces and trays over the background within a rectangle;
    // when set, BoardPieces is not used.
    std::function<void(TMyBitmap& image, const TRect& r)> DrawContents;
    bool Shadows = true; // "Shadows"
    int CellHeight = 0;  // the header's CellHeight

    TMyBitmap& BoardImage() { return FBoardImage; }
    const TMyBitmap& BoardImage() const { return FBoardImage; }
    TDirty& Dirty() { return FDirty; }
    TMural& Mural() { return FMural; }

    void ResizeBoard(int32_t width, int32_t height);
    // Composes the background again and redraws the whole board.
    void RenderBackground();
    void RedrawRect(const TRect& r);
    void InvalidateRect(const TRect& r);

    // Shadow offset of a dragged group: CellHeight / 10 within 2..10; 10 on
    // the opening screen.
    static int ShadowOffset(int cellHeight, TBoardMode mode);

    // A drag of a group: the pieces are hidden from the board image and
    // float as sprites, moved by (dx, dy) from where they lay at the start;
    // dropping shows them at their new place.
    void StartDrag(const TPieceList& group);
    void DragTo(int32_t dx, int32_t dy);
    void EndDrag();
    bool Dragging() const { return !FGroup.empty(); }
    TRect MovingRect() const;

  private:
    TRect PieceBox(const TFormPiece& piece) const;
    TRect GroupBox() const;
    void MakeShadow(const TRect& box);
    void DrawFrame();
    void SetHidden(bool hidden);

    TMural& FMural;
    TMyBitmap FBoardImage;
    TDirty FDirty;
    TPieceList FGroup;
    std::vector<std::pair<int32_t, int32_t>> FStart;
    TRect FStartBox;
    TMyBitmap FShadow; // the group's soft shadow, holes where the pieces lie
};
