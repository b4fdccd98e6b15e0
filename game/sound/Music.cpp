#include "game/sound/Music.h"

#include <filesystem>

bool MusicPlayable(const std::string& extension, std::string* why,
                   const std::string& soundFontFolder) {
    if (why)
        why->clear();
    std::string reason;
    switch (MusicDecoder::KindOf(extension)) {
    case MusicDecoder::TKind::Wave:
    case MusicDecoder::TKind::Mp3:
        return true;
    case MusicDecoder::TKind::Midi:
        if (!MusicDecoder::FindSoundFont(soundFontFolder).empty())
            return true;
        reason = "no MIDI sound font (.sf2) was found in " + soundFontFolder + ".";
        break;
    case MusicDecoder::TKind::Other:
        reason = "only wave, MP3 and MIDI files can.";
        break;
    }
    if (why)
        *why = reason;
    return false;
}

bool TMusic::Play(const std::string& path, std::string& error) {
    Stop();
    // The device is opened only when there is music to play.
    if (!deviceTried_) {
        deviceTried_ = true;
        player_.Init(deviceName_);
    }
    // Not worth decoding a tune that no device would play.
    if (!player_.DeviceOpen())
        return player_.PlayWave(path, false, error);
    bool decoded = true;
    switch (MusicDecoder::KindOf(std::filesystem::path(path).extension().string())) {
    case MusicDecoder::TKind::Mp3:
        decoded = MusicDecoder::DecodeMp3(path, decoded_, error);
        break;
    case MusicDecoder::TKind::Midi:
        decoded = MusicDecoder::RenderMidi(path, MusicDecoder::FindSoundFont(SoundFontFolder),
                                           decoded_, error);
        break;
    default:
        break;
    }
    file_ = path;
    if (decoded && Start(error))
        return true;
    Stop();
    return false;
}

bool TMusic::Start(std::string& error) {
    if (decoded_.empty())
        return player_.PlayWave(file_, false, error);
    return player_.PlayWaveBytes(decoded_, file_, error);
}

void TMusic::Stop() {
    if (!file_.empty()) {
        file_.clear();
        player_.Stop();
    }
    // The decoded samples go with the tune: a tune of minutes is megabytes.
    decoded_.clear();
    decoded_.shrink_to_fit();
}

void TMusic::Step() {
    if (file_.empty() || player_.Refill())
        return;
    // The tune has ended: again from the start. A wave file that went away
    // meanwhile ends the music.
    std::string error;
    if (!Start(error))
        Stop();
}
