/*
 * Loads and saves the tune list, one file name per line. Without the file, Load lists the regular
 * files of the current folder whose extension is exactly ".mid", sorted by name. With the file
 * present, Load returns its lines with any trailing CR removed, or an empty list when music is
 * off. Save writes each name followed by "\n".
 */
#include "game/sound/TuneList.h"

#include "game/platform/AtomicFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace TuneList {

std::vector<std::string> Load(const std::string& path, bool music) {
    std::vector<std::string> tunes;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // With the error_code, a folder that cannot be listed yields an empty list rather than
        // throwing.
        for (const auto& entry : std::filesystem::directory_iterator(".", ec))
            if (entry.is_regular_file(ec) && entry.path().extension() == ".mid")
                tunes.push_back(entry.path().filename().string());
        std::sort(tunes.begin(), tunes.end());
        return tunes;
    }
    if (!music)
        return tunes;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        tunes.push_back(line);
    }
    return tunes;
}

bool Save(const std::string& path, const std::vector<std::string>& tunes, std::string& error) {
    std::string text;
    for (const std::string& tune : tunes)
        text += tune + "\n";
    return WriteFileAtomically(path, text, error);
}

} // namespace TuneList
