#pragma once

#include "game/board/Pieces.h"

// What the piece set asks of its owner: pieces with images turn those along
// with their records, the colour order needs the picture, and several turns
// at once show the busy cursor. A piece set without hooks turns its records
// only and leaves the colour keys alone.
class TPieceHooks {
  public:
    virtual ~TPieceHooks() = default;
    // Turns the listed pieces by their pending turn plus extraTurn, records
    // included (TPieces::TurnRecords turns records alone).
    virtual void RotatePieces(const TPieceList& list, int extraTurn, bool showProgress) = 0;
    // Puts each piece's place in the colour order into ColourKey.
    virtual void SortColours() = 0;
    virtual void ShowBusy(bool busy) = 0;
};
