#pragma once

#include <string>
#include <vector>

// The music's tune list, "Tunes.ini": one file name a line. Kept between
// runs although no music plays.
namespace TuneList {

// Without the file, the "*.mid" files of the current folder; with it, its
// lines when music is on, else nothing.
std::vector<std::string> Load(const std::string& path, bool music);
bool Save(const std::string& path, const std::vector<std::string>& tunes, std::string& error);

} // namespace TuneList
