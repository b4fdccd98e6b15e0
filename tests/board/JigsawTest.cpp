// The board object as a game: start-up choices, new game and resume, saving,
// layout, timer and piece-size commands and the texts.
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/pieces/Cutter.h"
#include "tests/board/JigsawFixture.h"
#include "tests/support/Printers.h"

#include <filesystem>
#include <fstream>

namespace {

// Collects the kind of each undo step the board records, so a test can see that a cancelled dialog
// left none.
class RecordingUndo : public TUndoSink {
  public:
    std::vector<std::string> Kinds;
    void RecordUndo(const std::string& kind) override { Kinds.push_back(kind); }
};

// A second board with its own records, for resuming what the first saved.
struct TOtherBoard {
    // A second board with its own header, info, host and templates, given the caller's settings.
    // Resuming therefore reads back only what the first board wrote to disk. Its Today of 46001.0
    // shows up as SavedAt when it saves.
    explicit TOtherBoard(const TPlaySettings& settings)
        : Jigsaw(Header, Info, settings, Host, Templates) {
        Jigsaw.Today = [] { return 46001.0; };
    }
    TJigsawHeader Header;
    TBoardInfo Info;
    TRecordingHost Host;
    TPieceTemplates Templates;
    // Declared after the records it is given, so those are built first, since members are
    // constructed in declaration order.
    TJigsaw Jigsaw;
};

// The per-piece state a save must keep, compared with the defaulted ==.
struct TPieceLie {
    int32_t Tray, Left, Top, Chunk, Rotation;
    bool Joined;
    bool operator==(const TPieceLie&) const = default;
};

std::vector<TPieceLie> Lies(TJigsaw& jigsaw) {
    std::vector<TPieceLie> lies;
    for (const TFormPiece& p : jigsaw.Pieces().Records())
        lies.push_back({p.Tray, p.Left, p.Top, p.Chunk, p.Rotation, p.Joined});
    return lies;
}

// Lets gtest print a differing piece readably when EXPECT_EQ on two TPieceLie values fails.
std::ostream& operator<<(std::ostream& out, const TPieceLie& l) {
    return out << "tray " << l.Tray << " at " << l.Left << "," << l.Top << " chunk " << l.Chunk
               << " turn " << l.Rotation << " joined " << l.Joined;
}

class JigsawGame : public JigsawFixture {};

TEST_F(JigsawGame, Texts) {
    Header.PieceCount = 12;
    Header.Columns = 4;
    Header.Rows = 3;
    Header.PictureWidth = 320;
    Header.PictureHeight = 240;
    Header.JoinedCount = 5;
    Header.PlaySeconds = 125;
    // Format: piece count, columns x rows, then picture width x height.
    EXPECT_EQ(Jigsaw.PiecesText(), "12 pieces 4x3 (320x240)");
    struct TCase {
        uint8_t AutoSolved;
        uint16_t Cheats;
        std::string Cheat;
    };
    // One cheat reads "once" and more cheats give the count. Auto-solve replaces the cheat wording
    // even with 3 cheats recorded. The 125 play seconds read as 2 minutes and 5 seconds.
    const std::vector<TCase> cases = {{0, 0, " without cheating!"},
                                      {0, 1, " by cheating once!"},
                                      {0, 3, " by cheating 3 times!"},
                                      {1, 3, ". You used Auto-solve!"}};
    for (const TCase& c : cases) {
        Header.AutoSolved = c.AutoSolved;
        Header.CheatCount = c.Cheats;
        EXPECT_EQ(Jigsaw.CheatText(), c.Cheat);
        EXPECT_EQ(Jigsaw.SolvedText(), "You have solved 5 out of 12 pieces" + c.Cheat);
        EXPECT_EQ(Jigsaw.FinishText(),
                  "You solved all 12 pieces in 2 minutes and 5 seconds" + c.Cheat);
    }
}

// Hand-computed: cap, area width, the two caps, the 8-pixel floor, 300 and
// rounding to a multiple of 5.
TEST_F(JigsawGame, SizeToScale) {
    struct TCase {
        int Size, ViewW, ViewH, PicW, PicH, Columns, Scale;
    };
    const std::vector<TCase> cases = {
        {40, 800, 600, 320, 240, 6, 160},   // w 506: m 158 -> 160
        {50, 400, 300, 320, 240, 6, 90},    // w 283: m 88 -> 90
        {100, 400, 300, 1000, 100, 20, 40}, // width cap: w 400
        {100, 400, 300, 100, 1000, 2, 30},  // height cap: w round(0.1 x 300)
        {20, 400, 300, 400, 300, 50, 100},  // floor for 50 columns: 100
        {200, 4000, 3000, 100, 75, 4, 300}, // capped at 300
    };
    for (const TCase& c : cases) {
        TJigsawHeader h;
        h.PictureWidth = static_cast<uint16_t>(c.PicW);
        h.PictureHeight = static_cast<uint16_t>(c.PicH);
        h.Columns = static_cast<uint16_t>(c.Columns);
        EXPECT_EQ(TJigsaw::SizeToScale(c.Size, c.ViewW, c.ViewH, h), c.Scale)
            << c.Size << " " << c.ViewW << "x" << c.ViewH;
    }
}

TEST_F(JigsawGame, StartupChoices) {
    TJigsawHeader h;
    TMakeSettings made;
    made.Pieces = 35;
    // A 35-piece cut of a 320 by 240 picture; the header's piece count is whatever grid GridFor
    // picks for 35.
    SetUpNewJigsaw(h, 320, 240, made, 0);
    ASSERT_EQ(h.PieceCount, TCutter::GridFor(35, 320, 240).Count());
    h.Difficulty = 3;
    TJigsawHeader fitted100 = h;
    // ChooseGrid works on a copy, so h keeps its 35-piece cut. The assert makes sure a 100-piece
    // choice differs; otherwise the Medium case could not show a recut.
    const int count100 = TCutter::ChooseGrid(fitted100, 100, 320, 240);
    ASSERT_NE(count100, h.PieceCount);

    struct TCase {
        int Difficulty, Style, Fun;
        int PieceCount, StyleOut, FunOut;
    };
    // A PieceCount of 0 in the choices means the jigsaw's own cut is kept, and a FunOut of -1
    // leaves the fun-piece setting as the jigsaw had it.
    const std::vector<TCase> cases = {
        {0, 0, 0, 0, 0, -1},       // every jigsaw setting kept
        {1, 3, 1, 0, 3, 0},        // "Easy" on 35 pieces keeps the cut
        {2, 7, 2, count100, 7, 1}, // "Medium": recut, "Surprise!", "Sparse"
        {4, 6, 5, 0, 6, 10},       // custom count 35 keeps the cut, "All"
        {3, 1, 4, TCutter::GridFor(250, 320, 240).Count(), 1, 6},
    };
    // Custom difficulty 4 asks for CustomNumber pieces; 35 matches the cut, so the cut is kept.
    Settings.CustomNumber = 35;
    for (const TCase& c : cases) {
        Settings.OpenDifficulty = c.Difficulty;
        Settings.OpenStyle = c.Style;
        Settings.OpenFunPieces = c.Fun;
        const TStartChoices choices = Jigsaw.StartupChoices(h);
        EXPECT_EQ(choices.PieceCount, c.PieceCount) << c.Difficulty;
        EXPECT_EQ(choices.Difficulty, c.Difficulty);
        EXPECT_EQ(choices.Style, c.StyleOut);
        EXPECT_EQ(choices.FunPieces, c.FunOut);
    }

    // Size: the default 40 % of the 640 x 480 view; custom sizes.
    Settings.OpenDifficulty = 0;
    Settings.OpenSize = 0;
    EXPECT_EQ(Jigsaw.StartupChoices(h).Scale, TJigsaw::SizeToScale(40, 640, 480, h));
    Settings.OpenSize = 4;
    Settings.CustomSizeArea = 70;
    EXPECT_EQ(Jigsaw.StartupChoices(h).Scale, TJigsaw::SizeToScale(70, 640, 480, h));
    Settings.CustomSizeArea = 0; // as stored until the size dialog is first used
    EXPECT_EQ(Jigsaw.StartupChoices(h).Scale, TJigsaw::SizeToScale(40, 640, 480, h));
    // With original scaling chosen, the custom size is used as the scale directly, without the
    // view-based fit.
    Settings.CustomOriginalScaling = true;
    Settings.CustomSize = 120;
    EXPECT_EQ(Jigsaw.StartupChoices(h).Scale, 120);
}

TEST_F(JigsawGame, NewGameOpensOnTheView) {
    const std::string path = MakeJigsaw();
    // No saved game has been written for this jigsaw, so it opens as a new game.
    ASSERT_TRUE(Jigsaw.PlaySelected(path));
    EXPECT_EQ(Jigsaw.Mode(), TJigsaw::ModePlaying);
    EXPECT_EQ(Host.Modes.back(), TJigsaw::ModePlaying);
    EXPECT_EQ(Host.Title, "Harbour");
    EXPECT_EQ(Jigsaw.JigsawPath(), path);
    EXPECT_FALSE(Jigsaw.Trays().Modified());
    EXPECT_EQ(Jigsaw.Pieces().Count(), Header.PieceCount);
    // The board image takes the 640 by 480 view size set in the fixture.
    EXPECT_EQ(Jigsaw.Trays().Drawing().BoardImage().Width(), 640);
    EXPECT_EQ(Jigsaw.Trays().Drawing().BoardImage().Height(), 480);
    EXPECT_EQ(Jigsaw.Trays().Drawing().Images, &Jigsaw.Open().Images());
    EXPECT_EQ(Jigsaw.Trays().Board().Width, 640);
    EXPECT_EQ(Jigsaw.Trays().Board().Pieces.size(), size_t(Header.PieceCount));
    // Scattered over the view, each in a chunk of its own.
    for (const TFormPiece& p : Jigsaw.Pieces().Records()) {
        // A piece may hang off the left or top by up to its own size, but must start inside the
        // view.
        EXPECT_GE(p.Left, -p.Width);
        EXPECT_LT(p.Left, 640);
        EXPECT_GE(p.Top, -p.Height);
        EXPECT_LT(p.Top, 480);
        EXPECT_FALSE(p.Joined);
    }
    // The ghost is the board picture, centred, and drawn.
    const TRect ghost = Jigsaw.Trays().Mural().GhostRect();
    EXPECT_EQ(ghost.Width(), Header.BoardWidth);
    EXPECT_EQ(ghost.Left, (640 - Header.BoardWidth) / 2);
    EXPECT_TRUE(Jigsaw.Trays().Mural().GhostPicture);
    EXPECT_FALSE(Jigsaw.Mystery);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(JigsawGame, MysteryModeHidesTheGhost) {
    Settings.MysteryMode = true;
    ASSERT_OK(Jigsaw.OpenForPlay(MakeJigsaw(), {}));
    EXPECT_TRUE(Jigsaw.Mystery);
    EXPECT_FALSE(Jigsaw.Trays().Mural().GhostPicture);
}

TEST_F(JigsawGame, DamagedFileIsReportedAndLeavesTheOpeningScreen) {
    const std::string path = MakeJigsaw();
    // Truncating the file to 6000 bytes damages it. The single error box shows the same text the
    // result carries.
    std::filesystem::resize_file(path, 6000);
    const TFileResult result = Jigsaw.OpenForPlay(path, {});
    EXPECT_FALSE(result.Ok());
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], result.Message);
    EXPECT_EQ(Jigsaw.Mode(), TJigsaw::ModeOpening);
    EXPECT_EQ(Host.Modes.back(), TJigsaw::ModeOpening);
    EXPECT_EQ(Jigsaw.Pieces().Count(), 0);
}

