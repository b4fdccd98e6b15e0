// The opening screen over 1000 jigsaws in 20 folders: scanning the tree and
// drawing the first screen with its thumbnails (target: under a second and
// under 200 MB).
#include "bench/BenchSamples.h"
#include "bench/GuiApplication.h"
#include "game/board/BoardHost.h"
#include "game/board/QuietHost.h"
#include "game/making/MakeJigsaw.h"
#include "game/shell/JigFolders.h"
#include "game/shell/OpeningScreen.h"
#include "game/widgets/Gui.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// TTree makes one 100-piece jigsaw of an 800 x 600 picture in the data folder and copies it 50
// times into each of 20 folders, which gives 1000 identical jigsaw files. The whole tree sits in a
// temporary directory that is removed with the object.
struct TTree {
    QTemporaryDir Dir;
    std::string Jigsaws, Data;
    TTree() {
        Jigsaws = Dir.path().toStdString() + "/Jigsaws/";
        Data = Dir.path().toStdString() + "/";
        fs::create_directories(Jigsaws);
        TMyBitmap picture;
        picture.SetPixelFormat(TPixelFormat::pf32bit);
        BenchSamples::FillPicture(picture, 800, 600);
        TMakeSettings settings;
        settings.Pieces = 100;
        settings.Title = "Waves";
        const std::string first = Data + "first.jsm";
        if (!MakeJigsawFile(first, picture, settings, 46000).Ok())
            std::abort();
        for (int f = 1; f <= 20; ++f) {
            char name[32];
            // The folder names run from "Folder 01/" to "Folder 20/".
            std::snprintf(name, sizeof name, "Folder %02d/", f);
            fs::create_directories(Jigsaws + name);
            for (int j = 1; j <= 50; ++j)
                fs::copy_file(first, Jigsaws + name + "jigsaw" + std::to_string(j) + ".jsm");
        }
    }
};

// The GUI application is started before the tree is built, because making the tree needs it; the
// tree itself is made on the first call only.
TTree& Tree() {
    BenchSamples::StartGuiApplication();
    static TTree tree;
    return tree;
}

// Returns the peak resident size in kB, taken from the VmHWM line of the Linux status file, or 0
// when there is no such line. std::stol skips the spaces after the colon and stops at " kB".
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void ScanAndDrawFirstScreen(benchmark::State& state) {
    TTree& tree = Tree();
    TGui gui;
    gui.LoadImages();
    TQuietHost host;
    TPlaySettings settings;
    TMyBitmap image;
    image.SetPixelFormat(TPixelFormat::pf32bit);
    image.SetSize(1920, 1080);
    for (auto _ : state) {
        // The folder list is created, sized and laid out anew in every round, so each round scans
        // the tree from the start.
        TJigFolders folders(tree.Jigsaws, tree.Data, host);
        folders.AreaWidth = 1920;
        folders.AreaHeight = 1080;
        folders.Panel.Width = 346;
        folders.Panel.Height = 165;
        folders.Create();
        folders.SizeIcons(gui.Image(TGui::giFolder).Width(), gui.Image(TGui::giFolder).Height());
        folders.FirstLayout();
        TOpeningScreen screen(folders, host, settings);
        screen.Gui = &gui;
        // The image is cleared before each draw, so every round draws onto the same blank image.
        std::memset(image.Bits(), 0, size_t(image.Stride()) * image.Height());
        screen.Draw(image, image.BoundsRect());
        benchmark::DoNotOptimize(image.Bits());
        // Nothing may remain for the next round: state files start it over.
        fs::remove(tree.Data + "Folders.ini");
        fs::remove(tree.Data + "Nodes.ini");
    }
    // The peak covers the whole process, including building the tree and all five rounds.
    state.counters["peak_MB"] = double(PeakResidentKb()) / 1024.0;
}

} // namespace

BENCHMARK(ScanAndDrawFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
