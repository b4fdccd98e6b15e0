// What the player really plays, heard through OpenAL Soft's wave-file
// output. OpenAL Soft chooses its driver once per process, so the playing
// happens in a child run of this test program with the driver set.
#include "game/platform/Folders.h"
#include "game/sound/Sounds.h"
#include "game/sound/WaveReader.h"
#include "game/sound/WaveStream.h"
#include "tests/sound/RecordingChild.h"
#include "tests/sound/WaveBytes.h"
#include "tests/support/ShellTestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Matches the frequency written to the OpenAL config below, so a sample count divided by this
// gives seconds; a quarter second is 11025 / 4 = 2756 samples.
constexpr int OutputRate = 11025;
// Set only in the child's environment: the child test runs when it is present and skips in the
// normal run.
const char* const ChildFlag = "TESSERAMA_SOUND_CHILD";
// Carries the long wave's path from the parent, which makes the file, to the child, which plays
// it.
const char* const LongFileVariable = "TESSERAMA_SOUND_LONG";

// 16-bit samples of a wave, its channels averaged.
std::vector<double> MonoSamples(const std::string& path) {
    std::string error;
    auto stream = TFileWaveStream::Open(path, error);
    if (!stream)
        return {};
    TWaveReader reader;
    // Only 16-bit waves are read; any other wave gives no samples, just like an unreadable file.
    if (!reader.Open(*stream) || reader.Format().BitsPerSample != 16)
        return {};
    const int channels = std::max<int>(1, reader.Format().Channels);
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> block(4096);
    while (size_t n = reader.ReadData(block.data(), block.size()))
        bytes.insert(bytes.end(), block.begin(), block.begin() + n);
    std::vector<double> samples;
    // Steps one frame, two bytes per channel, at a time and averages its channels, so stereo 1000
    // and 3000 give 2000. A trailing partial frame is dropped.
    for (size_t i = 0; i + 2 * channels <= bytes.size(); i += 2 * channels) {
        double sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += int16_t(bytes[i + 2 * c] | bytes[i + 2 * c + 1] << 8);
        samples.push_back(sum / channels);
    }
    return samples;
}

struct TSegment {
    size_t begin, end;
};

// The stretches of sound between silences of at least minGap samples.
std::vector<TSegment> Segments(const std::vector<double>& samples, size_t minGap) {
    std::vector<TSegment> found;
    // Starting the count at minGap lets the first sound open a segment however little silence
    // comes before it.
    size_t zeros = minGap;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) {
            ++zeros;
            continue;
        }
        // A silence of at least minGap closes the segment, and the next sound opens another;
        // shorter silences stay inside. With minGap 3, the samples 0 5 0 0 5 0 0 0 5 give [1,5)
        // and [8,9).
        if (zeros >= minGap)
            found.push_back({i, i + 1});
        found.back().end = i + 1;
        zeros = 0;
    }
    return found;
}

std::vector<double> Trimmed(const std::vector<double>& samples) {
    // With a gap longer than all the samples, only the first sound can open a segment, so none is
    // found exactly when every sample is zero. That check keeps the two loops below from running
    // past the ends.
    const auto segments = Segments(samples, samples.size() + 1);
    if (samples.empty() || segments.empty())
        return {};
    size_t begin = 0, end = samples.size();
    while (samples[begin] == 0)
        ++begin;
    while (samples[end - 1] == 0)
        --end;
    return {samples.begin() + long(begin), samples.begin() + long(end)};
}

