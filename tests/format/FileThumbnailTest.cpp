/*
 * Checks MakeFileThumbnail on files written with WriteJigsawFile into a temporary folder. The
 * fixture's Write sets the joined count, the completed flag, the mystery mark and the save filter,
 * and picks play mode from a .jss name. Each thumbnail is then checked for its size, for the
 * Started and Percent fields, and for the colours at both ends of its bottom row, where a game
 * under way gets a progress bar. Broken, missing and mystery files must fail and leave the bitmap
 * empty.
 */
#include "game/format/FileThumbnail.h"

#include "game/format/JigsawWriter.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Expected bar pixels as the cases use them: Track for the part not yet filled, Joined for the
// filled part, and Gold across a solved game.
constexpr uint32_t Track = 0xFF202020, Joined = 0xFF3CB44B, Gold = 0xFFE8B923;

class FileThumbnail : public ::testing::Test {
  protected:
    void SetUp() override {
        // Board is passed as request.BoardImage when a file is written, so a saved game's stored
        // preview comes from it rather than from Picture.
        Samples::FillPicture(Picture, 64, 48);
        // What an unfinished game's preview shows.
        Samples::FillPicture(Board, 140, 100);
    }

    // Writes the sample jigsaw under name and returns its full path. A name ending in .jss is
    // written in play mode with the play-state blocks; any other name is written as a plain
    // jigsaw.
    std::string Write(const std::string& name, int joined = 0, bool completed = false,
                      uint32_t mystery = 0, int filter = 1) {
        const std::string path = Dir.filePath(QString::fromStdString(name)).toStdString();
        TJigsawHeader header = Samples::Header();
        header.JoinedCount = uint16_t(joined);
        header.Completed = completed;
        header.MysteryMark = mystery;
        TBoardInfo info = Samples::BoardInfo();
        TWriteRequest request;
        request.SaveFilter = filter;
        request.PlayMode = name.ends_with(".jss");
        request.BoardImage = &Board;
        EXPECT_OK(WriteJigsawFile(path, header, info, Samples::Blocks(request.PlayMode), Picture,
                                  request));
        return path;
    }

    QTemporaryDir Dir;
    TMyBitmap Picture, Board;
};

} // namespace

TEST_F(FileThumbnail, FitsThePreviewAndBarsTheProgressOfAGameUnderWay) {
    const struct {
        const char* Name;
        int Joined;
        bool Completed;
        int Size;
        int32_t Width, Height; // of the thumbnail
        int Percent;
        uint32_t Left, Right; // the bottom row's ends
    } cases[] = {
        // 64 x 48 fits 240 x 180 as the stored preview; never enlarged past it.
        {"new.jsm", 0, false, 128, 128, 96, 0, 0, 0},
        {"large.jsm", 0, false, 512, 240, 180, 0, 0, 0},
        // The board preview of an unfinished game is 259 x 185.
        {"half.jss", 3, false, 259, 259, 185, 50, Joined, Track},
        {"none.jss", 0, false, 128, 128, 91, 0, Track, Track},
        {"solved.jss", 6, true, 256, 240, 180, 100, Gold, Gold},
    };
    // Worked case: half.jss has 3 of the sample's 6 pieces joined, so Percent is 50, the bar's
    // left end is Joined and its right end is still Track.
    for (const auto& c : cases) {
        const std::string path = Write(c.Name, c.Joined, c.Completed);
        TMyBitmap thumbnail;
        TFileThumbnail shown;
        // The stored preview is scaled to fit within Size by Size, keeping its shape and never
        // growing past itself. For example, 259 by 185 at 128 gives 128 by 91, while 240 by 180 at
        // 512 stays 240 by 180.
        ASSERT_OK(MakeFileThumbnail(path, c.Size, thumbnail, shown));
        EXPECT_EQ(thumbnail.Width(), c.Width) << c.Name;
        EXPECT_EQ(thumbnail.Height(), c.Height) << c.Name;
        // Only the .jss cases are Started and carry a bar, so the pixel checks run for them alone.
        const bool started = std::string(c.Name).ends_with(".jss");
        EXPECT_EQ(shown.Started, started) << c.Name;
        EXPECT_EQ(shown.Percent, c.Percent) << c.Name;
        if (!started)
            continue;
        const int32_t bottom = thumbnail.Height() - 1;
        EXPECT_EQ(thumbnail.Pixel(0, bottom), c.Left) << c.Name;
        EXPECT_EQ(thumbnail.Pixel(thumbnail.Width() - 1, bottom), c.Right) << c.Name;
        // Above the bar the preview is untouched.
        EXPECT_NE(thumbnail.Pixel(0, bottom - 20), Track) << c.Name;
    }
}

TEST_F(FileThumbnail, AJigsawWithASavedGameShowsTheGame) {
    // The .jsm is the file asked for, yet the .jss of the same base name, with 3 joined, makes the
    // thumbnail show that game and its 50 percent bar.
    const std::string jigsaw = Write("Harbour.jsm");
    Write("Harbour.jss", 3);
    TMyBitmap thumbnail;
    TFileThumbnail shown;
    ASSERT_OK(MakeFileThumbnail(jigsaw, 128, thumbnail, shown));
    EXPECT_TRUE(shown.Started);
    EXPECT_EQ(shown.Percent, 50);
    EXPECT_EQ(thumbnail.Pixel(0, thumbnail.Height() - 1), Joined);
}

TEST_F(FileThumbnail, AnOldFileWhoseFirstPictureIsTheWholePictureIsScaledDown) {
    // Save filter 4 writes the oldest form, where the first stored picture is the full 64 by 48
    // one; at size 32 it is scaled to 32 by 24.
    const std::string path = Write("v1.jsm", 0, false, 0, 4);
    TMyBitmap thumbnail;
    TFileThumbnail shown;
    ASSERT_OK(MakeFileThumbnail(path, 32, thumbnail, shown));
    EXPECT_EQ(thumbnail.Width(), 32);
    EXPECT_EQ(thumbnail.Height(), 24);
}

TEST_F(FileThumbnail, NothingIsShownOfAMysteryOrABrokenOrAMissingFile) {
    // Four failing inputs: a mystery-marked jigsaw, 6000 bytes of text, a valid file cut in half,
    // and a path never written. Each must return not Ok and leave the bitmap 0 wide.
    const std::string mystery = Write("mystery.jsm", 0, false, TJigsawHeader::MysteryValue);
    const std::string text = Dir.filePath("notes.jsm").toStdString();
    Samples::WriteFile(text, std::vector<uint8_t>(6000, 'a'));
    const std::string cut = Dir.filePath("cut.jsm").toStdString();
    std::vector<uint8_t> bytes = Samples::ReadFile(Write("whole.jsm"));
    bytes.resize(bytes.size() / 2);
    Samples::WriteFile(cut, bytes);
    for (const std::string& path : {mystery, text, cut, Dir.filePath("gone.jsm").toStdString()}) {
        TMyBitmap thumbnail;
        TFileThumbnail shown;
        EXPECT_FALSE(MakeFileThumbnail(path, 128, thumbnail, shown).Ok()) << path;
        EXPECT_EQ(thumbnail.Width(), 0) << path;
    }
}
