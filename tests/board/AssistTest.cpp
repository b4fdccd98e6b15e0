/*
 * Drives the cheats and auto-solve of a played jigsaw through mouse clicks and direct calls. Each
 * test then checks where the pieces end, the cheat and joined counts, the undo caption and the
 * host flags. The Assist fixture points the assist clock at its own Now field, so time moves only
 * when a test bumps Now and calls AnimationTick. Run repeats that one millisecond per step until
 * Assist().Busy() clears. Each test starts from a freshly played 24-piece jigsaw with cheating
 * allowed. Tests that need several games call PlaySelected again with a file name of their own.
 */
#include "tests/board/JigsawFixture.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A played 24-piece jigsaw whose animations run on a clock the test turns.
class Assist : public JigsawFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Jigsaw.PlaySelected(MakeJigsaw(24)));
        Settings.Config.CheatingAllowed = true;
        // The clock reads Now, so time stands still between ticks and each tick sees exactly the
        // ++Now before it.
        Jigsaw.Assist().Clock.Source = [this] { return Now; };
    }

    // Ticks a millisecond at a time until the animation is over; false when
    // it would not end.
    bool Run(int limitMs = 2'000'000) {
        // Now is raised before every tick, so each AnimationTick sees one more millisecond; the
        // loop stops as soon as nothing is busy.
        for (int i = 0; i < limitMs && Jigsaw.Assist().Busy(); ++i) {
            ++Now;
            Jigsaw.AnimationTick();
        }
        return !Jigsaw.Assist().Busy();
    }

    // Left and Top of every piece in record order, compared before and after a cheat that must not
    // move anything.
    std::vector<std::pair<int32_t, int32_t>> Places() {
        std::vector<std::pair<int32_t, int32_t>> places;
        for (const TFormPiece& p : Jigsaw.Pieces().Records())
            places.emplace_back(p.Left, p.Top);
        return places;
    }

    // A piece, brought to the top of the board so the mouse finds it, with
    // its right-hand neighbour.
    std::pair<TFormPiece*, TFormPiece*> Pair() {
        TFormPiece& a = Jigsaw.Pieces().Piece(0);
        Jigsaw.Pointer().PickPiece(a);
        Jigsaw.Pointer().DropPieces(&Jigsaw.Trays().Board(), false);
        // Neighbour(a, 1) is taken as the right-hand neighbour; the first test asserts it starts
        // in a different chunk from a.
        return {&a, Jigsaw.Pieces().Neighbour(a, 1)};
    }

    // A point inside the piece towards its right-hand side.
    static std::pair<int32_t, int32_t> RightOf(const TFormPiece& p) {
        // Three quarters across and half way down: a 40 x 30 piece at (100, 50) gives (130, 65).
        return {p.Left + p.Width * 3 / 4, p.Top + p.Height / 2};
    }

    // A press and release at the same point with Shift held; the point lies right of centre, so
    // the fetch goes towards the right-hand neighbour.
    void ShiftClick(TMouseButton button, const TFormPiece& p) {
        const auto [x, y] = RightOf(p);
        TShiftState shift;
        shift.Shift = true;
        Jigsaw.BoardMouseDown(button, shift, x, y);
        Jigsaw.BoardMouseUp(button, shift, x, y);
    }

    // Start time of the fake clock; the tests only ever increase it.
    int64_t Now = 1000;
};

} // namespace

TEST_F(Assist, AShiftClickFetchesTheNeighbourTowardsTheMouseAndJoinsIt) {
    auto [a, b] = Pair();
    ASSERT_NE(a->Chunk, b->Chunk);
    ShiftClick(TMouseButton::Left, *a);
    EXPECT_TRUE(Host.Animating);
    ASSERT_TRUE(Run());
    EXPECT_EQ(a->Chunk, b->Chunk);
    // One cheat is counted, and JoinedCount reads 2 after the single join of a and b.
    EXPECT_EQ(Header.CheatCount, 1);
    EXPECT_EQ(Header.JoinedCount, 2);
    EXPECT_EQ(Jigsaw.History().UndoCaption(), "Undo cheat");
    EXPECT_FALSE(Host.Animating);
    // After the move the pointer holds no moving group and is idle, so the board takes input
    // again.
    EXPECT_TRUE(Jigsaw.Pointer().MovingList.empty());
    EXPECT_EQ(Jigsaw.Pointer().Action(), TAction::Idle);
}

