// The play clock: timer panel with count-down and alarm, solved panel, play
// time only while really playing, auto-save and completion.
#include "game/format/JigsawReader.h"
#include "tests/board/JigsawFixture.h"
#include "tests/support/Printers.h"

#include <QLocale>

#include <filesystem>

namespace {

class Clock : public JigsawFixture {
  protected:
    // Pads each field to at least two digits and joins them with TJigsaw::TimeSeparator(), so
    // Hms(0, 10, 2) gives "00", "10" and "02" with the separator between them.
    std::string Hms(int h, int m, int s) const {
        const std::string sep = TJigsaw::TimeSeparator();
        char text[32];
        std::snprintf(text, sizeof text, "%.2d%s%.2d%s%.2d", h, sep.c_str(), m, sep.c_str(), s);
        return text;
    }
};

// The panel shows the time from before the tick adds its second. At 590 played against a 600 limit
// it shows 10 seconds left, and PlaySeconds then becomes 591.
TEST_F(Clock, CountDownShowsTimeLeftThenAlarmsOnceAndCountsUp) {
    BarePieces(4);
    Info.TimerOn = 1;
    Info.CountDown = 1;
    Info.TimeLimit = 600;
    Header.PlaySeconds = 590;

    Jigsaw.ClockTick();
    EXPECT_EQ(Host.TimerText, Hms(0, 0, 10));
    EXPECT_EQ(Host.Alarm, TAlarmState::Set);
    EXPECT_EQ(Header.PlaySeconds, 591);

    // At exactly the limit the remaining time is zero. The alarm expires, the timer is switched
    // off, TimeUp is set and one sound plays.
    Header.PlaySeconds = 600;
    Jigsaw.ClockTick();
    EXPECT_EQ(Host.TimerText, Hms(0, 0, 0));
    EXPECT_EQ(Host.Alarm, TAlarmState::Expired);
    EXPECT_EQ(Host.TimeUps, 1);
    EXPECT_EQ(Host.Sounds, std::vector<std::string>{"Countdown timer"});
    EXPECT_EQ(Info.TimerOn, 0);
    EXPECT_EQ(Info.TimeUp, 1);
    EXPECT_EQ(Header.PlaySeconds, 601);

    // With TimerOn cleared the panel counts up. The second of these ticks shows 602 seconds, which
    // is 0:10:02, and then raises the play time to 603.
    Jigsaw.ClockTick();
    Jigsaw.ClockTick();
    EXPECT_EQ(Host.TimerText, Hms(0, 10, 2));
    EXPECT_EQ(Host.Alarm, TAlarmState::None);
    // The alarm does not repeat: TimeUps and Sounds stay at one after further ticks.
    EXPECT_EQ(Host.TimeUps, 1);
    EXPECT_EQ(Host.Sounds.size(), 1u);
}

// Reads TimerText and TimerHint directly, with no tick. Seconds decides whether the seconds field
// is shown.
TEST_F(Clock, TimerTextAndHint) {
    struct TCase {
        bool TimerOn, CountDown, TimeUp, Seconds;
        int32_t Played, Limit;
        std::string Text, Hint;
    };
    const std::string sep = TJigsaw::TimeSeparator();
    // For example, 3725 seconds is 1 h 2 min 5 s. A count-down from 3600 after 100 played leaves
    // 3500 seconds, 0:58:20, shown as "00" and "58" without seconds. Once TimeUp is set the hint
    // is the expiry message whatever CountDown is. The count-down reads zero. The count-up row
    // expects 0:10:00, equal to the 600-second limit, not the 700 seconds played.
    const std::vector<TCase> cases = {
        {false, false, false, true, 3725, 600, Hms(1, 2, 5),
         "|Time in hours, minutes and seconds since jigsaw started"},
        {false, false, false, false, 3725, 600, "01" + sep + "02",
         "|Time in hours and minutes since jigsaw started"},
        {true, false, false, true, 59, 600, Hms(0, 0, 59),
         "|Time in hours, minutes and seconds since jigsaw started"},
        {true, true, false, true, 100, 3600, Hms(0, 58, 20),
         "|Time in hours, minutes and seconds before alarm"},
        {true, true, false, false, 100, 3600, "00" + sep + "58",
         "|Time in hours and minutes before alarm"},
        {true, true, true, true, 700, 600, Hms(0, 0, 0),
         "|Time limit has expired!  Reset using Tools menu."},
        {true, false, true, true, 700, 600, Hms(0, 10, 0),
         "|Time limit has expired!  Reset using Tools menu."},
    };
    for (const TCase& c : cases) {
        Info.TimerOn = c.TimerOn;
        Info.CountDown = c.CountDown;
        Info.TimeUp = c.TimeUp;
        Info.TimeLimit = c.Limit;
        Header.PlaySeconds = c.Played;
        Settings.TimerSeconds = c.Seconds;
        // Streaming Played and Limit identifies the failing row.
        EXPECT_EQ(Jigsaw.TimerText(), c.Text) << c.Played << " " << c.Limit;
        EXPECT_EQ(Jigsaw.TimerHint(), c.Hint) << c.Played << " " << c.Limit;
    }
}

// A tick gains a second only when not minimised and not completed, and either the window is active
// or auto-solving runs. So an inactive window that is solving still gains one, but a minimised one
// does not.
TEST_F(Clock, PlayTimeOnlyWhileReallyPlaying) {
    struct TCase {
        bool Active, Minimised, Solving, Completed;
        int32_t Gained;
    };
    const std::vector<TCase> cases = {
        {true, false, false, false, 1}, {false, false, false, false, 0},
        {true, true, false, false, 0},  {false, false, true, false, 1},
        {false, true, true, false, 0},  {true, false, false, true, 0},
    };
    BarePieces(4);
    for (const TCase& c : cases) {
        Host.Active = c.Active;
        Host.IsMinimised = c.Minimised;
        Jigsaw.Pointer().SolvingAuto = c.Solving;
        Header.Completed = c.Completed;
        // Play time is reset each row so that gains do not add up across rows.
        Header.PlaySeconds = 100;
        Jigsaw.ClockTick();
        EXPECT_EQ(Header.PlaySeconds, 100 + c.Gained)
            << c.Active << c.Minimised << c.Solving << c.Completed;
    }
}

// The play time is already at the limit, but the minimised window freezes the tick. No alarm fires
// and TimerOn stays set.
TEST_F(Clock, FrozenClockDoesNotFireTheAlarm) {
    BarePieces(4);
    Info.TimerOn = 1;
    Info.TimeLimit = 600;
    Header.PlaySeconds = 600;
    Host.IsMinimised = true;
    Jigsaw.ClockTick();
    EXPECT_EQ(Host.TimeUps, 0);
    EXPECT_EQ(Info.TimerOn, 1);
}

// With 2 of 3 joined the percent is truncated: 2 * 100 / 3 gives 66, not 67. The rate has one
// decimal in the system locale, so the expected text is built with QLocale to match its decimal
// separator.
TEST_F(Clock, SolvedPanelAndHintWithIntegerPercent) {
    BarePieces(3);
    Header.JoinedCount = 2;
    Header.PlaySeconds = 59;
    Jigsaw.ClockTick();
    EXPECT_EQ(Host.SolvedText, "Solved 2 of 3");
    const std::string rate = QLocale::system().toString(2.0, 'f', 1).toStdString();
    EXPECT_EQ(Host.SolvedHint, "|Jigsaw is 66% complete, " + rate + " pieces solved per minute");

    // The hint follows changes of the count only.
    Host.SolvedHint.clear();
    // A tick with an unchanged JoinedCount leaves the cleared hint empty. Raising the count to 3
    // rewrites it.
    Jigsaw.ClockTick();
    EXPECT_EQ(Host.SolvedHint, "");
    Header.JoinedCount = 3;
    Jigsaw.ClockTick();
    EXPECT_NE(Host.SolvedHint.find("100% complete"), std::string::npos);
}

// With both panels switched off, a tick writes no text to either.
TEST_F(Clock, PanelsOffShowNothing) {
    BarePieces(3);
    Settings.ShowNum = false;
    Settings.ShowTimer = false;
    Jigsaw.ClockTick();
    EXPECT_EQ(Host.SolvedText, "");
    EXPECT_EQ(Host.TimerText, "");
}

// Outside playing mode a tick neither counts play time nor fills the solved panel.
TEST_F(Clock, OtherModesDoNotCount) {
    BarePieces(3);
    Jigsaw.SetMode(TJigsaw::ModeOpening);
    Jigsaw.ClockTick();
    EXPECT_EQ(Header.PlaySeconds, 0);
    EXPECT_EQ(Host.SolvedText, "");
}

// A press held still on the ghost picture for two ticks lifts the ghost.
TEST_F(Clock, LongPressOnTheGhostEndsTheBand) {
    // Opens a full jigsaw rather than bare pieces, because the ghost rectangle comes from the
    // trays' mural.
    ASSERT_OK(Jigsaw.OpenForPlay(MakeJigsaw(), {}));
    // Pieces off the ghost, so that a press there starts a band.
    for (TFormPiece& piece : Jigsaw.Pieces().Records()) {
        piece.Left = 0;
        piece.Top = 0;
    }
    const TRect ghost = Jigsaw.Trays().Mural().GhostRect();
    TShiftState held;
    held.Left = true;
    struct TCase {
        int32_t X, Y, Drag;
        bool Ghost, Lifted;
    };
    // A drag of 2 still counts as held still, while 6 grows the band. Hiding the ghost or pressing
    // 20 to the right of it also keeps the band.
    const std::vector<TCase> cases = {
        {ghost.Left + 40, ghost.Top + 40, 2, true, true},
        {ghost.Left + 40, ghost.Top + 40, 6, true, false},  // the band has grown
        {ghost.Left + 40, ghost.Top + 40, 2, false, false}, // no ghost shown
        {ghost.Right + 20, ghost.Top + 40, 2, true, false}, // beside the ghost
    };
    for (const TCase& c : cases) {
        Jigsaw.Trays().Mural().GhostPicture = c.Ghost;
        Jigsaw.BoardMouseDown(TMouseButton::Left, held, c.X, c.Y);
        Jigsaw.BoardMouseMove(held, c.X + c.Drag, c.Y + c.Drag);
        // The press must have started a band, or the row's expectations would test nothing.
        ASSERT_EQ(Jigsaw.Pointer().Action(), TAction::Band) << c.X;
        Jigsaw.ClockTick();
        // One tick is not enough; the ghost lifts only on the second.
        EXPECT_EQ(Jigsaw.Pointer().Action(), TAction::Band);
        Jigsaw.ClockTick();
        EXPECT_EQ(Jigsaw.Pointer().Action() != TAction::Band, c.Lifted) << c.X << " " << c.Drag;
        // Releasing and resetting the pointer lets the next row start from no action.
        Jigsaw.BoardMouseUp(TMouseButton::Left, {}, c.X + c.Drag, c.Y + c.Drag);
        Jigsaw.Pointer().ResetPointer();
    }
}

class AutoSave : public JigsawFixture {};

TEST_F(AutoSave, AtMultiplesOfTheIntervalWhenModified) {
    const std::string jigsaw = MakeJigsaw();
    ASSERT_OK(Jigsaw.OpenForPlay(jigsaw, {}));
    const std::string saved = SavedGamePath(jigsaw);
    Settings.AutoSaveMinutes = 5;
    struct TCase {
        int32_t Played;
        bool Modified, Saves;
    };
    // The interval is 5 minutes, or 300 seconds. Saves happen at 300, 600, 900 and 1200 only when
    // modified. Neither 299 nor 301 saves, nor 0, even though 0 is a multiple, nor 600 while
    // unmodified.
    const std::vector<TCase> cases = {{0, true, false},  {60, true, false},  {299, true, false},
                                      {300, true, true}, {301, true, false}, {600, false, false},
                                      {600, true, true}, {900, true, true},  {1200, true, true}};
    // Each tick's save would be stamped with its own date.
    const auto savedAt = [&] {
        TJigsawHeader h;
        return ReadJigsawHeader(saved, h).Ok() ? h.SavedAt : -1.0;
    };
    // Raising the stamp by one each row means savedAt() == stamp proves that this tick wrote the
    // file, not an earlier one.
    double stamp = 46000;
    for (const TCase& c : cases) {
        stamp += 1;
        Jigsaw.Today = [stamp] { return stamp; };
        Header.PlaySeconds = c.Played;
        Jigsaw.Trays().SetModified(c.Modified);
        Jigsaw.ClockTick();
        EXPECT_EQ(savedAt() == stamp, c.Saves) << c.Played << " " << c.Modified;
        if (c.Saves) {
            // A successful save clears the modified flag.
            EXPECT_FALSE(Jigsaw.Trays().Modified());
        }
    }
    // With auto-save off, 1500 seconds is a multiple of 300 and the trays are modified, yet
    // nothing is written.
    Settings.AutoSave = false;
    Header.PlaySeconds = 1500;
    Jigsaw.Trays().SetModified(true);
    Jigsaw.Today = [] { return 47000.0; };
    Jigsaw.ClockTick();
    EXPECT_NE(savedAt(), 47000.0);
    // No row of the sequence may have reported an error.
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(AutoSave, FailureIsReportedAndPlayGoesOn) {
    const std::string jigsaw = MakeJigsaw();
    ASSERT_OK(Jigsaw.OpenForPlay(jigsaw, {}));
    // A folder where the saved game should go: the write cannot succeed.
    std::filesystem::create_directory(SavedGamePath(jigsaw));
    // The test relies on 300 seconds with modified trays reaching an auto-save under the fixture's
    // settings.
    Header.PlaySeconds = 300;
    Jigsaw.Trays().SetModified(true);
    Jigsaw.ClockTick();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("game.jss"), std::string::npos) << Errors[0];
    // After the failed write the trays are still flagged modified. The tick still counts its
    // second and play goes on.
    EXPECT_TRUE(Jigsaw.Trays().Modified());
    EXPECT_EQ(Header.PlaySeconds, 301);
    EXPECT_EQ(Jigsaw.Mode(), TJigsaw::ModePlaying);
}

class Completion : public JigsawFixture {};

// Two chunks holding every piece are not a finished jigsaw; joining them is.
TEST_F(Completion, OnlyWhenOneChunkHoldsEveryPiece) {
    ASSERT_OK(Jigsaw.OpenForPlay(MakeJigsaw(), {}));
    // At least two columns are needed, because the layout joins column 1 separately.
    const int columns = Header.Columns, rows = Header.Rows;
    ASSERT_GE(columns, 2);
    TRect dirty;
    // The left column is one chunk, the other columns another.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (r == 0 && c <= 1)
                continue;
            // Column 0 joins the piece above it, and so does column 1. Later columns join their
            // left neighbour in the same row. With 3 columns, piece 3 joins 0, piece 4 joins 1 and
            // piece 5 joins 4. Pieces 0 and 1 are skipped, having nothing above.
            const int fixed = c == 0   ? (r - 1) * columns
                              : c == 1 ? (r - 1) * columns + 1
                                       : r * columns + c - 1;
            Jigsaw.Pieces().JoinPiece(Jigsaw.Pieces().Piece(r * columns + c),
                                      Jigsaw.Pieces().Piece(fixed), dirty);
        }
    // Every piece is joined yet there are two chunks, so completion cannot rest on the count
    // alone.
    ASSERT_EQ(Header.JoinedCount, Header.PieceCount);
    Jigsaw.ClockTick();
    EXPECT_EQ(Header.Completed, 0);
    EXPECT_TRUE(Host.Congratulations.empty());

    // Joining piece 1 to piece 0 merges the two chunks.
    Jigsaw.Pieces().JoinPiece(Jigsaw.Pieces().Piece(1), Jigsaw.Pieces().Piece(0), dirty);
    Jigsaw.ClockTick();
    EXPECT_EQ(Header.Completed, 1);
    ASSERT_EQ(Host.Congratulations.size(), 1u);
    EXPECT_EQ(Host.Congratulations[0], Jigsaw.FinishText());
    EXPECT_EQ(Host.Sounds, std::vector<std::string>{"Finish a jigsaw"});
    EXPECT_EQ(Host.ZoomedPictures, 1);

    // Finished: no more play time, no second congratulation.
    const int32_t played = Header.PlaySeconds;
    // Once completed, a tick adds no play time and brings no second congratulation.
    Jigsaw.ClockTick();
    EXPECT_EQ(Header.PlaySeconds, played);
    EXPECT_EQ(Host.Congratulations.size(), 1u);
}

} // namespace
