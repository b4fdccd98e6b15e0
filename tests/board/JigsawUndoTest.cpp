/*
 * Checks the undo history of a jigsaw opened for play. Piece moves, a new tray and a piece-size
 * change can be undone and redone, while the clock, cheat and time-limit values, a cancelled
 * dialog and a newly opened jigsaw behave as these tests require. The JigsawUndo fixture opens a
 * sample jigsaw in SetUp. Its helpers take a snapshot of every piece's top-left and drive a drag
 * through the board's mouse handlers. Two tests build a board of their own: one with a host whose
 * size dialog rescales it, one with an undo sink that receives the steps instead of the history.
 */
#include "tests/board/JigsawFixture.h"

#include <utility>
#include <vector>

namespace {

using TPlaces = std::vector<std::pair<int32_t, int32_t>>;

class JigsawUndo : public JigsawFixture {
  protected:
    // ASSERT inside SetUp stops the test before its body runs if the jigsaw fails to open or is
    // not in playing mode.
    void SetUp() override {
        ASSERT_TRUE(Jigsaw.PlaySelected(MakeJigsaw()));
        ASSERT_EQ(Jigsaw.Mode(), TJigsaw::ModePlaying);
    }

    // Positions are listed in record order, so two snapshots compare equal only when every piece
    // is back at the same place.
    TPlaces Places() {
        TPlaces places;
        for (const TFormPiece& p : Jigsaw.Pieces().Records())
            places.emplace_back(p.Left, p.Top);
        return places;
    }

    // Drags the piece on top at the centre of piece i by (dx, dy).
    void Drag(int i, int32_t dx, int32_t dy) {
        const TFormPiece& p = Jigsaw.Pieces().Piece(i);
        const int32_t x = p.Left + p.Width / 2, y = p.Top + p.Height / 2;
        const TShiftState none;
        Jigsaw.BoardMouseDown(TMouseButton::Left, none, x, y);
        // Four intermediate moves end exactly on the target. For dx = 37 the x offsets are 9, 18,
        // 27 and 37, because each is dx * step / 4 rounded down.
        for (int step = 1; step <= 4; ++step)
            Jigsaw.BoardMouseMove(none, x + dx * step / 4, y + dy * step / 4);
        Jigsaw.BoardMouseUp(TMouseButton::Left, none, x + dx, y + dy);
    }
};

} // namespace

TEST_F(JigsawUndo, MovesGoBackAndForthThroughTheBoard) {
    const TPlaces start = Places();
    Drag(0, 37, 23);
    const TPlaces moved = Places();
    // The drag must really move something, or the undo and redo checks below would pass trivially.
    ASSERT_NE(moved, start);
    EXPECT_EQ(Jigsaw.History().UndoCaption(), "Undo move pieces");

    Jigsaw.History().Undo();
    EXPECT_EQ(Places(), start);
    EXPECT_EQ(Jigsaw.History().RedoCaption(), "Redo move pieces");
    Jigsaw.History().Redo();
    EXPECT_EQ(Places(), moved);
    // One step was recorded and then redone, so nothing is left to redo.
    EXPECT_FALSE(Jigsaw.History().CanRedo());
}

TEST_F(JigsawUndo, TraysComeAndGoWithTheirSteps) {
    ASSERT_EQ(Jigsaw.Trays().TrayListCount(), 1);
    // Creating a tray is itself an undoable step, and it is the step the Undo below takes back.
    ASSERT_NE(Jigsaw.Trays().NewTray(true), nullptr);
    ASSERT_EQ(Jigsaw.Trays().TrayListCount(), 2);
    const TPlaces withTray = Places();
    // The host's counter is read before Undo, so the check only sees notifications caused by
    // undoing the tray.
    const int told = Host.TraysChangedCount;
    Jigsaw.History().Undo();
    EXPECT_EQ(Jigsaw.Trays().TrayListCount(), 1);
    EXPECT_GT(Host.TraysChangedCount, told); // the tray bar is built again
    Jigsaw.History().Redo();
    ASSERT_EQ(Jigsaw.Trays().TrayListCount(), 2);
    EXPECT_EQ(Places(), withTray);
}

