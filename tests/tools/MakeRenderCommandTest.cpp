// jigtool make and render run as real processes on real files.
#include "game/format/JigsawReader.h"
#include "game/pieces/Cutter.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Exit stays -1 after a timeout or a crash. Standard output is not kept; results are read from the
// files written.
struct TRun {
    int Exit = -1;
    std::string Errors;
};

// Runs the built jigtool with args and waits up to 60 seconds for it to finish.
TRun RunJigtool(const QStringList& args) {
    QProcess process;
    process.start(QString(TESSERAMA_BUILD_DIR "/jigtool"), args);
    TRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Errors = process.readAllStandardError().toStdString();
    return run;
}

// SetUp saves a 240x160 sample picture as picture.png. Make cuts it into made.jsm asking for 24
// pieces, with any extra options appended after those.
class MakeRenderCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        TMyBitmap bitmap;
        Samples::FillPicture(bitmap, Width, Height);
        // The copy kept for comparison is the same RGB32 image that is saved to picture.png.
        Picture = bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(Picture.save(Path("picture.png")));
    }
    QString Path(const char* name) const { return Dir.filePath(name); }
    std::string PathText(const char* name) const { return Path(name).toStdString(); }

    // Makes made.jsm from the picture; returns jigtool's exit status.
    int Make(const QStringList& extra = {}) {
        QStringList args = {"make", Path("picture.png"), "-o", Path("made.jsm"), "--pieces", "24"};
        return RunJigtool(args + extra).Exit;
    }

    static constexpr int Width = 240, Height = 160;
    QTemporaryDir Dir;
    QImage Picture;
};

// Mean absolute difference per channel of two same-size pictures.
double MeanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

// The header read back must hold the options given and the grid TCutter::GridFor picks for 24
// pieces of 240x160. It must also hold the defaults of a new, unplayed jigsaw.
TEST_F(MakeRenderCommand, MakeSetsTheHeaderAsTheCreationStepDoes) {
    ASSERT_EQ(Make({"--style", "4", "--oddness", "7", "--fun", "3", "--seed", "$1A2B", "--title",
                    "Harbour", "--creator", "Ada", "--notes", "one\ntwo"}),
              0);
    TJigsawHeader h;
    ASSERT_OK(ReadJigsawHeader(PathText("made.jsm"), h));
    const TGrid grid = TCutter::GridFor(24, Width, Height);
    EXPECT_EQ(h.Version, 5);
    EXPECT_EQ(h.RequestedPieces, 24);
    EXPECT_EQ(h.Columns, grid.Columns);
    EXPECT_EQ(h.Rows, grid.Rows);
    EXPECT_EQ(h.PieceCount, grid.Count());
    EXPECT_EQ(h.Style, 4);
    EXPECT_EQ(h.Oddness, 7);
    EXPECT_EQ(h.FunPieces, 3);
    EXPECT_EQ(h.Seed, 0x1A2B);
    EXPECT_EQ(h.Scale, 100);
    EXPECT_EQ(h.PictureWidth, Width);
    EXPECT_EQ(h.BoardHeight, Height);
    EXPECT_EQ(h.Title, "Harbour");
    EXPECT_EQ(h.Creator, "Ada");
    // The lone newline in --notes is stored as a carriage return and line feed.
    EXPECT_EQ(h.Notes, "one\r\ntwo");
    EXPECT_EQ(h.JpegMark, TJigsawHeader::JpegValue);
    EXPECT_EQ(h.ViewMark, TJigsawHeader::ViewValue);
    EXPECT_EQ(h.GhostCentreX, 0.5f);
    EXPECT_EQ(h.Completed, 0);
    EXPECT_EQ(h.Difficulty, 0);
    EXPECT_EQ(h.ProgressOffset, 0);
    // For example, a mask 256 wide and 160 high gives 2 x 32 x 160 = 10240 bytes.
    EXPECT_EQ(h.MaskSize, 2 * (h.MaskWidth / 8) * h.MaskHeight);
    // SavedAt comes from the clock, so only a lower bound is checked.
    EXPECT_GT(h.SavedAt, 40000.0);

    // Version 1 carries no JPEG mark, and a negative seed is stored as given.
    ASSERT_EQ(Make({"--version", "1", "--seed", "-5"}), 0);
    ASSERT_OK(ReadJigsawHeader(PathText("made.jsm"), h));
    EXPECT_EQ(h.Version, 1);
    EXPECT_EQ(h.JpegMark, 0u);
    EXPECT_EQ(h.Seed, -5);
}

