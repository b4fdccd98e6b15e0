/*
 * Builds the board's helper animations (cheats, hints and auto-solve) as chains of steps in one
 * TAnimationScript that the host's timer advances through Tick. A step that calls Then inserts
 * steps right after itself, so each move is planned from the board as it lies when its step runs.
 * Cheat requests wait in FQueue and run one at a time; a newer request makes the running travel
 * jump to its end. Showing cheats force shadows on until ShadowsBack restores the saved setting.
 */
#include "game/board/Assist.h"

#include "game/base/Random.h"
#include "game/board/Jigsaw.h"

#include <cstdlib>

TAssist::TAssist(TJigsaw& board) : FBoard(board) {}

// ---------------------------------------------------------------- running

void TAssist::Then(TAnimationScript::TStep step) {
    FScript.Add(std::move(step));
}

void TAssist::Wait(int ms) {
    // The due time is set on the step's first run, not when it is queued, so the pause counts from
    // the end of the steps before it; until then each tick returns Again.
    Then([this, ms, due = int64_t(-1)]() mutable {
        const int64_t now = Clock.Milliseconds();
        if (due < 0)
            due = now + ms;
        return now >= due ? TResult::Done : TResult::Again;
    });
}

void TAssist::Started() {
    // The host's timer is needed only while steps are queued; Tick switches it off once Busy turns
    // false.
    if (Busy())
        FBoard.Host().RunAnimation(true);
}

void TAssist::Tick() {
    FScript.Run();
    if (!Busy())
        FBoard.Host().RunAnimation(false);
}

void TAssist::Abort() {
    if (!Busy() && !FSolving)
        return;
    // Clearing the script also drops any pending NodeDone step, so FQueue has to be emptied here
    // as well.
    FScript.Clear();
    FQueue.clear();
    if (!FBoard.Pointer().MovingList.empty())
        FBoard.Pointer().CancelMove();
    FBoard.Host().SetCursor(TBoardCursor::Normal);
    ShadowsBack();
    if (FSolving) {
        FSolving = false;
        FBoard.Pointer().SolvingAuto = false;
        FBoard.Host().ShowSolveWindow(false);
    }
    FBoard.Host().RunAnimation(false);
}

// ---------------------------------------------------------------- the cheat queue

void TAssist::Request(const TCheatNode& node) {
    FQueue.push_back(node);
    if (FQueue.size() > 1)
        return; // the running one jumps to its end and the queue goes on
    // The first request builds its steps at once and starts the timer; later ones are built by
    // NodeDone in turn.
    RunNode();
    Started();
}

void TAssist::RunNode() {
    NodeSteps(FQueue.front());
    // NodeDone is queued after the node's steps, so it runs only once they and every step they
    // insert while running have finished.
    Then([this] {
        NodeDone();
        return TResult::Done;
    });
}

void TAssist::NodeDone() {
    // Restores the shadows that a showing cheat turned on; RunNode, called here inside a step,
    // places the next node's steps right after this one.
    ShadowsBack();
    FQueue.pop_front();
    if (!FQueue.empty())
        RunNode();
}

void TAssist::NodeSteps(const TCheatNode& node) {
    switch (node.Kind) {
    case TCheatNode::TKind::SolveOntoGhost:
        SolveOntoGhostSteps(*node.Piece);
        break;
    case TCheatNode::TKind::FlashSolution:
        FlashSolutionSteps(*node.Piece);
        break;
    case TCheatNode::TKind::FetchNeighbour:
        // Wrapped in a step so that the cheat count rises, and the fetch is planned, only when its
        // turn comes.
        Then([this, &piece = *node.Piece, &neighbour = *node.Neighbour] {
            ++FBoard.Pieces().Header().CheatCount;
            FetchSteps(piece, neighbour, CheatSpeed, true);
            return TResult::Done;
        });
        break;
    case TCheatNode::TKind::ShowNeighbour:
        ShowNeighbourSteps(*node.Piece, *node.Neighbour);
        break;
    }
}

// ---------------------------------------------------------------- cheats

