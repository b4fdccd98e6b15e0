/*
 * Writes the sample jigsaw with WriteJigsawFile and checks its layout byte by byte. It then reads
 * the file back through ReadJigsawRecords, CheckJigsawLayout, ReadJigsawBlocks, ReadJigsawPicture,
 * ReadJigsawHeader and ReadJigsawForPlay. The fixture fills a 64 by 48 picture and a 500 by 300
 * board image in a temporary folder, and Write saves with a fixed Now. Damaged files are made by
 * cutting or patching the written bytes; every reader must then return a failed TFileResult whose
 * message starts with the file's name. Failed writes must leave the old file as it was.
 */
#include "game/base/Random.h"
#include "game/format/FileSource.h"
#include "game/format/JigsawReader.h"
#include "game/format/JigsawWriter.h"
#include "game/format/Thumbnail.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A fixed save time in days, so the stored SavedAt can be compared exactly and a rewrite gives
// identical bytes.
constexpr double Now = 45000.5;

class JigsawFile : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const {
        return QDir(Dir.path()).filePath(QString::fromStdString(name)).toStdString();
    }

    // Writes the sample jigsaw; returns the file's bytes.
    std::vector<uint8_t> Write(const std::string& path, bool playMode, int filter = 1,
                               TJigsawHeader* headerOut = nullptr) {
        TJigsawHeader header = Samples::Header();
        TBoardInfo info = Samples::BoardInfo();
        TWriteRequest request;
        request.SaveFilter = filter;
        request.PlayMode = playMode;
        request.BoardImage = &Board;
        request.Now = Now;
        // PlayMode decides whether the play-state blocks are written, and SaveFilter decides the
        // file version. The writer fills the offsets into the header it is given, which is why a
        // copy can be handed back through headerOut.
        const TFileResult result =
            WriteJigsawFile(path, header, info, Samples::Blocks(playMode), Picture, request);
        EXPECT_OK(result);
        if (headerOut)
            *headerOut = header;
        std::vector<uint8_t> bytes = Samples::ReadFile(path);
        // Every file written here is also kept as a fuzz seed, one per version and mode.
        Samples::KeepAsFuzzSeed(bytes);
        return bytes;
    }

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Samples::FillPicture(Picture, 64, 48);
        Samples::FillPicture(Board, 500, 300);
    }

    QTemporaryDir Dir;
    TMyBitmap Picture;
    TMyBitmap Board;
};

int32_t I32At(const std::vector<uint8_t>& b, size_t o) {
    // The signed view of U32At, so that patched negative offsets read as negative.
    return static_cast<int32_t>(Samples::U32At(b, o));
}

// The width and height of the BMP stream at a file offset.
std::pair<int32_t, int32_t> BmpSizeAt(const std::vector<uint8_t>& b, size_t o) {
    // A BMP stream starts with 'B'; its width is the 32-bit value 18 bytes in and its height the
    // value 22 bytes in, as in the standard BMP header.
    EXPECT_EQ(b.at(o), 'B');
    return {I32At(b, o + 18), I32At(b, o + 22)};
}

// Every stage of reading a file for play and for show, as one verdict.
TFileResult ReadEverything(TByteSource& source) {
    // Runs the readers in the order a viewer needs them and stops at the first failure, so a cut
    // file yields the error of whichever stage hit the cut.
    TJigsawHeader header;
    TBoardInfo info;
    TJigsawBlocks blocks;
    TMyBitmap full, first;
    // The last argument is the board colour to use when the file holds none, as the version 1 case
    // shows.
    TFileResult r = ReadJigsawRecords(source, header, info, 0);
    if (r.Ok())
        r = CheckJigsawLayout(source, header, info);
    if (r.Ok())
        r = ReadJigsawBlocks(source, header, info, blocks, true);
    if (r.Ok())
        r = ReadJigsawPicture(source, header, true, first);
    if (r.Ok())
        r = ReadJigsawPicture(source, header, false, full);
    return r;
}

} // namespace