TEST_F(Assist, ASecondFetchWaitsForTheFirstWhichJumpsToItsEnd) {
    auto [a, b] = Pair();
    TFormPiece& c = *Jigsaw.Pieces().Neighbour(*a, 2);
    ShiftClick(TMouseButton::Left, *a);
    // A few frames into the first move, the second request arrives.
    for (int i = 0; i < 3; ++i) {
        ++Now;
        Jigsaw.AnimationTick();
    }
    // A shift-press below a's centre (half across, three quarters down) asks for c, the piece the
    // test takes as Neighbour(a, 2).
    TShiftState shift;
    shift.Shift = true;
    Jigsaw.BoardMouseDown(TMouseButton::Left, shift, a->Left + a->Width / 2,
                          a->Top + a->Height * 3 / 4);
    ++Now;
    Jigsaw.AnimationTick(); // the first one lands at once
    // The first fetch has finished its join on that one tick, before its own animation would have
    // run out.
    EXPECT_EQ(a->Chunk, b->Chunk);
    ASSERT_TRUE(Run());
    EXPECT_EQ(c.Chunk, a->Chunk);
    // Each fetch counts as a cheat of its own.
    EXPECT_EQ(Header.CheatCount, 2);
}

TEST_F(Assist, ShowingCheatsCountButLeaveEveryPieceWhereItLay) {
    struct TCase {
        const char* Name;
        std::function<bool(TFormPiece&)> Cheat;
    };
    const TCase cases[] = {
        {"show neighbour",
         [this](TFormPiece& p) { return Jigsaw.NeighbourCheat(p, p.Left, p.Top, false); }},
        {"show solution", [this](TFormPiece& p) { return Jigsaw.ShowSolution(p); }},
        {"hint", [this](TFormPiece&) { return Jigsaw.Hint(); }},
    };
    int cheats = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto before = Places();
        // Shadows is set to false and that value is kept, to check that a flashing cheat leaves
        // the drawing flag as it found it.
        const bool shadows = Jigsaw.Trays().Drawing().Shadows = false;
        // Cleared so the check below sees only the repaints this cheat caused.
        Host.Invalidated.clear();
        ASSERT_TRUE(c.Cheat(Jigsaw.Pieces().Piece(5)));
        ASSERT_TRUE(Run());
        // The tally grows by one per case, so the cases share one running count in list order.
        EXPECT_EQ(Header.CheatCount, ++cheats);
        EXPECT_EQ(Places(), before);
        EXPECT_FALSE(Host.Invalidated.empty()); // it did flash
        EXPECT_EQ(Jigsaw.Trays().Drawing().Shadows, shadows);
        // No piece may stay hidden once the flash is over.
        for (const TFormPiece& p : Jigsaw.Pieces().Records())
            EXPECT_FALSE(p.Hidden);
    }
}

TEST_F(Assist, HintWithEveryPieceInATrayDoesNothingAndCountsNothing) {
    TBox* tray = Jigsaw.Trays().NewTray(true);
    ASSERT_NE(tray, nullptr);
    // With every piece in the tray, Hint returns false without starting an animation or counting a
    // cheat.
    Jigsaw.Trays().MovePiecesToTray(Jigsaw.Pieces().AllPieces(), *tray);
    EXPECT_FALSE(Jigsaw.Hint());
    EXPECT_FALSE(Jigsaw.Assist().Busy());
    EXPECT_EQ(Header.CheatCount, 0);
}

