/*
 * Tests the board's help commands on a 24-piece jigsaw opened for play: disarranging the board or
 * a tray, turning every piece upright, unlocking a piece from its chunk and turning one piece
 * upright. Places snapshots each piece's position in record order, so a test can count moved
 * pieces or compare positions before and after an undo. The cheat commands act only while the
 * settings allow cheating. Each use raises Header.CheatCount, and an undo does not lower it.
 */
#include "tests/board/JigsawFixture.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class JigsawAssist : public JigsawFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(Jigsaw.PlaySelected(MakeJigsaw(24))); }

    std::vector<std::pair<int32_t, int32_t>> Places() {
        std::vector<std::pair<int32_t, int32_t>> places;
        for (const TFormPiece& p : Jigsaw.Pieces().Records())
            places.emplace_back(p.Left, p.Top);
        return places;
    }
};

} // namespace

TEST_F(JigsawAssist, DisarrangeScattersTheLoosePiecesOverTheBoardAndCanBeUndone) {
    const auto before = Places();
    Jigsaw.Disarrange(Jigsaw.Trays().Board());
    const auto after = Places();
    int moved = 0;
    for (size_t i = 0; i < before.size(); ++i)
        moved += before[i] != after[i];
    // A majority of pieces moving is enough, but every piece must still lie in tray 0 and overlap
    // the board's inner area.
    EXPECT_GT(moved, int(before.size()) / 2);
    const TRect board = Jigsaw.Trays().Board().InnerRect();
    for (const TFormPiece& p : Jigsaw.Pieces().Records()) {
        EXPECT_EQ(p.Tray, 0);
        EXPECT_FALSE(IntersectRect(Rect(p.Left, p.Top, p.Left + p.Width, p.Top + p.Height), board)
                         .IsEmpty());
    }
    EXPECT_TRUE(Jigsaw.Trays().Modified());
    EXPECT_EQ(Jigsaw.History().UndoCaption(), "Undo disarrange");
    Jigsaw.History().Undo();
    EXPECT_EQ(Places(), before);
}

TEST_F(JigsawAssist, DisarrangeTurnsPiecesOnlyWhileRotationIsOn) {
    // The same board is disarranged twice. The first pass, with rotation off, must leave every
    // piece at rotation 0.
    for (const bool rotation : {false, true}) {
        Jigsaw.Pieces().RotationOption = rotation;
        Jigsaw.Disarrange(Jigsaw.Trays().Board());
        const auto& records = Jigsaw.Pieces().Records();
        const bool turned = std::any_of(records.begin(), records.end(),
                                        [](const TFormPiece& p) { return p.Rotation != 0; });
        EXPECT_EQ(turned, rotation);
    }
}

TEST_F(JigsawAssist, ACompletedJigsawHasNothingToDisarrange) {
    Header.Completed = 1;
    const auto before = Places();
    // With Completed set, disarrange only reports the message and records no undo step.
    Jigsaw.Disarrange(Jigsaw.Trays().Board());
    EXPECT_EQ(Places(), before);
    ASSERT_EQ(Errors.size(), 1u);
    // rfind with position 0 tests that the message starts with this text.
    EXPECT_EQ(Errors[0].rfind("There are no unsolved pieces left to disarrange!", 0), 0u);
    EXPECT_FALSE(Jigsaw.History().CanUndo());
}

TEST_F(JigsawAssist, DisarrangeTrayKeepsItsPiecesInsideTheTray) {
    TBox* tray = Jigsaw.Trays().NewTray(true);
    ASSERT_NE(tray, nullptr);
    TPieceList some;
    for (int i = 0; i < 6; ++i)
        some.push_back(&Jigsaw.Pieces().Piece(i));
    // Six pieces go into a new tray. After the tray is disarranged, each still belongs to it and
    // reaches into its inner area horizontally.
    Jigsaw.Trays().MovePiecesToTray(some, *tray);
    Jigsaw.Disarrange(*tray);
    const TRect inner = tray->InnerRect();
    for (const TFormPiece* p : some) {
        EXPECT_EQ(p->Tray, tray->Number);
        EXPECT_GE(p->Left + p->Width, inner.Left);
        EXPECT_LE(p->Left, inner.Right);
    }
    EXPECT_EQ(Jigsaw.History().UndoCaption(), "Undo disarrange tray");
}

TEST_F(JigsawAssist, RightWayUpTurnsEveryPieceUprightAsACheatOnlyWhileCheatingIsAllowed) {
    Jigsaw.Pieces().RotationOption = true;
    Jigsaw.Disarrange(Jigsaw.Trays().Board());
    const auto turned = [this] {
        const auto& records = Jigsaw.Pieces().Records();
        return std::count_if(records.begin(), records.end(),
                             [](const TFormPiece& p) { return p.Rotation != 0; });
    };
    ASSERT_GT(turned(), 0);
    Settings.Config.CheatingAllowed = false;
    Jigsaw.RightWayUp();
    // With cheating off, the command neither turns pieces nor counts a cheat.
    EXPECT_GT(turned(), 0);
    EXPECT_EQ(Header.CheatCount, 0);

    Settings.Config.CheatingAllowed = true;
    Jigsaw.RightWayUp();
    EXPECT_EQ(turned(), 0);
    EXPECT_EQ(Header.CheatCount, 1);
    EXPECT_EQ(Jigsaw.History().UndoCaption(), "Undo right way up");
    Jigsaw.History().Undo();
    EXPECT_GT(turned(), 0);
    EXPECT_EQ(Header.CheatCount, 1); // help once used stays counted
}

TEST_F(JigsawAssist, APieceIsUnlockedFromItsChunkOrTurnedUprightAsACheat) {
    TFormPiece& a = Jigsaw.Pieces().Piece(0);
    TFormPiece& b = *Jigsaw.Pieces().Neighbour(a, 1);
    TRect dirty;
    Jigsaw.Pieces().JoinPiece(a, b, dirty);
    ASSERT_EQ(Jigsaw.Pieces().ChunkSize(a), 2);
    Jigsaw.UnlockPiece(a);
    EXPECT_EQ(Jigsaw.Pieces().ChunkSize(a), 1);
    EXPECT_EQ(Jigsaw.Pieces().ChunkSize(b), 1);

    Jigsaw.Pieces().RotationOption = true;
    // The turn is applied directly so the piece starts turned before the single-piece cheat.
    a.PendingTurn = 3;
    Jigsaw.Pieces().ApplyPendingTurns({&a}, 0, false);
    ASSERT_EQ(a.Rotation, 3);
    Settings.Config.CheatingAllowed = true;
    Jigsaw.TurnPieceUpright(a);
    EXPECT_EQ(a.Rotation, 0);
    EXPECT_EQ(Header.CheatCount, 1);
    EXPECT_EQ(Jigsaw.History().UndoCaption(), "Undo cheat");
}