TEST_F(JigsawGame, UnplayableVersionIsSilentlyNotOpened) {
    const std::string path = MakeJigsaw();
    TJigsawHeader h;
    ASSERT_OK(ReadJigsawHeader(path, h));
    // Version 7 is written into an otherwise good file. Such a file is turned down without a
    // message and without any mode change reaching the host.
    h.Version = 7;
    ASSERT_OK(UpdateJigsawHeader(path, h));
    EXPECT_FALSE(Jigsaw.PlaySelected(path));
    EXPECT_EQ(Jigsaw.Mode(), TJigsaw::ModeOpening);
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Host.Modes.empty());
}

TEST_F(JigsawGame, SaveAndResumeKeepEveryPiece) {
    Settings.Config.Rotation = true;
    // BoxCreate 2 gives two trays besides the board, hence a tray list of 3 and a tray numbered 2.
    Settings.BoxCreate = 2;
    const std::string path = MakeJigsaw(20);
    ASSERT_OK(Jigsaw.OpenForPlay(path, {}));
    // A chunk of two, a piece in a tray, the ghost moved, some play time.
    TRect dirty;
    Jigsaw.Pieces().Piece(0).Rotation = 0;
    Jigsaw.Pieces().Piece(1).Rotation = 0;
    Jigsaw.Pieces().JoinPiece(Jigsaw.Pieces().Piece(1), Jigsaw.Pieces().Piece(0), dirty);
    TBox* tray = Jigsaw.Trays().FindTray(2);
    ASSERT_NE(tray, nullptr);
    Jigsaw.Trays().MovePiecesToTray({&Jigsaw.Pieces().Piece(5)}, *tray);
    // The tray piece is placed at a known offset inside the tray so its exact position can be
    // checked after resuming.
    Jigsaw.Pieces().Piece(5).Left = tray->InnerRect().Left + 7;
    Jigsaw.Pieces().Piece(5).Top = tray->InnerRect().Top + 3;
    Jigsaw.Trays().Mural().SetGhostPosition(20, 30);
    Header.PlaySeconds = 321;
    Info.TimerOn = 1;
    Info.TimeLimit = 900;
    const std::vector<TPieceLie> before = Lies(Jigsaw);
    const int trays = Jigsaw.Trays().TrayListCount();
    EXPECT_EQ(trays, 3);
    const TRect ghost = Jigsaw.Trays().Mural().GhostRect();

    // Saving clears the modified flag and writes the game to SavedGamePath of the jigsaw.
    ASSERT_OK(Jigsaw.SaveCurrent());
    EXPECT_FALSE(Jigsaw.Trays().Modified());
    const std::string saved = SavedGamePath(path);
    ASSERT_TRUE(std::filesystem::exists(saved));

    TOtherBoard other(Settings);
    // The other board opens the same jigsaw path and resumes the saved game, keeping clock, timer,
    // trays, ghost and every piece.
    ASSERT_TRUE(other.Jigsaw.PlaySelected(path));
    EXPECT_EQ(other.Jigsaw.JigsawPath(), path);
    EXPECT_FALSE(other.Jigsaw.Trays().Modified());
    EXPECT_EQ(other.Header.PlaySeconds, 321);
    EXPECT_EQ(other.Info.TimerOn, 1);
    EXPECT_EQ(other.Info.TimeLimit, 900);
    EXPECT_EQ(other.Jigsaw.Trays().TrayListCount(), trays);
    EXPECT_EQ(other.Jigsaw.Trays().Mural().GhostRect(), ghost);
    const std::vector<TPieceLie> after = Lies(other.Jigsaw);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "piece " << i;
    // The settings still have rotation on, so no question about turned pieces is asked.
    EXPECT_TRUE(other.Host.Questions.empty());

    // Saving the resumed game again reads its picture from the saved game.
    other.Jigsaw.Trays().SetModified(true);
    // With the jigsaw file deleted, the second save can only take its picture from the saved game.
    std::filesystem::remove(path);
    ASSERT_OK(other.Jigsaw.SaveCurrent());
    TJigsawHeader h;
    ASSERT_OK(ReadJigsawHeader(saved, h));
    EXPECT_EQ(h.PlaySeconds, 321);
    // SavedAt comes from the second board's Today, 46001.0.
    EXPECT_DOUBLE_EQ(h.SavedAt, 46001.0);
}