TEST_F(Assist, SolvePieceCarriesItTurnedUprightOntoItsHomeOnTheGhost) {
    Jigsaw.Pieces().RotationOption = true;
    TFormPiece& p = Jigsaw.Pieces().Piece(7);
    p.PendingTurn = 1;
    // The pending turn of 1 is applied at once, so SolvePiece starts from Rotation 1 and has a
    // turn to undo.
    Jigsaw.Pieces().ApplyPendingTurns({&p}, 0, false);
    ASSERT_EQ(p.Rotation, 1);
    ASSERT_TRUE(Jigsaw.SolvePiece(p));
    ASSERT_TRUE(Run());
    const TRect ghost = Jigsaw.Trays().Mural().GhostRect();
    EXPECT_EQ(p.Rotation, 0);
    // Home is the ghost corner plus the piece's home offset: a ghost at (200, 150) and a home of
    // (40, 30) put the piece at (240, 180).
    EXPECT_EQ(p.Left, ghost.Left + p.HomeLeft);
    EXPECT_EQ(p.Top, ghost.Top + p.HomeTop);
    EXPECT_TRUE(p.AtHome);
    EXPECT_EQ(Header.CheatCount, 1);
}

TEST_F(Assist, FetchPieceTakesThePieceWhoseHomeIsUnderThePoint) {
    const TRect ghost = Jigsaw.Trays().Mural().GhostRect();
    TFormPiece& p = Jigsaw.Pieces().Piece(9);
    // The centre of the piece's home cell on the ghost: ghost corner plus home offset plus half
    // the piece size.
    const int32_t x = ghost.Left + p.HomeLeft + p.Width / 2;
    const int32_t y = ghost.Top + p.HomeTop + p.Height / 2;
    ASSERT_EQ(Jigsaw.PieceHomeAt(x, y), &p);
    ASSERT_TRUE(Jigsaw.FetchPieceAt(x, y));
    ASSERT_TRUE(Run());
    EXPECT_EQ(p.Left, ghost.Left + p.HomeLeft);
    EXPECT_FALSE(Jigsaw.FetchPieceAt(ghost.Left - 5, ghost.Top - 5)); // off the ghost
    Jigsaw.Trays().Mural().GhostPicture = false;
    // With the ghost hidden, no home lies under any point, so the same point fetches nothing.
    EXPECT_FALSE(Jigsaw.FetchPieceAt(x, y));
    // Only the one fetch that worked is counted; the two refused calls count nothing.
    EXPECT_EQ(Header.CheatCount, 1);
}

TEST_F(Assist, CheatsNeedCheatingAllowed) {
    Settings.Config.CheatingAllowed = false;
    TFormPiece& p = Jigsaw.Pieces().Piece(3);
    EXPECT_FALSE(Jigsaw.SolvePiece(p));
    EXPECT_FALSE(Jigsaw.ShowSolution(p));
    EXPECT_FALSE(Jigsaw.NeighbourCheat(p, p.Left, p.Top, true));
    EXPECT_FALSE(Jigsaw.Hint());
    ShiftClick(TMouseButton::Left, p);
    // A shift-click without cheating allowed starts no fetch either.
    EXPECT_FALSE(Jigsaw.Assist().Busy());
    EXPECT_EQ(Header.CheatCount, 0);
}

