// Importing jigsaws from another folder: the target rules, the search, the
// copy with its text conversion, and jigtool import run as a real process.
#include "game/install/Import.h"
#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"
#include "game/format/JigsawHeader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;
using namespace Import;

namespace {

// One row of the target table: the name of the folder directly holding the file (empty when the
// file sits in the searched folder itself), the file's name, and the expected target relative to
// the jigsaws folder.
struct TTargetCase {
    const char* LastFolder;
    const char* FileName;
    const char* Target;
};

class TargetOfTest : public ::testing::TestWithParam<TTargetCase> {};

TEST_P(TargetOfTest, SendsTheFileToItsFolder) {
    const TTargetCase& c = GetParam();
    EXPECT_EQ(TargetOf(c.LastFolder, c.FileName), c.Target);
}

// In every row with a non-empty folder, the file name gets the whole folder name and an underscore
// in front, whether or not a pack folder matched. For Animals_03c, the stem Animals and volume 03
// give "Animals Volume 3" with the letter c dropped, while the file becomes Animals_03c_tree.jsm.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetOfTest,
    ::testing::Values(
        // Straight in the searched folder, and below an ordinary folder.
        TTargetCase{"", "owl.jsm", "Imported jigsaws/owl.jsm"},
        TTargetCase{"Holiday", "owl.jsm", "Imported jigsaws/Holiday_owl.jsm"},
        // Pack folders: the leading zero and the letter leave the volume.
        TTargetCase{"Animals_03c", "tree.jsm", "Animals Volume 3/Animals_03c_tree.jsm"},
        TTargetCase{"BIRDS_12e", "x.jsm", "Birds Volume 12/BIRDS_12e_x.jsm"},
        // No row for the stem: the stem itself names the folder.
        TTargetCase{"Zoo_1a", "owl.jsm", "zoo1/Zoo_1a_owl.jsm"},
        // A stem-and-volume row takes the volume in.
        TTargetCase{"Animals_1b", "cat.jsm", "Animals Starter Pack/Animals_1b_cat.jsm"},
        // Named packs, with an empty code or none at all.
        TTargetCase{"Xmas_", "star.jsm", "Christmas Jigsaws/Xmas__star.jsm"},
        TTargetCase{"Thanks_", "t.jsm", "Thank You Jigsaws/Thanks__t.jsm"},
        TTargetCase{"Cards Birthday", "c.jsm", "Greeting Cards/Cards Birthday_c.jsm"},
        // No pack folders.
        TTargetCase{"Holiday_x", "a.jsm", "Imported jigsaws/Holiday_x_a.jsm"},
        TTargetCase{"Snaps_123a", "a.jsm", "Imported jigsaws/Snaps_123a_a.jsm"},
        TTargetCase{"Snaps_1f", "a.jsm", "Imported jigsaws/Snaps_1f_a.jsm"},
        // Pack folders whose name would lead out of the jigsaws folder.
        TTargetCase{"._0a", "a.jsm", "Imported jigsaws/._0a_a.jsm"},
        TTargetCase{".._0a", "a.jsm", "Imported jigsaws/.._0a_a.jsm"},
        TTargetCase{"a\\b_1a", "a.jsm", "Imported jigsaws/a\\b_1a_a.jsm"},
        TTargetCase{"_0a", "a.jsm", "Imported jigsaws/_0a_a.jsm"}));

