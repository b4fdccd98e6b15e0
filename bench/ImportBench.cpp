// Importing 1,000 jigsaws found below a folder, half of them with a saved
// game, into an empty jigsaws folder: search, text conversion and the copies
// written safely. The target: the whole import under 10 s.
#include "game/format/ByteWriter.h"
#include "game/format/JigsawHeader.h"
#include "game/install/Import.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int JigsawCount = 1000;
// About what a jigsaw of a photograph weighs.
constexpr size_t BodySize = 200 * 1024;

std::vector<uint8_t> JigsawBytes(int index) {
    TJigsawHeader header;
    header.Title = "Caf\xE9 number " + std::to_string(index); // the older game's code page
    header.Creator = "Zo\xEB";
    header.Notes = std::string(600, '\xE9');
    std::vector<uint8_t> data;
    TByteWriter out(data);
    EncodeJigsawHeader(header, out);
    data.resize(data.size() + BodySize, static_cast<uint8_t>(index));
    return data;
}

void Write(const fs::path& path, const std::vector<uint8_t>& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
}

// Twenty folders: pack folders and ordinary ones, fifty jigsaws in each.
void MakeOldJigsaws(const fs::path& root) {
    const char* const folders[] = {"Animals_01a", "Birds_02b", "Zoo_1a",   "Holiday",
                                   "Xmas_",       "Cards Fun", "Cats_12c", "Trips/2019"};
    for (int i = 0; i < JigsawCount; ++i) {
        const fs::path folder = root / (std::string(folders[i % 8]) +
                                        (i % 20 >= 8 ? "_" + std::to_string(i % 20) : ""));
        const fs::path file = folder / ("jigsaw" + std::to_string(i) + ".jsm");
        const std::vector<uint8_t> data = JigsawBytes(i);
        Write(file, data);
        if (i % 2 == 0)
            Write(fs::path(file).replace_extension(".jss"), data);
    }
}

void ImportThousandJigsaws(benchmark::State& state) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    MakeOldJigsaws(root / "old");
    int round = 0;
    for (auto _ : state) {
        const std::string jigsaws = (root / ("Jigsaws" + std::to_string(round++))).string() + "/";
        Import::TPlan plan;
        Import::PrepareFolders(jigsaws);
        Import::SearchFolder((root / "old").string(), jigsaws, plan);
        const Import::TImportResult result = Import::TImportRun().Perform(plan, jigsaws);
        if (result.Copied != JigsawCount || result.SavedGames != JigsawCount / 2)
            state.SkipWithError("not every jigsaw was imported");
        state.PauseTiming();
        fs::remove_all(jigsaws);
        state.ResumeTiming();
    }
    state.counters["jigsaws"] = JigsawCount;
}

} // namespace

BENCHMARK(ImportThousandJigsaws)->Unit(benchmark::kMillisecond)->Iterations(3);
