#pragma once

#include "game/base/HRTimer.h"
#include "game/board/AnimationScript.h"
#include "game/board/Pieces.h"

#include <cstdint>
#include <deque>

class TJigsaw;
class TBox;

// One requested cheat, with what it acts on as it was when requested.
struct TCheatNode {
    enum class TKind { SolveOntoGhost, FlashSolution, FetchNeighbour, ShowNeighbour };
    TKind Kind = TKind::SolveOntoGhost;
    int32_t X = 0, Y = 0; // the mouse point
    TFormPiece* Piece = nullptr;
    TFormPiece* Neighbour = nullptr;
    int32_t Tray = 0;
};

// The help the board gives: the cheats that fetch or flash pieces, hints
// and auto-solve. Everything animated runs as steps from the window's timer
// (TJigsaw::AnimationTick), so no window event ever runs inside a board
// change, and Abort leaves the board whole at any point.
class TAssist {
  public:
    static constexpr int CheatSpeed = 6; // cheats move at this speed of 1..10
    static constexpr int FlashMs = 50;   // each half of a flash
    static constexpr int FlashTimes = 8; // flashes of a showing cheat
    static constexpr int MinimisedMs = 1000;

    explicit TAssist(TJigsaw& board);
    TAssist(const TAssist&) = delete;
    TAssist& operator=(const TAssist&) = delete;

    // Appends a cheat to the queue; the queue is worked through in order,
    // and a waiting request makes the running move jump to its end.
    void Request(const TCheatNode& node);
    // Flashes two pieces that fit. False (and no cheat counted) when there
    // is nothing to hint at or something else runs.
    bool Hint();
    // Until "Stop!" or the jigsaw is solved.
    void StartAutoSolve();
    // "Stop!": auto-solve ends after the current move.
    void StopAutoSolve();
    bool AutoSolving() const { return FSolving; }

    bool Busy() const { return !FScript.Empty(); }
    // One timer tick: runs what is due.
    void Tick();
    // The board is about to change under the animation (closing, undo, a
    // command): the moving group goes back, everything queued is dropped.
    void Abort();

    // Paces the animations (tests give it a clock of their own).
    THRTimer Clock;

  private:
    using TResult = TAnimationScript::TResult;

    void Started();
    void Then(TAnimationScript::TStep step);
    void Wait(int ms);
    void RunNode();
    void NodeSteps(const TCheatNode& node);
    void NodeDone();

    void SolveOntoGhostSteps(TFormPiece& piece);
    void FlashSolutionSteps(TFormPiece& piece);
    void FetchSteps(TFormPiece& piece, TFormPiece& neighbour, int speed, bool mayJump);
    void ShowNeighbourSteps(TFormPiece& piece, TFormPiece& neighbour);
    // The piece's chunk shown lifted, then put back.
    void FlashSteps(TFormPiece& piece);
    // The piece alone shown at its home on the ghost picture, then back.
    void ShowAtHomeSteps(TFormPiece& piece);
    // The picked group travels so that `piece` lands at (left, top).
    void TravelSteps(TFormPiece& piece, int32_t left, int32_t top, int speed, bool mayJump);
    void StartShowing(TFormPiece& shown);
    void ShadowsOn();
    void ShadowsBack();
    void OpenTrayOf(const TFormPiece& piece);

    void SolveRound();
    void AfterRound(int joinedBefore);
    void FinishAutoSolve();
    void ReportProgress();
    TFormPiece* ChooseSolvePiece();
    TPiecePoint SolveTarget(const TFormPiece& piece);

    // The pieces of the largest chunk on the board that still have a
    // neighbour in another chunk.
    TPieceList OpenPiecesOfLargestChunk();
    bool HasLooseSide(TFormPiece& piece);
    TFormPiece* FirstLooseNeighbour(TFormPiece& piece);
    void TurnChunkTo(TFormPiece& piece, int rotation);

    TJigsaw& FBoard;
    TAnimationScript FScript;
    std::deque<TCheatNode> FQueue; // the running request first
    bool FSolving = false;
    bool FFirstPass = false;
    int FFruitless = 0; // rounds in a row that joined nothing
    int FLastPercent = -1;
    bool FShadowsSaved = false, FShadows = true;
    bool FTicking = false;
};