// A header with the given texts written as raw bytes, then some body bytes.
std::vector<uint8_t> JigsawBytes(const std::string& title, const std::string& creator,
                                 const std::string& notes) {
    // The header is written first, so the texts sit at their fixed offsets, and the body bytes
    // follow it.
    TJigsawHeader header;
    header.Title = title;
    header.Creator = creator;
    header.Notes = notes;
    std::vector<uint8_t> data;
    TByteWriter out(data);
    EncodeJigsawHeader(header, out);
    // The pattern wraps modulo 256 (i = 37 gives 259, stored as 3), so the body is varied and any
    // change to it by the conversion would show.
    for (int i = 0; i < 300; ++i)
        data.push_back(static_cast<uint8_t>(i * 7));
    return data;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes only the header at the start of the file, which is enough to check the title of a copied
// jigsaw or saved game.
TJigsawHeader HeaderOf(const fs::path& path) {
    const std::vector<uint8_t> data = ReadBytes(path);
    TByteReader in(data.data(), data.size());
    return DecodeJigsawHeader(in);
}

// Source ("old") is the folder most tests search. Jigsaws lies in a separate data tree that is not
// created here, so the copy has to make its own folders.
class ImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Root = fs::path(Dir.path().toStdString());
        Source = Root / "old";
        Jigsaws = (Root / "data" / "Jigsaws").string() + "/";
        fs::create_directories(Source);
    }

    // Creator and notes are fixed, so two jigsaws written with the same title are the same byte
    // for byte.
    void Jigsaw(const std::string& relative, const std::string& title = "Owl") {
        WriteBytes(Source / relative, JigsawBytes(title, "Ann", "Notes"));
    }

    // EXPECT rather than ASSERT: a search that reports failure marks the test failed but still
    // hands back whatever plan it made.
    TPlan Search() {
        TPlan plan;
        EXPECT_TRUE(SearchFolder(Source.string(), Jigsaws, plan));
        return plan;
    }

    QTemporaryDir Dir;
    fs::path Root, Source;
    std::string Jigsaws;
};

TEST_F(ImportTest, SearchFindsJigsawsBelowTheFolderOnly) {
    Jigsaw("owl.jsm");
    // The upper-case extension is still found, as the expected plan below shows.
    Jigsaw("Animals_03c/tree.JSM");
    Jigsaw("a/b/Holiday/sun.jsm");
    WriteBytes(Source / "Holiday" / "notes.txt", {1, 2, 3});
    WriteBytes(Source / "Animals_03c" / "tree.jss", JigsawBytes("Owl", "", ""));
    // Elsewhere, reached only through a folder link.
    WriteBytes(Root / "elsewhere" / "far.jsm", JigsawBytes("Far", "", ""));
    // far.jsm can be reached only through this link, and the loop link points back at Source.
    // Neither link is followed, so far.jsm is absent and the search ends.
    fs::create_directory_symlink(Root / "elsewhere", Source / "link");
    fs::create_directory_symlink(Source, Source / "a" / "loop");
    const TPlan plan = Search();
    // Entries come out in plain byte order of their source paths: "Animals_03c" comes before "a/b"
    // because 'A' sorts before 'a', and "owl.jsm" comes last. The .jss and .txt files are not
    // entries.
    const TPlan expected = {
        {(Source / "Animals_03c/tree.JSM").string(), "Animals Volume 3/Animals_03c_tree.JSM"},
        {(Source / "a/b/Holiday/sun.jsm").string(), "Imported jigsaws/Holiday_sun.jsm"},
        {(Source / "owl.jsm").string(), "Imported jigsaws/owl.jsm"},
    };
    EXPECT_EQ(plan, expected);
    // A plan line is the full source path, then " --> ", then the target relative to the jigsaws
    // folder.
    EXPECT_EQ(PlanLine(plan[2]), (Source / "owl.jsm").string() + " --> Imported jigsaws/owl.jsm");
}

TEST_F(ImportTest, SearchNeverEntersTheJigsawsFolder) {
    // The jigsaws folder is put inside the searched folder, so the jigsaw already imported there
    // must be skipped while new.jsm beside it is found.
    Jigsaws = (Source / "Jigsaws").string() + "/";
    Jigsaw("Jigsaws/Imported jigsaws/owl.jsm");
    Jigsaw("new.jsm");
    const TPlan plan = Search();
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].Target, "Imported jigsaws/new.jsm");
    // Searching the jigsaws folder itself, or a folder in it, finds nothing.
    TPlan inside;
    // Both searches report success because the folders exist, yet they add nothing to the plan.
    EXPECT_TRUE(SearchFolder(Jigsaws, Jigsaws, inside));
    EXPECT_TRUE(SearchFolder(Jigsaws + "Imported jigsaws", Jigsaws, inside));
    EXPECT_TRUE(inside.empty());
}

