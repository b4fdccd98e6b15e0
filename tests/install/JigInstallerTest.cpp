// The stand-alone installer's run, in process with a recording view and as
// the real jiginstall program in a pack folder.
#include "game/install/JigInstaller.h"
#include "game/format/FileSource.h"
#include "game/format/JigsawReader.h"
#include "game/install/BuildCut.h"
#include "tests/install/AtlasCoverage.h"
#include "tests/install/PackFixture.h"
#include "tests/support/Printers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PackFixture;

namespace {

// The closing line the tests expect after any error that ends a run, and the only line left when
// Cancel stops it.
const char* const Stopped = "Process stopped.  No further jigsaws will be installed.";
// The closing line of a non-silent run that installed every record; silent runs record no such
// line.
const char* const Complete = "Jigsaw installation complete.";

// Each test gets a fresh temporary folder holding a pack folder and a data folder. Run builds a
// new installer on each call, but View is shared, so a test that runs twice resets it with View =
// {} before checking what the second run showed.
class JigInstallerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An ASSERT in SetUp ends the test before its body runs, so no test writes outside a
        // temporary folder.
        ASSERT_TRUE(Dir.isValid());
        // Each path keeps a trailing slash because the tests join file names straight onto it, as
        // in Pack + "Owl.jsm".
        Root = Dir.path().toStdString() + "/";
        Pack = Root + "pack/";
        // Only the pack folder is made here; the data folder is left absent so that the tests see
        // the installer create Jigsaws and InstJig.txt themselves.
        Data = Root + "data/Tesserama/";
        std::filesystem::create_directories(Pack);
    }

    // The default name is the list that an empty argument list selects, as the first case of
    // PositionalArgumentsWithDefaults shows.
    void List(const std::string& text, const std::string& name = "jiglist.txt") {
        WriteText(Pack + name, text);
    }

    // With no arguments the parse gives build mode 0, version 5, jiglist.txt and a non-silent run.
    // The result is the installer's own verdict: true only when the run was not stopped.
    bool Run(const std::vector<std::string>& args = {}) {
        TJigInstaller installer(View, TJigInstallArgs::Parse(args), Pack, Data);
        return installer.Run();
    }

    // EXPECT_OK records a failed read but still returns the header it filled, so the test goes on
    // and reports field mismatches as well.
    TJigsawHeader Header(const std::string& path) {
        TJigsawHeader header;
        const TFileResult r = ReadJigsawHeader(path, header);
        EXPECT_OK(r);
        return header;
    }

    // Removed with the fixture, taking the pack, the data folder and every installed jigsaw with
    // it.
    QTemporaryDir Dir;
    std::string Root, Pack, Data;
    TRecordingView View;
};

} // namespace

TEST(JigInstallArgs, PositionalArgumentsWithDefaults) {
    struct TCase {
        std::vector<std::string> Args;
        int BuildMode;
        int Version;
        const char* List;
        bool Silent;
        bool Build;
    };
    // Read as arguments, then the expected build mode, version, list name, silent flag and
    // Build(). Numbers that do not parse fall back to 0 and 5: "abc" gives mode 0, and "x", "99"
    // and "0" as versions all give 5. Only the lower-case word "silent" turns silence on. Build()
    // is true for modes 3 and 6 but false for 0 and 7, so it is not simply a non-zero mode.
    const TCase cases[] = {
        {{}, 0, 5, "jiglist.txt", false, false},
        {{"0", "5", "mypack.txt", "silent"}, 0, 5, "mypack.txt", true, false},
        {{"3", "3"}, 3, 3, "jiglist.txt", false, true},
        {{"7", "x"}, 7, 5, "jiglist.txt", false, false},
        {{"abc", "99", "a.txt", "Silent"}, 0, 5, "a.txt", false, false},
        {{"6", "0"}, 6, 5, "jiglist.txt", false, true},
    };
    for (const TCase& c : cases) {
        const TJigInstallArgs a = TJigInstallArgs::Parse(c.Args);
        EXPECT_EQ(a.BuildMode, c.BuildMode);
        EXPECT_EQ(a.Version, c.Version);
        EXPECT_EQ(a.ListName, c.List);
        EXPECT_EQ(a.Silent, c.Silent);
        EXPECT_EQ(a.Build(), c.Build);
    }
}

