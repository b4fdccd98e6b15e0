// jigtool grid, counts and preview, run as the real program.
#include "game/format/ByteWriter.h"
#include "game/format/JigsawHeader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Status stays -1 when the program times out, fails to start or does not exit normally. A hang or
// a crash therefore never matches an expected exit code.
struct TRun {
    int Status = -1;
    std::string Out, Err;
};

// Runs the built jigtool with args and waits up to 60 seconds. Standard output and standard error
// are read only after the process has finished.
TRun Jigtool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(TESSERAMA_BUILD_DIR "/jigtool"), args);
    TRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Preview arguments for explicit cut settings: a 40x30 board of 3 columns by 2 rows and style 1.
// Oddness is 5 for version 5 and 7 for versions below 5, matching the reference maps
// classic_o5.pgm and v1_o7.pgm.
QStringList ExplicitCut(const QString& out, const QString& seed, int version = 5) {
    return {"preview",
            "--width",
            "40",
            "--height",
            "30",
            "--columns",
            "3",
            "--rows",
            "2",
            "--style",
            "1",
            "--oddness",
            version < 5 ? "7" : "5",
            "--seed",
            seed,
            "--version",
            QString::number(version),
            "-o",
            out};
}

// A jigsaw file as far as the preview reads it: the header.
void WriteHeaderFile(const QString& path, const TJigsawHeader& header) {
    std::vector<uint8_t> bytes;
    TByteWriter out(bytes);
    EncodeJigsawHeader(header, out);
    QFile file(path);
    // ASSERT_TRUE returns only from this helper; the calling test carries on after a failure here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

} // namespace

// Each case passes the requested piece count, width and height. The expected line is columns, rows
// and their product. For example, 100 pieces of 800x600 give 11 x 9 = 99, and 1000 pieces of
// 1920x1080 give 43 x 24 = 1032.
TEST(JigtoolGrid, PrintsColumnsRowsAndCount) {
    struct {
        QStringList args;
        const char* line;
    } const cases[] = {
        {{"100", "800", "600"}, "11 9 99\n"},
        {{"1000", "1920", "1080"}, "43 24 1032\n"},
        {{"4", "640", "480"}, "2 2 4\n"},
        {{"1", "640", "480"}, "1 1 1\n"},
    };
    for (const auto& c : cases) {
        // Builds the command line grid <pieces> <width> <height>.
        const TRun run = Jigtool(QStringList{"grid"} + c.args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, c.line);
    }
}

TEST(JigtoolCounts, PrintsTheOfferedCountsOnOneLine) {
    const TRun run = Jigtool({"counts", "800", "600"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // rfind from position 0 can only match at the start, so this is a prefix test. The trailing
    // space leaves room for further counts after 80.
    EXPECT_EQ(run.Out.rfind("4 6 9 12 15 20 24 30 35 42 48 54 63 70 80 ", 0), 0u) << run.Out;
    EXPECT_EQ(run.Out.back(), '\n');
    // The first newline being the last character proves that the whole list is on exactly one
    // line.
    EXPECT_EQ(run.Out.find('\n'), run.Out.size() - 1);
}

// Status 2 is for refused arguments: a missing height, a zero size, a non-number, a count of
// 70000, a negative size and a number in exponent form. Each must print nothing on stdout and
// something on stderr.
TEST(JigtoolGridAndCounts, RejectBadNumbers) {
    const QStringList cases[] = {
        {"grid", "100", "800"},          {"grid", "100", "800", "0"}, {"grid", "x", "800", "600"},
        {"grid", "70000", "800", "600"}, {"counts", "800", "-1"},     {"counts", "800", "6e2"},
    };
    for (const QStringList& args : cases) {
        const TRun run = Jigtool(args);
        EXPECT_EQ(run.Status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.Out.empty());
        EXPECT_FALSE(run.Err.empty());
    }
}

TEST(JigtoolPreview, WritesThePreviewMapAsPgm) {
    QTemporaryDir dir;
    const QString out = dir.filePath("map.pgm");
    // Version 5 with seed 7 must reproduce the stored map byte for byte, so any change to the cut
    // fails here.
    const TRun run = Jigtool(ExplicitCut(out, "7"));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadAll(out), ReadAll(TESSERAMA_TEST_DATA "/cut/classic_o5.pgm"));

    // Version 1-4 takes the old walk; "$" seeds are hexadecimal.
    const TRun old = Jigtool(ExplicitCut(dir.filePath("old.pgm"), "$1234", 3));
    ASSERT_EQ(old.Status, 0) << old.Err;
    EXPECT_EQ(ReadAll(dir.filePath("old.pgm")), ReadAll(TESSERAMA_TEST_DATA "/cut/v1_o7.pgm"));
}

// -7 and $FFFFFFF9 have the same 32-bit pattern, so they must give the same map. -8 must give a
// different one, which shows the seed is actually used.
TEST(JigtoolPreview, ReadsNegativeAndHexadecimalSeedsAlike) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.pgm"), b = dir.filePath("b.pgm");
    ASSERT_EQ(Jigtool(ExplicitCut(a, "-7")).Status, 0);
    ASSERT_EQ(Jigtool(ExplicitCut(b, "$FFFFFFF9")).Status, 0);
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    ASSERT_EQ(Jigtool(ExplicitCut(b, "-8")).Status, 0);
    EXPECT_NE(ReadAll(a), ReadAll(b));
}

