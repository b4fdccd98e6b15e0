#include "game/sound/Music.h"

#include <algorithm>
#include <cctype>

bool MusicPlayable(const std::string& extension) {
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower == ".wav";
}

bool TMusic::Play(const std::string& path, std::string& error) {
    Stop();
    // The device is opened only when there is music to play.
    if (!deviceTried_) {
        deviceTried_ = true;
        player_.Init(deviceName_);
    }
    if (!player_.PlayWave(path, false, error))
        return false;
    file_ = path;
    return true;
}

void TMusic::Stop() {
    if (file_.empty())
        return;
    file_.clear();
    player_.Stop();
}

void TMusic::Step() {
    if (file_.empty() || player_.Refill())
        return;
    // The tune has ended: again from the start. A file that went away
    // meanwhile ends the music.
    std::string error;
    if (!player_.PlayWave(file_, false, error))
        file_.clear();
}
