// Trays on a board with real pieces: the tray list, the tray commands, the
// mouse on tray titles, edges and close buttons, arranging, saving trays
// with a game and the tray bar.
#include "game/board/Boxes.h"
#include "game/base/Random.h"
#include "game/board/JigsawOpen.h"
#include "game/making/MakeJigsaw.h"
#include "game/widgets/Gui.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingHost.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

// An empty template set handed to every TJigsawOpen built here, so opening relies only on what the
// jigsaw file holds.
const TPieceTemplates NoTemplates;

// Undo sink that keeps the kind string of each undo step in order. Tests clear Kinds before the
// command they check, so the comparison covers only that command, for example exactly one "tray
// operation" for a whole delete-all.
struct TUndoLog : TUndoSink {
    std::vector<std::string> Kinds;
    void RecordUndo(const std::string& kind) override { Kinds.push_back(kind); }
};

using Strings = std::vector<std::string>;

// Board area in pixels. It is used for the open request, for each ResetTrays call and for the
// limits the clamping tests expect, such as BoardW - 50.
constexpr int32_t BoardW = 800, BoardH = 600;

// A 48-piece jigsaw of a 320 x 240 picture, opened for a new game on an
// 800 x 600 board with no trays.
struct TTrayBoard {
    TJigsawHeader Header;
    TBoardInfo Info;
    TPlaySettings Settings;
    TRecordingHost Host;
    TUndoLog Log;
    // Members are constructed in declaration order, so Header, Info, Settings, Host and Log exist
    // before Pieces and Boxes take them. Moving these lines above them would hand the constructors
    // objects that are not yet built.
    TPieces Pieces{Header};
    TBoxes Boxes{Pieces, Info, Settings, Host, &Log};
    TJigsawOpen Open{Pieces, Info, NoTemplates};
    TMyBitmap Picture;

    // With BoxExplode off, new, toggle and delete skip the explode animation and the tests need no
    // clock. The animation test turns it back on.
    TTrayBoard() { Settings.BoxExplode = false; }
};

class Trays : public ::testing::Test {
  protected:
    // Builds a fresh 48-piece jigsaw file (seed 77) from a 320 x 240 test picture in the temporary
    // directory. It then opens that file as a new game, so every test starts with all pieces on
    // the board and only tray 0.
    void SetUp() override {
        // The directory must exist before filePath can give a usable path for the jigsaw.
        ASSERT_TRUE(Dir.isValid());
        Samples::FillPicture(B.Picture, 320, 240);
        TMakeSettings settings;
        settings.Pieces = 48;
        settings.Seed = 77;
        JigsawPath = Dir.filePath("trays.jsm").toStdString();
        const TFileResult made = MakeJigsawFile(JigsawPath, B.Picture, settings, 45000.5);
        ASSERT_OK(made);
        OpenGame(B, JigsawPath, true);
    }

    // Opens a jigsaw file onto a board, either as a new game or as a saved game whose tray records
    // are restored. The save test calls it again on a second board.
    static void OpenGame(TTrayBoard& b, const std::string& path, bool newGame) {
        TOpenRequest request;
        request.Choices.NewGame = newGame;
        request.BoardArea = Rect(0, 0, BoardW, BoardH);
        // Seeding the generator right before reading means any random draw made while opening
        // repeats on every run and on both boards of the save test.
        Rng::SetSeed(3);
        const TFileResult opened = b.Open.ReadJigsawFile(path, request);
        ASSERT_OK(opened);
        // ResetTrays drops every tray but the board. A new game then gathers all pieces into the
        // board's list, and a saved game rebuilds the trays from the records the file carried.
        b.Boxes.ResetTrays(Rect(0, 0, BoardW, BoardH));
        if (newGame)
            b.Boxes.CollectTrayPieces();
        else
            b.Boxes.RestoreTrays(b.Open.Trays());
        // The drawing reads the images owned by TJigsawOpen, so this pointer can only be set once
        // the file has been read.
        b.Boxes.Drawing().Images = &b.Open.Images();
    }

    TBoxes& Boxes() { return B.Boxes; }
    // Looks a tray up by number and names the missing number in the failure message.
    TBox& Tray(int32_t number) {
        TBox* t = Boxes().FindTray(number);
        EXPECT_NE(t, nullptr) << "tray " << number;
        return *t;
    }
    // fromMenu is passed straight through. The first tray test calls it with true and then checks
    // the undo step, the sound and the change notice that follow.
    TBox& NewTray(bool fromMenu = false) { return *Boxes().NewTray(fromMenu); }
    // Moves pieces by index into a tray, placed at (x, y) + 30 px steps.
    void PutInTray(TBox& tray, const std::vector<int>& indices) {
        TPieceList list;
        int k = 0;
        for (int i : indices) {
            TFormPiece& p = Boxes().Pieces().Piece(i);
            // Pieces go in rows of five at a 30 px pitch, 4 px in from the inner corner. For
            // example the eighth piece (k = 7) lands at column 2, row 1, so at inner.Left + 64,
            // inner.Top + 34. Positions are set before the move so the pieces already lie inside
            // the tray when it takes them.
            p.Left = tray.InnerRect().Left + 4 + 30 * (k % 5);
            p.Top = tray.InnerRect().Top + 4 + 30 * (k / 5);
            ++k;
            list.push_back(&p);
        }
        Boxes().MovePiecesToTray(list, tray);
    }
    // Tray numbers in list order. Index 0 is the board, and the tests below show later entries
    // lying above earlier ones.
    std::vector<int32_t> ListNumbers() {
        std::vector<int32_t> numbers;
        for (int i = 0; i < Boxes().TrayListCount(); ++i)
            numbers.push_back(Boxes().TrayAtIndex(i).Number);
        return numbers;
    }

    // Holds the made jigsaw and, in the save test, the saved game; both go away with the fixture.
    QTemporaryDir Dir;
    std::string JigsawPath;
    TTrayBoard B;
};

// ---------------------------------------------------------------------------
// TCropBox and TBox geometry.