// The whole jigsaw is built: on the ghost when it shows, else centred on
// the board; either way every piece ends at one offset from its home.
TEST_F(Assist, AutoSolveBuildsTheWholeJigsawAndTheFinishingTextSaysSo) {
    for (const bool ghost : {true, false}) {
        SCOPED_TRACE(ghost ? "ghost" : "no ghost");
        // Each pass plays a fresh game from a file of its own.
        ASSERT_TRUE(Jigsaw.PlaySelected(MakeJigsaw(24, ghost ? "a.jsm" : "b.jsm")));
        Jigsaw.Trays().Mural().GhostPicture = ghost;
        Host.Congratulations.clear();
        Jigsaw.AutoSolve();
        EXPECT_TRUE(Host.SolveWindowShown);
        EXPECT_TRUE(Jigsaw.Pointer().SolvingAuto);
        ASSERT_TRUE(Run());
        EXPECT_EQ(Header.JoinedCount, Header.PieceCount);
        EXPECT_FALSE(Jigsaw.Pointer().SolvingAuto);
        EXPECT_FALSE(Host.SolveWindowShown);
        EXPECT_EQ(Host.SolveProgress.back(), 100);
        EXPECT_EQ(Header.AutoSolved, 1);
        const TFormPiece& first = Jigsaw.Pieces().Piece(0);
        // The offset of piece 0 from its home sets the shift that every other piece must share.
        const int32_t dx = first.Left - first.HomeLeft, dy = first.Top - first.HomeTop;
        const TRect g = Jigsaw.Trays().Mural().GhostRect();
        // Without the ghost, the offset centres the picture on the board: a board 800 wide and a
        // picture 600 wide give 100.
        EXPECT_EQ(dx, ghost ? g.Left : (Jigsaw.Trays().Board().Width - Header.BoardWidth) / 2);
        EXPECT_EQ(dy, ghost ? g.Top : (Jigsaw.Trays().Board().Height - Header.BoardHeight) / 2);
        for (const TFormPiece& p : Jigsaw.Pieces().Records()) {
            EXPECT_EQ(p.Left - p.HomeLeft, dx);
            EXPECT_EQ(p.Top - p.HomeTop, dy);
        }
        // It is after this clock tick that Completed reads 1 and exactly one congratulation text
        // has been sent.
        Jigsaw.ClockTick();
        EXPECT_EQ(Header.Completed, 1);
        ASSERT_EQ(Host.Congratulations.size(), 1u);
        EXPECT_NE(Host.Congratulations[0].find("You used Auto-solve!"), std::string::npos);
        EXPECT_EQ(Jigsaw.History().UndoCaption(), "Undo auto-solve");
    }
}

TEST_F(Assist, StopEndsAutoSolveAfterTheCurrentMove) {
    Jigsaw.AutoSolve();
    for (int i = 0; i < 200; ++i) {
        ++Now;
        Jigsaw.AnimationTick();
    }
    // Stop lets the move in flight finish, so Run still has ticks to drain.
    Jigsaw.Assist().StopAutoSolve();
    ASSERT_TRUE(Run());
    EXPECT_FALSE(Jigsaw.Pointer().SolvingAuto);
    // Fewer pieces are joined than exist, so the solve stopped before the end.
    EXPECT_LT(Header.JoinedCount, Header.PieceCount);
    EXPECT_TRUE(Jigsaw.Pointer().MovingList.empty());
    // The auto-solve counts as a single cheat here, though it made several moves.
    EXPECT_EQ(Header.CheatCount, 1);
}

TEST_F(Assist, BoardInputWaitsWhileAutoSolveRuns) {
    Jigsaw.AutoSolve();
    ++Now;
    Jigsaw.AnimationTick();
    const TFormPiece& p = Jigsaw.Pieces().Piece(20);
    // A plain press on piece 20 while the solve runs leaves the pointer idle and adds no undo step
    // of its own.
    Jigsaw.BoardMouseDown(TMouseButton::Left, {}, p.Left + p.Width / 2, p.Top + p.Height / 2);
    EXPECT_EQ(Jigsaw.Pointer().Action(), TAction::Idle);
    EXPECT_EQ(Jigsaw.History().UndoCaption(), "Undo auto-solve");
}

