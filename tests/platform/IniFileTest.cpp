/*
 * Checks TIniFile, which loads an INI file when constructed, looks up sections and keys without
 * regard to case, and saves writes when UpdateFile is called. Parsed writes the given text to
 * Config.ini in a temporary folder and loads it, so each test starts from exact bytes. The tests
 * cover a byte-order mark, CRLF endings, trimmed blanks, comments and malformed lines. They also
 * cover how integers and booleans fall back to defaults, how saving keeps untouched lines, and how
 * a failed save raises TIniFileError and leaves what was there.
 */
#include "game/platform/IniFile.h"

#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TIniFile Parsed(const QTemporaryDir& dir, const std::string& text) {
    const std::string path = PathOf(dir, "Config.ini");
    WriteWholeFile(path, text);
    return TIniFile(path);
}

} // namespace

TEST(IniFile, ReadsSectionsAndKeysWithBlanksWithoutRegardToCase) {
    QTemporaryDir dir;
    // The text begins with a UTF-8 byte-order mark and mixes CRLF and LF endings. The mark must
    // not stick to the first section name, and the blanks around a key and its value are trimmed.
    const TIniFile ini = Parsed(dir, "\xEF\xBB\xBF[Options]\r\n"
                                     "Left=12\r\n"
                                     "  Auto save minutes = 5  \r\n"
                                     "; a comment\r\n"
                                     "[Advanced options]\n"
                                     "Use Recycle Bin=1\n");
    EXPECT_EQ(ini.ReadInteger("options", "LEFT", -1), 12);
    EXPECT_EQ(ini.ReadInteger("Options", "auto save minutes", 0), 5);
    EXPECT_TRUE(ini.ReadBool("ADVANCED OPTIONS", "use recycle bin", false));
    EXPECT_TRUE(ini.SectionExists("options"));
    EXPECT_FALSE(ini.ValueExists("Options", "Top"));
    // ReadSection returns the keys in file order, spelled as in the file, even though lookups
    // ignore case.
    EXPECT_EQ(ini.ReadSection("Options"), (std::vector<std::string>{"Left", "Auto save minutes"}));
}

TEST(IniFile, BooleansAndIntegersFallBackToTheDefault) {
    QTemporaryDir dir;
    const TIniFile ini = Parsed(dir, "[S]\nOne=1\nTen=10\nTrue=true\nZero=0\nEmpty=\n"
                                     "Minus=-3\nPlus=+4\nWord=abc\nTail=12x\nHuge=99999999999\n");
    const struct {
        const char* key;
        bool whenTrue;  // ReadBool with default true
        bool whenFalse; // ReadBool with default false
    } booleans[] = {{"One", true, true},    {"Ten", true, true},    {"True", false, false},
                    {"Zero", false, false}, {"Empty", true, false}, {"Missing", true, false}};
    // Any nonzero integer reads as true and zero as false. Text that is not an integer, such as
    // "true", reads false whatever the default. An empty or missing value gives the default.
    for (const auto& c : booleans) {
        EXPECT_EQ(ini.ReadBool("S", c.key, true), c.whenTrue) << c.key;
        EXPECT_EQ(ini.ReadBool("S", c.key, false), c.whenFalse) << c.key;
    }
    const struct {
        const char* key;
        int expected;
    } integers[] = {{"One", 1},   {"Minus", -3}, {"Plus", 4},   {"Word", 77},
                    {"Tail", 77}, {"Huge", 77},  {"Empty", 77}, {"Missing", 77}};
    // A leading sign is accepted. Trailing text, an empty value, or a value beyond int range such
    // as 99999999999 gives the default 77.
    for (const auto& c : integers)
        EXPECT_EQ(ini.ReadInteger("S", c.key, 77), c.expected) << c.key;
}

TEST(IniFile, MalformedLinesAreSkippedAndTheFirstOfTwoKeysWins) {
    QTemporaryDir dir;
    // Skipped are a key before any section, an unclosed header, a line without '=' and an empty
    // key. A and a are the same key, so the first value stays. [s] reopens section S and adds B to
    // it. Using sizeof - 1 keeps the embedded NUL and the bytes after it.
    const char text[] = "orphan=1\n[S\nno equals here\n=5\nA=first\na=second\n[s]\nB=2\n"
                        "\0\xff\xfe garbage";
    const TIniFile ini = Parsed(dir, std::string(text, sizeof text - 1));
    EXPECT_FALSE(ini.ValueExists("S", "orphan"));
    EXPECT_EQ(ini.ReadString("S", "A", ""), "first");
    EXPECT_EQ(ini.ReadInteger("S", "B", 0), 2);
}

TEST(IniFile, UpdateFileKeepsWhatItDidNotChange) {
    QTemporaryDir dir;
    TIniFile ini = Parsed(dir, "[History]\nFile1=/j/a.jsm\n[Options]\nLeft=1\n");
    // Writing "left" changes the existing Left line and keeps its spelling. New keys go at the end
    // of their section and a new section at the end of the file. On save, a blank line is placed
    // before every section after the first.
    ini.WriteInteger("Options", "left", 40);
    ini.WriteBool("Options", "Auto save", true);
    ini.WriteString("New", "Name", "x");
    ini.UpdateFile();

    EXPECT_EQ(ReadWholeFile(ini.FileName()),
              "[History]\nFile1=/j/a.jsm\n\n[Options]\nLeft=40\nAuto save=1\n\n[New]\nName=x\n");
    const TIniFile again(ini.FileName());
    EXPECT_EQ(again.ReadInteger("Options", "Left", 0), 40);
}

TEST(IniFile, ALineBreakInAValueCannotForgeKeys) {
    QTemporaryDir dir;
    TIniFile ini(PathOf(dir, "Config.ini"));
    // Each line break in a value is saved as a space, so reading it back gives one value and no
    // Options section.
    ini.WriteString("History", "Title1", "Evil\n[Options]\nLeft=-9999");
    ini.UpdateFile();
    const TIniFile again(ini.FileName());
    EXPECT_FALSE(again.SectionExists("Options"));
    EXPECT_EQ(again.ReadString("History", "Title1", ""), "Evil [Options] Left=-9999");
}

TEST(IniFile, AFailedWriteNamesTheFileAndLeavesWhatWasThere) {
    QTemporaryDir dir;
    // A folder where the file should be: nothing can replace it.
    const std::string path = PathOf(dir, "Config.ini");
    std::filesystem::create_directory(path);
    TIniFile ini(path);
    ini.WriteInteger("Options", "Left", 1);
    try {
        ini.UpdateFile();
        FAIL() << "the write should fail";
    } catch (const TIniFileError& error) {
        // The message must contain the full path of the file.
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
    // The failed save must not have removed or replaced what stood at the path.
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(PathOf(dir)))
        ++entries;
    // The one entry is the Config.ini folder itself.
    EXPECT_EQ(entries, 1);
}
