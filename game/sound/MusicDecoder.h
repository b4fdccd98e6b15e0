#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// MP3 and MIDI music turned into a whole wave file held in memory, so that
// it plays (and loops) through the same path as a wave file. A gift's tune
// is small: one that decodes to more than a cap of samples is refused
// rather than allowed to fill the memory.
namespace MusicDecoder {

// About six minutes of CD-quality stereo.
constexpr size_t MaxSampleBytes = size_t(64) << 20;
// MIDI is rendered at this rate, in stereo.
constexpr int MidiRate = 44100;
inline const char* const SoundFontFolder = "/usr/share/sounds/sf2/";

enum class TKind { Wave, Mp3, Midi, Other };
// By the extension, with its dot, in any case.
TKind KindOf(const std::string& extension);

// The General MIDI sound font to render with: TimGM6mb.sf2 in folder when
// there, else the first .sf2 file there by name; empty when there is none.
std::string FindSoundFont(const std::string& folder = SoundFontFolder);

// Each fills wave with a complete RIFF/WAVE file of 16-bit PCM samples.
// False, with the reason in error (the library's own where it gave one)
// and wave empty, when the file cannot be decoded, holds no sound, or
// would decode to more than maxBytes of samples.
bool DecodeMp3(const std::string& path, std::vector<uint8_t>& wave, std::string& error,
               size_t maxBytes = MaxSampleBytes);
// Rendering runs on the caller's thread; one that would take longer than
// budget (a file of thousands of notes at once) is refused.
bool RenderMidi(const std::string& path, const std::string& soundFont, std::vector<uint8_t>& wave,
                std::string& error, size_t maxBytes = MaxSampleBytes,
                std::chrono::milliseconds budget = std::chrono::seconds(10));

} // namespace MusicDecoder
