// jigtool thumbnail run as the desktop's thumbnailer runs it.
#include "game/format/JigsawWriter.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TThumbnailRun {
    int Status = -1;
    std::string Err;
};

TThumbnailRun RunThumbnail(const QStringList& args, const QString& runtimeDir) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeDir);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSERAMA_BUILD_DIR "/jigtool"), QStringList{"thumbnail"} + args);
    TThumbnailRun run;
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit)
        run.Status = process.exitCode();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace

TEST(ThumbnailCommand, WritesThePreviewAsAPngOfAtMostTheAskedSize) {
    QTemporaryDir dir;
    const QString jigsaw = dir.filePath("Harbour.jsm"), out = dir.filePath("thumb.png");
    TMyBitmap picture;
    Samples::FillPicture(picture, 64, 48);
    TJigsawHeader header = Samples::Header();
    TBoardInfo info = Samples::BoardInfo();
    ASSERT_OK(WriteJigsawFile(jigsaw.toStdString(), header, info, Samples::Blocks(false), picture,
                              TWriteRequest{}));

    const TThumbnailRun run = RunThumbnail({jigsaw, out, "128"}, dir.path());
    ASSERT_EQ(run.Status, 0) << run.Err;
    const QImage png(out, "PNG");
    EXPECT_EQ(png.size(), QSize(128, 96));
}

TEST(ThumbnailCommand, BadArgumentsAndFilesFailWithoutAnOutput) {
    QTemporaryDir dir;
    const QString out = dir.filePath("thumb.png"), missing = dir.filePath("gone.jsm");
    const struct {
        QStringList Args;
        int Status;
        std::string Message;
    } cases[] = {
        {{missing, out, "128"},
         1,
         "jigtool: File " + missing.toStdString() + " could not be found."},
        {{missing, out, "0"}, 2, "jigtool: thumbnail: SIZE must be 1..4096"},
        {{missing, out, "12x"}, 2, "jigtool: thumbnail: SIZE must be 1..4096"},
        {{missing, out}, 2, "jigtool: usage: jigtool thumbnail FILE OUT.png SIZE"},
    };
    for (const auto& c : cases) {
        const TThumbnailRun run = RunThumbnail(c.Args, dir.path());
        EXPECT_EQ(run.Status, c.Status) << c.Args.join(' ').toStdString();
        EXPECT_EQ(run.Err, c.Message + "\n");
        EXPECT_FALSE(QFile::exists(out));
    }
}