void TAssist::SolveOntoGhostSteps(TFormPiece& piece) {
    // Planned when its step runs: PickPiece has to come before TravelSteps, whose step ends at
    // once when nothing is held.
    Then([this, &piece] {
        ++FBoard.Pieces().Header().CheatCount;
        FBoard.Pointer().CancelMove();
        TurnChunkTo(piece, 0);
        FBoard.Pointer().PickPiece(piece);
        const TRect ghost = FBoard.Trays().Mural().GhostRect();
        // The target is the piece's home offset on the ghost picture: a ghost at (40, 60) and a
        // home at (120, 0) give (160, 60).
        TravelSteps(piece, ghost.Left + piece.HomeLeft, ghost.Top + piece.HomeTop, CheatSpeed,
                    true);
        Then([this] {
            // Onto the board with snapping: it joins or lies on the ghost.
            FBoard.Pointer().DropPieces(&FBoard.Trays().Board(), true);
            FBoard.Host().SetCursor(TBoardCursor::Normal);
            return TResult::Done;
        });
        return TResult::Done;
    });
}

void TAssist::FlashSolutionSteps(TFormPiece& piece) {
    Then([this, &piece] {
        StartShowing(piece);
        for (int i = 0; i < FlashTimes; ++i) {
            FlashSteps(piece);
            ShowAtHomeSteps(piece);
        }
        return TResult::Done;
    });
}

void TAssist::ShowNeighbourSteps(TFormPiece& piece, TFormPiece& neighbour) {
    Then([this, &piece, &neighbour] {
        StartShowing(neighbour);
        for (int i = 0; i < FlashTimes; ++i) {
            FlashSteps(piece);
            FlashSteps(neighbour);
        }
        return TResult::Done;
    });
}

void TAssist::FetchSteps(TFormPiece& piece, TFormPiece& neighbour, int speed, bool mayJump) {
    Then([this, &piece, &neighbour, speed, mayJump] {
        // An earlier fetch may have joined it already.
        if (neighbour.Chunk == piece.Chunk)
            return TResult::Done;
        // Anything held is let go before the neighbour's chunk is turned to the piece's rotation
        // and picked up.
        FBoard.Pointer().CancelMove();
        TurnChunkTo(neighbour, piece.Rotation);
        FBoard.Pointer().PickPiece(neighbour);
        const TPiecePoint at = FBoard.Pieces().ExpectedPosition(neighbour, piece);
        TravelSteps(neighbour, at.X, at.Y, speed, mayJump);
        Then([this, &piece] {
            // Dropped into the piece's tray so that the two meet there; the board is used when no
            // tray has that number.
            TBox* tray = FBoard.Trays().FindTray(piece.Tray);
            FBoard.Pointer().DropPieces(tray ? tray : &FBoard.Trays().Board(), true);
            FBoard.Host().SetCursor(TBoardCursor::Normal);
            return TResult::Done;
        });
        return TResult::Done;
    });
}

void TAssist::FlashSteps(TFormPiece& piece) {
    Then([this, &piece] {
        // The piece's chunk members in its own tray are lifted as one group, so the whole joined
        // group flashes; the piece alone is the fallback.
        TPieceList chunk;
        if (TBox* tray = FBoard.Trays().FindTray(piece.Tray))
            for (TFormPiece* p : tray->Pieces)
                if (p->Chunk == piece.Chunk)
                    chunk.push_back(p);
        if (chunk.empty())
            chunk.push_back(&piece);
        FBoard.Pointer().LiftGroup(chunk);
        return TResult::Done;
    });
    // One flash: lifted for FlashMs, then released for FlashMs before the next step.
    Wait(FlashMs);
    Then([this] {
        FBoard.Pointer().CancelMove();
        return TResult::Done;
    });
    Wait(FlashMs);
}

void TAssist::ShowAtHomeSteps(TFormPiece& piece) {
    Then([this, &piece] {
        const TRect ghost = FBoard.Trays().Mural().GhostRect();
        FBoard.Pointer().LiftGroup({&piece});
        FBoard.Pointer().MoveGroupTo(ghost.Left + piece.HomeLeft, ghost.Top + piece.HomeTop);
        return TResult::Done;
    });
    Wait(FlashMs);
    Then([this] {
        FBoard.Pointer().CancelMove();
        return TResult::Done;
    });
    Wait(FlashMs);
}

