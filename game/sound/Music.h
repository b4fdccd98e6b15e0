#pragma once

#include "game/sound/MusicDecoder.h"
#include "game/sound/OpenAL.h"

#include <cstdint>
#include <string>
#include <vector>

// A tune played over and over, on a sound device of its own: the effects
// share one source, and a join sound would cut the tune off (or be dropped
// for it). Wave files stream from the disk; MP3 and MIDI are decoded whole
// into memory first (see MusicDecoder).
class TMusic {
  public:
    // deviceName: the device to open at the first tune, the default when null.
    explicit TMusic(const char* deviceName = nullptr) : deviceName_(deviceName) {}

    // Starts the tune from its beginning. False with the reason in error
    // when it cannot play (no device, a kind it cannot play, a broken file).
    bool Play(const std::string& path, std::string& error);
    void Stop();
    // Keeps the queue filled; a tune that has ended starts again.
    void Step();
    // A tune is on (between Play and Stop).
    bool Playing() const { return !file_.empty(); }
    const std::string& File() const { return file_; }
    TOpenAL& Player() { return player_; }

    // Where MIDI looks for its sound font.
    std::string SoundFontFolder = MusicDecoder::SoundFontFolder;

  private:
    // Starts the tune afresh: a decoded one from memory, a wave from its file.
    bool Start(std::string& error);

    const char* deviceName_;
    bool deviceTried_ = false;
    TOpenAL player_;
    std::string file_;
    // The decoded tune while one plays; empty for a wave file.
    std::vector<uint8_t> decoded_;
};

// Whether the music of a gift can be played here, by its extension with its
// dot: wave, MP3 and MIDI can (MIDI only with a sound font in
// soundFontFolder). When not, why says so, to follow "cannot be played: ".
bool MusicPlayable(const std::string& extension, std::string* why = nullptr,
                   const std::string& soundFontFolder = MusicDecoder::SoundFontFolder);