TEST_F(JigsawFile, SavedGameLaysItsBlocksOutOneAfterAnother) {
    TJigsawHeader header;
    const std::vector<uint8_t> bytes = Write(Path("a.jss"), true, 1, &header);
    // Version 5 saved-game layout, traced: blocks start at 4484, after the fixed header. Per piece
    // there are 12 bytes of homes, 22 of progress and 2 of tray-of-piece entries. Then come 148
    // bytes for each of the 2 trays besides the board, so the mask starts at 4484 + 216 + 296 =
    // 4996 and the picture at 6436.
    EXPECT_EQ(Samples::U16At(bytes, 0), 5);
    EXPECT_EQ(I32At(bytes, 6), 4484);                     // PiecesOffset
    EXPECT_EQ(I32At(bytes, 10), 4484 + 6 * 12);           // ProgressOffset
    EXPECT_EQ(I32At(bytes, 4457 + 4), 4484 + 6 * 34);     // TrayOfPieceOffset
    EXPECT_EQ(I32At(bytes, 4457), 4484 + 6 * 36);         // TraysOffset
    EXPECT_EQ(Samples::U16At(bytes, 4457 + 8), 3);        // TrayCount: board + 2
    EXPECT_EQ(I32At(bytes, 14), 4484 + 6 * 36 + 2 * 148); // MaskOffset
    EXPECT_EQ(I32At(bytes, 18), 1440);                    // MaskSize
    EXPECT_EQ(I32At(bytes, 2), I32At(bytes, 14) + 1440);  // PictureOffset
    EXPECT_EQ(Samples::U32At(bytes, 4268), 0x12340001u);  // JpegMark
    EXPECT_EQ(Samples::U32At(bytes, 4246), 0xC0D1F1EDu);  // ViewMark
    EXPECT_EQ(Samples::U16At(bytes, 4250), 2);            // ViewLayout
    // Unfinished saved game: the board cropped to 259 x 185.
    EXPECT_EQ(BmpSizeAt(bytes, size_t(I32At(bytes, 2))), std::make_pair(259, 185));
    // The JPEG starts right after the first BMP: its offset is PictureOffset plus the BMP's own
    // file size, stored 2 bytes in. The JPEG begins with FF D8, and the file ends with FF D9.
    const int32_t jpeg = I32At(bytes, 4272);
    EXPECT_EQ(jpeg, I32At(bytes, 2) + int32_t(Samples::U32At(bytes, size_t(I32At(bytes, 2)) + 2)));
    EXPECT_EQ(bytes[size_t(jpeg)], 0xFF);
    EXPECT_EQ(bytes[size_t(jpeg) + 1], 0xD8);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
    // The two 32-bit halves at 38 and 42, low half first, rebuild the stored double, which is
    // 693594 more than the value kept in memory.
    EXPECT_DOUBLE_EQ(std::bit_cast<double>(uint64_t(Samples::U32At(bytes, 38)) |
                                           (uint64_t(Samples::U32At(bytes, 42)) << 32)),
                     Now + 693594);
    // The memory copy tells where things are, with SavedAt back in days.
    EXPECT_EQ(header.JpegOffset, jpeg);
    EXPECT_EQ(header.SavedAt, Now);
    EXPECT_EQ(header.Version, 5);
}

TEST_F(JigsawFile, EveryBlockRoundTripsAndRewritesByteForByte) {
    const std::vector<uint8_t> first = Write(Path("a.jss"), true);
    TFileSource source(Path("a.jss"));
    TJigsawHeader header;
    TBoardInfo info;
    TJigsawBlocks blocks;
    // Records come first because the block offsets and counts they fill in are what
    // ReadJigsawBlocks follows.
    ASSERT_OK(ReadJigsawRecords(source, header, info, 0));
    ASSERT_OK(ReadJigsawBlocks(source, header, info, blocks, true));
    EXPECT_EQ(blocks, Samples::Blocks(true));
    EXPECT_EQ(header.Title, "Harbour at dawn");
    EXPECT_EQ(header.Notes, "Line one\r\nLine two");
    EXPECT_FLOAT_EQ(header.GhostCentreX, 0.25f);
    EXPECT_EQ(header.SavedAt, Now);
    EXPECT_EQ(info.TimeLimit, 900);
    EXPECT_EQ(info.BoardColour, 0x00336699u);

    // Saving again from what was read (the picture taken from the file
    // itself) gives the same bytes: nothing drifts, the JPEG is not redone.
    TWriteRequest request;
    request.PlayMode = true;
    request.BoardImage = &Board;
    request.Now = Now;
    // b.jss can match a.jss byte for byte only because request.Now is the same fixed time as in
    // the first save.
    const TFileResult saved = SaveGame(Path("b.jss"), Path("a.jss"), header, info, blocks, request);
    ASSERT_OK(saved);
    EXPECT_EQ(Samples::ReadFile(Path("b.jss")), first);
}