class ResumeTurned : public JigsawFixture {
  protected:
    // A saved game whose pieces were turned while "Rotation" was on.
    std::string SaveTurned() {
        // Rotation is on while the game is opened and saved. It is then switched off in the shared
        // settings, so a board resuming the game finds turned pieces with rotation disabled.
        Settings.Config.Rotation = true;
        const std::string path = MakeJigsaw(20);
        EXPECT_OK(Jigsaw.OpenForPlay(path, {}));
        Jigsaw.Trays().SetModified(true);
        EXPECT_OK(Jigsaw.SaveCurrent());
        const auto& records = Jigsaw.Pieces().Records();
        EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                [](const TFormPiece& p) { return p.Rotation != 0; }));
        Settings.Config.Rotation = false;
        return path;
    }
};

TEST_F(ResumeTurned, NoSwitchesRotationBackOn) {
    const std::string path = SaveTurned();
    TOtherBoard other(Settings);
    bool switchedOn = false;
    other.Jigsaw.SetRotationOption = [&](bool on) { switchedOn = on; };
    // Answering No must call SetRotationOption with true and leave the board's rotation option on.
    other.Host.Answers.push_back(TAnswer::No);
    ASSERT_TRUE(other.Jigsaw.PlaySelected(path));
    ASSERT_EQ(other.Host.Questions.size(), 1u);
    EXPECT_EQ(other.Host.Questions[0],
              "The puzzle has rotated pieces but the rotation option is currently disabled. Press "
              "'Yes' to turn all pieces the right way up or 'No' to re-enable rotation.");
    EXPECT_TRUE(switchedOn);
    EXPECT_TRUE(other.Jigsaw.Pieces().RotationOption);
}

