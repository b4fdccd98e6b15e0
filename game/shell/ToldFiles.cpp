#include "game/shell/ToldFiles.h"

#include "game/platform/AtomicFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// Beyond this the oldest are forgotten: a folder of thousands of broken
// files must not make a store that slows every start.
constexpr size_t MaxEntries = 2000;

} // namespace

TToldFiles::TToldFiles(std::string storePath) : FStorePath(std::move(storePath)) {}

bool TToldFiles::Stamp(const std::string& path, TEntry& entry) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    entry.Path = path;
    entry.Size = static_cast<int64_t>(info.st_size);
    entry.Time = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

bool TToldFiles::FirstTime(const std::string& path) {
    Load();
    TEntry now;
    // A file that cannot even be looked at is told about each session.
    if (!Stamp(path, now))
        return true;
    for (const TEntry& e : FEntries)
        if (e.Path == path && e.Size == now.Size && e.Time == now.Time)
            return false;
    std::erase_if(FEntries, [&](const TEntry& e) { return e.Path == path; });
    FEntries.push_back(now);
    Save();
    return true;
}

// One file a line: size, time and path separated by tabs. Lines that do not
// read are skipped: at worst a file is told about once more.
void TToldFiles::Load() {
    if (FLoaded)
        return;
    FLoaded = true;
    std::ifstream in(FStorePath, std::ios::binary);
    std::string line;
    while (std::getline(in, line) && FEntries.size() < MaxEntries) {
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos || second + 1 >= line.size())
            continue;
        TEntry e;
        std::istringstream numbers(line.substr(0, second));
        if (!(numbers >> e.Size >> e.Time))
            continue;
        e.Path = line.substr(second + 1);
        FEntries.push_back(std::move(e));
    }
}

// Files gone or changed since are dropped, so the store keeps to the
// damaged files that are still there.
void TToldFiles::Save() {
    std::erase_if(FEntries, [](const TEntry& e) {
        TEntry now;
        return !Stamp(e.Path, now) || now.Size != e.Size || now.Time != e.Time ||
               e.Path.find('\n') != std::string::npos;
    });
    if (FEntries.size() > MaxEntries)
        FEntries.erase(FEntries.begin(), FEntries.end() - MaxEntries);
    std::string text;
    for (const TEntry& e : FEntries)
        text += std::to_string(e.Size) + '\t' + std::to_string(e.Time) + '\t' + e.Path + '\n';
    std::string error;
    // Not being able to write only means telling again next time.
    (void)WriteFileAtomically(FStorePath, std::vector<uint8_t>(text.begin(), text.end()), error);
}