// Draws the map over a picture and compares each pixel with the PGM map of the same cut. Every
// line pixel must be yellow or brown. Every pixel whose four neighbours are also off the lines
// must keep the grey. Pixels directly beside a line are not checked.
TEST(JigtoolPreview, DrawsTheMapOverANeutralPicture) {
    QTemporaryDir dir;
    const QString pgm = dir.filePath("map.pgm"), png = dir.filePath("map.png");
    const TRun run = Jigtool(ExplicitCut(pgm, "7") + QStringList{"--png", png});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(40, 30));
    const QByteArray map = ReadAll(pgm).mid(13); // after "P5\n40 30\n255\n"
    ASSERT_EQ(map.size(), 40 * 30);
    // Lines are yellow (or brown where a neighbour's shadow fell); pixels away
    // from every line keep the picture.
    auto line = [&](int x, int y) {
        // Coordinates off the board count as no line, so edge pixels are judged only by their
        // neighbours on the board.
        return x >= 0 && x < 40 && y >= 0 && y < 30 && map[y * 40 + x] != 0;
    };
    const QRgb yellow = qRgb(255, 255, 0), brown = qRgb(120, 80, 20), grey = qRgb(128, 128, 128);
    int yellows = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb shown = image.pixel(x, y);
            yellows += shown == yellow;
            if (line(x, y)) {
                ASSERT_TRUE(shown == yellow || shown == brown) << x << "," << y;
            } else if (!line(x - 1, y) && !line(x + 1, y) && !line(x, y - 1) && !line(x, y + 1)) {
                ASSERT_EQ(shown, grey) << x << "," << y;
            }
        }
    // An empty map with an all-grey image would pass every check in the loop; this count rules
    // that out.
    EXPECT_GT(yellows, 100);
    EXPECT_EQ(image.pixel(5, 3), qRgb(128, 128, 128)); // inside the first piece
}