// Bad arguments must give 2. An unreadable picture, a missing jigsaw or a 65-character title must
// give 1. No case may leave made.jsm, made.jss or out.png behind. No case creates made.jsm, so the
// render cases that give 2 show that arguments are checked before the file is read.
TEST_F(MakeRenderCommand, BadArgumentsAreRefusedWithoutAFile) {
    const struct {
        QStringList Args;
        int Exit;
    } cases[] = {
        {{"make", Path("picture.png"), "-o", Path("made.jsm")}, 2}, // no --pieces
        {{"make", Path("picture.png"), "-o", Path("made.jsm"), "--pieces", "0"}, 2},
        {{"make", Path("picture.png"), "-o", Path("made.jsm"), "--pieces", "9", "--style", "7"}, 2},
        {{"make", Path("picture.png"), "-o", Path("made.jsm"), "--pieces", "9", "--oddness", "11"},
         2},
        {{"make", Path("picture.png"), "-o", Path("made.jsm"), "--pieces", "9", "--seed", "$xy"},
         2},
        {{"make", Path("picture.png"), "-o", Path("made.jsm"), "--pieces", "9", "--version", "2"},
         2},
        {{"make", Path("picture.png"), "-o", Path("made.jss"), "--pieces", "9", "--version", "3"},
         2},
        {{"make", Path("picture.png"), "-o", Path("made.jsm"), "--pieces", "9", "--colour", "1"},
         2},
        {{"make", Path("missing.png"), "-o", Path("made.jsm"), "--pieces", "9"}, 1},
        {{"make", Path("picture.png"), "-o", Path("made.jsm"), "--pieces", "9", "--title",
          QString(65, 'x')},
         1},
        {{"render", Path("made.jsm"), "-o", Path("out.png"), "--rotate"}, 2},
        {{"render", Path("made.jsm"), "-o", Path("out.png"), "--outlines", "5"}, 2},
        {{"render", Path("missing.jsm"), "-o", Path("out.png")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const TRun run = RunJigtool(c.Args);
        EXPECT_EQ(run.Exit, c.Exit) << run.Errors;
        EXPECT_FALSE(run.Errors.empty());
        EXPECT_FALSE(QFile::exists(Path("made.jsm")));
        EXPECT_FALSE(QFile::exists(Path("made.jss")));
        EXPECT_FALSE(QFile::exists(Path("out.png")));
    }
}

// The head of a PNG stream: signature, IHDR of an 8-bit RGB picture of that
// size and an IDAT of no pixels, where a reader takes the picture's memory.
QByteArray PngHead(uint32_t width, uint32_t height) {
    // Bitwise CRC-32 as PNG requires, taken over chunk type and data. 0u - (c & 1u) is all ones
    // when the low bit is set and zero otherwise, so the polynomial is XORed in only on a set bit.
    const auto crc = [](const QByteArray& bytes) {
        uint32_t c = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            c ^= uint8_t(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // PNG stores lengths and sizes big-endian, with the most significant byte first.
    const auto u32 = [](uint32_t v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // Each chunk is the data length, then type and data, then the CRC of type and data.
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type) + data;
        return u32(uint32_t(data.size())) + body + u32(crc(body));
    };
    const QByteArray ihdr = u32(width) + u32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", {});
}

// Pictures are read up to the game's picture limit (8192 x 8192 and more,
// above the toolkit's own default of 128 MB) and no further.
TEST_F(MakeRenderCommand, MakeReadsPicturesUpToTheGamesLimit) {
    // 137 MB of pixels: read, then found too wide to cut.
    QImage wide(TCutter::MaxMaskSide + 1, 4200, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    ASSERT_TRUE(wide.save(Path("wide.png")));
    // Frees the image's memory before jigtool runs.
    wide = QImage();
    TRun run = RunJigtool({"make", Path("wide.png"), "-o", Path("made.jsm"), "--pieces", "9"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Errors.find("too large to cut"), std::string::npos) << run.Errors;

    // Just above 512 MB of pixels: the reader refuses it before taking them.
    QFile huge(Path("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 11586 x 11586 pixels at 4 bytes each is 536,941,584 bytes, just over 536,870,912. Only the
    // head is written, so the refusal must come from the declared size alone.
    huge.write(PngHead(11586, 11586));
    huge.close();
    run = RunJigtool({"make", Path("huge.png"), "-o", Path("made.jsm"), "--pieces", "9"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Errors.find("cannot read the picture"), std::string::npos) << run.Errors;
    EXPECT_NE(run.Errors.find("allocation limit"), std::string::npos) << run.Errors;
    EXPECT_FALSE(QFile::exists(Path("made.jsm")));
}

// At home every piece lies in its place: the render is the picture again,
// with outlines only along the cuts.
TEST_F(MakeRenderCommand, RenderAtHomeShowsThePicture) {
    ASSERT_EQ(Make({"--seed", "77"}), 0);
    // Each outline setting overwrites home.png and is compared against the same source picture.
    for (const char* outlines : {"0", "3"}) {
        SCOPED_TRACE(outlines);
        const TRun run = RunJigtool(
            {"render", Path("made.jsm"), "-o", Path("home.png"), "--outlines", outlines});
        ASSERT_EQ(run.Exit, 0) << run.Errors;
        const QImage home(Path("home.png"));
        ASSERT_EQ(home.size(), Picture.size());
        // Bevels shade a few pixels along every cut; without outlines only
        // the rims and the JPEG differ.
        EXPECT_LT(MeanDifference(home, Picture), outlines[0] == '0' ? 3.0 : 25.0);
    }
}

// The same scatter seed, 12, must give identical images, while 13 must give a different one. The
// render is twice the picture in each direction.
TEST_F(MakeRenderCommand, RenderScattersOverTwiceThePictureBySeed) {
    ASSERT_EQ(Make({"--seed", "77"}), 0);
    auto render = [&](const char* seed, const char* out) {
        const TRun run = RunJigtool({"render", Path("made.jsm"), "-o", Path(out), "--scatter", seed,
                                     "--rotate", "--outlines", "4"});
        EXPECT_EQ(run.Exit, 0) << run.Errors;
        return QImage(Path(out));
    };
    const QImage a = render("12", "a.png"), b = render("12", "b.png"), c = render("13", "c.png");
    ASSERT_EQ(a.size(), QSize(2 * Width, 2 * Height));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Pieces cover part of the board; the plain board shows around them.
    const uint32_t colour = TBoardInfo().BoardColour; // 0x00BBGGRR
    // Red comes from the low byte and blue from the high byte, which turns the stored colour into
    // a QRgb.
    const QRgb board = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16);
    int bare = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            bare += (a.pixel(x, y) & 0xFFFFFF) == (board & 0xFFFFFF);
    const int all = a.width() * a.height();
    // At least a quarter of the board must be bare.
    EXPECT_GT(bare, all / 4);
    // Pieces must cover more than half the picture's area. Here all is 480 x 320 = 153600, so bare
    // must stay below 153600 - 19200 = 134400.
    EXPECT_LT(bare, all - Width * Height / 2);
}

// Halving made.jsm must give exit 1, the "could not be" message and no out.png.
TEST_F(MakeRenderCommand, RenderReportsADamagedFile) {
    ASSERT_EQ(Make(), 0);
    std::vector<uint8_t> bytes = Samples::ReadFile(PathText("made.jsm"));
    bytes.resize(bytes.size() / 2);
    Samples::WriteFile(PathText("made.jsm"), bytes);
    const TRun run = RunJigtool({"render", Path("made.jsm"), "-o", Path("out.png")});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Errors.find("File " + PathText("made.jsm") + " could not be"), std::string::npos)
        << run.Errors;
    EXPECT_FALSE(QFile::exists(Path("out.png")));
}

} // namespace

// A jigsaw made with fun pieces keeps its templates: switching some off
// changes the next jigsaw made, never the cut of this one.
TEST_F(MakeRenderCommand, MadeJigsawsKeepTheirTemplates) {
    const QString pieces = QStringLiteral(TESSERAMA_BUILD_DIR "/Pieces");
    const QString ini = Path("Pieces.ini");
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Arrow\nBird\nCat\nHeart\n");
    }
    // made.jsm gets 6 fun pieces from the full template set, with nothing disabled.
    ASSERT_EQ(Make({"--seed", "77", "--fun", "6", "--templates", pieces}), 0);
    // Removes any earlier map first, so a failed run returns an empty array instead of the last
    // map.
    auto preview = [&](const QString& jigsaw, const QStringList& extra) {
        const QString out = Path("map.pgm");
        QFile::remove(out);
        const TRun run = RunJigtool(QStringList{"preview", jigsaw, "-o", out} + extra);
        EXPECT_EQ(run.Exit, 0) << run.Errors;
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray made = preview(Path("made.jsm"), {"--templates", pieces});
    // Disabling templates leaves the cut of made.jsm unchanged, while --fun 0 on the command line
    // changes it.
    EXPECT_EQ(preview(Path("made.jsm"), {"--templates", pieces, "--disabled", ini}), made);
    EXPECT_NE(preview(Path("made.jsm"), {"--templates", pieces, "--fun", "0"}), made);

    // next.jsm uses the same picture, seed and counts but with four templates disabled, so its map
    // must differ.
    ASSERT_EQ(RunJigtool({"make", Path("picture.png"), "-o", Path("next.jsm"), "--pieces", "24",
                          "--seed", "77", "--fun", "6", "--templates", pieces, "--disabled", ini})
                  .Exit,
              0);
    EXPECT_NE(preview(Path("next.jsm"), {"--templates", pieces}), made);
}
