/*
 * Tests Config::Read and Config::Write, which move the history, the option values and the play
 * settings between an ini file and three structs. The helpers write text to a Config.ini in a
 * temporary folder and read it back through Config::Read. With them the tests check the defaults,
 * how out-of-range or malformed values are replaced, how the history is compacted, and that a
 * written file reads back unchanged.
 */
#include "game/shell/Config.h"

#include "game/platform/Folders.h"
#include "game/platform/IniFile.h"
#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the text as Config.ini in the folder and loads it. Empty text gives an ini with no keys,
// so every value read from it takes its default.
TIniFile Parsed(const QTemporaryDir& dir, const std::string& text) {
    const std::string path = PathOf(dir, "Config.ini");
    WriteWholeFile(path, text);
    return TIniFile(path);
}

// Holds the three outputs of Config::Read so that one helper call fills them all.
struct TRead {
    THistory History;
    TConfigValues Values;
    TPlaySettings Settings;
};

// Each call rewrites the same Config.ini in the folder, so tests that share a folder replace the
// earlier file.
TRead ReadText(const QTemporaryDir& dir, const std::string& text) {
    TRead read;
    Config::Read(Parsed(dir, text), read.History, read.Values, read.Settings);
    return read;
}

} // namespace

// An empty ini gives the first-run defaults: outline index 2, snap distance 2, loupe ratio 200,
// sixteen custom colours, skins under the program folder, and no history break.
TEST(Config, MissingFileGivesTheDefaultsOfANewInstallation) {
    QTemporaryDir dir;
    const TRead r = ReadText(dir, "");
    EXPECT_EQ(r.Settings.Config.OutlineIndex, 2);
    EXPECT_EQ(r.Settings.BackgroundColor, 0xAA9877u);
    EXPECT_EQ(r.Settings.TrayColor, 0xC080FFu);
    EXPECT_EQ(r.Settings.SnapDistance, 2);
    EXPECT_TRUE(r.Settings.Config.Ghost);
    EXPECT_FALSE(r.Settings.Config.Rotation);
    EXPECT_TRUE(r.Values.MagLens);
    EXPECT_EQ(r.Values.LoupeRatio, 200);
    EXPECT_TRUE(r.Values.NewInstallv722);
    EXPECT_EQ(r.Values.CreatorName, "Anonymous");
    EXPECT_EQ(r.Values.SkinFile, Folders::ProgramFolder() + "Skins/misty.jpg");
    EXPECT_EQ(r.Values.TextureFile, Folders::ProgramFolder() + "Skins/Textures/cloth001.jpg");
    EXPECT_EQ(r.Values.CustomColors.size(), 16u);
    EXPECT_FALSE(r.History.BreakVisible());
    EXPECT_FALSE(r.Settings.DeveloperMode);
}

TEST(Config, ValuesOfTheWrongKindGiveDefaultsAndControlsKeepTheirRanges) {
    QTemporaryDir dir;
    const TRead r = ReadText(dir, "[Options]\n"
                                  "Ghost=true\n"    // only a leading "1" is true
                                  "Shadows=\n"      // empty: the default
                                  "Rotation=1yes\n" // leading "1"
                                  "Ghost value=many\n"
                                  "LoupeRatio=250\n"
                                  "OutlinesIndex=9\n"
                                  "[Advanced options]\n"
                                  "SnapDistance=-3\n"
                                  "Auto save minutes=0\n"
                                  "BoxCreate=500\n");
    // "true" does not start with "1", so Ghost reads false even though its default is true.
    EXPECT_FALSE(r.Settings.Config.Ghost);
    EXPECT_TRUE(r.Settings.Config.Shadows);
    EXPECT_TRUE(r.Settings.Config.Rotation);
    // "many" is not a number, so the ghost value falls back to 5.
    EXPECT_EQ(r.Settings.GhostValue, 5);
    // 250 lies midway between the choices 200 and 300, and a tie goes to the lower one, as 175
    // giving 150 shows in the next test.
    EXPECT_EQ(r.Values.LoupeRatio, 200);
    // OutlinesIndex 9 is clamped to the highest index, 4. Likewise a snap distance of -3 becomes
    // 0, an autosave of 0 minutes becomes 1 and BoxCreate 500 becomes 99.
    EXPECT_EQ(r.Settings.Config.OutlineIndex, 4);
    EXPECT_EQ(r.Settings.SnapDistance, 0);
    EXPECT_EQ(r.Settings.AutoSaveMinutes, 1);
    EXPECT_EQ(r.Settings.BoxCreate, 99);
}