TEST_F(JigInstallerTest, InstallsIntoTheDataFolderAndLeavesTheMarker) {
    // The backslash in "Birds\\Owl" separates folders, so this picture is written as Birds/Owl.jsm
    // under the pack folder.
    AddPictures(Pack, {"Birds\\Owl", "Fox"}, 80, 60);
    // Parameters read as pieces, oddness, seed and style, then the title: "$FFFFFFFF" is a hex
    // seed and "Caf\xE9" is a CP1252 description.
    List("SetTitle=Pack\r\n" + Record("Birds\\Owl", "16 3 $FFFFFFFF 2 Owl", "Caf\xE9") +
         Record("Fox", "16 3 7 1 Fox"));
    View.NoPause = false;
    EXPECT_TRUE(Run());
    EXPECT_EQ(View.Texts(), std::vector<std::string>{Complete});
    EXPECT_EQ(View.Waits, (std::vector<bool>{false, false})); // this pause handles no messages
    // One progress update per jigsaw, counting up.
    EXPECT_EQ(View.Counts, (std::vector<std::string>{"Jigsaws: 1", "Jigsaws: 2"}));
    EXPECT_EQ(FilesUnder(Data + "Jigsaws"), (std::vector<std::string>{"Birds/Owl.jsm", "Fox.jsm"}));
    EXPECT_TRUE(FileExists(Data + "InstJig.txt"));
    const TJigsawHeader h = Header(Data + "Jigsaws/Birds/Owl.jsm");
    // The hex seed $FFFFFFFF is stored as the signed 32-bit value -1.
    EXPECT_EQ(h.Seed, -1);
    EXPECT_EQ(h.WriterVersion, "v7");
    EXPECT_EQ(h.Reserved4388, "Merrowfield");
    EXPECT_EQ(h.ColourDepth, 24);
    EXPECT_EQ(h.Creator, "Quorvane");
    // In an install the CP1252 é (E9) of the list becomes the UTF-8 pair C3 A9 in the stored
    // notes.
    EXPECT_EQ(h.Notes, "Caf\xC3\xA9");
    EXPECT_EQ(h.FunPieces, 1);
    EXPECT_EQ(h.Version, 5);
    // An installed jigsaw carries no mask; the game cuts it from its seed.
    EXPECT_EQ(h.MaskSize, 0);
}

TEST_F(JigInstallerTest, SilentListAndSubFolder) {
    AddPictures(Pack, {"Birds\\Owl", "Fox"});
    List("SubFolder=Nature\r\n" + Record("Birds\\Owl", "16 3 1 1 Owl") +
             Record("Fox", "16 3 2 1 Fox"),
         "mypack.txt");
    // The four arguments are build mode, version, list name and the silent word.
    EXPECT_TRUE(Run({"0", "5", "mypack.txt", "silent"}));
    // A silent run that succeeds records no message at all, not even Complete.
    EXPECT_TRUE(View.Texts().empty());
    EXPECT_TRUE(View.Waits.empty());
    // Under a sub-folder the picture's own folders are flattened with "_": Birds\Owl becomes
    // Nature/Birds_Owl.jsm.
    EXPECT_EQ(FilesUnder(Data + "Jigsaws"),
              (std::vector<std::string>{"Nature/Birds_Owl.jsm", "Nature/Fox.jsm"}));
}

TEST_F(JigInstallerTest, ListVariantsInstallEveryRecord) {
    AddPictures(Pack, {"Owl", "Fox"});
    for (const TListVariant& v : ListVariants()) {
        // Clearing the data folder and the view between variants keeps one variant's files or
        // messages from passing the next.
        std::filesystem::remove_all(Data);
        View = {};
        List(v.Text);
        EXPECT_TRUE(Run({"0", "5", "jiglist.txt", "silent"})) << v.Label;
        EXPECT_TRUE(View.Texts().empty()) << v.Label;
        const std::vector<std::string> both{"Fox.jsm", "Owl.jsm"};
        EXPECT_EQ(FilesUnder(Data + "Jigsaws"), both) << v.Label;
        // Reading headers of files that were not installed would only add failures that say
        // nothing new.
        if (FilesUnder(Data + "Jigsaws") != both)
            continue;
        const TJigsawHeader owl = Header(Data + "Jigsaws/Owl.jsm");
        EXPECT_EQ(owl.Title, v.OwlTitle) << v.Label;
        EXPECT_EQ(owl.Notes, v.OwlNotes) << v.Label;
    }
}

TEST_F(JigInstallerTest, VersionThreeStoresTheWholePictureAsBmp) {
    AddPictures(Pack, {"Owl"}, 40, 30);
    List(Record("Owl", "12 3 1 1 Owl"));
    // Version 3 is chosen by the second argument.
    EXPECT_TRUE(Run({"0", "3", "jiglist.txt", "silent"}));
    const std::string path = Data + "Jigsaws/Owl.jsm";
    const TJigsawHeader h = Header(path);
    EXPECT_EQ(h.Version, 3);
    // A zero JPEG mark, with the picture reading back at the source's 40 x 30, shows the whole
    // picture was stored as a bitmap.
    EXPECT_EQ(h.JpegMark, 0u);
    TFileSource in(path);
    TJigsawHeader records;
    TBoardInfo info;
    ASSERT_OK(ReadJigsawRecords(in, records, info, 0));
    EXPECT_OK(CheckJigsawLayout(in, records, info));
    TMyBitmap picture;
    ASSERT_OK(ReadJigsawPicture(in, records, false, picture));
    EXPECT_EQ(picture.Width(), 40);
    EXPECT_EQ(picture.Height(), 30);
}

