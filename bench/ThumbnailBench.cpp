// The file manager's thumbnail of a jigsaw of a 12-megapixel picture: only
// the header and the stored preview are read, so it costs what a small
// jigsaw's does. Target: under 50 ms.
#include "game/format/FileThumbnail.h"
#include "game/making/MakeJigsaw.h"

#include "bench/BenchSamples.h"
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void StartToolkit() {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// 4000 x 3000, made once per run.
const std::string& TwelveMegapixelJigsaw() {
    static const std::string path = [] {
        const std::string file = "/tmp/bench_thumbnail_" + std::to_string(getpid()) + ".jsm";
        TMyBitmap picture;
        BenchSamples::FillPicture(picture, 4000, 3000);
        TMakeSettings settings;
        settings.Pieces = 100;
        settings.Style = 1;
        settings.Seed = 20240601;
        if (!MakeJigsawFile(file, picture, settings, 45000, {}).Ok())
            return std::string();
        std::atexit([] {
            std::remove(("/tmp/bench_thumbnail_" + std::to_string(getpid()) + ".jsm").c_str());
        });
        return file;
    }();
    return path;
}

// What the tool does once running: read, scale, encode the PNG.
void ThumbnailOfFile(benchmark::State& state) {
    StartToolkit();
    const std::string& path = TwelveMegapixelJigsaw();
    if (path.empty()) {
        state.SkipWithError("the jigsaw could not be made");
        return;
    }
    for (auto _ : state) {
        TMyBitmap thumbnail;
        TFileThumbnail shown;
        if (!MakeFileThumbnail(path, int(state.range(0)), thumbnail, shown).Ok()) {
            state.SkipWithError("no thumbnail");
            return;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // As jigtool writes it.
        thumbnail.ToImage().convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG", 80);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(ThumbnailOfFile)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

// The whole thumbnailer as the file manager runs it: a process of jigtool.
void ThumbnailProgram(benchmark::State& state) {
    StartToolkit();
    const std::string& path = TwelveMegapixelJigsaw();
    const QString tool = QCoreApplication::applicationDirPath() + "/jigtool";
    const QString out = QString("/tmp/bench_thumbnail_%1.png").arg(getpid());
    for (auto _ : state) {
        QProcess process;
        process.start(tool, {"thumbnail", QString::fromStdString(path), out, "256"});
        if (!process.waitForFinished(10000) || process.exitCode() != 0) {
            state.SkipWithError("jigtool thumbnail failed");
            return;
        }
    }
    QFile::remove(out);
}
BENCHMARK(ThumbnailProgram)->Unit(benchmark::kMillisecond);

} // namespace