TEST_F(ResumeTurned, YesTurnsEveryPieceUpright) {
    const std::string path = SaveTurned();
    TOtherBoard other(Settings);
    // No answer is queued for this host, and the test expects the Yes outcome: every piece upright
    // and the game marked modified.
    ASSERT_TRUE(other.Jigsaw.PlaySelected(path));
    ASSERT_EQ(other.Host.Questions.size(), 1u);
    for (const TFormPiece& p : other.Jigsaw.Pieces().Records())
        EXPECT_EQ(p.Rotation, 0) << p.Index;
    EXPECT_TRUE(other.Jigsaw.Trays().Modified());
}

// Every piece joined to its neighbour, the clock notices, going back to the
// opening screen saves a completed game.
TEST_F(JigsawGame, FullGameEndsCompletedAndSaved) {
    const std::string path = MakeJigsaw(12);
    ASSERT_OK(Jigsaw.OpenForPlay(path, {}));
    const int columns = Header.Columns;
    TRect dirty;
    for (int i = 1; i < Jigsaw.Pieces().Count(); ++i) {
        // Pieces are numbered row by row. The first piece of each row joins the piece above it,
        // and every other piece joins the one to its left, so with 4 columns piece 4 joins 0 and
        // piece 5 joins 4.
        const int fixed = i % columns == 0 ? i - columns : i - 1;
        Jigsaw.Pieces().JoinPiece(Jigsaw.Pieces().Piece(i), Jigsaw.Pieces().Piece(fixed), dirty);
    }
    // Every piece lies where it belongs relative to piece 0.
    const TFormPiece& first = Jigsaw.Pieces().Piece(0);
    for (const TFormPiece& p : Jigsaw.Pieces().Records()) {
        EXPECT_EQ(p.Left - first.Left, p.HomeLeft - first.HomeLeft) << p.Index;
        EXPECT_EQ(p.Top - first.Top, p.HomeTop - first.HomeTop) << p.Index;
    }
    // One clock tick adds a second, so 75 becomes 76 seconds. That gives the 1 minute 16 seconds
    // in the text and the saved PlaySeconds.
    Header.PlaySeconds = 75;
    Jigsaw.ClockTick();
    EXPECT_EQ(Header.Completed, 1);
    ASSERT_EQ(Host.Congratulations.size(), 1u);
    EXPECT_EQ(Host.Congratulations[0],
              "You solved all 12 pieces in 1 minutes and 16 seconds without cheating!");

    // Closing the completed, changed game saves it, clears the title and drops the pieces.
    Jigsaw.CloseGame();
    EXPECT_EQ(Jigsaw.Mode(), TJigsaw::ModeOpening);
    EXPECT_EQ(Host.Title, "");
    EXPECT_EQ(Jigsaw.Pieces().Count(), 0);
    TJigsawHeader saved;
    ASSERT_OK(ReadJigsawHeader(SavedGamePath(path), saved));
    EXPECT_EQ(saved.Completed, 1);
    EXPECT_EQ(saved.JoinedCount, 12);
    EXPECT_EQ(saved.PlaySeconds, 76);
}

