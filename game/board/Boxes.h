#pragma once

#include "game/base/CropBox.h"
#include "game/base/HRTimer.h"
#include "game/board/BoardDrawing.h"
#include "game/board/BoardHost.h"
#include "game/board/Box.h"
#include "game/board/ExplodeAnimation.h"
#include "game/board/Mural.h"
#include "game/board/Pieces.h"
#include "game/board/PlaySettings.h"
#include "game/board/PointerAction.h"
#include "game/board/UndoSink.h"
#include "game/format/JigsawBlocks.h"
#include "game/format/JigsawHeader.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TGui;

// Kinds of piece selections (SelectAllInTray, GetPieces): every piece, or
// the loose ones of a shape class.
enum class TPieceKind { All, Loose, Edge, Middle, Fun };
// How a tray's (or the board's) colour is chosen.
enum class TTrayColour { Custom, Matching, Contrasting, Default };

// The trays over the piece set (tray 0 is the board, the rest follow in
// stacking order), and the board image and background they are drawn into.
class TBoxes {
  public:
    // undo: where steps are recorded; none records nothing.
    TBoxes(TPieces& pieces, TBoardInfo& info, const TPlaySettings& settings, TBoardHost& host,
           TUndoSink* undo = nullptr);
    ~TBoxes();
    TBoxes(const TBoxes&) = delete;
    TBoxes& operator=(const TBoxes&) = delete;

    TPieces& Pieces() { return FPieces; }
    const TPieces& Pieces() const { return FPieces; }

    TBoardInfo& Info() { return FInfo; }
    const TPlaySettings& Settings() const { return FSettings; }
    TBoardHost& Host() { return FHost; }
    TMural& Mural() { return FMural; }
    const TMural& Mural() const { return FMural; }
    // The ghost as the player sees it: on in the settings and not hidden by
    // mystery mode. Pieces snap onto it and its cheats work only then.
    bool GhostShown() const { return FMural.GhostPicture; }
    TBoardDrawing& Drawing() { return FDrawing; }

    TGui* Gui = nullptr; // the tray look; none draws plain trays
    // With no jigsaw on the board (mode 0) the opening screen draws instead.
    std::function<void(TMyBitmap& image, const TRect& r)> DrawOpeningScreen;
    // The game changed since it was last saved.
    bool Modified() const { return FModified; }
    void SetModified(bool modified) { FModified = modified; }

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
    TPieceList PiecesOfKind(TBox& tray, TPieceKind kind);

    // Tray commands.
    TBox* NewTray(bool fromMenu);
    void ToggleTray(TBox& tray);
    // False when the player said No; `severalTrays` is the several-trays form
    // (Cancel sets cancelled, Yes to all stops asking until the next
    // command). No undo step: the callers record theirs.
    bool DeleteTray(TBox& tray, bool severalTrays = false, bool* cancelled = nullptr);
    // The tray menu's "Delete": asks, then records "tray operation" and
    // deletes.
    bool DeleteTrayCommand(TBox& tray);
    void SendToBack(TBox& tray);
    void TrayGroup(int kind);
    void DropAllPieces(TBox& tray);
    void GetPieces(TBox& tray, TPieceKind kind);
    void RenameTray(TBox& tray, const std::string& text);
    void SetTrayColour(TBox& tray, TTrayColour choice);
    void ArrangeGrid(TBox& tray);
    void ArrangeEdge(TBox& tray);
    // Moves each loose board piece of list that an open tray covers to the
    // nearest place on the board that none covers.
    void ClearOpenTrays(const TPieceList& list);
    void MoveTray(TBox& tray, int32_t dx, int32_t dy);
    void KeepTrayOnBoard(TBox& tray);

    // Hit tests: the last open tray containing the point, else the board.
    TBox& TrayAt(int32_t x, int32_t y);
    bool OnCloseButton(const TBox& tray, int32_t x, int32_t y) const;

    // The pointer's tray states (tray drag, edge hover, resize, close
    // button press). Each returns the pointer's new state.
    TAction TrayPress(TBox& tray, int32_t x, int32_t y);
    TAction TrayMouseMove(TAction action, int32_t x, int32_t y);
    TAction TrayRelease(TAction action, int32_t x, int32_t y);

    // Tray bar: lays out for a bar of barLength pixels, of which the two
    // scroll buttons take scrollButtonsLength, and buttons of buttonLength;
    // then FirstTrayShown (board record) and the count shown.
    void LayoutTrayBar(int barLength, int buttonLength, int scrollButtonsLength = 0);
    int VisibleTrayButtons() const { return FVisibleButtons; }
    bool CanScrollTrayBar(int direction) const;
    void ScrollTrayBar(int direction); // -1 or +1