TEST_F(ImportTest, AMissingFolderIsNotSearched) {
    TPlan plan;
    // A missing folder and an empty path both return false and leave the plan as it was.
    EXPECT_FALSE(SearchFolder((Root / "nowhere").string(), Jigsaws, plan));
    EXPECT_FALSE(SearchFolder("", Jigsaws, plan));
    EXPECT_TRUE(plan.empty());
}

TEST(ImportConvertTest, TextsBecomeUtf8OnceAndFitTheirFields) {
    // "Café" and "Zoë" in the older game's code page, Notes filling all 1024
    // bytes with "é" (two bytes each in UTF-8), and a title already UTF-8.
    const std::string notes(1024, '\xE9');
    std::vector<uint8_t> data = JigsawBytes("Caf\xE9", "Zo\xEB", "");
    // Notes starts at offset 176 and the 1024 bytes cover the whole field, so the raw field has no
    // ending zero before conversion.
    std::copy(notes.begin(), notes.end(), data.begin() + 176);
    // Everything past TJigsawHeader::Size is kept aside to show that conversion touches only the
    // header.
    const std::vector<uint8_t> body(data.begin() + TJigsawHeader::Size, data.end());
    std::string error;
    ASSERT_TRUE(ConvertHeaderTexts(data, error)) << error;
    TByteReader in(data.data(), data.size());
    const TJigsawHeader header = DecodeJigsawHeader(in);
    EXPECT_EQ(header.Title, "Caf\xC3\xA9");
    EXPECT_EQ(header.Creator, "Zo\xC3\xAB");
    std::string expectedNotes;
    for (int i = 0; i < 511; ++i)
        expectedNotes += "\xC3\xA9"; // 1022 bytes: a 512th would cut the ending zero
    EXPECT_EQ(header.Notes, expectedNotes);
    // The last byte of the Notes field is zero after conversion, even though the raw field had
    // none.
    EXPECT_EQ(data[176 + 1023], 0);
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + TJigsawHeader::Size, data.end()), body);

    // Converting again changes nothing: UTF-8 stays as it is.
    const std::vector<uint8_t> once = data;
    ASSERT_TRUE(ConvertHeaderTexts(data, error));
    EXPECT_EQ(data, once);

    std::vector<uint8_t> shortFile(100, 0);
    // A 100-byte buffer is rejected and comes back with the error text filled in.
    EXPECT_FALSE(ConvertHeaderTexts(shortFile, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ImportTest, AJigsawArrivesWithItsSavedGameBothConverted) {
    WriteBytes(Source / "Animals_03c" / "tree.jsm", JigsawBytes("Caf\xE9", "", ""));
    WriteBytes(Source / "Animals_03c" / "tree.jss", JigsawBytes("Caf\xE9 saved", "", ""));
    std::vector<size_t> shown;
    TImportRun run;
    // Progress is called once per plan entry with its index. The saved game travels with its
    // jigsaw and adds no call, so one jigsaw gives just index 0.
    run.Progress = [&](size_t index, const std::string&) { shown.push_back(index); };
    const TImportResult result = run.Perform(Search(), Jigsaws);
    EXPECT_EQ(result.Outcome, TImportOutcome::Completed);
    EXPECT_EQ(result.Copied, 1u);
    EXPECT_EQ(result.SavedGames, 1u);
    EXPECT_EQ(shown, std::vector<size_t>{0});
    const fs::path folder = fs::path(Jigsaws) / "Animals Volume 3";
    EXPECT_EQ(HeaderOf(folder / "Animals_03c_tree.jsm").Title, "Caf\xC3\xA9");
    EXPECT_EQ(HeaderOf(folder / "Animals_03c_tree.jss").Title, "Caf\xC3\xA9 saved");
}

TEST_F(ImportTest, AnExistingTargetIsKeptAndTheJigsawTakesAFreeName) {
    Jigsaw("owl.jsm", "New owl");
    Jigsaw("same.jsm", "Same");
    const fs::path imported = fs::path(Jigsaws) / "Imported jigsaws";
    const std::vector<uint8_t> mine = JigsawBytes("My owl", "", "");
    WriteBytes(imported / "owl.jsm", mine);
    // A saved game of another jigsaw holds the second name too.
    WriteBytes(imported / "owl (2).jss", mine);
    WriteBytes(imported / "same.jsm", JigsawBytes("Same", "Ann", "Notes"));
    Jigsaw("owl.jss", "New owl saved");

    // owl.jsm is taken and the name "owl (2)" is held by a .jss, so a free name must be free for
    // both the jigsaw and its saved game, which gives "owl (3)". same.jsm matches the existing
    // file byte for byte, so it is counted as Identical and not copied.
    const TImportResult result = TImportRun().Perform(Search(), Jigsaws);
    EXPECT_EQ(result.Copied, 1u);
    EXPECT_EQ(result.Identical, 1u);
    // Written lists only the targets actually written, relative to the jigsaws folder.
    EXPECT_EQ(result.Written, std::vector<std::string>{"Imported jigsaws/owl (3).jsm"});
    EXPECT_EQ(ReadBytes(imported / "owl.jsm"), mine);
    EXPECT_EQ(ReadBytes(imported / "owl (2).jss"), mine);
    EXPECT_EQ(HeaderOf(imported / "owl (3).jsm").Title, "New owl");
    EXPECT_EQ(HeaderOf(imported / "owl (3).jss").Title, "New owl saved");
    EXPECT_FALSE(fs::exists(imported / "same (2).jsm"));
}

// One answer to the failure question, with the outcome and copy count it must lead to.
struct TFailureCase {
    bool KeepTrying;
    TImportOutcome Outcome;
    size_t Copied;
};

class ImportFailureTest : public ImportTest, public ::testing::WithParamInterface<TFailureCase> {};

// The first file is no jigsaw; its saved game must not arrive without it.
TEST_P(ImportFailureTest, TheAnswerDecidesWhetherTheRunGoesOn) {
    // Ten zero bytes are too short to hold a header, so converting a.jsm fails and the run asks
    // KeepTrying, passing the source and the full target path.
    WriteBytes(Source / "a.jsm", std::vector<uint8_t>(10, 0));
    Jigsaw("a.jss");
    Jigsaw("b.jsm");
    std::vector<std::string> asked;
    TImportRun run;
    run.KeepTrying = [&](const std::string& source, const std::string& target, const std::string&) {
        asked.push_back(source + "|" + target);
        return GetParam().KeepTrying;
    };
    const TImportResult result = run.Perform(Search(), Jigsaws);
    // Only a.jsm fails, so exactly one question is asked. b.jsm, later in the plan, is copied when
    // the answer is yes (Completed, 1 copied) and never reached when it is no (Stopped, 0).
    EXPECT_EQ(asked, std::vector<std::string>{(Source / "a.jsm").string() + "|" + Jigsaws +
                                              "Imported jigsaws/a.jsm"});
    EXPECT_EQ(result.Outcome, GetParam().Outcome);
    EXPECT_EQ(result.Copied, GetParam().Copied);
    EXPECT_EQ(result.Failed, 1u);
    // Either way a.jss stays behind, because a saved game is copied only together with its jigsaw.
    EXPECT_FALSE(fs::exists(fs::path(Jigsaws) / "Imported jigsaws" / "a.jss"));
    EXPECT_EQ(OutcomeText(result.Outcome), GetParam().Outcome == TImportOutcome::Stopped
                                               ? "Import operation has been stopped."
                                               : "Import operation completed.");
}

INSTANTIATE_TEST_SUITE_P(Answers, ImportFailureTest,
                         ::testing::Values(TFailureCase{true, TImportOutcome::Completed, 1},
                                           TFailureCase{false, TImportOutcome::Stopped, 0}));

TEST_F(ImportTest, CancelStopsBeforeTheNextFile) {
    Jigsaw("a.jsm");
    Jigsaw("b.jsm");
    Jigsaw("c.jsm");
    int asked = 0;
    TImportRun run;
    // StopRequested is asked before each file. The first call makes asked 1 and returns false, so
    // a.jsm is copied; the second makes it 2 and returns true, so the run stops before b.jsm.
    run.StopRequested = [&] { return ++asked > 1; };
    const TImportResult result = run.Perform(Search(), Jigsaws);
    EXPECT_EQ(result.Outcome, TImportOutcome::Stopped);
    EXPECT_EQ(result.Written, std::vector<std::string>{"Imported jigsaws/a.jsm"});
    EXPECT_FALSE(fs::exists(fs::path(Jigsaws) / "Imported jigsaws" / "b.jsm"));
}

TEST_F(ImportTest, AFolderThatCannotBeMadeAsksWhetherToGoOn) {
    // A file stands where the pack's folder would be made.
    WriteBytes(fs::path(Jigsaws) / "zoo1", {1});
    Jigsaw("Zoo_1a/owl.jsm");
    Jigsaw("z.jsm");
    int asked = 0;
    TImportRun run;
    run.KeepTrying = [&](const std::string&, const std::string&, const std::string&) {
        ++asked;
        return true;
    };
    // Zoo_1a/owl.jsm comes first in the plan because 'Z' sorts before 'z'. Making its zoo1 folder
    // fails on the file standing there, KeepTrying is asked once and says yes, and z.jsm is still
    // written.
    const TImportResult result = run.Perform(Search(), Jigsaws);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(result.Written, std::vector<std::string>{"Imported jigsaws/z.jsm"});
}

TEST_F(ImportTest, TheOlderGameIsKnownByItsMarker) {
    const fs::path bare = Root / "bare";
    const fs::path wine = Root / "wine";
    // In this prefix the marker sits under "Program Files (x86)", while bare has a game folder
    // without any marker.
    const fs::path game = wine / "drive_c" / "Program Files (x86)" / "Jigsaws";
    fs::create_directories(bare / "drive_c" / "Program Files" / "Jigsaws");
    WriteBytes(game / OlderGameMarker, {});
    EXPECT_EQ(FindOlderGame({bare.string()}), "");
    // bare alone gives an empty string; with wine added, the game folder is returned with a
    // trailing slash.
    EXPECT_EQ(FindOlderGame({bare.string(), wine.string()}), game.string() + "/");
}

// Status stays -1 when the tool times out or does not exit normally, so those cases cannot pass as
// an exit code.
struct TToolRun {
    int Status = -1;
    std::string Out;
};

TToolRun RunJigtool(const QStringList& args, const fs::path& dataHome) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing XDG_DATA_HOME into the temporary folder makes the tool keep its jigsaws under
    // dataHome/Tesserama/Jigsaws, and the offscreen platform lets it start with no display.
    environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome.string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(TESSERAMA_BUILD_DIR "/jigtool", args);
    TToolRun run;
    // After 60 seconds the process is killed and waited for, and the result keeps Status -1.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput().toStdString();
    return run;
}