// Whatever ends the game or takes a step back mid-move finds the board
// whole: the moving group back in place and nothing left to run.
TEST_F(Assist, StoppingMidMoveLeavesTheBoardWhole) {
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        // Whether the game must still be in play mode after Act.
        bool Open;
    };
    const TCase cases[] = {
        {"undo", [this] { Jigsaw.History().Undo(); }, true},
        {"resize", [this] { Jigsaw.LayoutPlayArea(600, 460); }, true},
        {"close", [this] { Jigsaw.CloseGame(); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Jigsaw.PlaySelected(MakeJigsaw(24, std::string(c.Name) + ".jsm")));
        Jigsaw.AutoSolve();
        // Thirty ticks into the solve a group is in flight, as the Busy assertion checks.
        for (int i = 0; i < 30; ++i) {
            ++Now;
            Jigsaw.AnimationTick();
        }
        ASSERT_TRUE(Jigsaw.Assist().Busy());
        c.Act();
        EXPECT_FALSE(Jigsaw.Assist().Busy());
        EXPECT_FALSE(Jigsaw.Pointer().SolvingAuto);
        EXPECT_FALSE(Host.Animating);
        EXPECT_FALSE(Host.SolveWindowShown);
        EXPECT_TRUE(Jigsaw.Pointer().MovingList.empty());
        EXPECT_EQ(Jigsaw.Mode() == TJigsaw::ModePlaying, c.Open);
        for (const TFormPiece& p : Jigsaw.Pieces().Records())
            EXPECT_FALSE(p.Hidden);
        Jigsaw.AnimationTick(); // a late timer tick finds nothing to do
    }
}

TEST_F(Assist, TheGhostMovesWithThePiecesPlacedOnItAndTheMoveCanBeUndone) {
    TFormPiece& p = Jigsaw.Pieces().Piece(4);
    ASSERT_TRUE(Jigsaw.SolvePiece(p));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(p.AtHome);
    const TRect before = Jigsaw.Trays().Mural().GhostRect();
    const int32_t x = before.Left + 10, y = before.Top + 10;
    // MoveGhost from a point on the ghost puts the pointer in the Ghost action; the move, press
    // and release that follow carry the ghost 30 left and 20 down.
    ASSERT_TRUE(Jigsaw.MoveGhost(x, y));
    EXPECT_EQ(Jigsaw.Pointer().Action(), TAction::Ghost);
    Jigsaw.BoardMouseMove({}, x - 30, y + 20);
    Jigsaw.BoardMouseDown(TMouseButton::Left, {}, x - 30, y + 20);
    Jigsaw.BoardMouseUp(TMouseButton::Left, {}, x - 30, y + 20);
    EXPECT_EQ(Jigsaw.Pointer().Action(), TAction::Idle);
    const TRect after = Jigsaw.Trays().Mural().GhostRect();
    EXPECT_NEAR(after.Left, before.Left - 30, 1);
    EXPECT_NEAR(after.Top, before.Top + 20, 1);
    // The piece already at home travels with the ghost and keeps the same offset from the ghost
    // corner.
    EXPECT_EQ(p.Left, after.Left + p.HomeLeft);
    EXPECT_EQ(p.Top, after.Top + p.HomeTop);
    EXPECT_FALSE(p.Hidden);
    EXPECT_TRUE(Jigsaw.Trays().Mural().GhostPicture);
    EXPECT_EQ(Jigsaw.History().UndoCaption(), "Undo move ghost");
    // One undo puts both the ghost and the piece back.
    Jigsaw.History().Undo();
    EXPECT_EQ(Jigsaw.Trays().Mural().GhostRect().Left, before.Left);
    EXPECT_EQ(p.Left, before.Left + p.HomeLeft);
}

TEST_F(Assist, TheGhostCannotBeMovedFromOffThePicture) {
    const TRect ghost = Jigsaw.Trays().Mural().GhostRect();
    // Three pixels up and left of the ghost corner lie off the picture, so no ghost drag begins.
    EXPECT_FALSE(Jigsaw.MoveGhost(ghost.Left - 3, ghost.Top - 3));
    EXPECT_EQ(Jigsaw.Pointer().Action(), TAction::Idle);
}
