// The gift player from its start to the first frame of a 1000-piece gift of
// a 12-megapixel picture: reading the gift, cutting its jigsaw again, making
// the window and opening the game on a 1920 x 1080 board, and the first paint
// of the board (offscreen). Target: under 1 s. Measured both ways the player
// runs: the game's own window playing the gift, and the screen saver.
#include "bench/BenchSamples.h"

#include "game/board/GiftWriter.h"
#include "game/board/Jigsaw.h"
#include "game/format/JigsawReader.h"
#include "game/making/MakeJigsaw.h"
#include "game/shell/ui/MainForm.h"
#include "game/shell/ui/PaintBox.h"
#include "game/shell/ui/SaverWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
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

// A gift and a screen saver of a 12-megapixel, 1000-piece jigsaw, made once.
struct TPlayerSample {
    QTemporaryDir Dir;
    std::string Gift, Saver;

    TPlayerSample() {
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
        request.OutputPath = Gift = Path("Thousand");
        if (!WriteGiftFile(request).Ok())
            std::abort();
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
    static TPlayerSample sample;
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

// Counts the board view's paints once a jigsaw is played on it.
class TFramesOfPlay : public QObject {
  public:
    explicit TFramesOfPlay(TMainForm& form) : form_(form) {}
    int Frames = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && form_.Jigsaw() &&
            form_.Jigsaw()->Mode() == TJigsaw::ModePlaying)
            ++Frames;
        return false;
    }

  private:
    TMainForm& form_;
};

// The player as a friend starts it: the game's window on a fresh data
// folder, handed the gift, which it cuts again and plays.
void GiftFirstFrame(benchmark::State& state) {
    Application();
    static TPlayerSample sample;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir data;
        setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
        state.ResumeTiming();
        TMainForm form({"Tesserama", QString::fromStdString(sample.Gift)});
        form.FirstRunInstall = false;
        TFramesOfPlay frames(form);
        form.findChild<TPaintBox*>("PaintBox1")->installEventFilter(&frames);
        form.resize(1920, 1080);
        form.show();
        QElapsedTimer waited;
        waited.start();
        while (frames.Frames == 0 && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        if (frames.Frames == 0)
            state.SkipWithError("no frame of play drawn");
        state.PauseTiming();
        form.CloseGame();
        state.ResumeTiming();
    }
}
BENCHMARK(GiftFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
