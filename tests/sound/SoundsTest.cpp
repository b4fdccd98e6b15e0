/*
 * Checks TSounds against the sound device: how assignment text becomes a number, how the six-line
 * assignment file is loaded and saved, and which assignment plays what buffer format and rate. It
 * also checks when one sound may cut into another. The fixture gives each test a temporary folder
 * and a message log whose Texts hold every message reported, so a test can prove that a case stays
 * silent or is reported exactly once. Running without a device, running with sound switched off,
 * and the tune list's load switch are checked the same way.
 */
#include "game/sound/Sounds.h"
#include "game/sound/TuneList.h"
#include "tests/sound/WaveBytes.h"
#include "tests/support/MessageLog.h"
#include "tests/support/ShellTestSupport.h"

#include <AL/al.h>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace WaveBytes;

namespace {

class SoundsTest : public ::testing::Test {
  protected:
    // Full path of name inside the test's temporary folder, which is removed along with the
    // fixture.
    std::string Path(const std::string& name) const {
        return temp.filePath(QString::fromStdString(name)).toStdString();
    }
    // Writes a RIFF wave made of one format chunk and a data chunk of `bytes` sample bytes, and
    // returns its path. At 8000 Hz mono 8-bit, the default 8000 bytes last one second.
    std::string WriteWave(const std::string& name, uint16_t channels, uint16_t bits, uint32_t rate,
                          size_t bytes = 8000) {
        const TBytes file = Riff({Format(channels, bits, rate), Chunk("data", Samples(bytes))});
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        return Path(name);
    }

