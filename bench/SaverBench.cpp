// The gift player as a screen saver, from its start to the first frame of a
// 1000-piece gift: reading the gift, cutting its jigsaw again, making the
// window and opening the game on a 1920 x 1080 board, and the first paint
// (offscreen). Target: under 1 s.
#include "bench/BenchSamples.h"

#include "game/board/GiftWriter.h"
#include "game/format/JigsawReader.h"
#include "game/making/MakeJigsaw.h"
#include "game/shell/ui/SaverWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>

namespace {

QApplication& Application() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A screen saver of a 12-megapixel, 1000-piece jigsaw, made once.
struct TSaverSample {
    QTemporaryDir Dir;
    std::string Saver;

    TSaverSample() {
        TMyBitmap picture;
        BenchSamples::FillPicture(picture, 4000, 3000);
        TGiftRequest request;
        request.JigsawPath = Path("Thousand.jsm");
        TMakeSettings settings;
        settings.Pieces = 1000;
        settings.Seed = 20240612;
        if (!MakeJigsawFile(request.JigsawPath, picture, settings, 46000.0).Ok() ||
            !ReadJigsawHeader(request.JigsawPath, request.Header).Ok())
            std::abort();
        request.PlayerPath = Path("player");
        std::ofstream(request.PlayerPath, std::ios::binary) << std::string(1 << 20, 'P');
        request.OutputPath = Saver = Path("Somnilux");
        request.ScreenSaver = true;
        if (!WriteGiftFile(request).Ok())
            std::abort();
    }
    std::string Path(const std::string& name) const {
        return Dir.filePath(QString::fromStdString(name)).toStdString();
    }
};

void SaverFirstFrame(benchmark::State& state) {
    Application();
    static TSaverSample sample;
    for (auto _ : state) {
        TSaverWindow window(true);
        if (!window.OpenGift(sample.Saver).Ok()) {
            state.SkipWithError("the gift could not be opened");
            return;
        }
        window.resize(1920, 1080);
        window.show();
        QElapsedTimer waited;
        waited.start();
        while (window.Frames() == 0 && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        if (window.Frames() == 0)
            state.SkipWithError("no frame drawn");
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(SaverFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
