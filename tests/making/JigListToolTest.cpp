/*
 * Drives the jiglist-making tool in a temporary folder that holds two JPEG files and one PNG. Its
 * Show, Ask and ChooseList callbacks are replaced, so the test records every message and question,
 * answers yes to all, and sends the list to the fixture's path. Each Press gets a start folder, a
 * picture path and cut parameters. The resulting list is read back with the pack installer's own
 * reader, so what the tool writes has to be a list the installer accepts.
 */
#include "game/making/JigListTool.h"

#include "game/base/Random.h"
#include "game/install/PackList.h"
#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

void WriteAll(const std::string& path, const std::string& text) {
    // Binary mode writes CRLF line ends unchanged.
    std::ofstream(path, std::ios::binary) << text;
}

// The records of a list as the pack installer reads them.
std::vector<TPackRecord> Records(const std::string& path) {
    TPackList list;
    std::string error;
    EXPECT_TRUE(list.Load(path, error)) << error;
    std::vector<TPackRecord> records;
    std::string line;
    while (list.ReadLine(line)) {
        // Empty lines and setting lines are not records.
        if (line.empty() || TPackList::IsSettingLine(line))
            continue;
        TPackRecord record;
        record.Name = line;
        list.ReadRecordBody(record);
        // Every record's parameter line must parse.
        EXPECT_TRUE(record.ParameterError.empty()) << record.ParameterError;
        records.push_back(record);
    }
    return records;
}

class JigListToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"Blue_lake.jpg", "apple.tree.jpg", "notes.png"})
            WriteAll(Path(name), "picture");
        Tool.Show = [this](const std::string& text) { Shown.push_back(text); };
        Tool.Ask = [this](const std::string& text, bool) {
            Asked.push_back(text);
            return true;
        };
        Tool.ChooseList = [this](std::string& path) {
            Started.push_back(path);
            path = List;
            return true;
        };
        // A fixed seed makes the tool's random parameters repeat on every run.
        Rng::SetSeed(7);
    }
    std::string Path(const std::string& name) const {
        return Dir.path().toStdString() + "/" + name;
    }

    QTemporaryDir Dir;
    TJigListTool Tool;
    std::string List = Path("jiglist.txt");
    std::vector<std::string> Shown, Asked, Started;
};