TEST_F(JigsawFile, ChoosesTheVersionBySaveFilter) {
    struct TCase {
        const char* Name;
        int Filter;
        int16_t Version;
    };
    // Filters 1 to 4 give versions 5, 4, 3 and 1, and 0 falls back to 5. The extension is matched
    // without case, and only .jsm names are downgraded, so a .jss at filter 4 and a .tmp at filter
    // 2 still get 5.
    const TCase cases[] = {
        {"j.jsm", 1, 5}, {"j.jsm", 2, 4}, {"j.jsm", 3, 3}, {"j.jsm", 4, 1},
        {"j.jsm", 0, 5}, {"j.JSM", 4, 1}, {"j.jss", 4, 5}, {"j.tmp", 2, 5},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ChooseWriteVersion(c.Name, c.Filter), c.Version) << c.Name << " " << c.Filter;
        TJigsawHeader header;
        const std::vector<uint8_t> bytes = Write(Path(c.Name), false, c.Filter, &header);
        EXPECT_EQ(Samples::U16At(bytes, 0), c.Version);
        EXPECT_EQ(header.Version, Samples::Header().Version); // memory keeps its version
        // JpegMark is present from version 4 on and ViewMark from version 5; older versions leave
        // both words zero.
        const bool jpeg = c.Version >= 4;
        EXPECT_EQ(Samples::U32At(bytes, 4268), jpeg ? 0x12340001u : 0u);
        EXPECT_EQ(Samples::U32At(bytes, 4246), c.Version >= 5 ? 0xC0D1F1EDu : 0u);
        // Without JpegMark the first picture is the full one; with it, the
        // picture fitted into 240 x 185 for a jigsaw, the board for a game.
        const bool jigsaw = QString(c.Name).endsWith(".jsm", Qt::CaseInsensitive);
        const auto thumbnail = jigsaw ? std::make_pair(240, 180) : std::make_pair(259, 185);
        const auto bmp = BmpSizeAt(bytes, size_t(I32At(bytes, 2)));
        EXPECT_EQ(bmp, jpeg ? thumbnail : std::make_pair(64, 48)) << c.Name;
    }
}

TEST_F(JigsawFile, VersionOneFileReadsWithOldBoardDefaults) {
    const std::string path = Path("old.jsm");
    // Filter 4 writes version 1, which lacks the board fields. Reading falls back to
    // FirstTrayShown 1, TimeLimit 600 and the colour passed as the last argument.
    Write(path, false, 4);
    TJigsawHeader header;
    TBoardInfo info;
    // CountDown is set beforehand to show that a version 1 read leaves the caller's value alone.
    info.CountDown = 1;
    ASSERT_OK(ReadJigsawRecords(path, header, info, 0x00112233));
    EXPECT_EQ(header.Version, 1);
    EXPECT_EQ(info.FirstTrayShown, 1); // the file holds 2
    EXPECT_EQ(info.TimeLimit, 600);    // the file holds 900
    EXPECT_EQ(info.BoardColour, 0x00112233u);
    EXPECT_EQ(info.CountDown, 1);
    EXPECT_FLOAT_EQ(header.GhostCentreX, 0.5f); // no valid view fields
    TMyBitmap picture;
    ASSERT_OK(ReadJigsawPicture(path, header, false, picture));
    ASSERT_EQ(picture.Width(), 64);
    // Version 1 keeps the picture exact, so every pixel must equal the source.
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_EQ(picture.Pixel(x, y), Picture.Pixel(x, y));
}