TEST_F(JigInstallerTest, MissingPictureWhileCountingInstallsNothing) {
    AddPictures(Pack, {"One", "Two"});
    // Three has no picture, and the list is checked before any jigsaw is written, so One and Two
    // are not installed either.
    List(Record("One", "16 3 1 1 One") + Record("Two", "16 3 2 1 Two") +
         Record("Three", "16 3 3 1 Three"));
    EXPECT_FALSE(Run());
    EXPECT_EQ(
        View.Texts(),
        (std::vector<std::string>{
            "File " + Pack + "Three.jsm could not be found!  Installation aborted.", Stopped}));
    EXPECT_TRUE(FilesUnder(Data + "Jigsaws").empty());
    // The marker is written even when the run aborts before installing anything.
    EXPECT_TRUE(FileExists(Data + "InstJig.txt")); // written on every run
}

TEST_F(JigInstallerTest, MissingListStopsButLeavesTheMarker) {
    EXPECT_FALSE(Run({"0", "5", "none.txt"}));
    EXPECT_EQ(
        View.Texts(),
        (std::vector<std::string>{
            "File " + Pack + "none.txt could not be found!  Installation aborted.", Stopped}));
    EXPECT_TRUE(FileExists(Data + "InstJig.txt"));
}

// The first pass finds all three pictures; Two is deleted after that, so the second pass skips it
// without stopping the run.
TEST_F(JigInstallerTest, PictureGoneBetweenPassesIsSkipped) {
    AddPictures(Pack, {"One", "Two", "Three"});
    List(Record("One", "16 3 1 1 One") + Record("Two", "16 3 2 1 Two") +
         Record("Three", "16 3 3 1 Three"));
    // The callback gets the number of progress updates so far, so Two is removed right after the
    // first update, while One is being shown.
    View.OnProgress = [this](int shown) {
        if (shown == 1)
            std::filesystem::remove(Pack + "Two.jsm");
    };
    EXPECT_TRUE(Run());
    EXPECT_EQ(View.Texts(),
              (std::vector<std::string>{"File " + Pack + "Two.jsm could not be found, skipping.",
                                        Complete}));
    EXPECT_EQ(FilesUnder(Data + "Jigsaws"), (std::vector<std::string>{"One.jsm", "Three.jsm"}));
}

TEST_F(JigInstallerTest, DamagedPictureAndBadNumbersStop) {
    AddPictures(Pack, {"Good", "Bad", "After"});
    // A 14-byte picture that is cut short after its first few bytes, so it cannot be decoded.
    WriteText(Pack + "Bad.jsm", std::string("\xFF\xD8\xFF\xE0 cut short", 14));
    List(Record("Good", "16 3 1 1 Good") + Record("Bad", "16 3 2 1 Bad") +
         Record("After", "16 3 3 1 After"));
    EXPECT_FALSE(Run());
    EXPECT_EQ(View.Texts(),
              (std::vector<std::string>{"Image " + Pack +
                                            "Bad.jsm could not be processed.  The installation "
                                            "file may be damaged.",
                                        Stopped}));
    // Good, before the damaged record, stays installed; After is never reached.
    EXPECT_EQ(FilesUnder(Data + "Jigsaws"), std::vector<std::string>{"Good.jsm"});

    View = {};
    // Replacing Bad with a sound picture leaves the bad seed "$ZZ" as the only fault in the second
    // run.
    AddPictures(Pack, {"Bad"});
    List(Record("Good", "16 3 1 1 Good") + Record("Bad", "16 3 $ZZ 1 Bad"));
    EXPECT_FALSE(Run());
    ASSERT_EQ(View.Texts().size(), 2u);
    // rfind at position 0 checks that the message starts with this text; the reason that follows
    // is only searched for a phrase.
    EXPECT_EQ(View.Texts()[0].rfind("File " + Pack + "Bad.jsm could not be processed. Reason: ", 0),
              0u)
        << View.Texts()[0];
    EXPECT_NE(View.Texts()[0].find("four numbers"), std::string::npos);
}

TEST_F(JigInstallerTest, ReadOnlyTargetNamesItsAttributes) {
    AddPictures(Pack, {"Owl"});
    List(Record("Owl", "16 3 1 1 Owl"));
    const std::string target = Data + "Jigsaws/Owl.jsm";
    // Puts an existing file where the jigsaw would go and makes it read-only before the run.
    WriteText(target, "mine");
    ::chmod(target.c_str(), 0444);
    EXPECT_FALSE(Run());
    EXPECT_EQ(View.Texts(),
              (std::vector<std::string>{"File " + Pack +
                                            "Owl.jsm could not be processed. "
                                            "Reason: File " +
                                            target +
                                            " could not be written.  The disk may be full, "
                                            "read-only or off-line Existing file has "
                                            "attributes: R",
                                        Stopped}));
    // The failed write leaves the existing file's bytes as they were.
    EXPECT_EQ(ReadWhole(target), "mine");
}