TEST_F(JigListToolTest, FirstPressCreatesAListThePackReaderTakes) {
    // A tab-separated database line for Blue_lake.jpg.
    WriteAll(Path("jigsaws.txt"), "Blue_lake.jpg\tThe blue lake, at dawn. Calm\tLake_at_dawn\t"
                                  "J. Smith\tx\ty\tCC Attrib\r\n");
    // An empty picture path on the first press builds a new list.
    Tool.Press("/start/folder", "", 0, 0, 0, 1);
    // The path offered for the list lies in the start folder's parent.
    EXPECT_EQ(Started, std::vector<std::string>{"/start/folder/../jiglist.txt"});
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_EQ(Asked[0], "Create a new jiglist?");
    EXPECT_EQ(Asked[1], "Update filenames, titles, descriptions from database (jigsaws.txt)?");
    EXPECT_TRUE(Shown.empty());
    // The list holds a "#" mark on a line of its own.
    EXPECT_NE(ReadWholeFile(List).find("\r\n#\r\n"), std::string::npos);

    const std::vector<TPackRecord> records = Records(List);
    // notes.png is left out: only the two JPEG files become records.
    ASSERT_EQ(records.size(), 2u);
    // "apple" keeps its name and title; the lake is renamed from the database.
    EXPECT_EQ(records[0].Name, "Lake_at_dawn");
    // The title is the start of the description, "The blue lake", and the seed is the record's
    // position, 0.
    EXPECT_EQ(records[0].Title, "The blue lake");
    EXPECT_EQ(records[0].Seed, 0);
    EXPECT_EQ(records[0].Notes.rfind("The blue lake, at dawn. Calm", 0), 0u);
    EXPECT_NE(records[0].Notes.find("Original artwork attribution: J. Smith"), std::string::npos);
    // The picture file is renamed to the new name from the database.
    EXPECT_TRUE(std::filesystem::exists(Path("Lake_at_dawn.jpg")));
    EXPECT_FALSE(std::filesystem::exists(Path("Blue_lake.jpg")));
    // apple.tree.jpg becomes "apple".
    EXPECT_EQ(records[1].Name, "apple");
    EXPECT_EQ(records[1].Title, "apple");
    EXPECT_EQ(records[1].Seed, 1);
    for (const TPackRecord& r : records) {
        // Random parameters fall within these ranges.
        EXPECT_GE(r.RequestedPieces, 100);
        EXPECT_LT(r.RequestedPieces, 550);
        EXPECT_GE(r.Oddness, 1);
        EXPECT_LE(r.Oddness, 10);
        EXPECT_GE(r.Style, 1);
        EXPECT_LE(r.Style, 6);
    }

    // Later presses store the cut into the picture's entry.
    Tool.Press("/start/folder", "/pics/apple.tree.jpg", 120, 4, 0x1234abcd, 5);
    const std::vector<TPackRecord> after = Records(List);
    EXPECT_EQ(after[1].RequestedPieces, 120);
    EXPECT_EQ(after[1].Oddness, 4);
    EXPECT_EQ(after[1].Seed, 0x1234abcd);
    EXPECT_EQ(after[1].Style, 5);
    EXPECT_EQ(after[1].Title, "apple");
    // The other record's parameters stay unchanged.
    EXPECT_EQ(after[0].RequestedPieces, records[0].RequestedPieces);

    Tool.Press("/start/folder", "missing.jpg", 120, 4, 1, 5);
    EXPECT_EQ(Shown, std::vector<std::string>{"Can't find entry for missing.jpg"});
    std::filesystem::remove(List);
    Tool.Press("/start/folder", "apple.jpg", 120, 4, 1, 5);
    // Once the list is removed, the press reports that it cannot open it.
    EXPECT_EQ(Shown.back(), "Can't open file " + List);
}

TEST_F(JigListToolTest, ExistingListGetsNewStylesOnly) {
    WriteAll(List, "SubFolder=Pack\r\napple\r\n300 7 $00000009 1 Apple tree\r\nRed apples\r\n#\r\n"
                   "lake\r\n200 2 $0000000a 1 Lake\r\nWater\r\n#\r\n");
    Tool.Press("/start", "", 0, 0, 0, 1);
    ASSERT_EQ(Asked.size(), 1u); // the path is forgotten: no database step
    EXPECT_EQ(Asked[0], "Refresh num/oddness/style in " + List + "?");
    // The remembered list path is cleared after the press.
    EXPECT_TRUE(Tool.ListPath.empty());
    const std::vector<TPackRecord> records = Records(List);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].RequestedPieces, 300);
    EXPECT_EQ(records[0].Oddness, 7);
    EXPECT_EQ(records[0].Seed, 9);
    EXPECT_EQ(records[0].Title, "Apple tree");
    // The description keeps its CRLF, because the "#" stands on the line after it.
    EXPECT_EQ(records[0].Notes, "Red apples\r\n");
    EXPECT_EQ(records[1].Title, "Lake");
    // The setting line stays at the top of the list.
    EXPECT_EQ(ReadWholeFile(List).rfind("SubFolder=Pack\r\n", 0), 0u);
}

TEST_F(JigListToolTest, MissingDatabaseIsReported) {
    Tool.Press("/start", "", 0, 0, 0, 1);
    // Without jigsaws.txt, the tool reports the database, yet still writes a list with both JPEG
    // files.
    EXPECT_EQ(Shown, std::vector<std::string>{"Can't open file " + Path("jigsaws.txt")});
    EXPECT_EQ(Records(List).size(), 2u);
}

} // namespace
