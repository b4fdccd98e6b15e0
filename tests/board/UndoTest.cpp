#include "game/board/Undo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A game whose whole state is one number, written into the snapshot stream.
class TCounterGame : public TUndoState {
  public:
    int Value = 0;
    int Restores = 0;

    void SaveUndoState(TUndoEvent& event) override {
        // The low byte comes first, so counters up to 65535 survive a round trip.
        event.State.assign({uint8_t(Value), uint8_t(Value >> 8)});
    }
    void RestoreUndoState(const TUndoEvent& event) override {
        // Reassembles the bytes in save order; at() throws if a snapshot is shorter than two
        // bytes.
        Value = event.State.at(0) | event.State.at(1) << 8;
        ++Restores;
    }
};

class UndoTest : public ::testing::Test {
  protected:
    TCounterGame Game;
    TUndo Undo{Game};

    // A step as the board takes one: recorded just before it changes anything.
    void Step(TUndoKind kind = TUndoKind::MovePieces) {
        // The snapshot is taken before the increment, so undoing the n-th step brings Value back
        // to n-1.
        Undo.Record(kind);
        ++Game.Value;
    }
};

} // namespace

TEST_F(UndoTest, KindsKeepTheirNumbersAndNames) {
    EXPECT_EQ(static_cast<int>(TUndoKind::SizeShape), 0);
    EXPECT_EQ(static_cast<int>(TUndoKind::MoveGhost), 7);
    EXPECT_EQ(static_cast<int>(TUndoKind::Cheat), 11);
    for (int k = 0; k <= 11; ++k) {
        const auto kind = static_cast<TUndoKind>(k);
        EXPECT_EQ(UndoKindByName(UndoKindName(kind)), kind);
    }
    EXPECT_EQ(UndoKindByName("juggle"), std::nullopt);
}

// The ring goes round: more steps than slots, then all the way back and
// forth again, each walk stopping at its end.
TEST_F(UndoTest, TheRingWrapsBothWays) {
    struct TCase {
        int Steps, Undos, Redos;
        int AfterUndo, AfterRedo;
    };
    // In {25, 11, 11, 15, 25}, eleven undos reach only 15, so just ten of them took effect, and
    // the extra one did nothing; redo then walks back to 25.
    const TCase cases[] = {
        {1, 1, 1, 0, 1},     {3, 2, 1, 1, 2},      {10, 10, 10, 0, 10},
        {11, 11, 11, 1, 11}, {25, 11, 11, 15, 25}, {12, 3, 0, 9, 9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Steps << " steps, " << c.Undos << " undos, " << c.Redos << " redos");
        Game.Value = 0;
        Undo.Clear();
        for (int i = 0; i < c.Steps; ++i)
            Step();
        for (int i = 0; i < c.Undos; ++i)
            Undo.Undo();
        EXPECT_EQ(Game.Value, c.AfterUndo);
        // Undo stays possible only while some step remains and fewer undos than slots were made.
        EXPECT_EQ(Undo.CanUndo(), c.Steps - c.Undos > 0 && c.Undos < TUndo::Slots);
        for (int i = 0; i < c.Redos; ++i)
            Undo.Redo();
        EXPECT_EQ(Game.Value, c.AfterRedo);
    }
}

TEST_F(UndoTest, CaptionsNameTheStepEachWayWouldTake) {
    EXPECT_EQ(Undo.UndoCaption(), "");
    EXPECT_EQ(Undo.RedoCaption(), "");
    Step(TUndoKind::Arrange);
    Step(TUndoKind::RotatePieces);
    Step(TUndoKind::Cheat);
    EXPECT_EQ(Undo.UndoCaption(), "Undo cheat");
    Undo.Undo();
    EXPECT_EQ(Undo.UndoCaption(), "Undo rotate pieces");
    EXPECT_EQ(Undo.RedoCaption(), "Redo cheat");
    Undo.Undo();
    Undo.Undo();
    EXPECT_FALSE(Undo.CanUndo());
    EXPECT_EQ(Undo.UndoCaption(), "");
    EXPECT_EQ(Undo.RedoCaption(), "Redo arrange");
    Undo.Redo();
    EXPECT_EQ(Undo.UndoCaption(), "Undo arrange");
    EXPECT_EQ(Undo.RedoCaption(), "Redo rotate pieces");
}

// The last redo returns to the state shown when undoing began, which no
// step recorded.
TEST_F(UndoTest, RedoReturnsToTheStateBeforeTheFirstUndo) {
    Step();
    Step();
    // The first Undo must capture this 40, or the final Redo could not return to it.
    Game.Value = 40; // played on without a recorded step
    Undo.Undo();
    EXPECT_EQ(Game.Value, 1);
    Undo.Redo();
    EXPECT_EQ(Game.Value, 40);
    EXPECT_FALSE(Undo.CanRedo());
}

TEST_F(UndoTest, ANewStepDropsTheUndoneOnes) {
    for (int i = 0; i < 4; ++i)
        Step();
    Undo.Undo();
    Undo.Undo();
    Step(TUndoKind::Arrange);
    EXPECT_FALSE(Undo.CanRedo());
    // The two undone steps are dropped, which leaves the two kept steps plus Arrange.
    EXPECT_EQ(Undo.UndoCount(), 3);
    EXPECT_EQ(Undo.UndoCaption(), "Undo arrange");
    Undo.Undo();
    EXPECT_EQ(Game.Value, 2);
    Undo.Undo();
    Undo.Undo();
    EXPECT_EQ(Game.Value, 0);
    EXPECT_FALSE(Undo.CanUndo());
}

TEST_F(UndoTest, ClearForgetsEverythingAndTellsTheMenu) {
    int told = 0;
    Undo.Changed = [&] { ++told; };
    Step();
    Step();
    Undo.Undo();
    Undo.Clear();
    // Four notices: two records, one undo and one clear.
    EXPECT_EQ(told, 4);
    EXPECT_FALSE(Undo.CanUndo());
    EXPECT_FALSE(Undo.CanRedo());
    const int restores = Game.Restores;
    Undo.Undo();
    Undo.Redo();
    // The unchanged restore count shows that Undo and Redo do nothing after Clear.
    EXPECT_EQ(Game.Restores, restores);
}