TEST_F(JigInstallerTest, CancelAfterTwoOfFive) {
    std::vector<std::string> names;
    std::string list;
    for (int i = 1; i <= 5; ++i) {
        names.push_back("J" + std::to_string(i));
        // Each record gets seed i, so the five records differ.
        list += Record(names.back(), "16 3 " + std::to_string(i) + " 1 T");
    }
    AddPictures(Pack, names);
    List(list);
    // CancelRequested turns true once two progress updates have been recorded.
    View.CancelAfter = 2;
    EXPECT_FALSE(Run());
    // Two jigsaws were written before Cancel was seen.
    EXPECT_EQ(FilesUnder(Data + "Jigsaws").size(), 2u);
    // A cancelled run records only the closing line, with no error before it.
    EXPECT_EQ(View.Texts(), std::vector<std::string>{Stopped});
    EXPECT_TRUE(FileExists(Data + "InstJig.txt"));
}

TEST_F(JigInstallerTest, HostileNamesStayInside) {
    // A real evil.jsm one folder above the pack folder, so "..\\evil" would name an existing
    // picture.
    AddPictures(Root, {"evil"});
    AddPictures(Pack, {"Good"});
    List(Record("..\\evil", "16 3 1 1 Up") + Record("Good", "16 3 1 1 Good"));
    // A name that leads out is skipped with a message, yet the run still succeeds and installs
    // Good.
    EXPECT_TRUE(Run({"0", "5", "jiglist.txt", "silent"}));
    ASSERT_EQ(View.Texts().size(), 1u);
    EXPECT_NE(View.Texts()[0].find("leads out of its folder"), std::string::npos);
    // Only the marker and Good are under the data folder; nothing from evil got in.
    EXPECT_EQ(FilesUnder(Data), (std::vector<std::string>{"InstJig.txt", "Jigsaws/Good.jsm"}));
    // Build mode writes in the pack folder: still never above it.
    View = {};
    EXPECT_TRUE(Run({"1", "5", "jiglist.txt", "silent"}));
    // The picture above the pack folder still holds the default 64 x 48 JPEG that AddPictures
    // wrote, so build mode did not overwrite it.
    EXPECT_EQ(Samples::ReadFile(Root + "evil.jsm"), MakeJpeg(64, 48));
}

TEST_F(JigInstallerTest, BuildModeWritesCompleteJigsawsInPlaceOfTheSources) {
    AddPictures(Pack, {"Birds\\Owl"}, 96, 72);
    // Title and description are both CP1252 here; seed 99 is written in decimal.
    List(Record("Birds\\Owl", "12 3 99 1 Caf\xE9", "D\xE9j\xE0"));
    EXPECT_TRUE(Run({"1", "5", "jiglist.txt", "silent"}));
    const std::string path = Pack + "Birds/Owl.jsm";
    const TJigsawHeader h = Header(path);
    EXPECT_EQ(h.Version, 5);
    EXPECT_EQ(h.Seed, 99);
    EXPECT_EQ(h.WriterVersion, "v7");
    EXPECT_EQ(h.Reserved4388, "Merrowfield");
    // Unlike an install, where the notes are turned into UTF-8, build mode stores the CP1252 bytes
    // unchanged.
    EXPECT_EQ(h.Title, "Caf\xE9"); // as it stands in the list
    EXPECT_EQ(h.Notes, "D\xE9j\xE0");
    // A built jigsaw carries its own mask, placed after the pieces table.
    EXPECT_GT(h.MaskSize, 0);
    EXPECT_GT(h.MaskOffset, h.PiecesOffset);
    TFileSource in(path);
    TJigsawHeader records;
    TBoardInfo info;
    ASSERT_OK(ReadJigsawRecords(in, records, info, 0));
    EXPECT_OK(CheckJigsawLayout(in, records, info));
    TJigsawBlocks blocks;
    ASSERT_OK(ReadJigsawBlocks(in, records, info, blocks, true));
    // There is one home per piece of the header's count.
    EXPECT_EQ(blocks.Homes.size(), size_t(h.PieceCount));
    // Build mode installs nothing into the data folder.
    EXPECT_TRUE(FilesUnder(Data + "Jigsaws").empty());
}

