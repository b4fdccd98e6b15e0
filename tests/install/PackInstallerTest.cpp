// The game's installer over real pack folders in a temporary directory.
#include "game/install/PackInstaller.h"
#include "game/format/FileSource.h"
#include "game/format/JigsawReader.h"
#include "game/format/Thumbnail.h"
#include "game/install/PackJigsaw.h"
#include "tests/install/PackFixture.h"
#include "tests/support/Printers.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PackFixture;

namespace {

// The only text a successful run shows; tests compare the whole list of view texts with it, which
// proves that no other message appeared.
const char* const Complete =
    "Jigsaw installation complete. Double-click a jigsaw to start playing!";

// Each test gets a new temporary directory that holds a pack folder (program/Jigsaws) and a target
// folder (data/Jigsaws) beside it. Only the pack folder is created here, so the installer has to
// make the target folder itself.
class PackInstallerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // If the temporary directory could not be made, every path below would point nowhere, so
        // the test stops here.
        ASSERT_TRUE(Dir.isValid());
        // Root ends in a slash, so Pack and Jigsaws are plain concatenations. The error texts that
        // tests build from them then match the installer's own texts character for character.
        Root = Dir.path().toStdString() + "/";
        Pack = Root + "program/Jigsaws/";
        Jigsaws = Root + "data/Jigsaws/";
        std::filesystem::create_directories(Pack);
    }

    // Writes the pack's list file. Tests build its text from CRLF setting lines and Record
    // entries.
    void List(const std::string& text) { WriteText(Pack + "jiglist.txt", text); }

    // Builds a new installer on the shared recording view for each call. Every SetInstallingState
    // call is appended, so tests can check that the state is switched on and off once per run.
    // View is shared between runs, so tests reset it before a second run whose messages they
    // count.
    TInstallOutcome Install() {
        TPackInstaller installer(View, Pack, Jigsaws);
        installer.SetInstallingState = [this](bool on) { InstallingStates.push_back(on); };
        return installer.InstallJigsaws();
    }

    // Reads an installed jigsaw's header by its path under the target folder. A read failure is a
    // non-fatal expectation, and the default header is then returned.
    TJigsawHeader Header(const std::string& relative) {
        TJigsawHeader header;
        const TFileResult r = ReadJigsawHeader(Jigsaws + relative, header);
        EXPECT_OK(r);
        return header;
    }

    QTemporaryDir Dir;
    std::string Root, Pack, Jigsaws;
    TRecordingView View;
    std::vector<bool> InstallingStates;
};

} // namespace