// A point of the board where the mouse picks exactly this piece; false when
// other pieces cover all of it.
bool GrabPoint(TJigsaw& jigsaw, TFormPiece& piece, int32_t& x, int32_t& y) {
    // Samples every second pixel of the piece's box and returns the first point where a board hit
    // test finds this very piece.
    for (int32_t dy = 0; dy < piece.Height; dy += 2)
        for (int32_t dx = 0; dx < piece.Width; dx += 2) {
            const int32_t px = piece.Left + dx, py = piece.Top + dy;
            if (jigsaw.Pointer().HitTest(jigsaw.Trays().Board(), px, py, true) == &piece) {
                x = px;
                y = py;
                return true;
            }
        }
    return false;
}

// The player drags every piece next to its neighbours; the drops snap, the
// clock finishes the game and going back saves it completed.
TEST_F(JigsawGame, FullGamePlayedWithTheMouse) {
    Settings.Config.Ghost = false;
    const std::string path = MakeJigsaw(12);
    ASSERT_OK(Jigsaw.OpenForPlay(path, {}));
    // Piece 0 in the top-left corner, where the picture is put together, the
    // others in columns to the right; no ghost to snap onto, so every drop
    // joins neighbours.
    Jigsaw.Trays().Mural().GhostPicture = false;
    TFormPiece& first = Jigsaw.Pieces().Piece(0);
    first.Left = 10;
    first.Top = 10;
    for (int i = 1; i < Jigsaw.Pieces().Count(); ++i) {
        // The other pieces start in three columns from x 360, 80 apart, in rows 100 apart, well
        // away from piece 0 at 10,10.
        Jigsaw.Pieces().Piece(i).Left = 360 + (i % 3) * 80;
        Jigsaw.Pieces().Piece(i).Top = 10 + (i / 3) * 100;
    }
    TShiftState held;
    held.Left = true;
    // Up to four rounds: a piece that could not be grabbed, or did not join, is tried again in the
    // next round.
    for (int round = 0; round < 4 && !Header.Completed; ++round)
        for (TFormPiece& piece : Jigsaw.Pieces().Records()) {
            int32_t x = 0, y = 0;
            // Pieces already in piece 0's chunk are skipped, as are pieces with no free point to
            // grab.
            if (piece.Chunk == first.Chunk || !GrabPoint(Jigsaw, piece, x, y))
                continue;
            // The offset that moves the piece to piece 0's position plus the difference of their
            // home positions.
            const int32_t dx = first.Left + piece.HomeLeft - first.HomeLeft - piece.Left;
            const int32_t dy = first.Top + piece.HomeTop - first.HomeTop - piece.Top;
            Jigsaw.BoardMouseDown(TMouseButton::Left, held, x, y);
            // The drag goes half way, then all the way, before the button is released at the
            // target.
            Jigsaw.BoardMouseMove(held, x + dx / 2, y + dy / 2);
            Jigsaw.BoardMouseMove(held, x + dx, y + dy);
            Jigsaw.BoardMouseUp(TMouseButton::Left, {}, x + dx, y + dy);
            Jigsaw.ClockTick();
        }
    EXPECT_EQ(Header.JoinedCount, 12);
    ASSERT_EQ(Header.Completed, 1);
    EXPECT_EQ(Host.Congratulations.size(), 1u);
    EXPECT_TRUE(Jigsaw.Trays().Modified());

    Jigsaw.CloseGame();
    TJigsawHeader saved;
    ASSERT_OK(ReadJigsawHeader(SavedGamePath(path), saved));
    EXPECT_EQ(saved.Completed, 1);
}

