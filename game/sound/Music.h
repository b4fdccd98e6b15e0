#pragma once

#include "game/sound/OpenAL.h"

#include <string>

// A tune played over and over, on a sound device of its own: the effects
// share one source, and a join sound would cut the tune off (or be dropped
// for it). Only uncompressed wave files can be played.
class TMusic {
  public:
    // deviceName: the device to open at the first tune, the default when null.
    explicit TMusic(const char* deviceName = nullptr) : deviceName_(deviceName) {}

    // Starts the tune from its beginning. False with the reason in error
    // when it cannot play (no device, not a wave file, a broken one).
    bool Play(const std::string& path, std::string& error);
    void Stop();
    // Keeps the queue filled; a tune that has ended starts again.
    void Step();
    // A tune is on (between Play and Stop).
    bool Playing() const { return !file_.empty(); }
    const std::string& File() const { return file_; }
    TOpenAL& Player() { return player_; }

  private:
    const char* deviceName_;
    bool deviceTried_ = false;
    TOpenAL player_;
    std::string file_;
};

// Whether the music of a gift can be played here, by its extension with
// its dot (".wav" can, ".mid" and ".mp3" cannot).
bool MusicPlayable(const std::string& extension);