TEST_F(JigsawFile, ReadsTheThumbnailOrTheFullPicture) {
    TJigsawHeader header;
    Write(Path("p.jsm"), false, 1, &header);
    TMyBitmap thumbnail, full;
    ASSERT_OK(ReadJigsawPicture(Path("p.jsm"), header, true, thumbnail));
    ASSERT_OK(ReadJigsawPicture(Path("p.jsm"), header, false, full));
    // The boolean picks the picture: true gives the 240 by 180 thumbnail, false the full 64 by 48
    // picture.
    EXPECT_EQ(thumbnail.Width(), 240);
    EXPECT_EQ(thumbnail.Height(), 180);
    EXPECT_EQ(full.Width(), 64);
    EXPECT_EQ(full.Height(), 48);
}

TEST_F(JigsawFile, FinishedGameShowsThePictureAndJigsawHasNoPlayState) {
    TJigsawHeader header = Samples::Header();
    // A completed game stores the picture's thumbnail rather than the board crop, so its first BMP
    // is 240 by 180.
    header.Completed = 1;
    TBoardInfo info = Samples::BoardInfo();
    TWriteRequest request;
    request.PlayMode = true;
    request.BoardImage = &Board;
    ASSERT_TRUE(
        WriteJigsawFile(Path("done.jss"), header, info, Samples::Blocks(true), Picture, request)
            .Ok());
    const std::vector<uint8_t> done = Samples::ReadFile(Path("done.jss"));
    EXPECT_EQ(BmpSizeAt(done, size_t(I32At(done, 2))), std::make_pair(240, 180));

    // A jigsaw written while making (not playing) gets no play-state blocks,
    // even when the record in memory still has offsets of a saved game.
    request.PlayMode = false;
    ASSERT_TRUE(
        WriteJigsawFile(Path("new.jsm"), header, info, Samples::Blocks(false), Picture, request)
            .Ok());
    const std::vector<uint8_t> made = Samples::ReadFile(Path("new.jsm"));
    EXPECT_EQ(I32At(made, 10), 0);         // ProgressOffset
    EXPECT_EQ(I32At(made, 4457), 0);       // TraysOffset
    EXPECT_EQ(I32At(made, 4457 + 4), 0);   // TrayOfPieceOffset
    // Zero offsets mark the absent blocks, and the mask follows the 6 homes of 12 bytes.
    EXPECT_EQ(I32At(made, 14), 4484 + 72); // mask right after the homes
}

TEST_F(JigsawFile, InstallerStyleJigsawWithoutHomesOrMask) {
    // Empty blocks and a default TBoardInfo make the pieces, the mask and the picture all start at
    // 4484, the end of the fixed header; such a file must still pass the layout check and open for
    // play.
    TJigsawHeader header = Samples::Header();
    TBoardInfo info;
    TWriteRequest request;
    ASSERT_TRUE(
        WriteJigsawFile(Path("i.jsm"), header, info, TJigsawBlocks{}, Picture, request).Ok());
    EXPECT_EQ(header.PiecesOffset, 4484);
    EXPECT_EQ(header.MaskOffset, 4484);
    EXPECT_EQ(header.PictureOffset, 4484);
    TFileSource source(Path("i.jsm"));
    TJigsawHeader read;
    TBoardInfo readInfo;
    ASSERT_OK(ReadJigsawRecords(source, read, readInfo, 0));
    EXPECT_OK(CheckJigsawLayout(source, read, readInfo));
    TJigsawBlocks blocks;
    TPlayChoices choices;
    EXPECT_OK(ReadJigsawForPlay(Path("i.jsm"), choices, read, readInfo, blocks));
}