// A straight line, one pixel along the longer axis per step; a frame is
// drawn after every `speed` steps and the next is due 10 - speed ms later.
// Speed 0 asks the auto-solve window for it at every frame.
void TAssist::TravelSteps(TFormPiece& piece, int32_t left, int32_t top, int speed, bool mayJump) {
    struct TLine {
        bool Started = false;
        int32_t X = 0, Y = 0, ToX = 0, ToY = 0, Dx = 0, Dy = 0, Sx = 0, Sy = 0, Err = 0;
        int64_t Due = 0;
    };
    Then([this, &piece, left, top, speed, mayJump, line = TLine{}]() mutable {
        if (FBoard.Pointer().MovingList.empty())
            return TResult::Done;
        TLine& l = line;
        if (!l.Started) {
            // The line runs on the moving group's top-left, so the target is shifted by the
            // piece's offset inside the group: group at 100, piece at 130 and target 200 give ToX
            // 170.
            l.X = FBoard.Pointer().MovingRect.Left;
            l.Y = FBoard.Pointer().MovingRect.Top;
            l.ToX = left - (piece.Left - l.X);
            l.ToY = top - (piece.Top - l.Y);
            l.Dx = std::abs(l.ToX - l.X);
            l.Dy = -std::abs(l.ToY - l.Y);
            l.Sx = l.X < l.ToX ? 1 : -1;
            l.Sy = l.Y < l.ToY ? 1 : -1;
            // Dy is negative. Going from (0,0) to (3,1) gives Dx 3, Dy -1 and Err 2, and the loop
            // below then visits (1,0), (2,1) and (3,1).
            l.Err = l.Dx + l.Dy;
            l.Due = Clock.Milliseconds();
            l.Started = true;
        }
        // When jumping is allowed, a waiting cheat or a held left button sends the group straight
        // to the target.
        const bool jump = mayJump && (FQueue.size() > 1 || FBoard.Host().LeftButtonDown());
        if (jump) {
            l.X = l.ToX;
            l.Y = l.ToY;
        } else {
            if (Clock.Milliseconds() < l.Due)
                return TResult::Again;
            // Speed 10 moves ten pixels per frame with no delay; speed 1 moves one pixel every 9
            // ms.
            const int v = std::clamp(speed > 0 ? speed : FBoard.Host().SolveSpeed(), 1, 10);
            for (int i = 0; i < v && (l.X != l.ToX || l.Y != l.ToY); ++i) {
                const int32_t e2 = 2 * l.Err;
                if (e2 >= l.Dy) {
                    l.Err += l.Dy;
                    l.X += l.Sx;
                }
                if (e2 <= l.Dx) {
                    l.Err += l.Dx;
                    l.Y += l.Sy;
                }
            }
            l.Due = Clock.Milliseconds() + (10 - v);
        }
        FBoard.Pointer().MoveGroupTo(l.X, l.Y);
        return l.X == l.ToX && l.Y == l.ToY ? TResult::Done : TResult::Again;
    });
}

// A showing cheat counts, lets go of anything held, casts shadows while it
// runs and opens the tray of the piece it will show.
void TAssist::StartShowing(TFormPiece& shown) {
    ++FBoard.Pieces().Header().CheatCount;
    FBoard.Pointer().CancelMove();
    ShadowsOn();
    OpenTrayOf(shown);
}

void TAssist::ShadowsBack() {
    if (!FShadowsSaved)
        return;
    FBoard.Trays().Drawing().Shadows = FShadows;
    FShadowsSaved = false;
}

void TAssist::ShadowsOn() {
    // Saved only once, so nested showing cheats keep the setting from before the first one, which
    // ShadowsBack restores.
    if (!FShadowsSaved) {
        FShadows = FBoard.Trays().Drawing().Shadows;
        FShadowsSaved = true;
    }
    FBoard.Trays().Drawing().Shadows = true;
}

void TAssist::OpenTrayOf(const TFormPiece& piece) {
    TBox* tray = FBoard.Trays().FindTray(piece.Tray);
    if (tray && !tray->Open)
        FBoard.Trays().ToggleTray(*tray);
}

void TAssist::TurnChunkTo(TFormPiece& piece, int rotation) {
    // The quarter-turns still needed, kept in 0..3: turning from 3 to 0 gives (0 - 3 + 4) % 4 = 1.
    if (piece.Rotation != rotation)
        FBoard.Pointer().TurnPieces(piece, (rotation - piece.Rotation + 4) % 4, false);
}

// ---------------------------------------------------------------- hint