TEST_F(PackInstallerTest, WritesReadyToPlayJigsaws) {
    // Both pictures are 120x90. The second is named with a backslash, as list names write
    // sub-folders.
    AddPictures(Pack, {"Sunset", "Birds\\Owl"}, 120, 90);
    // Setting lines come before the records. The Sunset description holds a CP1252 byte and its
    // own CRLF, and the Owl seed is written in dollar hex.
    List("SetTitle=Nature\r\nSetFree=1\r\n" +
         Record("Sunset", "64 3 4711 1 Sunset over the bay", "Warm light.\r\nCaf\xE9 view") +
         Record("Birds\\Owl", "100 5 $0000002A 2 Owl"));
    ASSERT_EQ(Install(), TInstallOutcome::Completed);
    EXPECT_EQ(View.Texts(), std::vector<std::string>{Complete});
    EXPECT_EQ(View.Messages[0].Kind, TMsgKind::Information);
    // Installing state is switched on once before the work and off once after it.
    EXPECT_EQ(InstallingStates, (std::vector<bool>{true, false}));
    // The backslash in a name becomes a real sub-folder on disk.
    EXPECT_EQ(FilesUnder(Jigsaws), (std::vector<std::string>{"Birds/Owl.jsm", "Sunset.jsm"}));
    // Progress moves once per jigsaw: with two records, each step is half the total, so 50 and
    // then 100 percent.
    EXPECT_EQ(View.Counts, (std::vector<std::string>{"Jigsaws: 1/2", "Jigsaws: 2/2"}));
    EXPECT_EQ(View.Percents, (std::vector<int>{50, 100}));
    // The status line uses the record's title, not its file name.
    EXPECT_EQ(View.Statuses[0], "Creating: Sunset over the bay");

    const TJigsawHeader h = Header("Sunset.jsm");
    EXPECT_EQ(h.RequestedPieces, 64);
    EXPECT_EQ(h.Oddness, 3);
    EXPECT_EQ(h.Seed, 4711);
    EXPECT_EQ(h.Style, 1);
    EXPECT_EQ(h.FunPieces, 1);
    EXPECT_EQ(h.Version, 5);
    EXPECT_EQ(h.Creator, "Quorvane");
    EXPECT_EQ(h.Title, "Sunset over the bay");
    // The CP1252 byte 0xE9 is stored as its two-byte UTF-8 form, and the CRLF inside the
    // description is kept.
    EXPECT_EQ(h.Notes, "Warm light.\r\nCaf\xC3\xA9 view");
    EXPECT_EQ(h.PictureWidth, 120);
    EXPECT_EQ(h.PictureHeight, 90);
    // The cut decides the real piece count, which only has to fall within 16 of the 64 requested.
    EXPECT_NEAR(h.PieceCount, 64, 16);
    EXPECT_EQ(h.Reserved4322, 1);
    EXPECT_EQ(h.PiecesOffset, RecordsSize);
    EXPECT_EQ(h.MaskOffset, RecordsSize);
    EXPECT_EQ(h.PictureOffset, RecordsSize);
    EXPECT_EQ(h.ProgressOffset, 0);
    EXPECT_EQ(h.MaskSize, 0);
    EXPECT_EQ(h.JpegMark, TJigsawHeader::JpegValue);
    // The list's dollar-hex seed $0000002A arrives as 42.
    EXPECT_EQ(Header("Birds/Owl.jsm").Seed, 42);

    // The source JPEG is stored as it is, after the thumbnail.
    const std::vector<uint8_t> file = Samples::ReadFile(Jigsaws + "Sunset.jsm");
    const std::vector<uint8_t> source = Samples::ReadFile(Pack + "Sunset.jsm");
    // Checked first, so that begin() + JpegOffset can never pass the end of the file.
    ASSERT_GT(file.size(), size_t(h.JpegOffset));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + h.JpegOffset, file.end()), source);

    // Reads the file again with the game's own record reader and layout check, so the written file
    // has to pass the same reading path as any other jigsaw.
    TFileSource in(Jigsaws + "Sunset.jsm");
    TJigsawHeader records;
    TBoardInfo info;
    ASSERT_OK(ReadJigsawRecords(in, records, info, 0));
    EXPECT_OK(CheckJigsawLayout(in, records, info));
    TMyBitmap thumbnail, picture;
    ASSERT_OK(ReadJigsawPicture(in, records, true, thumbnail));
    // A 120x90 picture gives a 240x180 thumbnail: the same 4:3 shape at double size.
    EXPECT_EQ(thumbnail.Width(), 240);
    EXPECT_EQ(thumbnail.Height(), 180);
    ASSERT_OK(ReadJigsawPicture(in, records, false, picture));
    // The board colour is the picture's average colour subtracted from white, channel by channel.
    // For example, an average of 0x7F7F7F gives 0x808080.
    EXPECT_EQ(info.BoardColour, 0xFFFFFFu - TPackJigsaw::AverageColour(picture));
    EXPECT_EQ(info.TrayCount, 0);
    EXPECT_EQ(info.FirstTrayShown, 1);
    // The remaining board values are fixed: no trays, FirstTrayShown 1, a time limit of 600 and
    // the timer off.
    EXPECT_EQ(info.TimeLimit, 600);
    EXPECT_EQ(info.TimerOn, 0);
}

