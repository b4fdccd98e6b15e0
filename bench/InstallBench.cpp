// Installing pack pictures as jigsaw files, against decoding each JPEG once.
// The target: a picture's whole installation (read, decode, grid, average
// colour, thumbnail, file written with the source JPEG kept) takes at most
// 1.5 times one decode of its JPEG. Pictures: three 12-megapixel JPEGs made
// at run time, and the supplied pack beside the program when it is there.
#include "game/format/JpegStream.h"
#include "game/format/Thumbnail.h"
#include "game/install/InstallView.h"
#include "game/install/PackInstaller.h"
#include "game/install/PackJigsaw.h"
#include "game/install/PackList.h"
#include "game/platform/Folders.h"

#include "bench/BenchSamples.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The installer without a window: no pauses, messages counted.
class TQuietView : public TInstallView {
  public:
    void ShowMessage(TMsgKind, const std::string&) override { ++Messages; }
    void ShowPicture(const TMyBitmap*) override {}
    void ShowProgress(const std::string&, int, const std::string&) override {}
    void ProcessMessages() override {}
    void WaitUntil(int64_t, bool) override {}
    bool CancelRequested() override { return false; }
    bool DontPause() override { return true; }
    void SetDontPause(bool) override {}
    int Messages = 0;
};

struct TPack {
    std::string Folder; // holds jiglist.txt and the pictures
    std::vector<std::string> Sources;
    std::vector<std::vector<uint8_t>> Jpegs;
};

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Three 4000 x 3000 pictures of slightly different content.
const TPack& LargePack() {
    static QTemporaryDir dir;
    static TPack pack = [] {
        TPack p;
        p.Folder = dir.path().toStdString() + "/";
        std::string list;
        for (int i = 0; i < 3; ++i) {
            TMyBitmap picture;
            BenchSamples::FillPicture(picture, 4000 + i * 8, 3000);
            std::vector<uint8_t> jpeg;
            std::string error;
            if (!EncodeJpegStream(picture, JpegQuality, jpeg, error))
                std::abort();
            const std::string name = "Large" + std::to_string(i);
            Write(p.Folder + name + ".jsm", jpeg);
            p.Sources.push_back(p.Folder + name + ".jsm");
            p.Jpegs.push_back(std::move(jpeg));
            list += name + "\r\n500 5 $1234ABCD 1 Large " + std::to_string(i) + "\r\nText.#\r\n";
        }
        std::ofstream(p.Folder + "jiglist.txt", std::ios::binary) << list;
        return p;
    }();
    return pack;
}

// The supplied pack beside the program (made by the build's jigsaw_pack).
const TPack& SuppliedPack() {
    static TPack pack = [] {
        TPack p;
        p.Folder = Folders::ProgramFolder() + "Jigsaws/";
        TPackList list;
        std::string error, line;
        if (!list.Load(p.Folder + "jiglist.txt", error))
            return p;
        while (list.ReadLine(line)) {
            if (TPackList::IsSettingLine(line))
                continue;
            const std::string source = p.Folder + line + ".jsm";
            if (!std::filesystem::exists(source))
                return TPack{};
            p.Sources.push_back(source);
            p.Jpegs.push_back(Read(source));
            list.SkipRecordBody();
        }
        return p;
    }();
    return pack;
}

const TPack& PackFor(const benchmark::State& state) {
    return state.range(0) == 0 ? LargePack() : SuppliedPack();
}

bool Usable(benchmark::State& state, const TPack& pack) {
    if (pack.Sources.empty()) {
        state.SkipWithError("no supplied pack beside the program (build jigsaw_pack)");
        return false;
    }
    return true;
}

void BM_DecodeJpeg(benchmark::State& state) {
    const TPack& pack = PackFor(state);
    if (!Usable(state, pack))
        return;
    size_t i = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& jpeg = pack.Jpegs[i++ % pack.Jpegs.size()];
        TMyBitmap picture;
        std::string error;
        if (!DecodeJpegStream(jpeg.data(), jpeg.size(), picture, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(picture.Bits());
    }
}

void BM_InstallPicture(benchmark::State& state) {
    const TPack& pack = PackFor(state);
    if (!Usable(state, pack))
        return;
    QTemporaryDir out;
    TPackRecord record;
    record.RequestedPieces = 500;
    record.Oddness = 5;
    record.Seed = 0x1234ABCD;
    record.Style = 1;
    record.Title = "Bench";
    size_t i = 0;
    for (auto _ : state) {
        const std::string& source = pack.Sources[i++ % pack.Sources.size()];
        TPackJigsaw jigsaw;
        std::string error;
        if (!jigsaw.Load(source, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        TJigsawHeader header;
        TBoardInfo info;
        error = jigsaw.Prepare(record, TPackStyle{}, 46000, header, info);
        const TFileResult written =
            jigsaw.Write(out.filePath("bench.jsm").toStdString(), header, info);
        if (!error.empty() || !written.Ok() || !jigsaw.KeepsSourceStream()) {
            state.SkipWithError("the picture was not installed as it should be");
            break;
        }
    }
}

// The parts of an installation besides the decode, on a decoded picture.
void BM_PictureSteps(benchmark::State& state) {
    const std::vector<uint8_t>& jpeg = LargePack().Jpegs[0];
    TMyBitmap picture;
    std::string error;
    if (!DecodeJpegStream(jpeg.data(), jpeg.size(), picture, error))
        std::abort();
    for (auto _ : state) {
        if (state.range(0) == 2) {
            TMyBitmap thumbnail;
            MakeFitThumbnail(picture, thumbnail);
            benchmark::DoNotOptimize(thumbnail.Bits());
        } else if (state.range(0) == 0) {
            TMyBitmap thumbnail;
            TPackJigsaw::MakeThumbnail(picture, thumbnail);
            benchmark::DoNotOptimize(thumbnail.Bits());
        } else {
            benchmark::DoNotOptimize(TPackJigsaw::AverageColour(picture));
        }
    }
}

// The game's whole installer over the pack; time per picture.
void BM_InstallPack(benchmark::State& state) {
    const TPack& pack = PackFor(state);
    if (!Usable(state, pack))
        return;
    int64_t totalMs = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        TQuietView view;
        TPackInstaller installer(view, pack.Folder, out.path().toStdString() + "/");
        const int64_t start = InstallClockMs();
        if (installer.InstallJigsaws() != TInstallOutcome::Completed || view.Messages != 1)
            state.SkipWithError("the pack did not install cleanly");
        totalMs += InstallClockMs() - start;
    }
    state.counters["ms_per_picture"] =
        double(totalMs) / double(state.iterations() * int64_t(pack.Sources.size()));
}

} // namespace

// Argument 0: the 12-megapixel pictures; 1: the supplied pack.
BENCHMARK(BM_DecodeJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Argument 0: the thumbnail; 1: the average colour; 2: the thumbnail by a
// plain area resample of every pixel, for comparison.
BENCHMARK(BM_PictureSteps)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallPack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