TEST_F(ImportTest, JigtoolPrintsThePlanThenImports) {
    Jigsaw("owl.jsm");
    Jigsaw("Zoo_1a/cat.jsm");
    const QString folder = QString::fromStdString(Source.string());
    const fs::path dataHome = Root / "xdg";
    const fs::path jigsaws = dataHome / "Tesserama" / "Jigsaws";

    const TToolRun dry = RunJigtool({"import", folder, "--dry-run"}, dataHome);
    EXPECT_EQ(dry.Status, 0);
    // The dry run prints one plan line per jigsaw, with Zoo_1a before owl.jsm in byte order, and
    // writes nothing.
    EXPECT_EQ(dry.Out, (Source / "Zoo_1a/cat.jsm").string() + " --> zoo1/Zoo_1a_cat.jsm\n" +
                           (Source / "owl.jsm").string() + " --> Imported jigsaws/owl.jsm\n");
    EXPECT_FALSE(fs::exists(jigsaws / "Imported jigsaws"));

    const TToolRun real = RunJigtool({"import", folder}, dataHome);
    EXPECT_EQ(real.Status, 0);
    EXPECT_NE(real.Out.find("Import operation completed."), std::string::npos) << real.Out;
    EXPECT_EQ(HeaderOf(jigsaws / "zoo1" / "Zoo_1a_cat.jsm").Title, "Owl");
    EXPECT_TRUE(fs::exists(jigsaws / "Imported jigsaws" / "owl.jsm"));

    // A folder that does not exist makes the tool exit with status 1.
    EXPECT_EQ(RunJigtool({"import", QString::fromStdString((Root / "nowhere").string())}, dataHome)
                  .Status,
              1);
}

} // namespace
