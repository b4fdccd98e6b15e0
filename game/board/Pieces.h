#pragma once

#include "game/base/MyBitmap.h"
#include "game/format/JigsawBlocks.h"
#include "game/format/JigsawHeader.h"
#include "game/pieces/FormPiece.h"

#include <cstdint>
#include <vector>

class TByteReader;
class TByteWriter;
class TPieceHooks;

// A list of pieces that belong to the piece set (a tray's pieces, a moving
// group, a selection); the set owns them.
using TPieceList = std::vector<TFormPiece*>;

struct TPiecePoint {
    int32_t X = 0, Y = 0;
    bool operator==(const TPiecePoint&) const = default;
};

// Orders of a piece list: by chunk (the stacking order), by shape class,
// by colour, both, or shuffled.
enum class TSortOrder { ByChunk, ByEdge, ByColour, ByEdgeColour, ByShuffle };

// The piece records of the open jigsaw and the chunks they join into; keeps
// JoinedCount, NextChunk and Completed in the shared header up to date.
class TPieces {
  public:
    static constexpr int StateSize = 28; // one piece in an undo snapshot

    // hooks may be null: turns then reach the records alone.
    explicit TPieces(TJigsawHeader& header, TPieceHooks* hooks = nullptr);
    ~TPieces();
    TPieces(const TPieces&) = delete;
    TPieces& operator=(const TPieces&) = delete;

    // Settings the owner keeps up to date.
    bool WoodOutlines = false;   // the "Wood" choice of "Outlines"
    bool RotationOption = false; // the "Rotation" option
    int32_t BoardViewWidth = 0;  // reading order of sort orders 1 and 3

    int32_t Thickness = 1; // side face depth with the "Wood" outlines
    bool AllJoinedPending = false;

    TJigsawHeader& Header() { return FHeader; }
    const TJigsawHeader& Header() const { return FHeader; }

    int Count() const { return static_cast<int>(FPieces.size()); }
    TFormPiece& Piece(int index);
    const TFormPiece& Piece(int index) const;
    // Every piece, in index order.
    TPieceList AllPieces();
    // The records themselves, for the piece images that draw them.
    std::vector<TFormPiece>& Records() { return FPieces; }

    // PieceCount records with Index 0..n-1, all else zero.
    void CreatePieces();
    // The pieces with their image buffers.
    void FreePieces();

    // Grid neighbour on side 0 up, 1 right, 2 down, 3 left; null when none.
    TFormPiece* Neighbour(const TFormPiece& piece, int side);
    // Top-left that fits piece to neighbour as the neighbour lies now.
    TPiecePoint ExpectedPosition(const TFormPiece& piece, const TFormPiece& neighbour) const;
    // Joins the chunk of moved to fixed; the boxes of the pieces that move
    // (before and after) and of fixed, whose outline changes, are added to
    // dirty.
    void JoinPiece(TFormPiece& moved, TFormPiece& fixed, TRect& dirty);
    void DetachPiece(TFormPiece& piece);
    void SendChunkToBack(const TFormPiece& piece);
    int ChunkSize(const TFormPiece& piece) const;
    void RenumberChunks(const TPieceList& list);
    void UpdateJoinedSides(TFormPiece& piece);
    void UpdateJoinedSides();
    void ComputeEdgeClasses();
    // From BoardWidth and Columns; done whenever pieces are generated.
    void ComputeThickness();

    void SortPieces(TPieceList& list, TSortOrder order) const;
    // Scatters the unjoined pieces of list over rect, drawing from the game's
    // generator; then recomputes every piece's edge class.
    void ScatterPieces(const TPieceList& list, const TRect& rect);
    // With the "Rotation" option on, a random turn for every unjoined piece:
    // into Rotation for a new game (no images yet), else pending.
    void RandomTurns(const TPieceList& list, bool newGame);
    // Turns every piece of list by its pending turn plus extraTurn.
    void ApplyPendingTurns(const TPieceList& list, int extraTurn, bool showProgress);

    // Scale-free position within the tray rectangle, and back.
    void StoreScaleFree(TFormPiece& piece, const TRect& tray) const;
    void PlaceFromScaleFree(TFormPiece& piece, const TRect& tray) const;
    // The overhang rule: shifts pieceRect so that enough of it stays inside
    // tray. True when it moved.
    bool KeepInside(TRect& pieceRect, const TRect& tray) const;
    // The first piece whose home box holds the picture point; null if none.
    TFormPiece* PieceAt(int32_t x, int32_t y);
    void ComputeColourKeys();

    // Undo snapshots: StateSize bytes per piece in index order.
    void SavePieceStates(TByteWriter& out) const;
    // Rejects (false) a short or inconsistent stream without changing any
    // piece. Turns become pending instead of being taken over.
    bool LoadPieceStates(TByteReader& in);

    // The piece home, piece state and piece tray blocks of a file.
    void StoreBlocks(TJigsawBlocks& blocks) const;
    // Takes the blocks that a read holds, as ReadJigsawForPlay hands them
    // (boxes of turned pieces already turned back). An empty block is left
    // alone; one of the wrong length or with a turn above 3 rejects the
    // whole set (false) without changing any piece. With play state,
    // JoinedCount is recounted and NextChunk kept above every chunk.
    bool LoadBlocks(const TJigsawBlocks& blocks);

    // Turns the records of the listed pieces by their pending turn plus
    // extraTurn, without images (the piece images' RotatePieces does both).
    static void TurnRecords(const TPieceList& list, int extraTurn);

  private:
    static int QuarterTurns(const TFormPiece& piece, int extraTurn);
    // Width and Height, Rotation, ShapeKey and AtHome of a piece turned by
    // `turn` quarter turns clockwise; PendingTurn is used up.
    static void TurnRecord(TFormPiece& piece, int turn);
    void RotatePieces(const TPieceList& list, int extraTurn, bool showProgress);
    void ShowBusy(bool busy);
    bool IsCorner(int index) const;
    uint8_t EdgeClassOf(const TFormPiece& piece) const;
    int32_t TakeNextChunk();
    void RecountJoined();
    // Keeps NextChunk above every chunk number of a loaded game.
    void NormaliseChunks();
    void MovePiece(TFormPiece& piece, int32_t dx, int32_t dy, TRect& dirty) const;

    TJigsawHeader& FHeader;
    TPieceHooks* FHooks;
    std::vector<TFormPiece> FPieces; // never resized while pieces exist
};