TEST(CropBox, EdgesUnderThePointer) {
    TCropBox box;
    box.SetBounds(Rect(100, 100, 300, 250));
    // Read from the cases: the left and bottom bands are 8 px deep (100 to 107, 242 to 249). The
    // right edge is hit at 299, and 300 is already outside. The top band is only 3 px (100 to
    // 102), so most of the title bar stays free for dragging. Near a corner the top reaches
    // further: (103, 106) still counts as left and top.
    struct TCase {
        int32_t X, Y;
        int Edges;
    } cases[] = {
        {150, 150, 0},
        {100, 150, TCropBox::EdgeLeft},
        {107, 150, TCropBox::EdgeLeft},
        {108, 150, 0},
        {299, 150, TCropBox::EdgeRight},
        {150, 249, TCropBox::EdgeBottom},
        {150, 242, TCropBox::EdgeBottom},
        {150, 102, TCropBox::EdgeTop},
        {150, 103, 0}, // the title bar, away from the corners
        {103, 106, TCropBox::EdgeLeft | TCropBox::EdgeTop},
        {296, 100, TCropBox::EdgeRight | TCropBox::EdgeTop},
        {296, 245, TCropBox::EdgeRight | TCropBox::EdgeBottom},
        {99, 150, 0},
        {300, 150, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(box.EdgesAt(c.X, c.Y), c.Edges) << c.X << "," << c.Y;
}

TEST(CropBox, ResizeKeepsTheOppositeEdgesAndTheMinimum) {
    struct TCase {
        int Edges;
        int32_t GrabX, GrabY, ToX, ToY;
        // The first three cases pass a default rectangle as Limit. Their results come only from
        // the minimum size and the grab offset; the last two show the grabbed edges stopping at
        // the limit, e.g. a right edge dragged to 900 stops at 500.
        TRect Limit, Expected;
    } cases[] = {
        // Down to 50 x 50 by the bottom-right corner: 100 x 75.
        {TCropBox::EdgeRight | TCropBox::EdgeBottom, 298, 248, 150, 150, {}, {100, 100, 200, 175}},
        // The left edge past the right one stops 100 short of it.
        {TCropBox::EdgeLeft, 102, 150, 290, 150, {}, {200, 100, 300, 250}},
        // The grab offset stays: grabbed 2 px inside, moved by 30.
        {TCropBox::EdgeTop, 150, 102, 150, 72, {}, {100, 70, 300, 250}},
        // The grabbed edge stops at the limit.
        {TCropBox::EdgeRight, 298, 150, 900, 150, {0, 0, 500, 400}, {100, 100, 500, 250}},
        {TCropBox::EdgeLeft | TCropBox::EdgeTop,
         100,
         100,
         -50,
         -50,
         {0, 0, 500, 400},
         {0, 0, 300, 250}},
    };
    for (const TCase& c : cases) {
        // A fresh box per case keeps one resize from feeding the next.
        TCropBox box;
        box.SetBounds(Rect(100, 100, 300, 250));
        box.StartResize(c.GrabX, c.GrabY, c.Edges);
        box.ResizeTo(c.ToX, c.ToY, c.Limit);
        EXPECT_EQ(box.BoundsRect(), c.Expected) << "edges " << c.Edges;
    }
}

TEST(CropBox, KeepInsideMovesBackThenCuts) {
    TCropBox box;
    box.SetBounds(Rect(350, -20, 550, 130));
    // A 200 x 150 box at (350, -20) is moved, not shrunk: 50 px left and 20 px down, giving (300,
    // 0, 500, 150).
    box.KeepInside(Rect(0, 0, 500, 400));
    EXPECT_EQ(box.BoundsRect(), Rect(300, 0, 500, 150));
    // Growing keeps the top-left corner: 30 x 20 becomes the minimum of 100 x 75 at (10, 10).
    box.SetBounds(Rect(10, 10, 40, 30)); // too small: grown to the minimum
    box.KeepInside(Rect(0, 0, 500, 400));
    EXPECT_EQ(box.BoundsRect(), Rect(10, 10, 110, 85));
    box.SetBounds(Rect(0, 0, 300, 300)); // larger than the limit: cut to it
    box.KeepInside(Rect(0, 0, 120, 90));
    EXPECT_EQ(box.BoundsRect(), Rect(0, 0, 120, 90));
}

TEST(Box, TitleInnerAreaAndCloseButton) {
    TBox tray;
    tray.Number = 4;
    tray.SetBounds(Rect(100, 50, 300, 200));
    // The expectations give an 8 px frame on the left, right and bottom and a 24 px title bar: 50
    // + 24 = 74 is the inner top, and 200 - 8 = 192 the inner bottom.
    EXPECT_EQ(tray.InnerRect(), Rect(108, 74, 292, 192));
    EXPECT_EQ(tray.TitleRect(), Rect(100, 50, 300, 74));
    const TRect close = tray.CloseButtonRect();
    EXPECT_EQ(close.Right, 300 - 9);
    // Equal gaps above and below the button mean it is centred in the 24 px bar.
    EXPECT_EQ(close.Top - 50, 74 - close.Bottom) << "vertically centred in the title bar";
    // The title text runs from the left frame to the close button, so a long name is cut before
    // the button.
    EXPECT_EQ(tray.TitleTextRect(), Rect(108, 50, close.Left, 74));
    EXPECT_EQ(tray.Title(), "Tray 4");
    tray.Name = "Sky";
    EXPECT_EQ(tray.Title(), "Tray 4: Sky");
    TBox board;
    // A box with no number set has no frame or title: its inner area is its whole bounds.
    board.SetBounds(Rect(0, 0, 800, 600));
    EXPECT_EQ(board.InnerRect(), Rect(0, 0, 800, 600)) << "the board has no frame";
}

// ---------------------------------------------------------------------------
// New, toggle, delete, send to back.

TEST_F(Trays, NewTrayTakesTheSmallestFreeNumberCascadeAndColour) {
    // The first four trays take numbers 1 to 4 and the colour from TrayColor, since BoxMatchBG is
    // off.
    B.Settings.BoxMatchBG = false;
    B.Settings.TrayColor = 0x123456;
    for (int i = 0; i < 4; ++i)
        NewTray();
    // Each new tray steps 20 px down and right of the last: tray 1 at (0, 0), tray 2 at (20, 20),
    // each 200 x 150.
    EXPECT_EQ(Tray(2).BoundsRect(), Rect(20, 20, 220, 170)) << "cascade";
    EXPECT_EQ(Tray(4).Colour, 0x123456u);
    // Deleting an empty tray asks no question and frees number 3 for reuse.
    ASSERT_TRUE(Boxes().DeleteTray(Tray(3))) << "an empty tray goes without a question";
    EXPECT_TRUE(B.Host.Questions.empty());
    // Clearing the logs and the modified flag here makes the checks below see only the menu
    // creation.
    B.Log.Kinds.clear();
    B.Settings.BoxMatchBG = true;
    Boxes().Mural().SetBoardColour(0x00AA00);
    const int changes = B.Host.TraysChangedCount;
    B.Host.Sounds.clear();
    Boxes().SetModified(false);

    TBox& third = NewTray(true);
    EXPECT_EQ(third.Number, 3) << "trays 1, 2 and 4 exist";
    // The cascade counts trays made, not tray numbers: this is the fifth tray made, so it sits at
    // 4 x 20 = 80 although it takes number 3.
    EXPECT_EQ(third.BoundsRect(), Rect(80, 80, 280, 230)) << "the cascade goes on";
    EXPECT_EQ(third.Colour, 0x00AA00u) << "same as the board";
    EXPECT_TRUE(third.Open);
    EXPECT_EQ(B.Log.Kinds, Strings{"tray operation"});
    EXPECT_EQ(B.Host.Sounds, Strings{"Show/Hide a tray"});
    EXPECT_GT(B.Host.TraysChangedCount, changes);
    EXPECT_TRUE(Boxes().Modified());
    // The reused number 3 still goes to the end of the list, above tray 4.
    EXPECT_EQ(ListNumbers(), (std::vector<int32_t>{0, 1, 2, 4, 3})) << "newest lies on top";
}

TEST_F(Trays, CascadeWrapsOnASmallBoard) {
    // On a 100 x 100 board the cascade wraps: the lefts 0, 20 and 40 stay below the span of 54,
    // and the next step, 60, comes back to 60 - 54 = 6.
    Boxes().ResetTrays(Rect(0, 0, 100, 100)); // spans of 54
    std::vector<int32_t> lefts;
    for (int i = 0; i < 4; ++i)
        lefts.push_back(NewTray().Left);
    EXPECT_EQ(lefts, (std::vector<int32_t>{0, 20, 40, 6}));
}

TEST_F(Trays, SendToBackPutsTheTopmostBelowTheOthers) {
    TBox& a = NewTray();
    TBox& b = NewTray();
    TBox& c = NewTray();
    for (TBox* t : {&a, &b, &c})
        Boxes().MoveTray(*t, 300 - t->Left, 200 - t->Top); // all on one spot
    // The point hits the last tray made, the one on top of the stack.
    EXPECT_EQ(&Boxes().TrayAt(350, 250), &c);
    const int32_t counter = B.Info.TrayOrderCounter;
    // SendToBack places the tray just above the board, gives it the next order value and bumps the
    // shared TrayOrderCounter by one. Tray b then becomes the topmost tray at the point.
    Boxes().SendToBack(c);
    EXPECT_EQ(ListNumbers(), (std::vector<int32_t>{0, 3, 1, 2}));
    EXPECT_EQ(&Boxes().TrayAt(350, 250), &b);
    EXPECT_EQ(c.Order, 1);
    EXPECT_EQ(B.Info.TrayOrderCounter, counter + 1);
    // Number 4 is the smallest free one, and the new tray still lands on top of the list.
    EXPECT_EQ(NewTray().Number, 4);
    EXPECT_EQ(Boxes().TrayAtIndex(Boxes().TrayListCount() - 1).Number, 4) << "new trays on top";
}

TEST_F(Trays, DeletingAskesAndDropsPiecesWhereTheyLieWithoutSnapping) {
    TBox& tray = NewTray();
    Boxes().MoveTray(tray, 300, 200);
    PutInTray(tray, {0, 1, 2});
    // Piece 1 right where it fits piece 0: a drop with snapping would join.
    TFormPiece& p0 = Boxes().Pieces().Piece(0);
    TFormPiece& p1 = Boxes().Pieces().Piece(1);
    // ExpectedPosition gives where piece 1 fits against piece 0. Putting it 3 px off that spot
    // makes any join on delete visible through Joined and JoinedCount.
    const TPiecePoint fit = Boxes().Pieces().ExpectedPosition(p1, p0);
    p1.Left = fit.X + 3;
    p1.Top = fit.Y;
    std::vector<TPiecePoint> before;
    for (int i = 0; i < 3; ++i)
        before.push_back({Boxes().Pieces().Piece(i).Left, Boxes().Pieces().Piece(i).Top});

    // The host answers queued questions in turn. No keeps the tray, records no undo step and
    // leaves the pieces in it.
    B.Host.Answers = {TAnswer::No};
    EXPECT_FALSE(Boxes().DeleteTrayCommand(tray));
    ASSERT_EQ(B.Host.Questions, Strings{"Tray 1 contains pieces which will be\nplaced on the "
                                        "background.\n\nOk to delete this tray?"});
    EXPECT_NE(Boxes().FindTray(1), nullptr) << "No keeps the tray";
    EXPECT_TRUE(B.Log.Kinds.empty());

    B.Host.Sounds.clear();
    // This second call is expected to delete the tray, record one undo step and play the delete
    // sound.
    EXPECT_TRUE(Boxes().DeleteTrayCommand(tray));
    EXPECT_EQ(Boxes().FindTray(1), nullptr);
    EXPECT_EQ(B.Log.Kinds, Strings{"tray operation"});
    EXPECT_EQ(B.Host.Sounds, Strings{"Delete a tray"});
    // Each piece is back on the board (tray 0) at the spot it had in the tray and stays unjoined.
    // It is also listed again in the board's piece list, so the board again holds every piece.
    for (int i = 0; i < 3; ++i) {
        const TFormPiece& p = Boxes().Pieces().Piece(i);
        EXPECT_EQ(p.Tray, 0);
        EXPECT_EQ((TPiecePoint{p.Left, p.Top}), before[i]) << "piece " << i;
        EXPECT_FALSE(p.Joined);
        EXPECT_NE(std::find(Boxes().Board().Pieces.begin(), Boxes().Board().Pieces.end(), &p),
                  Boxes().Board().Pieces.end());
    }
    EXPECT_EQ(B.Header.JoinedCount, 0);
    EXPECT_EQ(Boxes().Board().Pieces.size(), size_t(Boxes().Pieces().Count()));
}

TEST_F(Trays, DeletingSeveralTraysAsksEachWithCancelAndYesToAll) {
    struct TCase {
        std::vector<TAnswer> Answers;
        size_t Questions;
        std::vector<int32_t> Left; // trays left after "Delete All Trays"
        size_t UndoSteps;
    } cases[] = {
        {{TAnswer::Yes, TAnswer::Yes, TAnswer::Yes}, 3, {0}, 1},
        {{TAnswer::No, TAnswer::Yes, TAnswer::No}, 3, {0, 1, 4}, 1},
        {{TAnswer::Yes, TAnswer::Cancel}, 2, {0, 2, 3, 4}, 1},
        {{TAnswer::Cancel}, 1, {0, 1, 2, 3, 4}, 0},
        {{TAnswer::YesToAll}, 1, {0}, 1},
    };
    for (const TCase& c : cases) {
        // Each case starts over: only the board, all pieces on it, and trays 1 to 4 made again.
        Boxes().ResetTrays(Rect(0, 0, BoardW, BoardH));
        Boxes().CollectTrayPieces();
        for (int i = 0; i < 4; ++i)
            NewTray();
        // Trays 1, 2 and 4 hold pieces; 3 is empty and goes without asking.
        PutInTray(Tray(1), {0});
        PutInTray(Tray(2), {1});
        PutInTray(Tray(4), {2});
        B.Host.Questions.clear();
        B.Log.Kinds.clear();
        B.Host.Answers.assign(c.Answers.begin(), c.Answers.end());
        Boxes().TrayGroup(6);
        EXPECT_EQ(B.Host.Questions.size(), c.Questions);
        EXPECT_EQ(ListNumbers(), c.Left);
        EXPECT_EQ(B.Log.Kinds.size(), c.UndoSteps) << "one step for the whole command";
    }
}

TEST_F(Trays, ShowAndHideGroupsActOnUsedOrEmptyTrays) {
    for (int i = 0; i < 3; ++i)
        NewTray();
    PutInTray(Tray(2), {5});
    const auto open = [&] {
        std::vector<bool> states;
        for (int32_t n : {1, 2, 3})
            states.push_back(Tray(n).Open);
        return states;
    };
    // Group 5 closes only the trays with no pieces, so tray 2, which holds piece 5, stays open.
    Boxes().TrayGroup(5); // hide empty trays
    EXPECT_EQ(open(), (std::vector<bool>{false, true, false}));
    Boxes().TrayGroup(4); // hide used trays
    EXPECT_EQ(open(), (std::vector<bool>{false, false, false}));
    Boxes().TrayGroup(1); // show used trays
    EXPECT_EQ(open(), (std::vector<bool>{false, true, false}));
    Boxes().TrayGroup(0); // show all
    EXPECT_EQ(open(), (std::vector<bool>{true, true, true}));
    // Group 8 removes the empty trays 1 and 3 without asking, leaving the board and tray 2.
    Boxes().TrayGroup(8); // delete empty trays: no questions
    EXPECT_EQ(ListNumbers(), (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(B.Host.Questions.empty());
}

TEST_F(Trays, DropAllPiecesEmptiesAndClosesTheTray) {
    TBox& tray = NewTray();
    Boxes().MoveTray(tray, 200, 100);
    PutInTray(tray, {3, 4});
    const TPiecePoint where{Boxes().Pieces().Piece(3).Left, Boxes().Pieces().Piece(3).Top};
    // The pieces stay where they lay in the tray and the emptied tray is closed, all as one undo
    // step.
    Boxes().DropAllPieces(tray);
    EXPECT_TRUE(tray.Empty());
    EXPECT_FALSE(tray.Open);
    EXPECT_EQ(Boxes().Pieces().Piece(3).Tray, 0);
    EXPECT_EQ((TPiecePoint{Boxes().Pieces().Piece(3).Left, Boxes().Pieces().Piece(3).Top}), where);
    EXPECT_EQ(B.Log.Kinds, Strings{"tray operation"});
}

TEST_F(Trays, GetPiecesTakesUnsolvedPiecesOfAKindAndArrangesThem) {
    TBox& tray = NewTray();
    Boxes().MoveTray(tray, 100, 100);
    // The tray is enlarged to 600 x 400 so all the taken edge pieces have room to be arranged
    // inside it.
    tray.SetBounds(Rect(100, 100, 700, 500));
    // Pieces 0 and 1 joined, piece 2 at home: neither is taken.
    TRect dirty;
    // Piece 1 gets piece 0's rotation before the join, so both pieces carry the same rotation.
    Boxes().Pieces().Piece(1).Rotation = Boxes().Pieces().Piece(0).Rotation;
    Boxes().Pieces().JoinPiece(Boxes().Pieces().Piece(1), Boxes().Pieces().Piece(0), dirty);
    Boxes().Pieces().Piece(2).AtHome = true;
    // Piece 9 is marked touched to show that taking a piece clears that flag.
    Boxes().Pieces().Piece(9).Touched = true;
    // Pieces with EdgeClass below 5 count as edge pieces here; joined pieces and pieces at home
    // are left where they are.
    Boxes().GetPieces(tray, TPieceKind::Edge);
    std::set<int> taken;
    for (const TFormPiece* p : tray.Pieces) {
        taken.insert(p->Index);
        EXPECT_LT(p->EdgeClass, 5);
        EXPECT_FALSE(p->Touched);
        // Each taken piece's top-left corner lies inside this tray, so the arrange kept it within
        // the tray.
        EXPECT_TRUE(Boxes().TrayAt(p->Left, p->Top).Number == tray.Number) << "arranged inside";
    }
    int edgePieces = 0;
    for (const TFormPiece& p : Boxes().Pieces().Records())
        edgePieces += p.EdgeClass < 5 && !p.Joined && !p.AtHome;
    // Counting the eligible pieces over all records shows that none was missed.
    EXPECT_EQ(taken.size(), size_t(edgePieces));
    EXPECT_FALSE(taken.count(0) || taken.count(1) || taken.count(2));
    EXPECT_EQ(B.Log.Kinds, Strings{"tray operation"});
}

// ---------------------------------------------------------------------------
// Rename and colour.

TEST_F(Trays, RenameCutsTo128BytesWithoutSplittingACharacter) {
    TBox& tray = NewTray();
    Boxes().RenameTray(tray, "Sky");
    EXPECT_EQ(tray.Title(), "Tray 1: Sky");
    // The 127 letters and a two-byte character need 129 bytes. Cutting at 128 would split the
    // character, so it is dropped whole and the name stays at 127 bytes.
    Boxes().RenameTray(tray, std::string(127, 'a') + "\xC3\xA9" + "b"); // é across the cut
    EXPECT_EQ(tray.Name, std::string(127, 'a'));
    // Plain ASCII is cut at exactly 128 bytes.
    Boxes().RenameTray(tray, std::string(200, 'z'));
    EXPECT_EQ(tray.Name.size(), 128u);
}

TEST_F(Trays, TrayColourChoices) {
    TBox& tray = NewTray();
    tray.Colour = 0x111111;
    // The recording host plays the colour dialog: AcceptColour false acts as a cancel, and
    // ColourAnswer is the colour picked otherwise.
    B.Host.AcceptColour = false;
    Boxes().SetTrayColour(tray, TTrayColour::Custom);
    EXPECT_EQ(tray.Colour, 0x111111u) << "a cancelled colour dialog changes nothing";
    B.Host.AcceptColour = true;
    B.Host.ColourAnswer = 0x445566;
    Boxes().SetTrayColour(tray, TTrayColour::Custom);
    EXPECT_EQ(tray.Colour, 0x445566u);
    // Matching uses the average colour of the jigsaw picture. Contrasting subtracts it from white,
    // e.g. an average of 0x204060 gives 0xDFBF9F.
    const TColor average = TMural::AverageColour(B.Open.Images().Picture());
    Boxes().SetTrayColour(tray, TTrayColour::Matching);
    EXPECT_EQ(tray.Colour, average);
    Boxes().SetTrayColour(tray, TTrayColour::Contrasting);
    EXPECT_EQ(tray.Colour, 0xFFFFFF - average);
    B.Info.BoardColour = 0x010203;
    // Default takes the board colour from Info at the time of the call.
    Boxes().SetTrayColour(tray, TTrayColour::Default);
    EXPECT_EQ(tray.Colour, 0x010203u);
}

// ---------------------------------------------------------------------------
// Moving, resizing, the close button.

TEST_F(Trays, TraysStayOnTheBoard) {
    struct TCase {
        // Grabbed at (100, 10) on a new 200 x 150 tray at (0, 0), the tray's top-left follows the
        // pointer less that offset and is then clamped. Dragging to x = 1100 asks for left 1000,
        // but the tray stops at 750 so that 50 px stay on the 800 px board.
        int32_t ToX, ToY; // where the title is dragged to (grabbed at 100, 10)
        TRect Expected;
    } cases[] = {
        {BoardW + 300, 300, {BoardW - 50, 290, BoardW + 150, 440}}, // 50 px stay
        {-500, 300, {-150, 290, 50, 440}},                          // likewise on the left
        {400, -80, {300, 0, 500, 150}},                             // not above the top
        {400, BoardH + 40, {300, BoardH - 50, 500, BoardH + 100}},  // 50 px above the bottom
    };
    for (const TCase& c : cases) {
        // Each case uses a fresh tray 1 at (0, 0), so the grab offset is the same every time.
        Boxes().ResetTrays(Rect(0, 0, BoardW, BoardH));
        Boxes().CollectTrayPieces();
        TBox& tray = NewTray();
        PutInTray(tray, {6});
        const int32_t dx = Boxes().Pieces().Piece(6).Left - tray.Left;
        // (100, 10) lies in the 24 px title bar, so pressing there starts a drag.
        ASSERT_EQ(Boxes().TrayPress(tray, 100, 10), TAction::DragTray);
        // The first move turns DragTray into DragTrayMoved. That state, not DragTray, is passed on
        // to the later moves and to the release.
        TAction action = Boxes().TrayMouseMove(TAction::DragTray, 300, 200);
        EXPECT_EQ(action, TAction::DragTrayMoved);
        action = Boxes().TrayMouseMove(action, c.ToX, c.ToY);
        EXPECT_EQ(Boxes().TrayRelease(action, c.ToX, c.ToY), TAction::Idle);
        EXPECT_EQ(tray.BoundsRect(), c.Expected);
        // The offset of piece 6 from the tray's left edge is unchanged, so the tray's pieces move
        // with it.
        EXPECT_EQ(Boxes().Pieces().Piece(6).Left - tray.Left, dx)
            << "the pieces move with the tray";
    }
}

TEST_F(Trays, ResizingByAnEdgeKeepsTheMinimumAndScalesPieces) {
    B.Settings.ScaleTray = true;
    TBox& tray = NewTray();
    Boxes().MoveTray(tray, 300, 200);
    // The inner area becomes 308..692 by 224..492.
    tray.SetBounds(Rect(300, 200, 700, 500));
    PutInTray(tray, {7});
    TFormPiece& p = Boxes().Pieces().Piece(7);
    p.Left = 500; // the middle of the inner area 308..692
    // Recording the piece's position relative to the inner area lets it be scaled when the tray is
    // resized.
    Boxes().Pieces().StoreScaleFree(p, tray.InnerRect());

    // (699, 499) is the bottom-right corner, 1 px inside, so hovering gives a diagonal size
    // cursor.
    ASSERT_EQ(Boxes().TrayMouseMove(TAction::Idle, 699, 499), TAction::TrayEdge)
        << "hovering the corner";
    EXPECT_EQ(B.Host.Cursor, TBoardCursor::SizeNWSE);
    // The undo step is taken on the press, before any size changes.
    ASSERT_EQ(Boxes().TrayPress(tray, 699, 499), TAction::TrayResize);
    EXPECT_EQ(B.Log.Kinds, Strings{"tray operation"});
    // The grab was 1 px inside the corner, so moving to (499, 399) puts the corner at (500, 400).
    EXPECT_EQ(Boxes().TrayMouseMove(TAction::TrayResize, 499, 399), TAction::TrayResize);
    EXPECT_EQ(tray.BoundsRect(), Rect(300, 200, 500, 400));
    // The new inner right is 492. The piece keeps its share of the width: 308 + 192 * 184 / 384 =
    // 308 + 92 = 400.
    EXPECT_EQ(p.Left, 308 + (500 - 308) * (492 - 308) / (692 - 308)) << "ScaleTray";
    // A 50 x 50 request stops at the minimum of 100 x 75, measured from the fixed top-left.
    Boxes().TrayMouseMove(TAction::TrayResize, 349, 249);
    EXPECT_EQ(tray.BoundsRect(), Rect(300, 200, 400, 275)) << "50 x 50 gives 100 x 75";
    Boxes().TrayMouseMove(TAction::TrayResize, 2000, 2000);
    EXPECT_EQ(tray.BoundsRect(), Rect(300, 200, BoardW, BoardH)) << "stays on the board";
    // Releasing ends the resize and puts the normal cursor back.
    EXPECT_EQ(Boxes().TrayRelease(TAction::TrayResize, 2000, 2000), TAction::Idle);
    EXPECT_EQ(B.Host.Cursor, TBoardCursor::Normal);
}

TEST_F(Trays, CloseButtonHoverPressAndRelease) {
    TBox& tray = NewTray();
    const TRect button = tray.CloseButtonRect();
    const int32_t x = button.Left + 3, y = button.Top + 3;
    // Hovering over the button sets CloseState to 2, and moving 40 px off resets it to 0.
    Boxes().TrayMouseMove(TAction::Idle, x, y);
    EXPECT_EQ(tray.CloseState, 2);
    Boxes().TrayMouseMove(TAction::Idle, x - 40, y);
    EXPECT_EQ(tray.CloseState, 0);
    // A press on the button is handled as a title press and sets the state to 3. Sliding off and
    // back while still pressed toggles between 0 and 3 without ending the press.
    ASSERT_EQ(Boxes().TrayPress(tray, x, y), TAction::TrayTitle);
    EXPECT_EQ(tray.CloseState, 3);
    EXPECT_EQ(Boxes().TrayMouseMove(TAction::TrayTitle, x - 40, y), TAction::TrayTitle);
    EXPECT_EQ(tray.CloseState, 0) << "off the button";
    Boxes().TrayMouseMove(TAction::TrayTitle, x, y);
    EXPECT_EQ(tray.CloseState, 3);
    B.Host.Sounds.clear();
    // Releasing over the button closes the tray and plays the show/hide sound.
    EXPECT_EQ(Boxes().TrayRelease(TAction::TrayTitle, x, y), TAction::Idle);
    EXPECT_FALSE(tray.Open);
    EXPECT_EQ(B.Host.Sounds, Strings{"Show/Hide a tray"});
    // A closed tray no longer takes hits, so the point falls through to the board.
    EXPECT_EQ(&Boxes().TrayAt(x, y), &Boxes().Board()) << "a hidden tray is not hit";
    // Released off the button: the tray stays.
    Boxes().ToggleTray(tray);
    Boxes().TrayPress(tray, x, y);
    // Released 40 px away from the button, the press does nothing and the tray stays open.
    Boxes().TrayRelease(TAction::TrayTitle, x - 40, y);
    EXPECT_TRUE(tray.Open);
}

TEST_F(Trays, ResizingTheBoardScalesBoardPiecesAndKeepsTraysOnIt) {
    TBox& tray = NewTray();
    Boxes().MoveTray(tray, 600, 400);
    TFormPiece& p = Boxes().Pieces().Piece(10);
    p.Left = 400;
    p.Top = 300;
    // The piece's position relative to the whole board is stored, so a board resize can scale it.
    Boxes().Pieces().StoreScaleFree(p, Boxes().Board().BoundsRect());
    // Halving the board halves the piece: (400, 300) becomes (200, 150). The tray at (600, 400) is
    // pulled back to leave 50 px on the board, at (350, 250).
    Boxes().ResizeBoardArea(400, 300);
    EXPECT_EQ((TPiecePoint{p.Left, p.Top}), (TPiecePoint{200, 150}));
    EXPECT_EQ(tray.Left, 400 - 50);
    EXPECT_EQ(tray.Top, 300 - 50);
    // A piece moved without its scale-free position follows where it lies.
    p.Left = 100;
    Boxes().ResizeBoardArea(800, 600);
    EXPECT_EQ((TPiecePoint{p.Left, p.Top}), (TPiecePoint{200, 300}));
    // With ScaleBoard off, a board resize leaves board pieces where they are.
    B.Settings.ScaleBoard = false;
    Boxes().ResizeBoardArea(400, 300);
    EXPECT_EQ((TPiecePoint{p.Left, p.Top}), (TPiecePoint{200, 300}));
}

TEST_F(Trays, AtHomeNeedsTheGhostPlaceUnturnedAndJoinedOrTouched) {
    Boxes().Mural().ResizeBoard(BoardW, BoardH);
    Boxes().Mural().Ghost = &B.Open.BoardPicture();
    // Home is measured from the ghost rectangle: the ghost's top-left plus the piece's home
    // offset.
    const TRect ghost = Boxes().Mural().GhostRect();
    TFormPiece& p = Boxes().Pieces().Piece(4);
    struct TCase {
        int32_t Dx, Dy;
        uint8_t Rotation;
        bool Touched, AtHome;
    } cases[] = {
        {0, 0, 0, true, true},   {2, -2, 0, true, true}, {3, 0, 0, true, false},
        {0, 0, 0, false, false}, {0, 0, 2, true, false},
    };
    for (const TCase& c : cases) {
        p.Left = ghost.Left + p.HomeLeft + c.Dx;
        p.Top = ghost.Top + p.HomeTop + c.Dy;
        p.Rotation = c.Rotation;
        p.Touched = c.Touched;
        Boxes().UpdateAtHome();
        EXPECT_EQ(p.AtHome, c.AtHome) << c.Dx << "," << c.Dy << " turn " << int(c.Rotation);
    }
}

// ---------------------------------------------------------------------------
// Arranging.

TEST(ArrangeLayout, GridPitch) {
    struct TCase {
        int N;
        int32_t W, H, Cell, Pitch, Columns;
    } cases[] = {
        {10, 200, 150, 40, 45, 4}, // 4 columns, 3 rows
        {12, 200, 150, 40, 45, 4}, {13, 200, 150, 40, 38, 5},
        {1, 200, 150, 40, 45, 4},  {500, 20, 20, 40, 1, 10}, // never below 1
        {5, 5, 5, 40, 1, 1},                                 // no room at all: one column
    };
    for (const TCase& c : cases) {
        int32_t columns = 0;
        // GridPitch returns the pitch and reports the column count through its last argument.
        EXPECT_EQ(TBoxes::GridPitch(c.N, c.W, c.H, c.Cell, columns), c.Pitch) << c.N;
        EXPECT_EQ(columns, c.Columns) << c.N;
    }
}

TEST(ArrangeLayout, EdgeFirstRingRunsClockwiseFromTheTopLeft) {
    // Cells of 50 (CellWidth 40): 10 columns, 8 rows, both bands 2 deep.
    const TBoxes::TEdgeLayout layout = TBoxes::EdgeLayout(32, 500, 400, 40, 300, 200);
    EXPECT_EQ(layout.Cols, 10);
    EXPECT_EQ(layout.Rows, 8);
    EXPECT_EQ(layout.Bx, 2);
    EXPECT_EQ(layout.By, 2);
    // Spacing spreads 10 columns over 500 px: (500 - 30 - 5) / 9 = 465 / 9 = 51. The rows give
    // (400 - 30 - 10) / 7 = 360 / 7 = 51.
    EXPECT_EQ(layout.Sx, (500 - 30 - 5) / 9);
    EXPECT_EQ(layout.Sy, (400 - 30 - 10) / 7);
    std::vector<TPiecePoint> ring;
    // The outer ring has 10 + 7 + 9 + 6 = 32 cells, exactly the 32 pieces asked for.
    for (int x = 0; x < 10; ++x)
        ring.push_back({x, 0}); // 10 along the top
    for (int y = 1; y < 8; ++y)
        ring.push_back({9, y}); // 7 down the right
    for (int x = 8; x >= 0; --x)
        ring.push_back({x, 7}); // 9 back along the bottom
    for (int y = 6; y >= 1; --y)
        ring.push_back({0, y}); // 6 up the left, ending next to the start
    EXPECT_EQ(layout.Cells, ring);
}

TEST(ArrangeLayout, EdgeSecondRingsAndUsedUpBands) {
    // Left and right bands 4 deep, top and bottom 2: the second ring fills
    // only the side bands.
    const TBoxes::TEdgeLayout sides = TBoxes::EdgeLayout(44, 500, 400, 40, 200, 200);
    ASSERT_EQ(sides.Bx, 4);
    ASSERT_EQ(sides.By, 2);
    // Cells 32 onward are the second ring: column 8 downwards, then column 1 upwards, rows 1 to 6,
    // and never the 2-deep top and bottom bands.
    std::vector<TPiecePoint> second(sides.Cells.begin() + 32, sides.Cells.end());
    std::vector<TPiecePoint> expected;
    for (int y = 1; y <= 6; ++y)
        expected.push_back({8, y});
    for (int y = 6; y >= 1; --y)
        expected.push_back({1, y});
    EXPECT_EQ(second, expected);
    // A set the same size as the list means no cell is used twice.
    std::set<std::pair<int, int>> distinct;
    for (const TPiecePoint& c : sides.Cells)
        distinct.insert({c.X, c.Y});
    EXPECT_EQ(distinct.size(), sides.Cells.size()) << "no cell twice";

    // Both bands 4 deep: the second ring is the full ring inside the first.
    const TBoxes::TEdgeLayout both = TBoxes::EdgeLayout(56, 500, 400, 40, 200, 100);
    ASSERT_EQ(both.Bx, 4);
    ASSERT_EQ(both.By, 4);
    // With both bands 4 deep, the second ring starts at (1, 1) and runs along row 1 to (8, 1). It
    // turns down at (8, 2) and ends at (1, 2), beside its own start.
    EXPECT_EQ(both.Cells[32], (TPiecePoint{1, 1}));
    EXPECT_EQ(both.Cells[39], (TPiecePoint{8, 1}));
    EXPECT_EQ(both.Cells[40], (TPiecePoint{8, 2}));
    EXPECT_EQ(both.Cells[55], (TPiecePoint{1, 2}));
}

TEST_F(Trays, ArrangeGridPlacesLoosePiecesInSortedOrder) {
    B.Settings.SortByShape = false;
    B.Settings.SortByColor = false; // shuffle order
    B.Header.CellWidth = 40;
    TBox& tray = NewTray();
    // The tray's inner area is 216 - 16 = 200 wide and 182 - 32 = 150 high. It holds 10 loose
    // pieces at pitch 45 in 4 columns, as in the GridPitch cases.
    tray.SetBounds(Rect(100, 100, 316, 282)); // inner area 200 x 150
    std::vector<int> indices{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    PutInTray(tray, indices);
    TFormPiece& touched = Boxes().Pieces().Piece(21);
    // A touched piece is left where it is and is not part of the grid.
    touched.Touched = true;
    const TPiecePoint fixed{touched.Left, touched.Top};
    Boxes().ArrangeGrid(tray);
    // Arranging a tray records an "arrange tray" step, while arranging the board records
    // "arrange".
    EXPECT_EQ(B.Log.Kinds, Strings{"arrange tray"});
    TPieceList loose;
    for (int i : indices)
        if (i != 21)
            loose.push_back(&Boxes().Pieces().Piece(i));
    // With both sort settings off, arranging uses the shuffle order. Sorting the same pieces the
    // same way gives the order the grid was filled in.
    Boxes().Pieces().SortPieces(loose, TSortOrder::ByShuffle);
    const TRect inner = tray.InnerRect();
    for (size_t k = 0; k < loose.size(); ++k) {
        // Cells start 5 px in from the inner corner. For example k = 5 is column 1, row 1, so it
        // lies at inner.Left + 50, inner.Top + 50.
        EXPECT_EQ(loose[k]->Left, inner.Left + 5 + int32_t(k % 4) * 45) << k;
        EXPECT_EQ(loose[k]->Top, inner.Top + 5 + int32_t(k / 4) * 45) << k;
        TFormPiece placed = *loose[k];
        // Placing a copy from its stored relative position must land on the same spot, so the
        // arrange also stored each new place.
        Boxes().Pieces().PlaceFromScaleFree(placed, inner);
        EXPECT_EQ((TPiecePoint{placed.Left, placed.Top}),
                  (TPiecePoint{loose[k]->Left, loose[k]->Top}))
            << "stored scale-free";
    }
    EXPECT_EQ((TPiecePoint{touched.Left, touched.Top}), fixed) << "touched pieces stay";
    // After arranging, the tray's piece list is sorted by chunk and then by index.
    EXPECT_TRUE(std::is_sorted(tray.Pieces.begin(), tray.Pieces.end(),
                               [](const TFormPiece* a, const TFormPiece* b) {
                                   return a->Chunk < b->Chunk ||
                                          (a->Chunk == b->Chunk && a->Index < b->Index);
                               }))
        << "sorted back by chunk";
}

TEST_F(Trays, ArrangeEdgeOnTheBoardRecordsArrangeAndSkipsEmptyTrays) {
    TBox& empty = NewTray();
    // An empty tray has nothing to arrange, and neither arrange records an undo step.
    Boxes().ArrangeEdge(empty);
    Boxes().ArrangeGrid(empty);
    EXPECT_TRUE(B.Log.Kinds.empty()) << "nothing to arrange";
    // The tray is closed because only open trays are kept free when the board is arranged.
    Boxes().ToggleTray(empty); // hidden, it leaves the whole board to the rings
    Boxes().ArrangeEdge(Boxes().Board());
    EXPECT_EQ(B.Log.Kinds, Strings{"arrange"});
    // Every piece on a cell of the edge layout, none in the middle.
    const TRect board = Boxes().Board().BoundsRect();
    // The expected layout is built for every piece with the board's size and the header's cell and
    // board sizes. Each cell maps to 5 + spacing times its column or row.
    const TBoxes::TEdgeLayout layout =
        TBoxes::EdgeLayout(Boxes().Pieces().Count(), board.Width() + 1, board.Height() + 1,
                           B.Header.CellWidth, B.Header.BoardWidth, B.Header.BoardHeight);
    std::set<std::pair<int32_t, int32_t>> cells, placed;
    for (const TPiecePoint& c : layout.Cells)
        cells.insert({5 + layout.Sx * c.X, 5 + layout.Sy * c.Y});
    for (const TFormPiece& p : Boxes().Pieces().Records())
        placed.insert({p.Left, p.Top});
    // The set of piece positions equals the set of layout cells, so every piece sits on a ring
    // cell and none lies elsewhere.
    EXPECT_EQ(placed, cells);
}

// ---------------------------------------------------------------------------
// Saving and restoring trays.

TEST_F(Trays, StoredTraysComeBackWithTheirPiecesFromASavedGame) {
    TBox& a = NewTray();
    TBox& b = NewTray();
    TBox& c = NewTray();
    Boxes().MoveTray(a, 100, 50);
    Boxes().RenameTray(b, "Edges");
    b.Colour = 0x345678;
    Boxes().ToggleTray(c);
    // Left ends at -150, so the tray hangs 150 px off the left edge.
    Boxes().MoveTray(b, -150 - b.Left, 300); // partly off the left
    PutInTray(a, {0, 1, 2});
    PutInTray(b, {3, 4});
    // Tray a moves to just above the board, so it is stored first.
    Boxes().SendToBack(a);
    const std::vector<TTrayRecord> records = Boxes().StoreTrays();
    // TrayCount counts the board too: three trays plus the board make 4.
    EXPECT_EQ(B.Info.TrayCount, 4);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Number, 1) << "in list order";
    EXPECT_EQ(records[1].Name, "Edges");
    // A tray hanging off the left is stored at 0.
    EXPECT_EQ(records[1].Left, 0) << "no negative positions in the file";
    EXPECT_EQ(records[2].Open, 0);

    // WriteJigsawFile takes its tray records from TJigsawOpen, so the stored records go there, and
    // the board area goes into the header, before writing.
    B.Open.Trays() = records;
    B.Header.BoardAreaWidth = BoardW;
    B.Header.BoardAreaHeight = BoardH;
    TWriteRequest request;
    request.PlayMode = true;
    const std::string saved = Dir.filePath("trays.jss").toStdString();
    const TFileResult written = B.Open.WriteJigsawFile(saved, B.Picture, request);
    ASSERT_OK(written);

    TTrayBoard again;
    // A second board reads the saved game, so its tray list is rebuilt from the file alone.
    OpenGame(again, saved, false);
    ASSERT_EQ(again.Boxes.TrayListCount(), 4);
    for (int i = 1; i < 4; ++i) {
        const TBox& was = Boxes().TrayAtIndex(i);
        const TBox& now = again.Boxes.TrayAtIndex(i);
        EXPECT_EQ(now.Number, was.Number);
        EXPECT_EQ(now.Name, was.Name);
        EXPECT_EQ(now.Colour, was.Colour);
        EXPECT_EQ(now.Open, was.Open);
        EXPECT_EQ(now.Pieces.size(), was.Pieces.size());
    }
    // Tray 2 was stored 150 px further right than it lay. Its pieces come back shifted by the same
    // 150 px, while other pieces keep their places within 1 px.
    const int32_t shift = 0 - (-150); // tray 2 was stored at the edge
    for (int i = 0; i < Boxes().Pieces().Count(); ++i) {
        const TFormPiece& p = Boxes().Pieces().Piece(i);
        const TFormPiece& q = again.Boxes.Pieces().Piece(i);
        EXPECT_EQ(q.Tray, p.Tray) << i;
        EXPECT_NEAR(q.Left, p.Left + (p.Tray == 2 ? shift : 0), 1) << i;
        EXPECT_NEAR(q.Top, p.Top, 1) << i;
    }
}

TEST_F(Trays, RestoringSkipsBrokenRecordsAndInitialTraysFollowTheSettings) {
    std::vector<TTrayRecord> records(4);
    // Read from the expectations: a record under the minimum width is widened, the board's number
    // and a repeated number are skipped, and an overlong name is cut to 128 bytes.
    records[0].Number = 2;
    records[0].Width = 10; // below the minimum
    records[0].Order = 5;
    records[1].Number = 0; // the board is never stored
    records[2].Number = 2; // twice
    records[3].Number = 7;
    records[3].Order = 1;
    records[3].Name = std::string(300, 'n');
    Boxes().Pieces().Piece(0).Tray = 9; // no such tray: back on the board
    Boxes().Pieces().Piece(1).Tray = 7;
    Boxes().RestoreTrays(records);
    // Trays go into the list by their stored Order, so 7 (order 1) comes before 2 (order 5).
    EXPECT_EQ(ListNumbers(), (std::vector<int32_t>{0, 7, 2}));
    EXPECT_EQ(Tray(2).Width, TBox::MinWidth);
    EXPECT_EQ(Tray(7).Name.size(), 128u);
    // A piece naming a tray that does not exist goes back to the board; one naming tray 7 joins
    // that tray.
    EXPECT_EQ(Boxes().Pieces().Piece(0).Tray, 0);
    EXPECT_EQ(Tray(7).Pieces, TPieceList{&Boxes().Pieces().Piece(1)});

    Boxes().ResetTrays(Rect(0, 0, BoardW, BoardH));
    B.Settings.BoxCreate = 3;
    B.Settings.BoxHidden = true;
    // BoxCreate sets how many trays a game starts with, and BoxHidden starts them closed.
    Boxes().CreateInitialTrays();
    EXPECT_EQ(ListNumbers(), (std::vector<int32_t>{0, 1, 2, 3}));
    for (int32_t n : {1, 2, 3})
        EXPECT_FALSE(Tray(n).Open);
    // The initial trays start empty, so every piece stays on the board.
    EXPECT_EQ(Boxes().Board().Pieces.size(), size_t(Boxes().Pieces().Count()));
}

// ---------------------------------------------------------------------------
// Tray bar.

TEST_F(Trays, TrayBarScrollsWithinItsLimits) {
    for (int i = 0; i < 10; ++i)
        NewTray();
    B.Info.FirstTrayShown = 1;
    // The bar has room for 4 buttons of 30 + 6 = 36 px. Visible buttons and scroll limits follow
    // from it, with trays 1 to 10 to show.
    Boxes().LayoutTrayBar(4 * 36 + 20 + 40, 30, 40); // room for 4 buttons of 30 + 6
    EXPECT_EQ(Boxes().VisibleTrayButtons(), 4);
    EXPECT_FALSE(Boxes().CanScrollTrayBar(-1));
    EXPECT_TRUE(Boxes().CanScrollTrayBar(+1));
    for (int i = 0; i < 20; ++i)
        Boxes().ScrollTrayBar(+1);
    EXPECT_EQ(B.Info.FirstTrayShown, 7) << "trays 7..10 shown";
    EXPECT_FALSE(Boxes().CanScrollTrayBar(+1));
    EXPECT_TRUE(Boxes().CanScrollTrayBar(-1));
    Boxes().ScrollTrayBar(-1);
    EXPECT_EQ(B.Info.FirstTrayShown, 6);
    // A first-shown value out of range is pulled back to the last valid one when the bar is laid
    // out.
    B.Info.FirstTrayShown = 40; // from a damaged file
    Boxes().LayoutTrayBar(4 * 36 + 40, 30, 40);
    EXPECT_EQ(B.Info.FirstTrayShown, 7);
    // When all 10 buttons fit, the bar goes back to tray 1 and cannot scroll either way.
    Boxes().LayoutTrayBar(20 * 36 + 40, 30, 40); // all fit
    EXPECT_EQ(B.Info.FirstTrayShown, 1);
    EXPECT_EQ(Boxes().VisibleTrayButtons(), 10);
    EXPECT_FALSE(Boxes().CanScrollTrayBar(-1) || Boxes().CanScrollTrayBar(+1));
}

// ---------------------------------------------------------------------------
// Drawing.

TEST_F(Trays, TrayPiecesAreClippedToTheInnerArea) {
    TGui gui;
    // The GUI images supply the frame, title and close button drawings.
    gui.LoadImages();
    Boxes().Gui = &gui;
    Boxes().Drawing().ResizeBoard(BoardW, BoardH);
    TBox& tray = NewTray();
    Boxes().MoveTray(tray, 200, 200);
    Boxes().RenameTray(tray, "Sky");
    TFormPiece& p = Boxes().Pieces().Piece(8);
    PutInTray(tray, {8});
    const TRect inner = tray.InnerRect();
    // Half over the frame at the left.
    p.Left = inner.Left - p.Width / 2;
    p.Top = inner.Top + 20;
    const TMyBitmap& image = Boxes().Drawing().BoardImage();
    const auto snapshot = [&] {
        std::vector<uint32_t> pixels;
        for (int32_t y = tray.Top; y < tray.Top + tray.Height; ++y)
            for (int32_t x = tray.Left; x < tray.Left + tray.Width; ++x)
                pixels.push_back(image.Pixel(x, y));
        return pixels;
    };
    // Drawing the tray with the piece and again with the piece hidden, then comparing, isolates
    // exactly the pixels the piece produced.
    Boxes().Drawing().RedrawRect(Boxes().Board().BoundsRect());
    const std::vector<uint32_t> with = snapshot();
    p.Hidden = true;
    Boxes().Drawing().RedrawRect(Boxes().Board().BoundsRect());
    const std::vector<uint32_t> without = snapshot();
    int insideChanged = 0, outsideChanged = 0;
    // Each pixel of the tray is sorted into inside or outside the inner area by the same half-open
    // test as the redraw.
    for (int32_t y = tray.Top; y < tray.Top + tray.Height; ++y)
        for (int32_t x = tray.Left; x < tray.Left + tray.Width; ++x) {
            const size_t k = size_t(y - tray.Top) * tray.Width + (x - tray.Left);
            const bool in =
                x >= inner.Left && x < inner.Right && y >= inner.Top && y < inner.Bottom;
            (in ? insideChanged : outsideChanged) += with[k] != without[k];
        }
    EXPECT_GT(insideChanged, 100) << "the piece shows in the inner area";
    EXPECT_EQ(outsideChanged, 0) << "and nowhere on the frame";
    // The title shows: its row differs from the same row of an unnamed tray.
    EXPECT_NE(std::set<uint32_t>(without.begin(), without.begin() + 24 * tray.Width).size(), 1u);
    // A hidden tray leaves the board as the background.
    Boxes().ToggleTray(tray);
    // Closing the tray redraws its area, and the board then shows plain background where the tray
    // was.
    const uint32_t background = Boxes().Mural().Background().Pixel(inner.Left + 50, inner.Top + 50);
    EXPECT_EQ(image.Pixel(inner.Left + 50, inner.Top + 50), background);
}

TEST_F(Trays, ExplodeAnimationRunsTwentyStepsAndLeavesTheBoardAsItWas) {
    Boxes().Drawing().ResizeBoard(BoardW, BoardH);
    B.Settings.BoxExplode = true;
    int64_t now = 0;
    // A fake clock that moves 5 units on each read lets the animation's timing advance without
    // real waiting.
    Boxes().TrayClock.Source = [&] { return now += 5; };
    B.Host.Updates = 0;
    TBox& tray = NewTray();
    // Opening a new tray explodes it, with at least ExplodeSteps screen updates.
    EXPECT_GE(B.Host.Updates, TBoxes::ExplodeSteps);
    const TMyBitmap& image = Boxes().Drawing().BoardImage();
    std::vector<uint32_t> before;
    // Row 300 lies below the new 200 x 150 tray at (0, 0), so the animations must leave it
    // unchanged.
    for (int32_t x = 0; x < BoardW; ++x)
        before.push_back(image.Pixel(x, 300));
    B.Host.Updates = 0;
    Boxes().ToggleTray(tray);
    Boxes().ToggleTray(tray); // opening animates from the button (none here)
    ASSERT_TRUE(Boxes().DeleteTray(tray));
    // Deleting animates the implode, with at least as many updates.
    EXPECT_GE(B.Host.Updates, TBoxes::ExplodeSteps) << "the implode";
    Boxes().Drawing().RedrawRect(Boxes().Board().BoundsRect());
    std::vector<uint32_t> after;
    for (int32_t x = 0; x < BoardW; ++x)
        after.push_back(image.Pixel(x, 300));
    EXPECT_EQ(after, before);
}

// ---------------------------------------------------------------------------
// Crop frame of the jigsaw maker.

TEST_F(Trays, CropFrameMovesAndResizesInsideThePicture) {
    const TRect picture = Rect(100, 50, 500, 450);
    // Switching cropping on places the frame an eighth in from each side of the 400 x 400 picture:
    // 50 px, giving (150, 100, 450, 400).
    Boxes().SetCropping(true, picture);
    EXPECT_EQ(Boxes().CropState, 1);
    EXPECT_EQ(Boxes().CropFrame.BoundsRect(), Rect(150, 100, 450, 400)) << "inset by an eighth";
    // Hovering inside the frame keeps state 1, and pressing there moves to state 2.
    Boxes().CropMouseMove(300, 250, picture);
    EXPECT_EQ(Boxes().CropState, 1);
    Boxes().CropMouseDown(300, 250);
    EXPECT_EQ(Boxes().CropState, 2);
    // A move of +300 would put the frame at 450..750. It is pushed back so its right edge meets
    // the picture's, at 200..500, with its size kept.
    Boxes().CropMouseMove(600, 250, picture);
    EXPECT_EQ(Boxes().CropFrame.BoundsRect(), Rect(200, 100, 500, 400)) << "moved back inside";
    // MouseUp reports whether the frame changed since the last report, so a second call gives
    // false.
    EXPECT_TRUE(Boxes().CropMouseUp());
    EXPECT_FALSE(Boxes().CropMouseUp()) << "nothing changed any more";

    // (499, 399) is the frame's bottom-right corner, so hovering gives state 3 and the diagonal
    // cursor, and pressing gives state 4.
    Boxes().CropMouseMove(499, 399, picture);
    EXPECT_EQ(Boxes().CropState, 3);
    EXPECT_EQ(B.Host.Cursor, TBoardCursor::SizeNWSE);
    Boxes().CropMouseDown(499, 399);
    EXPECT_EQ(Boxes().CropState, 4);
    // Resizing toward (210, 110) stops at the 100 x 75 minimum from the fixed top-left (200, 100).
    Boxes().CropMouseMove(210, 110, picture);
    EXPECT_EQ(Boxes().CropFrame.BoundsRect(), Rect(200, 100, 300, 175)) << "never below 100 x 75";
    EXPECT_TRUE(Boxes().CropMouseUp());
    Boxes().SetCropping(false, picture);
    EXPECT_EQ(Boxes().CropState, 0);
}

} // namespace

// Arranging the board passes over the open trays; a closed one is no
// obstacle.
TEST_F(Trays, ArrangingTheBoardLeavesOpenTraysUncovered) {
    // The cascade puts the first three trays at (0, 0), (20, 20) and (40, 40). The moves send
    // middle to (300, 220) and the closed tray to (540, 40).
    TBox& corner = NewTray(); // at the board's top-left
    TBox& middle = NewTray();
    Boxes().MoveTray(middle, 280, 200);
    TBox& closed = NewTray();
    Boxes().MoveTray(closed, 500, 0);
    Boxes().ToggleTray(closed);
    // For each arrangement, no board piece may overlap either open tray, and no two pieces may
    // share a top-left corner.
    const auto check = [&](const char* how) {
        std::vector<TPiecePoint> places;
        for (const TFormPiece* p : Boxes().Board().Pieces) {
            const TRect r = Rect(p->Left, p->Top, p->Left + p->Width, p->Top + p->Height);
            for (const TBox* t : {&corner, &middle})
                EXPECT_TRUE(IntersectRect(r, t->BoundsRect()).IsEmpty())
                    << how << ": piece " << p->Index << " under tray " << t->Number;
            places.push_back({p->Left, p->Top});
        }
        // Sorting by x and then y brings equal corners next to each other, so adjacent_find finds
        // any duplicate.
        std::sort(places.begin(), places.end(), [](const TPiecePoint& a, const TPiecePoint& b) {
            return a.X != b.X ? a.X < b.X : a.Y < b.Y;
        });
        EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end())
            << how << ": two pieces share a place";
    };
    Boxes().ArrangeGrid(Boxes().Board());
    check("grid");
    // Pieces of the grid lie where the closed tray is.
    bool underClosed = false;
    // At least one grid piece overlaps the closed tray, so a closed tray does not block the grid.
    for (const TFormPiece* p : Boxes().Board().Pieces)
        underClosed |= !IntersectRect(Rect(p->Left, p->Top, p->Left + p->Width, p->Top + p->Height),
                                      closed.BoundsRect())
                            .IsEmpty();
    EXPECT_TRUE(underClosed);
    // The edge rings must also avoid both open trays.
    Boxes().ArrangeEdge(Boxes().Board());
    check("edge");
}