TEST_F(JigsawGame, CloseWithoutChangesWritesNothing) {
    const std::string path = MakeJigsaw();
    ASSERT_OK(Jigsaw.OpenForPlay(path, {}));
    Jigsaw.CloseGame();
    EXPECT_FALSE(std::filesystem::exists(SavedGamePath(path)));
    EXPECT_EQ(Host.Modes.back(), TJigsaw::ModeOpening);
}

TEST_F(JigsawGame, LayoutKeepsPlacedPiecesOnTheGhost) {
    ASSERT_OK(Jigsaw.OpenForPlay(MakeJigsaw(), {}));
    TRect ghost = Jigsaw.Trays().Mural().GhostRect();
    TFormPiece& placed = Jigsaw.Pieces().Piece(3);
    // Placing the piece at the ghost's corner plus its home offset puts it on its home spot.
    placed.Left = ghost.Left + placed.HomeLeft;
    placed.Top = ghost.Top + placed.HomeTop;
    placed.AtHome = true;
    // A chunk of two elsewhere.
    TRect dirty;
    Jigsaw.Pieces().JoinPiece(Jigsaw.Pieces().Piece(1), Jigsaw.Pieces().Piece(0), dirty);

    // Growing the board to 900 by 700 recentres the ghost, and the placed piece must follow it.
    Jigsaw.LayoutPlayArea(900, 700);
    EXPECT_EQ(Jigsaw.Trays().Drawing().BoardImage().Width(), 900);
    EXPECT_EQ(Jigsaw.Trays().Board().Height, 700);
    ghost = Jigsaw.Trays().Mural().GhostRect();
    EXPECT_EQ(ghost.Left, (900 - Header.BoardWidth) / 2);
    EXPECT_EQ(placed.Left, ghost.Left + placed.HomeLeft);
    EXPECT_EQ(placed.Top, ghost.Top + placed.HomeTop);
    // Placed one by one at the new board size, the chunk stays joined.
    EXPECT_EQ(Jigsaw.Pieces().ExpectedPosition(Jigsaw.Pieces().Piece(1), Jigsaw.Pieces().Piece(0)),
              (TPiecePoint{Jigsaw.Pieces().Piece(1).Left, Jigsaw.Pieces().Piece(1).Top}));
}