TEST_F(JigsawFile, ReadingForPlayAppliesChoicesAndTurnsBoxesBack) {
    Write(Path("g.jss"), true);
    // Scale 0 in a file stays 0 for a header read and becomes 100 for play.
    std::vector<uint8_t> bytes = Samples::ReadFile(Path("g.jss"));
    // Bytes 4453 and 4454 hold Scale, and zeroing them gives a file whose header read shows 0.
    bytes[4453] = 0;
    bytes[4454] = 0;
    Samples::WriteFile(Path("g.jss"), bytes);
    TJigsawHeader header;
    ASSERT_OK(ReadJigsawHeader(Path("g.jss"), header));
    EXPECT_EQ(header.Scale, 0);

    // Resuming keeps the file's style 2 and the piece state but takes the difficulty from the
    // choices. Homes of pieces with an odd rotation come back with width and height swapped.
    TPlayChoices resume;
    resume.NewGame = false;
    resume.Difficulty = 3;
    resume.Style = 4; // ignored when resuming
    TBoardInfo info;
    TJigsawBlocks blocks;
    const TFileResult result = ReadJigsawForPlay(Path("g.jss"), resume, header, info, blocks);
    ASSERT_OK(result);
    EXPECT_EQ(header.Scale, 100);
    EXPECT_EQ(header.Difficulty, 3);
    EXPECT_EQ(header.Style, 2);
    EXPECT_EQ(header.WriterVersion, "v1.0");
    const TJigsawBlocks stored = Samples::Blocks(true);
    ASSERT_EQ(blocks.Homes.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const bool turned = stored.States[i].Rotation % 2 == 1;
        EXPECT_EQ(blocks.Homes[i].Width, turned ? stored.Homes[i].Height : stored.Homes[i].Width);
        EXPECT_EQ(blocks.Homes[i].Height, turned ? stored.Homes[i].Width : stored.Homes[i].Height);
    }

    // For a new game, fun pieces and scale come from the choices, and with the seed fixed the
    // style ends up from 1 to 6 rather than the 7 asked for. At scale 150 the 64 by 48 picture
    // gives a 96 by 72 board.
    TPlayChoices fresh;
    fresh.FunPieces = 3;
    fresh.Style = 7;
    fresh.Scale = 150;
    Rng::SetSeed(1);
    ASSERT_OK(ReadJigsawForPlay(Path("g.jss"), fresh, header, info, blocks));
    EXPECT_TRUE(blocks.Homes.empty()); // a new game reads no play state
    EXPECT_EQ(header.FunPieces, 3);
    EXPECT_GE(header.Style, 1);
    EXPECT_LE(header.Style, 6);
    EXPECT_EQ(header.Scale, 150);
    EXPECT_EQ(header.BoardWidth, 96);
    EXPECT_EQ(header.BoardHeight, 72);
}

TEST_F(JigsawFile, VersionTwoShowsItsTitleAsNotes) {
    std::vector<uint8_t> bytes = Write(Path("v2.jsm"), false, 4);
    // Patching byte 0 makes a version 1 file read as version 2, whose header read fills Notes from
    // the stored title text.
    bytes[0] = 2;
    Samples::WriteFile(Path("v2.jsm"), bytes);
    TJigsawHeader header;
    ASSERT_OK(ReadJigsawHeader(Path("v2.jsm"), header));
    EXPECT_EQ(header.Notes, "Harbour at dawn, photographed by Ferlintok");
}

TEST_F(JigsawFile, HeaderReadOfMissingEmptyAndOddFiles) {
    TJigsawHeader header;
    header.Title = "kept";
    // A missing file is reported as Missing with no message and leaves the record unchanged. An
    // empty file and a folder are ReadError, with a message naming the path and, for the folder,
    // the system's reason.
    TFileResult r = ReadJigsawHeader(Path("none.jsm"), header);
    EXPECT_EQ(r.Status, TFileStatus::Missing);
    EXPECT_TRUE(r.Message.empty());
    EXPECT_EQ(header.Title, "kept");

    Samples::WriteFile(Path("empty.jsm"), {});
    r = ReadJigsawHeader(Path("empty.jsm"), header);
    EXPECT_EQ(r.Status, TFileStatus::ReadError);
    EXPECT_EQ(r.Message.rfind("File " + Path("empty.jsm") + " could not be read. ", 0), 0u)
        << r.Message;
    EXPECT_EQ(header.Title, "kept");

    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.jsm"));
    r = ReadJigsawHeader(Path("folder.jsm"), header);
    EXPECT_EQ(r.Status, TFileStatus::ReadError);
    EXPECT_EQ(r.Message, "File " + Path("folder.jsm") + " could not be read. Is a directory");
}

