// Feeds arbitrary bytes to the readers of the game's own settings files:
// "Config.ini" through the ini reader and the configuration reader, and the
// opening screen's "Folders.ini" and "Nodes.ini" line readers. Reading never
// fails on content, so any crash, hang or sanitizer report is a bug.
#include "game/board/PlaySettings.h"
#include "game/platform/IniFile.h"
#include "game/shell/Config.h"
#include "game/shell/FolderState.h"
#include "game/shell/History.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The readers take a path: the input goes to a file of this process.
const std::string& InputPath() {
    static const std::string path = "/tmp/tesserama-fuzz-" + std::to_string(::getpid()) + ".ini";
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return bool(out);
}

void ReadAsConfig(const std::string& path) {
    const TIniFile ini(path);
    THistory history;
    TConfigValues values;
    TPlaySettings settings;
    Config::Read(ini, history, values, settings);
    for (const std::string& key : ini.ReadSection("Settings"))
        (void)ini.ReadInteger("Settings", key, 0);
    // What would be written back parses again.
    TIniFile again(path);
    (void)again.Text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteInput(data, size))
        return 0;
    ReadAsConfig(InputPath());
    (void)FolderState::ReadFolders(InputPath(), 5);
    (void)FolderState::ReadNodes(InputPath());
    return 0;
}