// Undoing a step takes back the board, never time played, help used or a
// time limit that ran out.
TEST_F(JigsawUndo, ClockCheatsAndALapsedLimitStayAsTheyAre) {
    Drag(0, 30, 0);
    // These values change after the recorded move and before Undo, and undo must leave them at
    // these later values.
    Header.PlaySeconds = 321;
    Header.CheatCount = 4;
    Header.AutoSolved = 1;
    Info.TimeUp = 1;
    Jigsaw.History().Undo();
    EXPECT_EQ(Header.PlaySeconds, 321);
    EXPECT_EQ(Header.CheatCount, 4);
    EXPECT_EQ(Header.AutoSolved, 1);
    EXPECT_EQ(Info.TimeUp, 1);
}

TEST_F(JigsawUndo, ACancelledPieceSizeDialogLeavesNoStepAndKeepsRedo) {
    Drag(0, 30, 0);
    Jigsaw.History().Undo();
    ASSERT_TRUE(Jigsaw.History().CanRedo());
    // With the host refusing the dialog, EditPieceSize must not push a step, since a new step
    // would throw away the pending redo.
    Host.AcceptPieceSize = false;
    Jigsaw.EditPieceSize();
    EXPECT_TRUE(Jigsaw.History().CanRedo());
    EXPECT_FALSE(Jigsaw.History().CanUndo());
}

TEST_F(JigsawUndo, OpeningAJigsawForgetsEveryStep) {
    Drag(0, 30, 0);
    ASSERT_TRUE(Jigsaw.History().CanUndo());
    // Opening a different file clears both directions of the history.
    ASSERT_TRUE(Jigsaw.PlaySelected(MakeJigsaw(12, "other.jsm")));
    EXPECT_FALSE(Jigsaw.History().CanUndo());
    EXPECT_FALSE(Jigsaw.History().CanRedo());
}

namespace {

// A piece size dialog that applies a new scale and is closed with OK.
struct TAcceptingSizeHost : TRecordingHost {
    // Must point at the board before EditPieceSize is called, because the override dereferences
    // it.
    TJigsaw* Board = nullptr;
    int NewScale = 0;
    // The dialog's OK result is whatever Rescale returns.
    bool EditPieceSize() override { return Board->Rescale(NewScale); }
};

} // namespace

TEST_F(JigsawFixture, UndoingAPieceSizeChangeCutsThePiecesAgainAtTheOldScale) {
    TAcceptingSizeHost dialog;
    TJigsawHeader header;
    TBoardInfo info;
    TJigsaw board(header, info, Settings, dialog, Templates);
    dialog.Board = &board;
    ASSERT_TRUE(board.OpenForPlay(MakeJigsaw(), {}).Ok());
    const int16_t scale = header.Scale;
    const int32_t width = board.BoardPicture().Width();

    // Eighty percent of the opened scale, rounded down: a scale of 50 would become 40.
    dialog.NewScale = scale * 80 / 100;
    board.EditPieceSize();
    ASSERT_EQ(header.Scale, dialog.NewScale);
    EXPECT_EQ(board.History().UndoCaption(), "Undo size/shape");
    board.History().Undo();
    EXPECT_EQ(header.Scale, scale);
    EXPECT_EQ(board.BoardPicture().Width(), width);
    board.History().Redo();
    EXPECT_EQ(header.Scale, dialog.NewScale);
    // A smaller scale gives a narrower board picture, so the redo must have cut the pieces again.
    EXPECT_LT(board.BoardPicture().Width(), width);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(JigsawUndo, StepsGoToTheSinkTheBoardWasGiven) {
    struct TSteps : TUndoSink {
        std::vector<std::string> Kinds;
        void RecordUndo(const std::string& kind) override { Kinds.push_back(kind); }
    } steps;
    TJigsawHeader header;
    TBoardInfo info;
    // The sink passed as the last constructor argument receives the step kinds in place of the
    // history.
    TJigsaw board(header, info, Settings, Host, Templates, &steps);
    ASSERT_TRUE(board.PlaySelected(MakeJigsaw(12, "other.jsm")));
    ASSERT_NE(board.Trays().NewTray(true), nullptr);
    board.RightWayUp();

    // Opening records no kind; the tray and the turn are recorded in the order they were made.
    EXPECT_EQ(steps.Kinds, (std::vector<std::string>{"tray operation", "right way up"}));
    EXPECT_FALSE(board.History().CanUndo());
}