TEST_F(JigsawFile, TruncationAtEveryByteIsReportedNeverACrash) {
    // A small version 1 jigsaw and a full saved game, cut at every length.
    Samples::FillPicture(Picture, 16, 12);
    // Every length from 0 up to one byte short must fail at some stage, with a message naming the
    // source.
    for (const auto& [name, play, filter] :
         {std::tuple{"t.jsm", false, 4}, std::tuple{"t.jss", true, 1}}) {
        const std::vector<uint8_t> bytes = Write(Path(name), play, filter);
        TMemorySource whole(bytes.data(), bytes.size());
        // The whole file must first pass every stage, so each failure below is due to the cut.
        ASSERT_OK(ReadEverything(whole)) << name;
        for (size_t length = 0; length < bytes.size(); ++length) {
            // The memory source is given a name so that the message prefix can be checked without
            // a real path.
            TMemorySource cut(bytes.data(), length, "cut.jss");
            const TFileResult r = ReadEverything(cut);
            ASSERT_FALSE(r.Ok()) << name << " cut at " << length;
            ASSERT_EQ(r.Message.rfind("File cut.jss could not be ", 0), 0u) << r.Message;
        }
    }
}

TEST_F(JigsawFile, TruncatedFilesOnDiskFailToOpenForPlay) {
    const std::vector<uint8_t> bytes = Write(Path("s.jss"), true);
    TPlayChoices resume;
    resume.NewGame = false;
    // The lengths cut inside the fixed header, the blocks, the picture and the JPEG. Because the
    // header passed in keeps its title, a failed read writes nothing back into it.
    for (size_t length : {size_t(0), size_t(100), size_t(4460), size_t(4600), size_t(6000),
                          bytes.size() / 2, bytes.size() - 1}) {
        Samples::WriteFile(Path("c.jss"), {bytes.begin(), bytes.begin() + long(length)});
        TJigsawHeader header = Samples::Header();
        TBoardInfo info;
        TJigsawBlocks blocks;
        const TFileResult r = ReadJigsawForPlay(Path("c.jss"), resume, header, info, blocks);
        EXPECT_FALSE(r.Ok()) << length;
        EXPECT_EQ(r.Message.rfind("File " + Path("c.jss") + " could not be", 0), 0u) << r.Message;
        EXPECT_EQ(header.Title, "Harbour at dawn"); // the caller's record is untouched
    }
}

TEST_F(JigsawFile, OffsetsAndCountsPointingOutsideTheFile) {
    const std::vector<uint8_t> good = Write(Path("o.jss"), true);
    struct TCase {
        const char* What;
        size_t Offset;
        int Size;
        uint32_t Value;
    };
    // Each case writes Size bytes of Value, low byte first, at Offset. 0xFFFFFFF0 reads as a
    // negative offset, 100 points into the header, and 65535 pieces or trays claim far more
    // entries than the file holds.
    const TCase cases[] = {
        {"PictureOffset past the end", 2, 4, 0x00FFFFFF},
        {"PictureOffset negative", 2, 4, 0xFFFFFFF0},
        {"PictureOffset into the header", 2, 4, 100},
        {"PiecesOffset past the end", 6, 4, 0x7FFFFFFF},
        {"MaskSize beyond the file", 18, 4, 0x7FFFFFFF},
        {"MaskSize negative", 18, 4, 0x80000000},
        {"JpegOffset past the end", 4272, 4, 0x7FFFFFF0},
        {"JpegOffset before the picture", 4272, 4, 10},
        {"PieceCount too large", 4278, 2, 65535},
        {"TrayCount too large", 4457 + 8, 2, 65535},
        {"Version 0", 0, 2, 0},
        {"Version 99", 0, 2, 99},
    };
    for (const TCase& c : cases) {
        std::vector<uint8_t> bad = good;
        for (int i = 0; i < c.Size; ++i)
            bad[c.Offset + size_t(i)] = uint8_t(c.Value >> (8 * i));
        Samples::WriteFile(Path("bad.jss"), bad);
        TPlayChoices resume;
        resume.NewGame = false;
        resume.DeveloperMode = true;
        TJigsawHeader header;
        TBoardInfo info;
        TJigsawBlocks blocks;
        const TFileResult r = ReadJigsawForPlay(Path("bad.jss"), resume, header, info, blocks);
        EXPECT_FALSE(r.Ok()) << c.What;
        EXPECT_EQ(r.Message.rfind("File " + Path("bad.jss") + " could not be", 0), 0u)
            << c.What << ": " << r.Message;
        // The picture readers, given the damaged header, fail cleanly too.
        TFileSource source(Path("bad.jss"));
        TJigsawHeader raw;
        TBoardInfo rawInfo;
        ASSERT_OK(ReadJigsawRecords(source, raw, rawInfo, 0));
        TMyBitmap picture;
        (void)ReadJigsawPicture(source, raw, false, picture);
        (void)ReadJigsawPicture(source, raw, true, picture);
    }
}