bool TAssist::Hint() {
    const TJigsawHeader& h = FBoard.Pieces().Header();
    if (Busy() || FBoard.Pointer().Action() != TAction::Idle || h.JoinedCount >= h.PieceCount)
        return false;
    const TPieceList open = OpenPiecesOfLargestChunk();
    if (open.empty())
        return false;
    // Every open piece has a loose side, so FirstLooseNeighbour cannot return null here.
    TFormPiece& piece = *open[Random(static_cast<int32_t>(open.size()))];
    TFormPiece& neighbour = *FirstLooseNeighbour(piece);
    // A hint bypasses FQueue, so it has no NodeDone step and restores the shadows in its own last
    // step.
    StartShowing(neighbour);
    for (int i = 0; i < FlashTimes; ++i) {
        FlashSteps(piece);
        FlashSteps(neighbour);
    }
    Then([this] {
        ShadowsBack();
        return TResult::Done;
    });
    Started();
    return true;
}

bool TAssist::HasLooseSide(TFormPiece& piece) {
    return FirstLooseNeighbour(piece) != nullptr;
}

TFormPiece* TAssist::FirstLooseNeighbour(TFormPiece& piece) {
    for (int side = 0; side < 4; ++side)
        if (TFormPiece* n = FBoard.Pieces().Neighbour(piece, side); n && n->Chunk != piece.Chunk)
            return n;
    return nullptr;
}

// The board's list is sorted by chunk: the longest run of one chunk number
// is the largest chunk, the first of equal runs winning. Whether a piece
// still has a free side is worked out afresh rather than trusted from the
// last drop.
TPieceList TAssist::OpenPiecesOfLargestChunk() {
    const TPieceList& list = FBoard.Trays().Board().Pieces;
    size_t bestStart = 0, bestLength = 0;
    for (size_t i = 0; i < list.size();) {
        size_t j = i;
        while (j < list.size() && list[j]->Chunk == list[i]->Chunk)
            ++j;
        if (j - i > bestLength) {
            bestStart = i;
            bestLength = j - i;
        }
        i = j;
    }
    TPieceList open;
    for (size_t i = bestStart; i < bestStart + bestLength; ++i)
        if (HasLooseSide(*list[i]))
            open.push_back(list[i]);
    return open;
}

// ---------------------------------------------------------------- auto-solve

void TAssist::StartAutoSolve() {
    TJigsawHeader& h = FBoard.Pieces().Header();
    // Does nothing while already solving, outside play, with no pieces, or once every piece is
    // joined.
    if (FSolving || FBoard.Mode() != TJigsaw::ModePlaying || FBoard.Pieces().Count() == 0 ||
        h.JoinedCount >= h.PieceCount)
        return;
    // Abort drops any running cheat or hint first; FSolving is still false at this point, so Abort
    // cannot end this solve.
    Abort();
    FBoard.Pointer().CancelMove();
    FBoard.Trays().RecordUndo("auto-solve");
    ++h.CheatCount;
    h.AutoSolved = 1;
    FBoard.Pointer().SolvingAuto = true;
    FBoard.Trays().SetModified(true);
    FSolving = true;
    FFirstPass = true;
    FFruitless = 0;
    FLastPercent = -1;
    FBoard.Host().ShowSolveWindow(true);
    ReportProgress();
    Then([this] {
        SolveRound();
        return TResult::Done;
    });
    Started();
}

void TAssist::StopAutoSolve() {
    // Only clears the flag: queued fetches check it, and the next SolveRound finishes the solve.
    FSolving = false;
}