    QTemporaryDir temp;
    TMessageLog log;
};

// What a new TSounds holds for its six events, and what a file with the wrong line count falls
// back to.
const std::vector<std::string> Defaults = {"1", "2", "3", "4", "5", "6"};

TEST(SoundAssignments, NumbersAreDecimalOrMinusOne) {
    const struct {
        const char* text;
        int number;
    } cases[] = {{"1", 1},           {"12", 12}, {"0", 0},   {"13", 13},
                 {"-1", -1},         {"", -1},   {"3 ", -1}, {"/home/a/b.wav", -1},
                 {"99999999999", -1}};
    // 0 and 13 still parse as numbers. Text that is not plain decimal, overflowing text, an empty
    // string and a trailing space all give -1.
    for (const auto& c : cases)
        EXPECT_EQ(AssignmentNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST_F(SoundsTest, AssignmentFileNeedsExactlySixLines) {
    const struct {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"6\n5\n4\n3\n2\n1\n", {"6", "5", "4", "3", "2", "1"}},
        {"0\r\n12\r\n/a b/c.wav\r\n4\r\n5\r\n6", {"0", "12", "/a b/c.wav", "4", "5", "6"}},
        {"6\n5\n4\n3\n2\n", Defaults},
        {"6\n5\n4\n3\n2\n1\n0\n", Defaults},
        {"", Defaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TSounds sounds;
        // Filled with 7 first, so a result equal to Defaults shows a reset rather than leftover
        // values.
        sounds.Assignments = {"7", "7", "7", "7", "7", "7"};
        WriteWholeFile(Path("Sounds.ini"), c.text);
        sounds.LoadAssignments(Path("Sounds.ini"));
        EXPECT_EQ(sounds.Assignments, c.expected);
    }
    TSounds sounds;
    sounds.Assignments = {"7", "7", "7", "7", "7", "7"};
    // A missing file changes nothing, and the 7s stay.
    sounds.LoadAssignments(Path("missing.ini"));
    EXPECT_EQ(sounds.Assignments, std::vector<std::string>(6, "7"));
}

TEST_F(SoundsTest, AssignmentsSurviveASaveAndLoad) {
    TSounds first;
    EXPECT_EQ(first.Assignments, Defaults);
    // Numbers, a path with spaces and -1 all survive the round trip as text.
    first.Assignments = {"12", "0", "/music/ding dong.wav", "4", "-1", "7"};
    std::string error;
    ASSERT_TRUE(first.SaveAssignments(Path("Sounds.ini"), error)) << error;
    TSounds second;
    second.LoadAssignments(Path("Sounds.ini"));
    EXPECT_EQ(second.Assignments, first.Assignments);
}

TEST_F(SoundsTest, AssignmentDecidesWhatPlays) {
    const std::string stereo = WriteWave("stereo.wav", 2, 8, 22050);
    // 0 and 13 fall outside the built-in numbers, -1 and an empty text mean none, and a missing
    // path fails quietly. The log stays empty for all of them.
    const struct {
        std::string assignment;
        bool plays;
        ALenum format;
        uint32_t rate;
    } cases[] = {
        {"0", false, 0, 0},
        {"13", false, 0, 0},
        {"-1", false, 0, 0},
        {"", false, 0, 0},
        {"12", true, AL_FORMAT_MONO16, 11025},  // "Piece locking 4"
        {"1", true, AL_FORMAT_STEREO16, 11025}, // "Piece locking"
        {stereo, true, AL_FORMAT_STEREO8, 22050},
        {Path("nowhere.wav"), false, 0, 0},
    };
    TSounds sounds;
    ASSERT_TRUE(sounds.Available());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        // Stopped first, so IsPlaying reports only on this case.
        sounds.Player().Stop();
        sounds.Assignments[0] = c.assignment;
        sounds.PlayEvent(1, false);
        EXPECT_EQ(sounds.Player().IsPlaying(), c.plays);
        if (c.plays) {
            EXPECT_EQ(sounds.Player().BufferFormat(), c.format);
            EXPECT_EQ(sounds.Player().Frequency(), c.rate);
        }
    }
    EXPECT_TRUE(log.Texts.empty());
}

TEST_F(SoundsTest, ADeletedFilePlaysNothingAndSaysNothing) {
    TSounds sounds;
    // An assigned file plays; after it is deleted, the same event is silent and nothing is logged.
    sounds.Assignments[3] = WriteWave("tray.wav", 1, 16, 11025);
    sounds.PlayEvent(4, false);
    EXPECT_TRUE(sounds.Player().IsPlaying());
    sounds.Player().Stop();
    std::filesystem::remove(sounds.Assignments[3]);
    sounds.PlayEvent(4, false);
    EXPECT_FALSE(sounds.Player().IsPlaying());
    EXPECT_TRUE(log.Texts.empty());
}

TEST_F(SoundsTest, ABrokenAssignedFileIsToldOnce) {
    TSounds sounds;
    const std::string broken = Path("broken.wav");
    // "RIFF", "WAVE" and a format chunk's header without its fields.
    WriteWholeFile(broken, std::string("RIFF\x10\0\0\0WAVEfmt \x10\0\0\0", 20));
    sounds.Assignments[0] = broken;
    // Played three times, the broken file is reported only once.
    for (int join = 0; join < 3; ++join)
        sounds.PlayEvent(1, false);
    EXPECT_EQ(log.Texts, std::vector<std::string>{"Unable to read WAVE format of file " + broken});
    // Choosing the file again tells again.
    sounds.ResetDefaults();
    sounds.Assignments[0] = broken;
    sounds.PlayEvent(1, false);
    EXPECT_EQ(log.Texts.size(), 2u);
}

TEST_F(SoundsTest, OnlyInterruptingEventsCutIntoAPlayingSound) {
    TSounds sounds;
    sounds.Assignments[0] = WriteWave("join.wav", 2, 8, 8000);
    sounds.Assignments[2] = WriteWave("timer.wav", 1, 8, 22050);
    sounds.PlayEvent("Finish a jigsaw"); // "Applauding", 3.7 s
    ASSERT_TRUE(sounds.Player().IsPlaying());
    // Joining does not interrupt, so the applause's mono 16-bit buffer stays. The countdown
    // interrupts, so timer.wav's mono 8-bit 22050 Hz buffer replaces it.
    sounds.PlayEvent("Join two pieces");
    EXPECT_EQ(sounds.Player().BufferFormat(), AL_FORMAT_MONO16) << "the join was not dropped";
    sounds.PlayEvent("Countdown timer");
    EXPECT_EQ(sounds.Player().BufferFormat(), AL_FORMAT_MONO8);
    EXPECT_EQ(sounds.Player().Frequency(), 22050u);
    EXPECT_TRUE(sounds.Player().IsPlaying());
}

TEST_F(SoundsTest, EventNamesMapToTheirNumbersAndFlags) {
    const struct {
        const char* name;
        int event;
        bool interrupts;
    } cases[] = {{"Join two pieces", 1, false}, {"Finish a jigsaw", 2, true},
                 {"Countdown timer", 3, true},  {"Show/Hide a tray", 4, false},
                 {"Delete a tray", 5, false},   {"Solve piece on ghost", 6, false},
                 {"join two pieces", 0, false}};
    // Names are matched case-sensitively: the lower-case name is event 0, which does not
    // interrupt.
    for (const auto& c : cases) {
        EXPECT_EQ(TSounds::EventNumber(c.name), c.event) << c.name;
        EXPECT_EQ(TSounds::Interrupts(c.event), c.interrupts) << c.name;
    }
}

TEST_F(SoundsTest, NothingPlaysWhileSoundIsOff) {
    TSounds sounds;
    bool on = false;
    // SoundOn is asked at each PlayEvent, so switching sound on needs no other call.
    sounds.SoundOn = [&] { return on; };
    sounds.PlayEvent(2, true);
    EXPECT_FALSE(sounds.Player().IsPlaying());
    on = true;
    sounds.PlayEvent(2, true);
    EXPECT_TRUE(sounds.Player().IsPlaying());
}

TEST_F(SoundsTest, WithoutADeviceNothingPlaysAndThePreviewSaysWhy) {
    // A device name that cannot be opened leaves the sounds unavailable.
    TSounds sounds("no such sound device");
    EXPECT_FALSE(sounds.Available());
    sounds.PlayEvent(2, true);
    EXPECT_FALSE(sounds.Player().IsPlaying());
    EXPECT_FALSE(sounds.Player().Refill());
    // Events and refills fail without a word; only the wave preview (second argument true) reports
    // why.
    EXPECT_TRUE(log.Texts.empty());
    sounds.Player().PlayWave("Wave1", true);
    EXPECT_EQ(log.Texts,
              std::vector<std::string>{
                  "Unable to play sound. No sound device was detected on your computer."});
}

TEST_F(SoundsTest, TuneListKeepsItsLinesWhileMusicIsOn) {
    const std::vector<std::string> tunes = {"a.mid", "b c.mid"};
    std::string error;
    ASSERT_TRUE(TuneList::Save(Path("Tunes.ini"), tunes, error)) << error;
    // With music on, Load returns the saved lines with their spaces kept; with music off, it
    // returns none.
    EXPECT_EQ(TuneList::Load(Path("Tunes.ini"), true), tunes);
    EXPECT_TRUE(TuneList::Load(Path("Tunes.ini"), false).empty());
}

} // namespace
