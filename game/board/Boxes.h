#pragma once

#include "game/board/BoardDrawing.h"
#include "game/board/BoardHost.h"
#include "game/board/Box.h"
#include "game/board/CropBox.h"
#include "game/board/JigsawBlocks.h"
#include "game/board/JigsawHeader.h"
#include "game/board/Mural.h"
#include "game/board/Pieces.h"
#include "game/board/PlaySettings.h"
#include "game/board/UndoSink.h"

#include <memory>
#include <string>
#include <vector>

class TGui;

// The trays of the board: the layer between the piece set and the moving
// layer. The board itself is tray 0, first in the list; the other trays
// follow in stacking order. It also owns the board image and background,
// which every layer above draws through.
class TBoxes : public TPieces {
  public:
    // Kinds of piece selections (SelectAllInTray, GetPieces).
    enum TPieceKind : int { KindAll = 0, KindLoose = 1, KindEdge = 2, KindMiddle = 3, KindFun = 4 };
    // Tray colour choices.
    enum TTrayColour : int {
        ColourCustom = 0,
        ColourMatching = 1,
        ColourContrasting = 2,
        ColourDefault = 3
    };

    TBoxes(TJigsawHeader& header, TBoardInfo& info, const TPlaySettings& settings,
           TBoardHost& host);
    ~TBoxes() override;

    TBoardInfo& Info() { return FInfo; }
    const TPlaySettings& Settings() const { return FSettings; }
    TBoardHost& Host() { return FHost; }
    TMural& Mural() { return FMural; }
    TBoardDrawing& Drawing() { return FDrawing; }

    TUndoSink* Undo = nullptr; // none: nothing is recorded
    TGui* Gui = nullptr;       // the tray look; none draws plain trays
    // The game changed since it was last saved.
    bool Modified = false;

    // The tray list: the board first, then the trays by Order.
    int TrayListCount() const { return static_cast<int>(FTrays.size()); }
    TBox& TrayAtIndex(int i) { return *FTrays[i]; }
    TBox& Board() { return *FTrays[0]; }
    TBox* FindTray(int32_t number);
    // Tray 0 and nothing else, with the board's rectangle.
    void ResetTrays(const TRect& board);
    // Rebuilds every tray's piece list from the pieces' Tray fields.
    void CollectTrayPieces();
    void SortTray(TBox& tray);

    // Trays of a saved game, as its file holds them; pieces already placed.
    void RestoreTrays(const std::vector<TTrayRecord>& records);
    // Trays 1.. for saving; each piece's scale-free position is stored
    // against its tray first.
    std::vector<TTrayRecord> StoreTrays();
    // A new game's "BoxCreate" trays, closed with "BoxHidden".
    void CreateInitialTrays();
    // The board (tray 0) becomes width x height; trays are kept on it and,
    // with "To size of board", board pieces placed again from their
    // scale-free positions.
    void ResizeBoardArea(int32_t width, int32_t height);

    // Moves the pieces into the tray (Tray, AtHome false, shown again) and
    // re-sorts the lists involved; positions are left alone.
    void MovePiecesToTray(const TPieceList& list, TBox& target);
    // AtHome of every board piece against the ghost picture's top-left.
    void UpdateAtHome();
    void UpdateAtHome(TFormPiece& piece);
    // Pieces of the tray of a kind, in list order.
    TPieceList PiecesOfKind(TBox& tray, int kind);

    // Tray commands.
    TBox* NewTray(bool fromMenu);
    void ToggleTray(TBox& tray);
    // False when the player said No; `askAll` is the several-trays form
    // (Cancel sets cancelled, Yes to all stops asking).
    bool DeleteTray(TBox& tray, bool severalTrays = false, bool* cancelled = nullptr);
    void SendToBack(TBox& tray);
    void TrayGroup(int kind);
    void DropAllPieces(TBox& tray);
    void GetPieces(TBox& tray, int kind);
    void RenameTray(TBox& tray, const std::string& text);
    void SetTrayColour(TBox& tray, int choice);
    void ArrangeGrid(TBox& tray);
    void ArrangeEdge(TBox& tray);
    void MoveTray(TBox& tray, int32_t dx, int32_t dy);
    void KeepTrayOnBoard(TBox& tray);

    // Hit tests: the last open tray containing the point, else the board.
    TBox& TrayAt(int32_t x, int32_t y);
    bool OnCloseButton(const TBox& tray, int32_t x, int32_t y) const;

    // The moving layer's tray states (its Action 6/9 tray drag, 11 edge
    // hover, 12 resize, 13 title click). Each returns the new Action.
    int TrayPress(TBox& tray, int32_t x, int32_t y);
    int TrayMouseMove(int action, int32_t x, int32_t y);
    int TrayRelease(int action, int32_t x, int32_t y);

    // Tray bar: lays out for a bar of barLength pixels and buttons of
    // buttonLength; then FirstTrayShown (board record) and the count shown.
    void LayoutTrayBar(int barLength, int buttonLength);
    int VisibleTrayButtons() const { return FVisibleButtons; }
    bool CanScrollTrayBar(int direction) const;
    void ScrollTrayBar(int direction); // -1 or +1

    // The rubber-band outline grown from `from` to `to` in 20 steps.
    void ExplodeAnimation(const TRect& from, const TRect& to);

    // Crop frame of the jigsaw maker (mode 1): state 0 none, 1 shown, 2
    // moving, 3 over an edge, 4 resizing.
    TCropBox CropFrame;
    int CropState = 0;
    // True when the crop changed (the maker lays its preview out again).
    void SetCropping(bool on, const TRect& pictureRect);
    void CropMouseDown(int32_t x, int32_t y);
    void CropMouseMove(int32_t x, int32_t y, const TRect& pictureRect);
    bool CropMouseUp();
    void KeepCropInside(const TRect& pictureRect);

    // Draws the board's pieces and the open trays with their pieces into
    // the board image within r (the board drawing calls this).
    void DrawTrays(TMyBitmap& image, const TRect& r);

  protected:
    void RecordUndo(const std::string& kind);
    void RedrawRect(const TRect& r) { FDrawing.RedrawRect(r); }
    // The cascade position restarts with every game.
    int32_t FCascadeX = 0, FCascadeY = 0;

  private:
    void SortTrayList();
    void DrawTray(TBox& tray, TMyBitmap& image, const TRect& r);

    TBoardInfo& FInfo;
    const TPlaySettings& FSettings;
    TBoardHost& FHost;
    TMural FMural;
    TBoardDrawing FDrawing;
    std::vector<std::unique_ptr<TBox>> FTrays;
    int FVisibleButtons = 0;
    TBox* FActiveTray = nullptr; // being dragged or resized
};
