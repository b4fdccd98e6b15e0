/*
 * Tests FolderState's text formats: folder lines made of eleven values, each closed by the
 * separator, and node lines. Parsing gives defaults for unreadable fields and rejects lines with
 * the wrong field count, and whole files read and write the same whatever the C numeric locale is.
 */
#include "game/shell/FolderState.h"

#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>

namespace {
// Each field, the last one included, is followed by this separator, so a line ends with it.
const std::string S = FolderState::Separator;
}

TEST(FolderState, FolderLineWritesTwelveFieldsAndReadsBack) {
    TFolderStateLine folder;
    folder.Name = "Animals\\";
    folder.Open = true;
    folder.IconX = 0.125;
    folder.IconY = 0.9;
    folder.FolderX = 0.3333333333;
    folder.FolderY = 0;
    folder.Width = 700;
    folder.Height = 480;
    folder.Stacking = 12;
    folder.Zoom = 7;
    folder.SortByFileName = true;
    // Doubles are written with eight decimals (0.125 becomes "0.12500000", 0.3333333333 becomes
    // "0.33333333"), booleans as 0 or 1, and integers plainly.
    const std::string line = FolderState::FormatFolderLine(folder);
    EXPECT_EQ(line, "Animals\\" + S + "1" + S + "0.12500000" + S + "0.90000000" + S + "0.33333333" +
                        S + "0.00000000" + S + "700" + S + "480" + S + "12" + S + "7" + S + "1" +
                        S);
    // A trailing carriage return, as a file with CRLF line ends would leave, does not stop the
    // line from parsing.
    const auto back = FolderState::ParseFolderLine(line + "\r", 5);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, "Animals\\");
    EXPECT_TRUE(back->Open);
    // The value read back is the eight-decimal text, not the original 0.3333333333.
    EXPECT_DOUBLE_EQ(back->FolderX, 0.33333333);
    EXPECT_EQ(back->Width, 700);
    EXPECT_EQ(back->Zoom, 7);
    EXPECT_TRUE(back->SortByFileName);
}

TEST(FolderState, BadFieldsTakeDefaultsAndWrongFieldCountsAreIgnored) {
    struct TCase {
        std::string Zoom;
        int Expected;
    };
    // Zoom 15 is clamped to 10 and -3 to 0. The unreadable "x" gives 4, the same value passed as
    // the second argument of the parse below.
    for (const TCase& c : {TCase{"15", 10}, TCase{"-3", 0}, TCase{"x", 4}}) {
        const std::string line = "F\\" + S + "1" + S + "abc" + S + "0.5" + S + "0,5" + S + "0.1" +
                                 S + "wide" + S + "" + S + "" + S + c.Zoom + S + "0" + S;
        const auto folder = FolderState::ParseFolderLine(line, 4);
        ASSERT_TRUE(folder) << c.Zoom;
        EXPECT_EQ(folder->Zoom, c.Expected);
        // Unreadable or empty fields take defaults: "abc" gives 0, "wide" gives width 650 and an
        // empty height gives 450.
        EXPECT_EQ(folder->IconX, 0);
        EXPECT_EQ(folder->FolderX, 0); // a comma is not our decimal separator
        EXPECT_EQ(folder->Width, 650);
        EXPECT_EQ(folder->Height, 450);
    }
    // A line with too few fields gives no folder at all rather than a half-filled one.
    EXPECT_FALSE(FolderState::ParseFolderLine("F\\" + S + "1", 4));
    // Three fields are too few for a node line, and '|' is not the separator, so both lines are
    // rejected.
    EXPECT_FALSE(FolderState::ParseNodeLine("a.jsm" + S + "0.1" + S + "0.2"));
    EXPECT_FALSE(FolderState::ParseNodeLine("a.jsm|0.1|0.2|3"));
}

TEST(FolderState, FilesRoundTripWhateverTheLocale) {
    QTemporaryDir dir;
    const std::string path = PathOf(dir, "Nodes.ini");
    // A comma locale must not change what is written.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale may return null, so "C" is kept in that case for the restore below.
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    ASSERT_TRUE(FolderState::WriteNodes(path, {{"a.jsm", 0.25, 0.5, 3}, {"b c.jsm", 1, 0, 0}}));
    std::setlocale(LC_NUMERIC, saved.c_str());
    // The file holds "0.25000000" with a point even though it was written under a comma locale.
    EXPECT_NE(ReadWholeFile(path).find("0.25000000"), std::string::npos);
    const auto nodes = FolderState::ReadNodes(path);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].FileName, "b c.jsm");
    EXPECT_DOUBLE_EQ(nodes[0].Y, 0.5);
    EXPECT_EQ(nodes[0].Stacking, 3);
    // A file that does not exist reads as an empty list.
    EXPECT_TRUE(FolderState::ReadFolders(PathOf(dir, "missing.ini"), 5).empty());
}