// Each bad run must fail, leave keep.pgm holding its four bytes, and leave no other file in the
// folder.
TEST(JigtoolPreview, RefusesBadArgumentsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString out = dir.filePath("keep.pgm");
    {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("good");
    }
    const QStringList base = ExplicitCut(out, "7");
    // Replaces the value that follows option in a copy of base. Every option passed here appears
    // in base, so indexOf does not return -1.
    auto with = [&](const QString& option, const QString& value) {
        QStringList args = base;
        const int at = static_cast<int>(args.indexOf(option));
        args[at + 1] = value;
        return args;
    };
    // Status 2 marks arguments refused while parsing. The cases are style 7, oddness 11, a bare $,
    // a seed wider than 32 bits or above 2147483647, zero columns, version 9, missing options and
    // an unknown option. 41 columns on a 40-pixel width is accepted as arguments but cannot be
    // cut, which gives 1.
    struct {
        QStringList args;
        int status;
    } const cases[] = {
        {with("--style", "7"), 2},
        {with("--oddness", "11"), 2},
        {with("--seed", "$"), 2},
        {with("--seed", "$1FFFFFFFF"), 2},
        {with("--seed", "2147483648"), 2},
        {with("--columns", "0"), 2},
        {with("--version", "9"), 2},
        {QStringList(base).mid(0, 3) + QStringList{"-o", out}, 2}, // --height and the rest missing
        {with("--columns", "41"), 1},                              // more columns than pixels
        {base + QStringList{"--bogus"}, 2},
    };
    for (const auto& c : cases) {
        const TRun run = Jigtool(c.args);
        EXPECT_EQ(run.Status, c.status) << c.args.join(' ').toStdString() << "\n" << run.Err;
        EXPECT_FALSE(run.Err.empty());
        EXPECT_EQ(ReadAll(out), "good");
    }
    // Only keep.pgm remains, so no failed run left a partial or temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.pgm"});

    // An output that cannot be written is reported.
    const TRun run = Jigtool(ExplicitCut(dir.filePath("missing/map.pgm"), "7"));
    // The folder missing does not exist under dir, so the cut succeeds and only the write fails,
    // with status 1.
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("could not write"), std::string::npos) << run.Err;
}

