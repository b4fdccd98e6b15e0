#pragma once

// Small tunes for the music tests, made at test time: a MIDI file written
// byte by byte, and an MP3 encoded from a tone by the lame encoder.

#include "tests/sound/WaveBytes.h"

#include <QProcess>
#include <cmath>
#include <fstream>
#include <string>

namespace TuneFiles {

inline void Write(const std::string& path, const WaveBytes::TBytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void PutBig32(WaveBytes::TBytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// A MIDI track's variable-length number.
inline void PutDelta(WaveBytes::TBytes& out, uint32_t v) {
    WaveBytes::TBytes bytes = {uint8_t(v & 0x7F)};
    while (v >>= 7)
        bytes.insert(bytes.begin(), uint8_t(0x80 | (v & 0x7F)));
    WaveBytes::Append(out, bytes);
}

// A one-track MIDI file of 96 ticks a quarter note at the usual 120 beats
// a minute (a tick is 1/192 s): the notes one after the other, each held
// for ticks, on a piano. trackSize, when given, is what the track's header
// claims instead of its true size.
inline WaveBytes::TBytes Midi(const std::vector<uint8_t>& notes, uint32_t ticks = 24,
                              int64_t trackSize = -1) {
    WaveBytes::TBytes track = {0x00, 0xC0, 0x00}; // piano
    for (uint8_t note : notes) {
        WaveBytes::Append(track, {0x00, 0x90, note, 100});
        PutDelta(track, ticks);
        WaveBytes::Append(track, {0x80, note, 0});
    }
    WaveBytes::Append(track, {0x00, 0xFF, 0x2F, 0x00}); // end of track
    WaveBytes::TBytes out = {'M', 'T', 'h', 'd'};
    PutBig32(out, 6);
    WaveBytes::Append(out, {0, 0, 0, 1, 0, 96});
    WaveBytes::Append(out, {'M', 'T', 'r', 'k'});
    PutBig32(out, trackSize < 0 ? uint32_t(track.size()) : uint32_t(trackSize));
    WaveBytes::Append(out, track);
    return out;
}

// A mono 16-bit wave of a 441 Hz tone.
inline WaveBytes::TBytes Tone(double seconds, uint32_t rate) {
    WaveBytes::TBytes samples;
    for (int i = 0; i < int(seconds * rate); ++i)
        WaveBytes::Put16(samples,
                         uint16_t(int16_t(9000 * std::sin(2 * M_PI * 441 * i / double(rate)))));
    return WaveBytes::Riff({WaveBytes::Format(1, 16, rate), WaveBytes::Chunk("data", samples)});
}

// Encodes the tone as MP3 at path; false when lame is missing or fails
// (scripts/setup.sh installs it).
inline bool Mp3(const std::string& path, double seconds, uint32_t rate = 22050) {
    const std::string wave = path + ".wav";
    Write(wave, Tone(seconds, rate));
    QProcess lame;
    lame.start("lame",
               {"--quiet", "-b", "32", QString::fromStdString(wave), QString::fromStdString(path)});
    return lame.waitForFinished(30000) && lame.exitStatus() == QProcess::NormalExit &&
           lame.exitCode() == 0;
}

} // namespace TuneFiles