TEST_F(JigsawFile, FailedWriteKeepsTheOldFile) {
    const std::string path = Path("keep.jss");
    const std::vector<uint8_t> old = Write(path, true);
    TJigsawHeader header = Samples::Header();
    header.Title = "changed";
    const TJigsawHeader before = header;
    TBoardInfo info = Samples::BoardInfo();
    TMyBitmap big;
    // At 1200 by 900 the new file grows past the 20000-byte cap set below.
    Samples::FillPicture(big, 1200, 900);
    TWriteRequest request;
    request.PlayMode = true;
    request.SaveFilter = 4;

    // The disk "fills up" part way: the process may not grow a file beyond
    // 20000 bytes while the new one is written.
    rlimit saved{};
    // RLIMIT_FSIZE caps the size of files this process writes. SIGXFSZ is ignored so that passing
    // the cap makes the write fail instead of ending the process, and both settings are restored
    // before any check.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const TFileResult r = WriteJigsawFile(path, header, info, Samples::Blocks(true), big, request);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(r.Status, TFileStatus::WriteError);
    EXPECT_EQ(r.Message, "File " + path +
                             " could not be written. The disk may be full, read-only or off-line.");
    EXPECT_FALSE(r.Reason.empty());
    // The old bytes survive and no other file is left in the folder, while the header in memory
    // keeps its title and old offsets.
    EXPECT_EQ(Samples::ReadFile(path), old);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "temp left";
    EXPECT_EQ(header.Title, before.Title);
    EXPECT_EQ(header.PictureOffset, before.PictureOffset);

    // A folder that does not exist: nothing to create the file in.
    EXPECT_EQ(WriteJigsawFile(Path("no/such/dir.jsm"), header, info, Samples::Blocks(false),
                              Picture, TWriteRequest{})
                  .Status,
              TFileStatus::WriteError);
}

TEST_F(JigsawFile, UpdateRewritesOnlyTheHeaderAndKeepsPermissions) {
    const std::string path = Path("u.jsm");
    TJigsawHeader header;
    const std::vector<uint8_t> old = Write(path, false, 1, &header);
    // Permissions 0640 are set first so that the update can be seen to keep them.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    header.Title = "New title";
    header.Notes = "New notes";
    ASSERT_OK(UpdateJigsawHeader(path, header));
    const std::vector<uint8_t> now = Samples::ReadFile(path);
    ASSERT_EQ(now.size(), old.size());
    // Everything from 4457 to the end is unchanged, and so is SavedAt, so the update touches only
    // the header fields before that point.
    EXPECT_TRUE(std::equal(old.begin() + 4457, old.end(), now.begin() + 4457));
    EXPECT_TRUE(std::equal(old.begin() + 38, old.begin() + 46, now.begin() + 38)); // SavedAt
    TJigsawHeader read;
    ASSERT_OK(ReadJigsawHeader(path, read));
    EXPECT_EQ(read.Title, "New title");
    EXPECT_EQ(read.Notes, "New notes");
    EXPECT_EQ(read.SavedAt, Now);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // Updating a file that does not exist fails as a write error and creates nothing.
    const TFileResult missing = UpdateJigsawHeader(Path("gone.jsm"), header);
    EXPECT_EQ(missing.Status, TFileStatus::WriteError);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("gone.jsm"))));
}

TEST(JigsawPaths, SavedGamePath) {
    // The last extension is replaced by .jss whatever its case. A name with no extension gets .jss
    // appended, even inside a folder whose name has a dot.
    EXPECT_EQ(SavedGamePath("/j/Lake.jsm"), "/j/Lake.jss");
    EXPECT_EQ(SavedGamePath("/j/My.jigsaws/Lake"), "/j/My.jigsaws/Lake.jss");
    EXPECT_EQ(SavedGamePath("/j/Lake.v2.JSM"), "/j/Lake.v2.jss");
}