TEST_F(JigInstallerTest, BuildModeVersionThreePutsThePiecesBeforeTheWholePicture) {
    AddPictures(Pack, {"Owl"}, 90, 60);
    List(Record("Owl", "12 6 5 1 Owl"));
    // Build mode 2, version 3.
    EXPECT_TRUE(Run({"2", "3", "jiglist.txt", "silent"}));
    const std::string path = Pack + "Owl.jsm";
    TFileSource in(path);
    TJigsawHeader h;
    TBoardInfo info;
    ASSERT_OK(ReadJigsawRecords(in, h, info, 0));
    EXPECT_EQ(h.Version, 3);
    EXPECT_EQ(h.JpegMark, 0u);
    // The pieces table starts at 4484 with 12 bytes per piece, and the mask follows it; with 30
    // pieces the mask would start at 4484 + 360 = 4844.
    EXPECT_EQ(h.MaskOffset, 4484 + 12 * h.PieceCount);
    // The whole picture comes last, right after the mask.
    EXPECT_EQ(h.PictureOffset, h.MaskOffset + h.MaskSize);
    EXPECT_OK(CheckJigsawLayout(in, h, info));
    TMyBitmap picture;
    ASSERT_OK(ReadJigsawPicture(in, h, false, picture));
    EXPECT_EQ(picture.Width(), 90);
}

TEST_F(JigInstallerTest, BuildModeLeavesASourceItCannotReplace) {
    AddPictures(Pack, {"Owl"});
    List(Record("Owl", "16 3 1 1 Owl"));
    // A read-only source stands in the way of build mode, which writes over the source.
    const std::string source = Pack + "Owl.jsm";
    ::chmod(source.c_str(), 0444);
    EXPECT_FALSE(Run({"1", "5", "jiglist.txt", "silent"}));
    ASSERT_EQ(View.Texts().size(), 2u);
    EXPECT_NE(View.Texts()[0].find("Existing file has attributes: R"), std::string::npos);
    // The source keeps the default JPEG that AddPictures wrote.
    EXPECT_EQ(Samples::ReadFile(source), MakeJpeg(64, 48));
    // No extra file is left in the pack folder by the failed attempt.
    EXPECT_EQ(FilesUnder(Pack), (std::vector<std::string>{"Owl.jsm", "jiglist.txt"}));
}

namespace {

// Status stays -1 when the program timed out or did not exit normally; both outputs are then
// empty.
struct TProcessRun {
    int Status = -1;
    QByteArray Out, Err;
};

// Runs a built program with its data folder under dataHome, its runtime folder set to runtime and
// Qt's offscreen platform, so no display is needed.
TProcessRun RunProgram(const QString& program, const QStringList& args, const QString& dataHome,
                       const QString& runtime) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Data is Root + "data/Tesserama/", so pointing XDG_DATA_HOME at Root + "data" makes the
    // program install where the tests look.
    environment.insert("XDG_DATA_HOME", dataHome);
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(program, args);
    TProcessRun run;
    // After 60 seconds the process is killed and reaped, and the default result with status -1 is
    // returned.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash is reported as -1, so it cannot match an expected exit code.
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

} // namespace

TEST_F(JigInstallerTest, ProgramInstallsAPackSilently) {
    const std::string built = TESSERAMA_BUILD_DIR "/jiginstall";
    ASSERT_TRUE(FileExists(built)) << "build the jiginstall target first";
    // Copied into the pack folder, the program finds its list and pictures beside itself, since no
    // folder is passed.
    std::filesystem::copy_file(built, Pack + "jiginstall");
    AddPictures(Pack, {"Sunset", "Birds\\Owl"}, 100, 80);
    List("SetTitle=Test\r\n" + Record("Sunset", "64 3 4711 1 Sunset over the bay", "Red\r\nsky") +
             Record("Birds\\Owl", "100 5 $0000002A 1 Owl"),
         "mypack.txt");
    const QString runtime = QString::fromStdString(Root + "run");
    // Qt expects the runtime folder to be owned by the user with mode 0700, hence the chmod below.
    std::filesystem::create_directories(Root + "run");
    ::chmod((Root + "run").c_str(), 0700);
    const TProcessRun run =
        RunProgram(QString::fromStdString(Pack + "jiginstall"), {"0", "5", "mypack.txt", "silent"},
                   QString::fromStdString(Root + "data"), runtime);
    // Exit code 0 means the whole pack installed; standard error is shown when it is not.
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(FilesUnder(Data), (std::vector<std::string>{"InstJig.txt", "Jigsaws/Birds/Owl.jsm",
                                                          "Jigsaws/Sunset.jsm"}));

    // jigtool info prints the stored header as JSON on standard output.
    const TProcessRun info =
        RunProgram(TESSERAMA_BUILD_DIR "/jigtool",
                   {"info", QString::fromStdString(Data + "Jigsaws/Sunset.jsm")},
                   QString::fromStdString(Root + "data"), runtime);
    ASSERT_EQ(info.Status, 0) << info.Err.toStdString();
    const QJsonObject fields = QJsonDocument::fromJson(info.Out).object();
    EXPECT_EQ(fields["Title"].toString(), "Sunset over the bay");
    EXPECT_EQ(fields["Notes"].toString(), "Red\r\nsky");
    // Seed 4711 was given in decimal, the Owl's $0000002A in hex.
    EXPECT_EQ(fields["Seed"].toInt(), 4711);
    EXPECT_EQ(fields["RequestedPieces"].toInt(), 64);
    EXPECT_EQ(fields["Creator"].toString(), "Quorvane");
    EXPECT_EQ(fields["WriterVersion"].toString(), "v7");
    // Pieces and picture both at 4484 with mask size 0: an installed jigsaw stores no pieces or
    // mask, only the picture after the header.
    EXPECT_EQ(fields["PiecesOffset"].toInt(), 4484);
    EXPECT_EQ(fields["PictureOffset"].toInt(), 4484);
    EXPECT_EQ(fields["MaskSize"].toInt(), 0);

    // The game cuts the installed jigsaw from its seed and plays it.
    const std::string png = Root + "owl.png";
    // Rendering the installed Owl with scattered pieces proves the game can cut and play a file
    // that holds only its seed and picture.
    const TProcessRun render =
        RunProgram(TESSERAMA_BUILD_DIR "/jigtool",
                   {"render", QString::fromStdString(Data + "Jigsaws/Birds/Owl.jsm"), "-o",
                    QString::fromStdString(png), "--scatter", "3"},
                   QString::fromStdString(Root + "data"), runtime);
    ASSERT_EQ(render.Status, 0) << render.Err.toStdString();
    EXPECT_TRUE(FileExists(png));
}