    // The rubber-band outline grown from `from` to `to` in 20 steps.
    void ExplodeAnimation(const TRect& from, const TRect& to);
    static constexpr int ExplodeSteps = TExplodeAnimation::Steps,
                         ExplodeStepMs = TExplodeAnimation::StepMs;
    // Paces the explode animation (tests give it a fast clock).
    THRTimer TrayClock;

    // The cells of "Arrange at Edge" for n pieces in an area of w x h
    // (right - left + 1 by bottom - top + 1): cell grid, band depths, steps
    // and the cell of each piece in placing order.
    struct TEdgeLayout {
        int32_t Cols = 0, Rows = 0, Bx = 0, By = 0, Sx = 0, Sy = 0;
        std::vector<TPiecePoint> Cells;
    };
    static TEdgeLayout EdgeLayout(int n, int32_t w, int32_t h, int32_t cellWidth,
                                  int32_t boardWidth, int32_t boardHeight);
    // The pitch of "Arrange in Grid" for n pieces in an inner area of w x h,
    // with its column count.
    static int32_t GridPitch(int n, int32_t w, int32_t h, int32_t cellWidth, int32_t& columns);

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

    // An undo step in the undo sink, when there is one.
    void RecordUndo(const std::string& kind);
    void RedrawRect(const TRect& r) { FDrawing.RedrawRect(r); }

  private:
    bool FModified = false;
    // The cascade position restarts with every game.
    int32_t FCascadeX = 0, FCascadeY = 0;
    // A tray's frame, close button and title as last composed.
    struct TTrayLook {
        TMyBitmap Image;
        std::string Key;
    };

    void SortTrayList();
    void DrawTray(TBox& tray, TMyBitmap& image, const TRect& r);
    void DrawTrayBody(TBox& tray, TMyBitmap& image, const TRect& clip);
    void DrawPlainTray(const TBox& tray, TMyBitmap& image, const TRect& clip);
    const TMyBitmap& TrayLook(const TBox& tray);
    void DrawCropFrame(TMyBitmap& image, const TRect& r);
    void RedrawTray(const TBox& tray);
    void Changed();
    int32_t SmallestFreeNumber() const;
    int32_t NextOrder();
    void PlaceNewTray(TBox& tray);
    TBox& AddTray(int32_t number);
    void RemoveTray(TBox& tray);
    bool ConfirmDelete(TBox& tray, bool severalTrays, bool* cancelled);
    bool TrayQualifies(const TBox& tray, int which) const;
    void DropToBoard(const TPieceList& list);
    void StoreTrayPositions(TBox& tray);
    void ArrangeGridOf(TBox& tray, bool record);
    // Puts each piece of list at its place in tray (as many places as pieces),
    // clears them from under open trays and redraws what changed.
    void PlaceArranged(TBox& tray, const TPieceList& list, const std::vector<TPiecePoint>& places,
                       const TRect& before);
    TPieceList LoosePieces(const TBox& tray) const;
    // The open trays lying over the board; none for a tray's own area.
    std::vector<TRect> CoveredAreas(const TBox& tray) const;
    // The places of "Arrange in Grid" for pieces of up to pieceW x pieceH,
    // leaving out those that covered areas overlap.
    std::vector<TPiecePoint> GridPlaces(size_t n, const TRect& area, int32_t pieceW, int32_t pieceH,
                                        const std::vector<TRect>& covered) const;
    TSortOrder ArrangeOrder() const;
    // The ghost picture's top-left, where pieces at home lie relative to.
    TPiecePoint GhostOrigin() const;
    // The board pixels a list of pieces covers.
    TRect PiecesBox(const TPieceList& list) const;
    void SetCursor(TBoardCursor cursor);
    static TBoardCursor EdgeCursor(int edges);
    void HoverClose(TBox* tray, bool hot);
    void EndTrayResize();

    bool FYesToAll = false; // "Yes to all" in the current delete command
    TBoardCursor FCursor = TBoardCursor::Normal;
    TBox* FHotClose = nullptr; // the tray whose close button is hovered
    int FFitButtons = 0;       // tray bar slots
    std::map<const TBox*, TTrayLook> FLooks;
    TMyBitmap FCloseGlyph; // the close symbol at the button's size

    TPieces& FPieces;
    TBoardInfo& FInfo;
    const TPlaySettings& FSettings;
    TBoardHost& FHost;
    TUndoSink* FUndo; // none: nothing is recorded
    TMural FMural;
    TBoardDrawing FDrawing;
    std::vector<std::unique_ptr<TBox>> FTrays;
    int FVisibleButtons = 0;
    TBox* FActiveTray = nullptr; // being dragged or resized
};