// Normalised correlation of the first n samples of each side: 1 for the same shape at any
// loudness, 0 when either side is all silence. The caller passes an n no larger than either
// length.
double Correlation(const std::vector<double>& a, const double* b, size_t n) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Plays until the player is done, refilling as the window's timer does.
void PlayOut(TSounds& sounds) {
    // At most 100 steps of 100 ms, so a player that never finishes fails after about ten seconds
    // instead of hanging.
    for (int i = 0; i < 100 && sounds.Player().Busy(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sounds.Player().Refill();
    }
    EXPECT_FALSE(sounds.Player().Busy());
    // Leaves half a second of silence after each sound, longer than the quarter-second gap
    // Segments needs to tell the sounds apart in the recording.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

TEST(SoundOutputChild, PlaysEveryEventThenALongFile) {
    if (!std::getenv(ChildFlag))
        GTEST_SKIP() << "run by SoundOutput with the wave-file driver";
    TSounds sounds;
    ASSERT_TRUE(sounds.Available());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Each event is played out before the next, so each becomes its own segment, in order.
    for (int event = 1; event <= TSounds::EventCount; ++event) {
        sounds.PlayEvent(event, false);
        PlayOut(sounds);
    }
    // Assigning the long file's path to event 1 makes it the last segment.
    sounds.Assignments[0] = std::getenv(LongFileVariable);
    sounds.PlayEvent(1, false);
    PlayOut(sounds);
}

TEST(SoundOutput, EveryEventPlaysItsSoundAndLongSoundsPlayWhole) {
    QTemporaryDir temp;
    const std::string output = temp.filePath("heard.wav").toStdString();
    const std::string config = temp.filePath("alsoft.conf").toStdString();
    // One channel of 16 bits at the recordings' own rate, undithered: what
    // was played comes out sample for sample.
    WriteWholeFile(config, "[general]\nfrequency = 11025\nchannels = mono\nsample-type = int16\n"
                           "dither = false\n[wave]\nfile = " +
                               output + "\n");
    // Over 80,000 bytes at 44.1 kHz stereo: a ring's worth lasts under half a
    // second.
    const double longSeconds = 0.6;
    WaveBytes::TBytes tone;
    // 0.6 s at 44100 Hz is 26460 frames of two 16-bit samples, or 105840 bytes.
    for (int i = 0; i < int(longSeconds * 44100); ++i) {
        const auto v = uint16_t(int16_t(12000 * std::sin(2 * M_PI * 441 * i / 44100.0)));
        WaveBytes::Put16(tone, v);
        WaveBytes::Put16(tone, v);
    }
    const std::string longFile = temp.filePath("long.wav").toStdString();
    const WaveBytes::TBytes longWave =
        WaveBytes::Riff({WaveBytes::Format(2, 16, 44100), WaveBytes::Chunk("data", tone)});
    ASSERT_GT(tone.size(), 80000u);
    std::ofstream(longFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(longWave.data()), std::streamsize(longWave.size()));

    const TChildRun run =
        RunRecordingChild("SoundOutputChild.PlaysEveryEventThenALongFile", config,
                          {{ChildFlag, "1"}, {LongFileVariable, QString::fromStdString(longFile)}});
    ASSERT_TRUE(run.Finished);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;

    const std::vector<double> heard = MonoSamples(output);
    const auto segments = Segments(heard, OutputRate / 4);
    // One segment per event plus one for the long file; a sound with a quarter second of silence
    // inside it would split in two and fail this count.
    ASSERT_EQ(segments.size(), size_t(TSounds::EventCount + 1));
    for (int event = 1; event <= TSounds::EventCount; ++event) {
        SCOPED_TRACE(TSounds::EventNames[event - 1]);
        // The event's built-in recording with its silence trimmed, which the played segment must
        // match.
        const std::vector<double> recording = Trimmed(
            MonoSamples(Folders::ProgramFolder() + "Sounds/Wave" + std::to_string(event) + ".wav"));
        ASSERT_FALSE(recording.empty());
        const TSegment& played = segments[event - 1];
        const size_t length = played.end - played.begin;
        // The length must agree within 8 samples, and the correlation over the shorter of the two
        // must exceed 0.99.
        EXPECT_NEAR(double(length), double(recording.size()), 8);
        const size_t n = std::min(length, recording.size());
        EXPECT_GT(Correlation(recording, heard.data() + played.begin, n), 0.99);
    }
    // The long file plays whole and without a gap.
    const TSegment& last = segments.back();
    // 0.6 s at 11025 Hz is 6615 samples, with 2% of a second, about 220 samples, allowed either
    // way.
    EXPECT_NEAR(double(last.end - last.begin), longSeconds * OutputRate, 0.02 * OutputRate);
    size_t zeros = 0, longestZeros = 0;
    for (size_t i = last.begin; i < last.end; ++i) {
        zeros = heard[i] == 0 ? zeros + 1 : 0;
        longestZeros = std::max(longestZeros, zeros);
    }
    // A run of four or more zero samples inside the long sound would show a gap between refills.
    EXPECT_LT(longestZeros, 4u);
}

} // namespace