TEST_F(JigInstallerTest, ProgramBuildsJigsawsWithItsOwnPiecesThatStillPlay) {
    const std::string built = TESSERAMA_BUILD_DIR "/jiginstall";
    ASSERT_TRUE(FileExists(built)) << "build the jiginstall target first";
    std::filesystem::copy_file(built, Pack + "jiginstall");
    AddPictures(Pack, {"Sunset"}, 160, 120);
    // 30 pieces with oddness 8, seed 4711 and style 1.
    List(Record("Sunset", "30 8 4711 1 Sunset", "Red sky"));
    const QString data = QString::fromStdString(Root + "data");
    const QString runtime = QString::fromStdString(Root + "run");
    std::filesystem::create_directories(Root + "run");
    ::chmod((Root + "run").c_str(), 0700);
    const TProcessRun run = RunProgram(QString::fromStdString(Pack + "jiginstall"),
                                       {"1", "5", "jiglist.txt", "silent"}, data, runtime);
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const std::string path = Pack + "Sunset.jsm";

    const TProcessRun info = RunProgram(TESSERAMA_BUILD_DIR "/jigtool",
                                        {"info", QString::fromStdString(path)}, data, runtime);
    ASSERT_EQ(info.Status, 0) << info.Err.toStdString();
    const QJsonObject fields = QJsonDocument::fromJson(info.Out).object();
    const int pieces = fields["PieceCount"].toInt();
    // The pieces asked for is 30; the built count only has to exceed 20.
    EXPECT_GT(pieces, 20);
    EXPECT_EQ(fields["Version"].toInt(), 5);
    EXPECT_EQ(fields["PiecesOffset"].toInt(), 4484);
    // Same layout as in BuildModeVersionThreePutsThePiecesBeforeTheWholePicture: 12 bytes per
    // piece from 4484, then the mask, then the picture.
    EXPECT_EQ(fields["MaskOffset"].toInt(), 4484 + 12 * pieces);
    EXPECT_GT(fields["MaskSize"].toInt(), 0);
    EXPECT_EQ(fields["PictureOffset"].toInt(),
              fields["MaskOffset"].toInt() + fields["MaskSize"].toInt());

    // The stored atlas is the build cut of the file's own picture and seed:
    // every pixel in a piece, not the game's cut of that seed.
    TFileSource in(path);
    TJigsawHeader h;
    TBoardInfo board;
    ASSERT_OK(ReadJigsawRecords(in, h, board, 0));
    ASSERT_OK(CheckJigsawLayout(in, h, board));
    TJigsawBlocks blocks;
    ASSERT_OK(ReadJigsawBlocks(in, h, board, blocks, true));
    TMyBitmap picture;
    ASSERT_OK(ReadJigsawPicture(in, h, false, picture));
    const AtlasCoverage::TCount count =
        AtlasCoverage::Count(blocks.Homes, blocks.Mask, h.CellWidth, h.CellHeight, h.MaskWidth,
                             h.MaskHeight, h.Columns, h.PictureWidth, h.PictureHeight);
    // No picture pixel is left outside every piece, and none is shared by two pieces away from a
    // cut line.
    EXPECT_EQ(count.Uncovered, 0);
    EXPECT_EQ(count.SharedOffLine, 0);
    TFileAtlas expected;
    std::string error;
    // Cutting the stored picture again with the build cut must give the stored homes and mask
    // exactly.
    ASSERT_TRUE(CutForBuild(h, picture, expected, error)) << error;
    EXPECT_EQ(blocks.Homes, expected.Homes);
    EXPECT_EQ(blocks.Mask, expected.Mask);
    const TPieceTemplates none;
    TJigsawHeader game = h;
    // The game's cut, made from the same header with no piece templates, must give a different
    // mask, so the file keeps the build cut and not the game's.
    TPieceMasks masks(game, none);
    TFileAtlas gameAtlas;
    ASSERT_TRUE(masks.BuildFileAtlas(h.Style, false, gameAtlas));
    EXPECT_NE(blocks.Mask, gameAtlas.Mask);

    // A new game from the file cuts it again from the seed and plays.
    const std::string png = Root + "sunset.png";
    const TProcessRun render = RunProgram(TESSERAMA_BUILD_DIR "/jigtool",
                                          {"render", QString::fromStdString(path), "-o",
                                           QString::fromStdString(png), "--scatter", "3"},
                                          data, runtime);
    ASSERT_EQ(render.Status, 0) << render.Err.toStdString();
    EXPECT_TRUE(FileExists(png));
}