// Given a jigsaw file, preview takes the board size, grid, style, oddness and seed from its
// header. These values equal ExplicitCut's, so the same reference map is expected.
TEST(JigtoolPreview, TakesTheCutFromAJigsawFile) {
    QTemporaryDir dir;
    TJigsawHeader header;
    header.PictureWidth = 80; // the board size counts, not the picture's
    header.PictureHeight = 60;
    header.Scale = 50;
    header.BoardWidth = 40;
    header.BoardHeight = 30;
    header.Columns = 3;
    header.Rows = 2;
    header.PieceCount = 6;
    header.Style = 1;
    header.Oddness = 5;
    header.Seed = 7;
    header.FunPieces = 10; // no templates given: no fun pieces
    const QString jigsaw = dir.filePath("cut.jsm");
    WriteHeaderFile(jigsaw, header);
    const TRun run = Jigtool({"preview", jigsaw, "-o", dir.filePath("map.pgm")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadAll(dir.filePath("map.pgm")), ReadAll(TESSERAMA_TEST_DATA "/cut/classic_o5.pgm"));

    // Version 3 with oddness 7 and seed 0x1234 repeats the old-walk case, where the seed was given
    // on the command line as $1234.
    header.Version = 3;
    header.Oddness = 7;
    header.Seed = 0x1234;
    WriteHeaderFile(jigsaw, header);
    const TRun old = Jigtool({"preview", jigsaw, "-o", dir.filePath("old.pgm")});
    ASSERT_EQ(old.Status, 0) << old.Err;
    EXPECT_EQ(ReadAll(dir.filePath("old.pgm")), ReadAll(TESSERAMA_TEST_DATA "/cut/v1_o7.pgm"));
}

// Each case must fail with status 1 and a matching message. The exception is a --seed given
// together with a file, an argument clash that gives 2. No case may create a.pgm.
TEST(JigtoolPreview, ReportsJigsawFilesItCannotCut) {
    QTemporaryDir dir;
    const QString shortFile = dir.filePath("short.jsm");
    {
        QFile file(shortFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(100, 'x'));
    }
    TJigsawHeader header; // no grid
    const QString empty = dir.filePath("empty.jsm");
    WriteHeaderFile(empty, header);
    // A preview map of this board would take 4 GiB.
    header.PictureWidth = header.BoardWidth = 65535;
    header.PictureHeight = header.BoardHeight = 65535;
    header.Columns = header.Rows = 255;
    header.PieceCount = 255 * 255;
    header.Style = 1;
    const QString huge = dir.filePath("huge.jsm");
    WriteHeaderFile(huge, header);
    // One cell of 8192 pixels, which no grid rule makes.
    header.PictureWidth = header.BoardWidth = 8192;
    header.PictureHeight = header.BoardHeight = 8192;
    header.Columns = header.Rows = header.PieceCount = 1;
    const QString single = dir.filePath("single.jsm");
    WriteHeaderFile(single, header);
    struct {
        QStringList args;
        int status;
        const char* says;
    } const cases[] = {
        {{"preview", dir.filePath("none.jsm"), "-o", dir.filePath("a.pgm")},
         1,
         "could not be read"},
        {{"preview", shortFile, "-o", dir.filePath("a.pgm")}, 1, "could not be read"},
        {{"preview", empty, "-o", dir.filePath("a.pgm")}, 1, "grid"},
        {{"preview", huge, "-o", dir.filePath("a.pgm")}, 1, "too large to cut"},
        {{"preview", single, "-o", dir.filePath("a.pgm")}, 1, "is not cut into 1x1 pieces"},
        {{"preview", empty, "--seed", "3", "-o", dir.filePath("a.pgm")}, 2, "not both"},
    };
    for (const auto& c : cases) {
        const TRun run = Jigtool(c.args);
        EXPECT_EQ(run.Status, c.status) << c.args.join(' ').toStdString();
        EXPECT_NE(run.Err.find(c.says), std::string::npos) << run.Err;
    }
    // Every case writes to a.pgm, so this one check covers them all.
    EXPECT_FALSE(QFile::exists(dir.filePath("a.pgm")));
}

// Fun pieces are cut from template files in the built Pieces folder. The maps with and without
// them are compared.
TEST(JigtoolPreview, CutsFunPiecesWithTheTemplatesOfAFolder) {
    QTemporaryDir dir;
    const QString pieces = QStringLiteral(TESSERAMA_BUILD_DIR "/Pieces");
    QStringList cut = {"preview", "--width", "400", "--height",  "300", "--columns", "8", "--rows",
                       "6",       "--style", "1",   "--oddness", "5",   "--seed",    "31"};
    auto map = [&](const QStringList& extra) {
        // The file name is the count of extra arguments followed by the arguments joined with
        // underscores and stripped of slashes. Each different call therefore writes its own map.
        const QString out =
            dir.filePath(QString::number(extra.size()) + extra.join("_").remove('/') + ".pgm");
        const TRun run = Jigtool(cut + extra + QStringList{"-o", out});
        EXPECT_EQ(run.Status, 0) << run.Err;
        return ReadAll(out);
    };
    const QByteArray plain = map({});
    const QByteArray fun = map({"--fun", "5", "--templates", pieces});
    EXPECT_NE(fun, plain);
    // Both --fun 0 with templates and --fun 5 without any must give exactly the plain map.
    EXPECT_EQ(map({"--fun", "0", "--templates", pieces}), plain);
    EXPECT_EQ(map({"--fun", "5"}), plain); // no templates, no fun pieces

    // Switching one off changes a new cut.
    const QString ini = dir.filePath("Pieces.ini");
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Pieces.ini lists names one per line. Passing it as --disabled must change a new fun cut.
        file.write("Arrow\nCat\n");
    }
    EXPECT_NE(map({"--fun", "5", "--templates", pieces, "--disabled", ini}), fun);

    // --fun 11 and --disabled without --templates are refused as arguments (2). A templates folder
    // that does not exist fails later (1). None of these runs may leave bad.pgm.
    const struct {
        QStringList extra;
        int status;
    } bad[] = {
        {{"--fun", "11", "--templates", pieces}, 2},
        {{"--disabled", ini}, 2},
        {{"--fun", "3", "--templates", dir.filePath("none")}, 1},
    };
    for (const auto& c : bad) {
        const TRun run = Jigtool(cut + c.extra + QStringList{"-o", dir.filePath("bad.pgm")});
        EXPECT_EQ(run.Status, c.status) << c.extra.join(' ').toStdString() << run.Err;
        EXPECT_FALSE(QFile::exists(dir.filePath("bad.pgm")));
    }
}
