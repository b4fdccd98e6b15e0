/*
 * Tests how TPanelText turns a jigsaw header and the play settings into the panel's lines, play
 * caption, play switch and description. A parameterised suite feeds one sample header through
 * ForHeader, covering new jigsaws at each difficulty and started ones at several play times.
 * ForNode is checked with no node, and then on real files in a temporary folder: a freshly made
 * jigsaw, one with a saved game beside it, and one overwritten with junk. DateText is checked on
 * its own for damaged values.
 */
#include "game/shell/PanelText.h"

#include "game/base/Random.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/making/MakeJigsaw.h"
#include "game/shell/JigFolder.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"
#include "tests/support/SampleJigsaw.h"
#include "tests/support/ShellTestSupport.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

// A header as a jigsaw of six pieces made on 2025-12-09 (day 46000) leaves it.
TJigsawHeader SampleHeader() {
    TJigsawHeader h;
    h.Title = "Harbour at dusk";
    h.Creator = "Ann";
    // The CRLF here comes back as a bare "\n" in Description, so the carriage return is dropped.
    h.Notes = "Boats\r\nand gulls";
    h.PieceCount = 6;
    // A day count with a fraction: the .25 is a time of day, which the "Created on" line leaves
    // out.
    h.SavedAt = 46000.25;
    return h;
}

// Started picks the new-jigsaw lines or the progress lines, Difficulty goes to OpenDifficulty, and
// Lines and Caption are the expected results.
struct TTextCase {
    const char* Name;
    bool Started;
    int Difficulty;
    int32_t PlaySeconds;
    TLines Lines;
    const char* Caption;
};

// The case's name, not its bytes, in the test's listing.
void PrintTo(const TTextCase& c, std::ostream* os) {
    *os << c.Name;
}

class PanelTextCases : public ::testing::TestWithParam<TTextCase> {};

} // namespace

// The Play button is expected to be enabled in every case, started or not.
TEST_P(PanelTextCases, LinesFollowTheHeaderAndTheChooseSettings) {
    const TTextCase& c = GetParam();
    TJigsawHeader h = SampleHeader();
    // Only the started cases show this count, as "Solved 4 out of 6".
    h.JoinedCount = 4;
    h.PlaySeconds = c.PlaySeconds;
    TPlaySettings settings;
    settings.OpenDifficulty = c.Difficulty;
    // Shown only when Difficulty is 4: "77 pieces Custom". Difficulty 0 shows the header's own 6
    // with no word, 1 shows 35 Easy and 3 shows 250 Hard.
    settings.CustomNumber = 77;
    const TPanelText text = TPanelText::ForHeader(h, c.Started, settings);
    EXPECT_EQ(text.Lines, c.Lines);
    EXPECT_EQ(text.PlayCaption, c.Caption);
    EXPECT_TRUE(text.PlayEnabled);
    EXPECT_EQ(text.Description, "Boats\nand gulls");
}

// The name generator labels each case with its Name, which must be a valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(
    Headers, PanelTextCases,
    ::testing::Values(
        // A new jigsaw: the count "Number of pieces" would give, and its word.
        TTextCase{"NewOwnCount",
                  false,
                  0,
                  0,
                  {"Harbour at dusk", "Created by Ann", "6 pieces", "Created on 2025-12-09"},
                  "Play"},
        TTextCase{"NewEasy",
                  false,
                  1,
                  0,
                  {"Harbour at dusk", "Created by Ann", "35 pieces Easy", "Created on 2025-12-09"},
                  "Play"},
        TTextCase{"NewHard",
                  false,
                  3,
                  0,
                  {"Harbour at dusk", "Created by Ann", "250 pieces Hard", "Created on 2025-12-09"},
                  "Play"},
        TTextCase{
            "NewCustom",
            false,
            4,
            0,
            {"Harbour at dusk", "Created by Ann", "77 pieces Custom", "Created on 2025-12-09"},
            "Play"},
        // Started: progress and play time, minutes rounded to the nearest.
        TTextCase{"StartedMinutes",
                  true,
                  2,
                  150,
                  {"Harbour at dusk", "Created by Ann", "Solved 4 out of 6 pieces",
                   "Played for 3 minutes"},
                  "Resume"},
        TTextCase{"StartedOneMinute",
                  true,
                  0,
                  89,
                  {"Harbour at dusk", "Created by Ann", "Solved 4 out of 6 pieces",
                   "Played for 1 minute"},
                  "Resume"},
        TTextCase{"StartedHalfMinuteRoundsUp",
                  true,
                  0,
                  30,
                  {"Harbour at dusk", "Created by Ann", "Solved 4 out of 6 pieces",
                   "Played for 1 minute"},
                  "Resume"},
        TTextCase{"StartedJustNow",
                  true,
                  0,
                  29,
                  {"Harbour at dusk", "Created by Ann", "Solved 4 out of 6 pieces",
                   "Played for 0 minutes"},
                  "Resume"},
        // A damaged time field is not a negative play time.
        TTextCase{"StartedDamagedTime",
                  true,
                  0,
                  -500,
                  {"Harbour at dusk", "Created by Ann", "Solved 4 out of 6 pieces",
                   "Played for 0 minutes"},
                  "Resume"}),
    [](const ::testing::TestParamInfo<TTextCase>& info) { return std::string(info.param.Name); });