TEST_F(PackInstallerTest, AverageColourSamplesEveryTenthPixel) {
    TMyBitmap picture;
    picture.SetSize(11, 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            picture.SetPixel(x, y, 0xFF000000u); // black, except the sampled ones
    // In an 11x11 picture only the four corners fall on the every-tenth grid. The black pixels
    // between them must not affect the result.
    picture.SetPixel(0, 0, 0xFF0000FFu);         // blue
    picture.SetPixel(10, 0, 0xFF00FF00u);        // green
    picture.SetPixel(0, 10, 0xFFFF0000u);        // red
    // The average per channel is 127.5, and the result shows it truncated to 0x7F, not rounded to
    // 0x80.
    picture.SetPixel(10, 10, 0xFFFFFFFFu);
    // Each channel is 255 in two of the four samples: 510 / 4.
    EXPECT_EQ(TPackJigsaw::AverageColour(picture), 0x7F7F7Fu);
}

// With a SubFolder setting, every jigsaw goes into that folder and a name's backslash becomes an
// underscore, so Birds\Owl ends as Nature/Birds_Owl.jsm.
TEST_F(PackInstallerTest, SubFolderFlattensNames) {
    AddPictures(Pack, {"Birds\\Owl", "Fox"});
    List("SubFolder=Nature\r\n" + Record("Birds\\Owl", "16 3 1 1 Owl") +
         Record("Fox", "16 3 2 1 Fox"));
    ASSERT_EQ(Install(), TInstallOutcome::Completed);
    EXPECT_EQ(FilesUnder(Jigsaws),
              (std::vector<std::string>{"Nature/Birds_Owl.jsm", "Nature/Fox.jsm"}));
    // Only the SubFolder itself is created through the view; no Birds folder is made.
    EXPECT_EQ(View.FoldersCreated, 1);
}

TEST_F(PackInstallerTest, MissingPictureInstallsNothing) {
    AddPictures(Pack, {"One", "Two"});
    // Three is listed but has no picture.
    List(Record("One", "16 3 1 1 One") + Record("Two", "16 3 2 1 Two") +
         Record("Three", "16 3 3 1 Three"));
    EXPECT_EQ(Install(), TInstallOutcome::Failed);
    EXPECT_EQ(View.Texts(),
              std::vector<std::string>{"File " + Pack + "Three.jsm could not be found."});
    EXPECT_EQ(View.Messages[0].Kind, TMsgKind::Error);
    // Even One and Two, which are listed before Three, leave no file behind.
    EXPECT_TRUE(FilesUnder(Jigsaws).empty());
    // The installing state is switched off after a failure too.
    EXPECT_EQ(InstallingStates, (std::vector<bool>{true, false}));
}

TEST_F(PackInstallerTest, MissingListAndEmptyLines) {
    // With no list file at all, the run fails and the message names the list's full path.
    EXPECT_EQ(Install(), TInstallOutcome::Failed);
    EXPECT_EQ(View.Texts(),
              std::vector<std::string>{"File " + Pack + "jiglist.txt could not be found."});

    // An empty line where a name belongs names the missing source ".jsm".
    View = {};
    AddPictures(Pack, {"One"});
    // One's record ends in CRLF and one more CRLF follows, so an empty line is read where a name
    // belongs.
    List(Record("One", "16 3 1 1 One") + "\r\n");
    EXPECT_EQ(Install(), TInstallOutcome::Failed);
    EXPECT_EQ(View.Texts(), std::vector<std::string>{"File " + Pack + ".jsm could not be found."});
    // One, which comes before the empty line, leaves no file either.
    EXPECT_TRUE(FilesUnder(Jigsaws).empty());
}

TEST_F(PackInstallerTest, OnlySettingLinesComplete) {
    // Setting lines alone give zero records, yet the run still completes with the usual message.
    List("SetTitle=Empty\r\nSetFree=1\r\n");
    EXPECT_EQ(Install(), TInstallOutcome::Completed);
    EXPECT_EQ(View.Texts(), std::vector<std::string>{Complete});
    EXPECT_TRUE(FilesUnder(Jigsaws).empty());
}

TEST_F(PackInstallerTest, BadRecordsStopTheRunAndKeepEarlierJigsaws) {
    // Each case makes the middle record, Bad, fail in its own way: through its parameter line, or
    // through a source replaced by GIF text or by a FIFO.
    enum TSource { Jpeg, Gif, Fifo };
    struct TCase {
        const char* Parameters;
        TSource Source;
        const char* Reason;
    };
    const TCase cases[] = {
        {"16 x 2 1 Bad", Jpeg, "does not start with four numbers"},
        {"16 3 2 9 Bad", Jpeg, "The piece style must be 1..6."},
        {"0 3 2 1 Bad", Jpeg, "The number of pieces must be 1..65535."},
        {"16 3 2 1 Bad", Gif, "It is not a JPEG picture."},
        // Opening a FIFO to read would wait for a writer forever.
        {"16 3 2 1 Bad", Fifo, "Not a regular file."},
    };
    // Each case is a new run: the target is emptied, the view is reset and the pictures are
    // written again before this case changes Bad.jsm.
    for (const TCase& c : cases) {
        std::filesystem::remove_all(Jigsaws);
        View = {};
        AddPictures(Pack, {"Good", "Bad", "After"});
        if (c.Source == Gif)
            WriteText(Pack + "Bad.jsm", "GIF89a not a jpeg");
        if (c.Source == Fifo) {
            // mkfifo fails when the name already exists, so the picture just written is removed
            // first.
            std::filesystem::remove(Pack + "Bad.jsm");
            ASSERT_EQ(::mkfifo((Pack + "Bad.jsm").c_str(), 0600), 0) << std::strerror(errno);
        }
        List(Record("Good", "16 3 1 1 Good") + Record("Bad", c.Parameters) +
             Record("After", "16 3 3 1 After"));
        EXPECT_EQ(Install(), TInstallOutcome::Failed) << c.Parameters;
        ASSERT_EQ(View.Texts().size(), 1u) << c.Parameters;
        const std::string text = View.Texts()[0];
        // rfind at position 0 tests that the text starts with this prefix. The reason follows in
        // parentheses, and the failure sentence closes the message.
        EXPECT_EQ(text.rfind("File " + Pack + "Bad.jsm could not be installed. (", 0), 0u) << text;
        EXPECT_NE(text.find(c.Reason), std::string::npos) << text;
        EXPECT_NE(text.find(") The jigsaw installation has failed."), std::string::npos) << text;
        // Good, listed before Bad, stays installed. After is never written.
        EXPECT_EQ(FilesUnder(Jigsaws), std::vector<std::string>{"Good.jsm"}) << c.Parameters;
    }
}

TEST_F(PackInstallerTest, ListVariantsInstallEveryRecord) {
    AddPictures(Pack, {"Owl", "Fox"});
    // Each variant writes the same two records, Owl and Fox, with different marks and line ends.
    // Every variant must install both.
    for (const TListVariant& v : ListVariants()) {
        std::filesystem::remove_all(Jigsaws);
        View = {};
        List(v.Text);
        EXPECT_EQ(Install(), TInstallOutcome::Completed) << v.Label;
        EXPECT_EQ(View.Texts(), std::vector<std::string>{Complete}) << v.Label;
        const std::vector<std::string> both{"Fox.jsm", "Owl.jsm"};
        EXPECT_EQ(FilesUnder(Jigsaws), both) << v.Label;
        // Reading headers of files that are not there would only add confusing failures, so the
        // rest of this variant is skipped.
        if (FilesUnder(Jigsaws) != both)
            continue;
        const TJigsawHeader owl = Header("Owl.jsm");
        EXPECT_EQ(owl.Title, v.OwlTitle) << v.Label;
        EXPECT_EQ(owl.Notes, v.OwlNotes) << v.Label;
        EXPECT_EQ(View.Counts.back(), "Jigsaws: 2/2") << v.Label;
    }
}

TEST_F(PackInstallerTest, LongDescriptionIsTruncatedWithAMessage) {
    AddPictures(Pack, {"Long", "Next"});
    // This 1500-character description is over the limit.
    List(Record("Long", "16 3 1 1 Long", std::string(1500, 'x')) +
         Record("Next", "16 3 2 1 Next", "short"));
    ASSERT_EQ(Install(), TInstallOutcome::Completed);
    // The truncation is a message of its own before the completion message, and the run still
    // completes.
    EXPECT_EQ(View.Texts(),
              (std::vector<std::string>{"Jigsaw " + Pack +
                                            "Long.jsm has a description that is too long. It has "
                                            "been truncated to 1024 characters.",
                                        Complete}));
    // The message says 1024 characters, while 1023 are kept.
    EXPECT_EQ(Header("Long.jsm").Notes, std::string(1023, 'x'));
    // The next record's description is still read from the right place after the overlong one.
    EXPECT_EQ(Header("Next.jsm").Notes, "short");
}

TEST_F(PackInstallerTest, CancelKeepsWhatWasInstalled) {
    std::vector<std::string> names;
    std::string list;
    for (int i = 1; i <= 10; ++i) {
        names.push_back("J" + std::to_string(i));
        // Ten records, J1 to J10, with seeds 1 to 10.
        list += Record(names.back(), "16 3 " + std::to_string(i) + " 1 T");
    }
    AddPictures(Pack, names);
    List(list);
    // The run stops after three jigsaws, and those three stay on disk.
    View.CancelAfter = 3;
    EXPECT_EQ(Install(), TInstallOutcome::Cancelled);
    EXPECT_EQ(FilesUnder(Jigsaws).size(), 3u);
    // A cancelled run shows only this advice and no completion message.
    EXPECT_EQ(View.Texts(), std::vector<std::string>{"Some jigsaws were not installed. Use the "
                                                     "Tools menu if you wish to reinstall the "
                                                     "jigsaws later."});
}

TEST_F(PackInstallerTest, HostileNamesNeverWriteOutsideTheJigsawsFolder) {
    // Root/evil.jsm is what "..\..\evil" would reach from the pack folder, two levels below Root.
    AddPictures(Root, {"evil"}); // a picture outside the pack a name could reach
    AddPictures(Pack, {"Good"});
    // Three names, each refused for its own reason, come before a good one.
    List(Record("..\\..\\evil", "16 3 1 1 Up") + Record("/etc/evil", "16 3 1 1 Root") +
         Record("C:\\evil", "16 3 1 1 Drive") + Record("Good", "16 3 1 1 Good"));
    // A refused name is reported and skipped without stopping the run. That gives three messages
    // plus the completion text.
    ASSERT_EQ(Install(), TInstallOutcome::Completed);
    EXPECT_EQ(FilesUnder(Jigsaws), std::vector<std::string>{"Good.jsm"});
    // Nothing appeared anywhere else under data either.
    EXPECT_EQ(FilesUnder(Root + "data"), std::vector<std::string>{"Jigsaws/Good.jsm"});
    ASSERT_EQ(View.Texts().size(), 4u);
    EXPECT_NE(View.Texts()[0].find("leads out of its folder"), std::string::npos);
    EXPECT_NE(View.Texts()[1].find("absolute path"), std::string::npos);
    EXPECT_NE(View.Texts()[2].find("drive"), std::string::npos);

    // A sub-folder setting that climbs out installs nothing.
    View = {};
    std::filesystem::remove_all(Jigsaws);
    // An escaping SubFolder value fails the whole run, whereas a bad record name only skips that
    // record.
    List("SubFolder=..\\..\\out\r\n" + Record("Good", "16 3 1 1 Good"));
    EXPECT_EQ(Install(), TInstallOutcome::Failed);
    EXPECT_TRUE(FilesUnder(Root + "data").empty());
    // The folder that the setting aimed at was never created.
    EXPECT_FALSE(FileExists(Root + "out"));
}

TEST_F(PackInstallerTest, ReadOnlyTargetIsNotReplaced) {
    AddPictures(Pack, {"Owl"});
    List(Record("Owl", "16 3 1 1 Owl"));
    // A file already sits at the target path and is made read-only.
    WriteText(Jigsaws + "Owl.jsm", "mine");
    ::chmod((Jigsaws + "Owl.jsm").c_str(), 0444);
    EXPECT_EQ(Install(), TInstallOutcome::Failed);
    ASSERT_EQ(View.Texts().size(), 1u);
    // The message names the target, not the source, and carries the system text for EACCES.
    EXPECT_EQ(View.Texts()[0], "File " + Jigsaws + "Owl.jsm could not be installed. (" +
                                   std::strerror(EACCES) + ") The jigsaw installation has failed.");
    // The existing bytes are still in place after the failed run.
    EXPECT_EQ(Samples::ReadFile(Jigsaws + "Owl.jsm"), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
}

TEST_F(PackInstallerTest, PausesHalfASecondPerJigsawUnlessToldNot) {
    AddPictures(Pack, {"A", "B"});
    List(Record("A", "16 3 1 1 A") + Record("B", "16 3 2 1 B"));
    // Pausing is switched on here. With two jigsaws at half a second each, the run takes at least
    // 1000 ms.
    View.NoPause = false;
    const int64_t start = InstallClockMs();
    ASSERT_EQ(Install(), TInstallOutcome::Completed);
    EXPECT_GE(InstallClockMs() - start, 1000);
    EXPECT_EQ(View.Waits, (std::vector<bool>{true, true})); // the window stays responsive
}

TEST_F(PackInstallerTest, ReinstallingGivesTheSameJigsaws) {
    AddPictures(Pack, {"Owl"});
    // This dollar-hex seed has its top bit set, so it reads as a negative 32-bit value.
    List(Record("Owl", "30 4 $DEADBEEF 3 Owl"));
    ASSERT_EQ(Install(), TInstallOutcome::Completed);
    std::vector<uint8_t> first = Samples::ReadFile(Jigsaws + "Owl.jsm");
    ASSERT_EQ(Install(), TInstallOutcome::Completed);
    std::vector<uint8_t> second = Samples::ReadFile(Jigsaws + "Owl.jsm");
    ASSERT_EQ(first.size(), second.size());
    // Only the time of writing (SavedAt) may differ.
    TJigsawHeader a = Header("Owl.jsm");
    EXPECT_EQ(a.Seed, int32_t(0xDEADBEEF));
    // The 8 bytes that start at byte 38 (2 + 20 + 16) hold SavedAt. With them zeroed in both
    // copies, every other byte has to match.
    const size_t savedAt = 2 + 5 * 4 + 16;
    for (size_t i = savedAt; i < savedAt + 8; ++i)
        first[i] = second[i] = 0;
    EXPECT_EQ(first, second);
}

TEST(PackJigsawThumbnail, ReducedFirstItStaysCloseToTheFullAreaAverage) {
    // Three sizes, with odd widths and a tall picture, so that uneven divisions in the
    // reduce-first path are covered.
    for (const auto& [w, h] : {std::pair{2000, 1500}, std::pair{1999, 777}, std::pair{500, 2001}}) {
        TMyBitmap picture, fast, full;
        Samples::FillPicture(picture, w, h);
        TPackJigsaw::MakeThumbnail(picture, fast);
        // MakeFitThumbnail serves as the reference. Both paths must give the same dimensions
        // before the bytes are compared.
        MakeFitThumbnail(picture, full);
        ASSERT_EQ(fast.Width(), full.Width());
        ASSERT_EQ(fast.Height(), full.Height());
        int worst = 0;
        int64_t total = 0;
        for (int y = 0; y < full.Height(); ++y)
            for (int x = 0; x < full.Width(); ++x)
                for (int c = 0; c < 4; ++c) {
                    // All four bytes of each pixel are compared.
                    const int d = std::abs(int(fast.ScanLine(y)[x * 4 + c]) -
                                           int(full.ScanLine(y)[x * 4 + c]));
                    worst = std::max(worst, d);
                    total += d;
                }
        const double mean = double(total) / (full.Width() * full.Height() * 4);
        // No byte may differ by more than 12, and the mean difference must stay below half a
        // level.
        EXPECT_LE(worst, 12) << w << "x" << h;
        EXPECT_LT(mean, 0.5) << w << "x" << h;
    }
}

TEST_F(PackInstallerTest, EachLoadHoldsOnlyItsOwnPicture) {
    // Two pictures of one size (the second decoded into the first's memory),
    // then a source that is no JPEG: nothing of the earlier ones is left.
    Samples::WriteFile(Pack + "a.jsm", MakeJpeg(90, 60));
    TMyBitmap other;
    // It is the same 90x60 size, with the second byte of each pixel inverted before encoding, so
    // b.jsm decodes to the same size as a.jsm.
    Samples::FillPicture(other, 90, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x)
            other.ScanLine(y)[x * 4 + 1] = uint8_t(255 - other.ScanLine(y)[x * 4 + 1]);
    std::vector<uint8_t> jpeg;
    std::string error;
    ASSERT_TRUE(EncodeJpegStream(other, 90, jpeg, error));
    Samples::WriteFile(Pack + "b.jsm", jpeg);
    WriteText(Pack + "c.jsm", "no picture at all");

    TPackJigsaw jigsaw, fresh;
    // Loading b into the same object after a reuses a picture of the same size. Comparing it with
    // a new object's load shows that no bytes of a remain.
    ASSERT_TRUE(jigsaw.Load(Pack + "a.jsm", error)) << error;
    ASSERT_TRUE(jigsaw.Load(Pack + "b.jsm", error)) << error;
    ASSERT_TRUE(fresh.Load(Pack + "b.jsm", error)) << error;
    ASSERT_EQ(jigsaw.Picture().Width(), 90);
    for (int y = 0; y < 60; ++y)
        ASSERT_EQ(std::memcmp(jigsaw.Picture().ScanLine(y), fresh.Picture().ScanLine(y), 90 * 4),
                  0);
    // A failed load leaves an empty picture of width 0, not b's picture.
    EXPECT_FALSE(jigsaw.Load(Pack + "c.jsm", error));
    EXPECT_EQ(error, "It is not a JPEG picture.");
    EXPECT_EQ(jigsaw.Picture().Width(), 0);
    // A missing file also leaves the picture empty.
    EXPECT_FALSE(jigsaw.Load(Pack + "none.jsm", error));
    EXPECT_EQ(jigsaw.Picture().Width(), 0);
}

TEST_F(PackInstallerTest, JigsawsFolderThatCannotBeMade) {
    AddPictures(Pack, {"Owl"});
    List(Record("Owl", "16 3 1 1 Owl"));
    // A regular file stands where a folder of the target path is needed, so the target folder
    // cannot be created.
    WriteText(Root + "file", "a file where a folder should be");
    Jigsaws = Root + "file/Jigsaws/";
    EXPECT_EQ(Install(), TInstallOutcome::Failed);
    // The message names the full target folder path.
    const std::string message = "Folder " + Jigsaws +
                                " could not be created. The disk may be full, read-only or "
                                "unmounted.";
    // Told once at the start, and again when the first jigsaw needs it.
    EXPECT_EQ(View.Texts(), (std::vector<std::string>{message, message}));
}