TEST_F(JigsawGame, EditTimer) {
    BarePieces(4);
    Header.PlaySeconds = 700;
    // A refused dialog changes nothing and leaves the game unmodified.
    Host.AcceptTimer = false;
    Host.TimerAnswer = {true, true, 600};
    Jigsaw.EditTimer();
    EXPECT_EQ(Info.TimerOn, 0);
    EXPECT_FALSE(Jigsaw.Trays().Modified());

    Host.AcceptTimer = true;
    Jigsaw.EditTimer();
    EXPECT_TRUE(Jigsaw.Trays().Modified());
    EXPECT_EQ(Info.TimerOn, 1);
    EXPECT_EQ(Info.CountDown, 1);
    EXPECT_EQ(Info.TimeLimit, 600);
    // The 700 seconds already played exceed the 600-second limit, so time is up. The 900 limit in
    // the next answer still lies ahead, so TimeUp clears and the alarm is set.
    EXPECT_EQ(Info.TimeUp, 1);

    Host.TimerAnswer = {true, false, 900};
    Jigsaw.EditTimer();
    EXPECT_EQ(Info.TimeUp, 0);
    EXPECT_EQ(Info.TimeLimit, 900);
    EXPECT_EQ(Host.Alarm, TAlarmState::Set);
}

TEST_F(JigsawGame, RescaleRebuildsPiecesAndGhost) {
    ASSERT_OK(Jigsaw.OpenForPlay(MakeJigsaw(), {}));
    const int32_t width = Header.BoardWidth;
    const double posX = Jigsaw.Pieces().Piece(2).PosX;
    TRect dirty;
    Jigsaw.Pieces().JoinPiece(Jigsaw.Pieces().Piece(5), Jigsaw.Pieces().Piece(4), dirty);
    Jigsaw.Trays().SetModified(false);
    ASSERT_TRUE(Jigsaw.Rescale(50));
    EXPECT_TRUE(Jigsaw.Trays().Modified());
    EXPECT_EQ(Header.Scale, 50);
    // At scale 50 the 320 by 240 picture gives a 160 by 120 board, and the picture and ghost
    // shrink with it.
    EXPECT_EQ(Header.BoardWidth, 160);
    EXPECT_EQ(Header.BoardHeight, 120);
    EXPECT_EQ(Jigsaw.BoardPicture().Width(), 160);
    EXPECT_EQ(Jigsaw.Trays().Mural().GhostRect().Width(), 160);
    EXPECT_LT(Jigsaw.Pieces().Piece(0).Width, width / 2);
    // Pieces keep their place relative to the board.
    EXPECT_NEAR(Jigsaw.Pieces().Piece(2).PosX, posX, 1.0);
    EXPECT_EQ(Jigsaw.Pieces().ExpectedPosition(Jigsaw.Pieces().Piece(5), Jigsaw.Pieces().Piece(4)),
              (TPiecePoint{Jigsaw.Pieces().Piece(5).Left, Jigsaw.Pieces().Piece(5).Top}));
    // Rescale(0) succeeds but leaves the scale at 50.
    EXPECT_TRUE(Jigsaw.Rescale(0));
    EXPECT_EQ(Header.Scale, 50);
}

// The dialog applies its changes at once; Cancel puts back what was there
// before it opened.
struct TPieceSizeDialogHost : TRecordingHost {
    TJigsaw* Board = nullptr;
    int NewScale = 0;
    std::string RemoveAfterwards; // a file that goes missing meanwhile
    // Acts as the dialog: it rescales the board at once, with Oddness changed to 9, and optionally
    // deletes a file. It then reports cancel by returning false.
    bool EditPieceSize() override {
        if (NewScale != 0) {
            Board->Pieces().Header().Oddness = 9;
            Board->Rescale(NewScale);
        }
        if (!RemoveAfterwards.empty())
            std::filesystem::remove(RemoveAfterwards);
        return false;
    }
};