// With no node there is nothing to play, yet the caption stays "Play".
TEST(PanelText, NoNodeAsksForASelectionAndOffersNoPlay) {
    const TPanelText text = TPanelText::ForNode(nullptr, TPlaySettings{});
    EXPECT_EQ(text.Lines, (TLines{"Please click on a jigsaw to select it...",
                                  "Or double-click a jigsaw to play it."}));
    EXPECT_FALSE(text.PlayEnabled);
    EXPECT_EQ(text.PlayCaption, "Play");
    EXPECT_TRUE(text.Description.empty());
}

// Day 0 is 1899-12-30, the base of the day count. Values too large to be a date, and NaN, show as
// "?" rather than as a wrong date.
TEST(PanelText, DamagedDatesShowAsUnknown) {
    EXPECT_EQ(TPanelText::DateText(0), "1899-12-30");
    EXPECT_EQ(TPanelText::DateText(1e300), "?");
    EXPECT_EQ(TPanelText::DateText(std::nan("")), "?");
}

// Real files: the node reads the jigsaw when new, its saved game when started.
class PanelTextFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        Root = Dir.path().toStdString() + "/";
        Rng::SetSeed(3);
        TMakeSettings make = Samples::Cut(6, 0, "Harbour at dusk");
        make.Creator = "Ann";
        make.Notes = "Boats";
        ASSERT_OK(Samples::MakeJigsaw(Root + "harbour.jsm", make, 64, 48, 46000));
        // LoadJigsaws should find exactly the one .jsm made above, which the tests then reach as
        // Node.
        Folder = std::make_unique<TJigFolder>(Root, nullptr);
        Folder->LoadJigsaws();
        ASSERT_EQ(Folder->Nodes.size(), 1u);
        Node = Folder->Nodes[0].get();
    }

    QTemporaryDir Dir;
    std::string Root;
    std::unique_ptr<TJigFolder> Folder;
    TJigNode* Node = nullptr;
};

TEST_F(PanelTextFiles, NewJigsawReadsItsOwnHeader) {
    const TPanelText text = TPanelText::ForNode(Node, TPlaySettings{});
    ASSERT_EQ(text.Lines.size(), 4u);
    EXPECT_EQ(text.Lines[0], "Harbour at dusk");
    EXPECT_EQ(text.Lines[1], "Created by Ann");
    EXPECT_EQ(text.Lines[3], "Created on 2025-12-09");
    EXPECT_EQ(text.Description, "Boats");
    EXPECT_EQ(text.PlayCaption, "Play");
}

TEST_F(PanelTextFiles, StartedJigsawReadsTheSavedGame) {
    // A saved game is the same name with .jss. Because it exists, ForNode reads it instead of the
    // .jsm and switches the caption to "Resume".
    fs::copy_file(Root + "harbour.jsm", Root + "harbour.jss");
    TJigsawHeader saved;
    ASSERT_OK(ReadJigsawHeader(Root + "harbour.jss", saved));
    saved.JoinedCount = 2;
    // 600 seconds gives "Played for 10 minutes". In the cases above, 150 s rounds to 3, 30 s
    // rounds up to 1 minute (singular), 29 s rounds down to 0, and a negative time also shows 0.
    saved.PlaySeconds = 600;
    ASSERT_OK(UpdateJigsawHeader(Root + "harbour.jss", saved));

    const TPanelText text = TPanelText::ForNode(Node, TPlaySettings{});
    EXPECT_EQ(text.PlayCaption, "Resume");
    ASSERT_EQ(text.Lines.size(), 4u);
    // The total comes from the saved header's PieceCount, not from a constant.
    EXPECT_EQ(text.Lines[2], "Solved 2 out of " + std::to_string(saved.PieceCount) + " pieces");
    EXPECT_EQ(text.Lines[3], "Played for 10 minutes");
}

TEST_F(PanelTextFiles, UnreadableJigsawShowsItsFileNameAndStillOffersPlay) {
    WriteWholeFile(Root + "harbour.jsm", "not a jigsaw");
    // ReadTitle is needed because the node read the header when the folder was loaded; after
    // re-reading junk, the panel falls back to the file name alone.
    Node->ReadTitle();
    const TPanelText text = TPanelText::ForNode(Node, TPlaySettings{});
    EXPECT_EQ(text.Lines, (TLines{"harbour.jsm"}));
    EXPECT_TRUE(text.PlayEnabled);
    EXPECT_TRUE(text.Description.empty());
}