namespace {

// Runs jiginstall as a script would on a machine without a display: no
// platform plugin named and no display to reach, so any window or message
// box would end the program with an error instead of showing.
TProcessRun RunWindowless(const std::string& program, const QStringList& args,
                          const std::string& dataHome) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program), args);
    TProcessRun run;
    // 30 seconds is ample for a silent run; a run that outlasts it is taken to be waiting on
    // something.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        run.Status = -2; // still waiting
        return run;
    }
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

} // namespace

// Silent mode never waits on a window: every error goes to standard error
// and the exit code, and the marker is still left.
TEST_F(JigInstallerTest, SilentProgramReportsEveryErrorOnStandardError) {
    // Each case below removes the pack folder, so the program is copied once to Root and
    // hard-linked back into the pack folder per case.
    const std::string built = TESSERAMA_BUILD_DIR "/jiginstall";
    ASSERT_TRUE(FileExists(built)) << "build the jiginstall target first";
    const std::string program = Root + "jiginstall";
    const std::string dataHome = Root + "data";
    const std::string jigsaws = Data + "Jigsaws/";
    // On standard error every message ends with a newline.
    const std::string stopped = std::string(Stopped) + "\n";
    // A named pipe with no writer would block a plain open for reading, so these cases also check
    // that the program does not wait on one; a hang would show as status -2.
    const auto fifo = [](const std::string& path) {
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    };
    const std::string owl = Record("Owl", "16 3 1 1 Owl");
    // A bad picture gives the same message whether it is a short file or a pipe.
    const std::string damaged = "Error: Image " + Pack +
                                "Owl.jsm could not be processed.  The installation file may be "
                                "damaged.\n";
    // Status is the expected exit code; Installed lists the regular files expected under the
    // jigsaws folder afterwards.
    struct TCase {
        const char* Label;
        std::function<void()> Setup;
        std::string List; // the list's name
        int Status;
        std::string Err;
        std::vector<std::string> Installed;
    };
    // Skipping a name that leads out sets exit code 1 but does not stop the run, so Owl is still
    // installed and no closing line follows.
    const std::vector<TCase> cases = {
        {"all installed", [&] { List(owl); }, "jiglist.txt", 0, "", {"Owl.jsm"}},
        {"missing list",
         [] {},
         "missing.txt",
         1,
         "Error: File " + Pack + "missing.txt could not be found!  Installation aborted.\n" +
             stopped,
         {}},
        {"list is a FIFO",
         [&] { fifo(Pack + "jiglist.txt"); },
         "jiglist.txt",
         1,
         "Error: File " + Pack + "jiglist.txt could not be found!  Installation aborted.\n" +
             stopped,
         {}},
        {"missing picture",
         [&] { List(owl + Record("Fox", "16 3 2 1 Fox")); },
         "jiglist.txt",
         1,
         "Error: File " + Pack + "Fox.jsm could not be found!  Installation aborted.\n" + stopped,
         {}},
        {"name leading out, skipped",
         [&] { List(Record("..\\Owl", "16 3 1 1 Up") + owl); },
         "jiglist.txt",
         1,
         "Error: The jigsaw \"..\\Owl\" in " + Pack +
             "jiglist.txt cannot be installed: The name leads out of its folder. It is skipped.\n",
         {"Owl.jsm"}},
        {"damaged picture",
         [&] {
             List(owl);
             // Setup runs after the loop writes the default Owl picture, so this overwrites it
             // with a short, undecodable one.
             WriteText(Pack + "Owl.jsm", "\xFF\xD8 short");
         },
         "jiglist.txt",
         1,
         damaged + stopped,
         {}},
        {"picture is a FIFO",
         [&] {
             List(owl);
             // The helper removes the default picture first, since a pipe cannot be made over an
             // existing file.
             fifo(Pack + "Owl.jsm");
         },
         "jiglist.txt",
         1,
         damaged + stopped,
         {}},
        {"bad numbers",
         [&] { List(Record("Owl", "16 3 x 1 Owl")); },
         "jiglist.txt",
         1,
         "Error: File " + Pack +
             "Owl.jsm could not be processed. Reason: The line \"16 3 x 1 Owl\" does not start "
             "with four numbers (pieces, oddness, seed and style). \n" +
             stopped,
         {}},
        {"read-only target",
         [&] {
             List(owl);
             // The read-only file is listed as installed because it is left in place.
             WriteText(jigsaws + "Owl.jsm", "mine");
             ::chmod((jigsaws + "Owl.jsm").c_str(), 0444);
         },
         "jiglist.txt",
         1,
         "Error: File " + Pack + "Owl.jsm could not be processed. Reason: File " + jigsaws +
             "Owl.jsm could not be written.  The disk may be full, read-only or off-line "
             "Existing file has attributes: R\n" +
             stopped,
         {"Owl.jsm"}},
        {"target folder is a file",
         [&] {
             List(Record("Birds\\Owl", "16 3 1 1 Owl"));
             AddPictures(Pack, {"Birds\\Owl"});
             // A regular file where the Birds folder must go; FilesUnder lists it, hence "Birds"
             // as the installed entry.
             WriteText(jigsaws + "Birds", "a file");
         },
         "jiglist.txt",
         1,
         "Error: Folder " + jigsaws +
             "Birds/ could not be created. The disk may be full, read-only or unmounted.\n" +
             stopped,
         {"Birds"}},
        {"sub-folder leading out",
         [&] { List("SubFolder=..\\up\r\n" + owl); },
         "jiglist.txt",
         1,
         "Error: File " + Pack +
             "jiglist.txt could not be processed. Reason: The name leads out of its folder. \n" +
             stopped,
         {}},
    };
    std::filesystem::copy_file(built, program);
    // Each case starts from an empty pack and data folder with the jigsaws folder made, so the
    // game counts as installed.
    for (const TCase& c : cases) {
        std::filesystem::remove_all(Pack);
        std::filesystem::remove_all(dataHome);
        std::filesystem::create_directories(jigsaws);
        AddPictures(Pack, {"Owl"});
        // Setup runs after the default Owl picture is written, so it can replace or remove that
        // picture.
        c.Setup();
        std::filesystem::create_hard_link(program, Pack + "jiginstall");
        const TProcessRun run = RunWindowless(
            Pack + "jiginstall", {"0", "5", QString::fromStdString(c.List), "silent"}, dataHome);
        EXPECT_EQ(run.Status, c.Status) << c.Label << ": " << run.Err.toStdString();
        EXPECT_EQ(run.Err.toStdString(), c.Err) << c.Label;
        // A silent run writes nothing to standard output, whatever happens.
        EXPECT_TRUE(run.Out.isEmpty()) << c.Label;
        EXPECT_EQ(FilesUnder(jigsaws), c.Installed) << c.Label;
        // The marker is left in every case, errors included.
        EXPECT_TRUE(FileExists(Data + "InstJig.txt")) << c.Label;
    }
    // A data folder that is a file leaves no jigsaws folder to install into.
    std::filesystem::remove_all(dataHome);
    // A regular file in place of the data folder means no Tesserama folder can exist under it.
    WriteText(dataHome, "a file");
    List(owl);
    const TProcessRun run =
        RunWindowless(Pack + "jiginstall", {"0", "5", "jiglist.txt", "silent"}, dataHome);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err.toStdString(), "Error: Please install the Tesserama game first, so we can "
                                     "install the new jigsaws into it.\n" +
                                         stopped);
}

// The in-process version of the last check above: the data folder lies under a regular file, so
// the installer asks for the game first and stops.
TEST_F(JigInstallerTest, NoJigsawsFolderAsksForTheGame) {
    AddPictures(Pack, {"Owl"});
    List(Record("Owl", "16 3 1 1 Owl"));
    WriteText(Root + "file", "a file where the data folder should be");
    Data = Root + "file/Tesserama/";
    EXPECT_FALSE(Run());
    EXPECT_EQ(View.Texts(), (std::vector<std::string>{"Please install the Tesserama game first, so "
                                                      "we can install the new jigsaws into it.",
                                                      Stopped}));
}