void TAssist::SolveRound() {
    const TJigsawHeader& h = FBoard.Pieces().Header();
    if (!FSolving || h.JoinedCount >= h.PieceCount) {
        FinishAutoSolve();
        return;
    }
    // While the window is minimised, it polls every MinimisedMs without choosing or moving a
    // piece.
    if (FBoard.Host().Minimised()) {
        Wait(MinimisedMs);
        Then([this] {
            SolveRound();
            return TResult::Done;
        });
        return;
    }
    ReportProgress();
    const int before = h.JoinedCount;
    TFormPiece* piece = ChooseSolvePiece();
    // Only the first round carries the chosen piece to its solve target first, so that later
    // fetches build around it; a piece already lying there on tray 0 is not moved.
    if (FFirstPass) {
        FFirstPass = false;
        Then([this, piece] {
            TurnChunkTo(*piece, 0);
            const TPiecePoint at = SolveTarget(*piece);
            if (piece->Tray == 0 && piece->Left == at.X && piece->Top == at.Y)
                return TResult::Done;
            FBoard.Pointer().PickPiece(*piece);
            TravelSteps(*piece, at.X, at.Y, 0, false);
            Then([this] {
                FBoard.Pointer().DropPieces(&FBoard.Trays().Board(), false);
                FBoard.Host().SetCursor(TBoardCursor::Normal);
                return TResult::Done;
            });
            return TResult::Done;
        });
    }
    Then([this, piece] {
        // Holding the left button down pauses the fetching.
        if (FBoard.Host().LeftButtonDown())
            return TResult::Done;
        // Four side steps are inserted after this one; each looks up its neighbour only when it
        // runs, because an earlier fetch may already have joined it.
        for (int side = 0; side < 4; ++side)
            Then([this, piece, side] {
                TFormPiece* n = FBoard.Pieces().Neighbour(*piece, side);
                if (FSolving && n && n->Chunk != piece->Chunk)
                    FetchSteps(*piece, *n, 0, false);
                return TResult::Done;
            });
        return TResult::Done;
    });
    // Queued from the same step as the fetch step, it runs after every step the fetches insert, so
    // it sees the whole round's result.
    Then([this, before] {
        AfterRound(before);
        return TResult::Done;
    });
}

// A round that joined nothing is followed by one on the first piece that
// can certainly grow; a second such round ends auto-solve instead of
// choosing the same piece for ever.
void TAssist::AfterRound(int joinedBefore) {
    // A held left button counts as progress, so a pause never ends the solve.
    if (FBoard.Pieces().Header().JoinedCount > joinedBefore || FBoard.Host().LeftButtonDown())
        FFruitless = 0;
    else
        ++FFruitless;
    if (FFruitless >= 2) {
        FinishAutoSolve();
        return;
    }
    if (FBoard.Host().LeftButtonDown())
        Wait(MinimisedMs / 10);
    Then([this] {
        SolveRound();
        return TResult::Done;
    });
}

void TAssist::FinishAutoSolve() {
    FSolving = false;
    FBoard.Pointer().SolvingAuto = false;
    ReportProgress();
    FBoard.Host().ShowSolveWindow(false);
}

void TAssist::ReportProgress() {
    const TJigsawHeader& h = FBoard.Pieces().Header();
    // The percentage is rounded down: 37 of 120 joined gives 3700 / 120 = 30. Unchanged values are
    // not sent, and an FLastPercent of -1 forces the first report.
    const int percent = h.PieceCount > 0 ? h.JoinedCount * 100 / h.PieceCount : 0;
    if (percent == FLastPercent)
        return;
    FLastPercent = percent;
    FBoard.Host().SetSolveProgress(percent);
}

TFormPiece* TAssist::ChooseSolvePiece() {
    // After a fruitless round, the first piece by index that can still grow is taken instead of a
    // random one.
    if (FFruitless > 0)
        for (int i = 0; i < FBoard.Pieces().Count(); ++i)
            if (HasLooseSide(FBoard.Pieces().Piece(i)))
                return &FBoard.Pieces().Piece(i);
    const TPieceList open = OpenPiecesOfLargestChunk();
    if (open.empty())
        return &FBoard.Pieces().Piece(0);
    return open[Random(static_cast<int32_t>(open.size()))];
}

// Its home on the ghost picture, else its place in the picture centred on
// the board; either kept on the board by the overhang rule.
TPiecePoint TAssist::SolveTarget(const TFormPiece& piece) {
    const TJigsawHeader& h = FBoard.Pieces().Header();
    const TBox& board = FBoard.Trays().Board();
    // Centred on the board: a board 1000 wide with a picture 800 wide gives a left of 100.
    int32_t left = (board.Width - h.BoardWidth) / 2, top = (board.Height - h.BoardHeight) / 2;
    if (FBoard.Trays().GhostShown()) {
        const TRect ghost = FBoard.Trays().Mural().GhostRect();
        left = ghost.Left;
        top = ghost.Top;
    }
    TRect r = Rect(left + piece.HomeLeft, top + piece.HomeTop, left + piece.HomeLeft + piece.Width,
                   top + piece.HomeTop + piece.Height);
    FBoard.Pieces().KeepInside(r, board.BoundsRect());
    return {r.Left, r.Top};
}