TEST_F(JigsawGame, PieceSizeCancelPutsTheOldSizeBack) {
    TPieceSizeDialogHost dialog;
    TJigsawHeader header;
    TBoardInfo info;
    RecordingUndo undo;
    TJigsaw board(header, info, Settings, dialog, Templates, &undo);
    dialog.Board = &board;
    ASSERT_OK(board.OpenForPlay(MakeJigsaw(), {}));
    const int16_t scale = header.Scale;
    const int32_t width = header.BoardWidth;
    const uint16_t oddness = header.Oddness;

    dialog.NewScale = 80;
    board.EditPieceSize();
    EXPECT_TRUE(undo.Kinds.empty()); // a cancelled dialog leaves no step to undo
    // Cancel restores scale, board width, oddness and picture width to what they were when the
    // dialog opened.
    EXPECT_EQ(header.Scale, scale);
    EXPECT_EQ(header.BoardWidth, width);
    EXPECT_EQ(header.Oddness, oddness);
    EXPECT_EQ(board.BoardPicture().Width(), width);

    // Cancel without changes leaves the game alone.
    dialog.NewScale = 0;
    board.Trays().SetModified(false);
    board.EditPieceSize();
    EXPECT_FALSE(board.Trays().Modified());
    EXPECT_TRUE(Errors.empty());

    // The size cannot be put back when the picture cannot be read: the player
    // is told, and the game stays playable at the size the dialog left.
    dialog.NewScale = 60;
    // The jigsaw file is deleted while the dialog is open, so the old size cannot be rebuilt.
    dialog.RemoveAfterwards = board.JigsawPath();
    board.EditPieceSize();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "Insufficient graphics resources to set such a large piece size - "
                         "reducing the number of Windows desktop colors may help. Setting scale "
                         "factor back to 100%...");
    EXPECT_EQ(header.Scale, 60);
    // 60 % of the 320-pixel picture is 192 pixels, the size the dialog left.
    EXPECT_EQ(header.BoardWidth, 192);
    EXPECT_EQ(board.BoardPicture().Width(), 192);
    EXPECT_EQ(board.Trays().Mural().GhostRect().Width(), 192);
}

TEST_F(JigsawGame, InputGoesToTheModesHandler) {
    struct TCounter : TBoardInput {
        int Events = 0;
        void MouseDown(TMouseButton, const TShiftState&, int32_t, int32_t) override { ++Events; }
        void MouseMove(const TShiftState&, int32_t, int32_t) override { ++Events; }
        void MouseUp(TMouseButton, const TShiftState&, int32_t, int32_t) override { ++Events; }
        void MouseWheel(const TShiftState&, int32_t, int32_t, int) override { ++Events; }
        void KeyChanged(const TShiftState&, int, bool) override { ++Events; }
    };
    // Events in opening mode go to OpeningScreen and events in making mode go to Maker. Each send
    // is five events, so opening gets 5 and maker gets 10, while the playing-mode send reaches
    // neither.
    TCounter opening, maker;
    Jigsaw.OpeningScreen = &opening;
    Jigsaw.Maker = &maker;
    const auto send = [&] {
        Jigsaw.BoardMouseDown(TMouseButton::Left, {}, 1, 1);
        Jigsaw.BoardMouseMove({}, 2, 2);
        Jigsaw.BoardMouseUp(TMouseButton::Left, {}, 2, 2);
        Jigsaw.BoardMouseWheel({}, 2, 2, 120);
        Jigsaw.BoardKeyChanged({}, 16, true);
    };
    send();
    Jigsaw.SetMode(TJigsaw::ModeMaking);
    send();
    send();
    Jigsaw.SetMode(TJigsaw::ModePlaying);
    send();
    EXPECT_EQ(opening.Events, 5);
    EXPECT_EQ(maker.Events, 10);
    // The host sees only the two mode changes, not the initial opening mode.
    EXPECT_EQ(Host.Modes, (std::vector<TBoardMode>{TBoardMode::Making, TBoardMode::Playing}));
}

} // namespace

// A new game's scatter never leaves a piece under one of the first trays.
TEST_F(JigsawGame, NewGameScatterLeavesTheInitialTraysClear) {
    // Three trays are created at the start and not exploded. With 120 pieces, the scatter must
    // avoid all three while each piece still overlaps the board.
    Settings.BoxCreate = 3;
    Settings.BoxExplode = false;
    const std::string path = MakeJigsaw(120);
    ASSERT_TRUE(Jigsaw.PlaySelected(path));
    // Index 0 of the tray list is the board, so the trays are collected from index 1.
    std::vector<TRect> trays;
    for (int i = 1; i < Jigsaw.Trays().TrayListCount(); ++i)
        trays.push_back(Jigsaw.Trays().TrayAtIndex(i).BoundsRect());
    ASSERT_EQ(trays.size(), 3u);
    const TRect board = Jigsaw.Trays().Board().BoundsRect();
    for (const TFormPiece* p : Jigsaw.Trays().Board().Pieces) {
        const TRect r = Rect(p->Left, p->Top, p->Left + p->Width, p->Top + p->Height);
        for (const TRect& t : trays)
            EXPECT_TRUE(IntersectRect(r, t).IsEmpty()) << "piece " << p->Index;
        EXPECT_FALSE(IntersectRect(r, board).IsEmpty()) << "piece " << p->Index;
    }
}