// The magnification divides the loupe's size: a stored value outside the
// preferences' choices becomes the nearest of them.
TEST(Config, LoupeRatioBecomesTheNearestChoiceOfThePreferences) {
    // Every read value is one of 150, 200, 300 or 400. The midpoints 175 and 350 fall to the lower
    // choice, and the int extremes clamp to the ends without overflow.
    const struct {
        const char* stored;
        int read;
    } cases[] = {{"0", 150},   {"-400", 150}, {"175", 150},        {"176", 200},
                 {"300", 300}, {"351", 400},  {"2147483647", 400}, {"-2147483648", 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QTemporaryDir dir;
        const TRead r = ReadText(dir, std::string("[Options]\nLoupeRatio=") + c.stored + "\n");
        EXPECT_EQ(r.Values.LoupeRatio, c.read);
    }
}

// The empty File1 is dropped on read, so File2 moves up to slot 1 and its caption gets the "&1 "
// prefix. Writing back into the same ini object fills slot 1 and leaves the old File2 key as it
// was.
TEST(Config, HistoryIsCompactedOnReadAndStaleKeysStayOnWrite) {
    QTemporaryDir dir;
    TIniFile ini = Parsed(dir, "[History]\nFile1=\nFile2=/j/a.jsm\nTitle2=Harbour\n");
    TRead r;
    Config::Read(ini, r.History, r.Values, r.Settings);
    ASSERT_TRUE(r.History.Entry(1).Visible);
    EXPECT_EQ(r.History.Entry(1).File, "/j/a.jsm");
    EXPECT_EQ(r.History.Entry(1).Caption, "&1 Harbour");
    EXPECT_FALSE(r.History.Entry(2).Visible);

    Config::Write(ini, r.History, r.Values, r.Settings);
    EXPECT_EQ(ini.ReadString("History", "File1", ""), "/j/a.jsm");
    EXPECT_EQ(ini.ReadString("History", "Title1", ""), "Harbour");
    EXPECT_EQ(ini.ReadString("History", "File2", ""), "/j/a.jsm");
}

// NewUpgrade=1 is honoured on read, but Write stores "0". Only the exact text "KestrelOn" turns on
// developer mode, since the lower-case form fails, and Write never stores the BDOption key.
TEST(Config, UpgradeMarkIsReadButAlwaysWrittenFalseAndDeveloperSwitchNeverWritten) {
    QTemporaryDir dir;
    TIniFile ini = Parsed(dir, "[History]\nNewUpgrade=1\n[Options]\nBDOption=KestrelOn\n");
    TRead r;
    Config::Read(ini, r.History, r.Values, r.Settings);
    EXPECT_TRUE(r.Values.NewUpgrade);
    EXPECT_TRUE(r.Settings.DeveloperMode);

    TIniFile fresh(PathOf(dir, "Other.ini"));
    Config::Write(fresh, r.History, r.Values, r.Settings);
    EXPECT_EQ(fresh.ReadString("History", "NewUpgrade", ""), "0");
    EXPECT_FALSE(fresh.ValueExists("Options", "BDOption"));

    TRead other = ReadText(dir, "[Options]\nBDOption=kestrelon\n");
    EXPECT_FALSE(other.Settings.DeveloperMode);
}

// Changes values in every group, writes them, reads them back from disk, then writes a second file
// from what was read.
TEST(Config, WrittenSettingsReadBackTheSame) {
    QTemporaryDir dir;
    TRead r = ReadText(dir, "");
    r.Settings.Config.OutlineIndex = 4;
    r.Settings.Config.Rotation = true;
    r.Settings.BackgroundColor = 0x123456;
    r.Settings.SnapDistance = 4;
    r.Settings.BandInclude = false;
    r.Values.CreatorName = "Ada";
    r.Values.ToolBarAlign = 3;
    r.Values.PicFolders[2] = "/pictures/holiday";
    r.Values.CustomColors = {{"ColorA", "102030"}, {"ColorB", "FFEEDD"}};
    r.History.Append("/j/b.jsm", "Boats");

    TIniFile first(PathOf(dir, "First.ini"));
    Config::Write(first, r.History, r.Values, r.Settings);
    // Flushes the ini to disk so that the fresh TIniFile below reads the written text.
    first.UpdateFile();

    TRead back;
    Config::Read(TIniFile(PathOf(dir, "First.ini")), back.History, back.Values, back.Settings);
    EXPECT_EQ(back.Settings.Config.OutlineIndex, 4);
    EXPECT_TRUE(back.Settings.Config.Rotation);
    EXPECT_EQ(back.Settings.BackgroundColor, 0x123456u);
    EXPECT_EQ(back.Settings.SnapDistance, 4);
    EXPECT_FALSE(back.Settings.BandInclude);
    EXPECT_EQ(back.Values.CreatorName, "Ada");
    EXPECT_EQ(back.Values.ToolBarAlign, 3);
    EXPECT_EQ(back.Values.PicFolders[2], "/pictures/holiday");
    EXPECT_EQ(back.Values.CustomColors, r.Values.CustomColors);
    EXPECT_EQ(back.History.Entry(1).File, "/j/b.jsm");

    // Everything that was read is written again unchanged.
    TIniFile second(PathOf(dir, "Second.ini"));
    Config::Write(second, back.History, back.Values, back.Settings);
    // Comparing the whole text shows that nothing is lost or reordered between one write and the
    // next.
    EXPECT_EQ(second.Text(), first.Text());
}
