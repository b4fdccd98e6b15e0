#pragma once

#include <cstdint>

struct TFormPiece;

// Help beyond plain play that the pointer asks for on the cheat clicks and
// while the ghost picture is dragged: fetching or showing a neighbour,
// solving a piece onto the ghost, flashing where a piece belongs, and moving
// the ghost. Each does nothing here; the game's helps override them.
class TAssistHooks {
  public:
    virtual ~TAssistHooks() = default;
    virtual void FetchNeighbour(TFormPiece& /*piece*/, TFormPiece& /*neighbour*/) {}
    virtual void ShowNeighbour(TFormPiece& /*piece*/, TFormPiece& /*neighbour*/) {}
    virtual void SolveOntoGhost(TFormPiece* /*piece*/, int32_t /*x*/, int32_t /*y*/) {}
    virtual void FlashSolution(TFormPiece* /*piece*/) {}
    virtual void StartGhostMove(int32_t /*x*/, int32_t /*y*/) {}
    // The ghost picture being dragged (TAction::Ghost) follows the mouse, and
    // is put down on release.
    virtual void GhostMoveTo(int32_t /*x*/, int32_t /*y*/) {}
    virtual void GhostRelease(int32_t /*x*/, int32_t /*y*/) {}
};
