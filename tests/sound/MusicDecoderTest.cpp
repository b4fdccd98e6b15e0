// MP3 and MIDI music made into waves in memory: what comes out is the tune
// at its own rate and length; damaged, hostile or overlong files are
// refused with a reason and nothing else.
#include "game/sound/MusicDecoder.h"

#include "game/sound/Music.h"
#include "game/sound/WaveReader.h"
#include "game/sound/WaveStream.h"
#include "tests/sound/TuneFiles.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using WaveBytes::TBytes;

// Samples hold the decoded wave's 16-bit values in frame order, with channels interleaved, as Read
// collects them. Format stays default-built when Read could not open the wave.
struct TDecoded {
    TWaveFormat Format;
    std::vector<int16_t> Samples;
    // Frames divided by rate: 44100 stereo samples at 22050 Hz give 44100 / 2 / 22050 = 1 second.
    // The max keeps a rate of zero from dividing by zero.
    double Seconds() const {
        return double(Samples.size()) / Format.Channels /
               std::max<uint32_t>(Format.SamplesPerSec, 1);
    }
    // Times the first channel swings from well below zero to well above:
    // the coder's noise about zero is no swing.
    int Rises() const {
        int rises = 0;
        bool low = false;
        for (size_t i = 0; i < Samples.size(); i += Format.Channels) {
            // The band between -2000 and 2000 works as hysteresis: a sample must drop below -2000
            // to arm the count and rise above 2000 to count, so each sine period counts once. A
            // 441 Hz tone over 0.5 s gives about 220.
            if (Samples[i] < -2000)
                low = true;
            else if (low && Samples[i] > 2000) {
                low = false;
                ++rises;
            }
        }
        return rises;
    }
};

// Reads the decoder's output back from memory through TWaveReader, so the tests check a wave that
// the reader accepts and not just bytes. A wave the reader refuses comes back with no samples.
TDecoded Read(std::vector<uint8_t>& wave) {
    TMemoryWaveStream stream(wave.data(), wave.size());
    TWaveReader reader;
    TDecoded out;
    if (!reader.Open(stream))
        return out;
    out.Format = reader.Format();
    std::vector<uint8_t> block(4096);
    // Each pair of bytes is joined low byte first into one signed 16-bit sample.
    while (size_t n = reader.ReadData(block.data(), block.size()))
        for (size_t i = 0; i + 1 < n; i += 2)
            out.Samples.push_back(int16_t(block[i] | block[i + 1] << 8));
    return out;
}

std::string PathIn(const QTemporaryDir& dir, const std::string& name) {
    return dir.filePath(QString::fromStdString(name)).toStdString();
}

// Reads the whole file, then keeps at most count bytes: Bytes(good, 100) gives the first 100, and
// the default keeps them all. A file that cannot be opened gives no bytes.
TBytes Bytes(const std::string& path, size_t count = SIZE_MAX) {
    std::ifstream in(path, std::ios::binary);
    TBytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    all.resize(std::min(count, all.size()));
    return all;
}

bool Decode(const std::string& path, std::vector<uint8_t>& wave, std::string& error,
            size_t maxBytes = MusicDecoder::MaxSampleBytes) {
    if (MusicDecoder::KindOf(std::filesystem::path(path).extension().string()) ==
        MusicDecoder::TKind::Mp3)
        return MusicDecoder::DecodeMp3(path, wave, error, maxBytes);
    return MusicDecoder::RenderMidi(path, MusicDecoder::FindSoundFont(), wave, error, maxBytes);
}

TEST(MusicDecoder, AnMp3BecomesTheToneItWasMadeFrom) {
    QTemporaryDir temp;
    const std::string mp3 = PathIn(temp, "tone.mp3");
    ASSERT_TRUE(TuneFiles::Mp3(mp3, 0.5)) << "lame could not make the MP3";
    std::vector<uint8_t> wave;
    std::string error;
    ASSERT_TRUE(MusicDecoder::DecodeMp3(mp3, wave, error)) << error;
    const TDecoded tune = Read(wave);
    EXPECT_EQ(tune.Format.FormatTag, TWaveReader::FormatPcm);
    EXPECT_EQ(tune.Format.Channels, 1);
    EXPECT_EQ(tune.Format.BitsPerSample, 16);
    EXPECT_EQ(tune.Format.SamplesPerSec, 22050u);
    // The encoder's delay and padding may add a few frames of 576 samples.
    EXPECT_GE(tune.Seconds(), 0.49);
    EXPECT_LE(tune.Seconds(), 0.6);
    // 441 Hz for half a second.
    EXPECT_NEAR(tune.Rises(), 220, 10);
}

TEST(MusicDecoder, MidiIsPlayedOnTheSoundFont) {
    // Stops at once when no font is installed, so a missing font is not mistaken for a render
    // failure.
    ASSERT_FALSE(MusicDecoder::FindSoundFont().empty()) << "scripts/setup.sh installs one";
    QTemporaryDir temp;
    const std::string midi = PathIn(temp, "notes.mid");
    TuneFiles::Write(midi, TuneFiles::Midi({60, 64, 67, 72}));
    std::vector<uint8_t> wave;
    std::string error;
    ASSERT_TRUE(Decode(midi, wave, error)) << error;
    const TDecoded tune = Read(wave);
    EXPECT_EQ(tune.Format.Channels, 2);
    EXPECT_EQ(tune.Format.SamplesPerSec, uint32_t(MusicDecoder::MidiRate));
    // Four notes of 1/8 s, then the last one's fading, never seconds of it.
    EXPECT_GE(tune.Seconds(), 0.5);
    EXPECT_LT(tune.Seconds(), 2.7);
    const auto loudest = std::max_element(tune.Samples.begin(), tune.Samples.end());
    // A loudest sample above 1000 shows that notes were heard, not just silence of the right
    // length.
    EXPECT_GT(*loudest, 1000);
}

TEST(MusicDecoder, DamagedFilesAreRefusedWithTheReason) {
    QTemporaryDir temp;
    const std::string good = PathIn(temp, "good.mp3");
    ASSERT_TRUE(TuneFiles::Mp3(good, 0.5));
    const TBytes midi = TuneFiles::Midi({60, 64});
    // A fixed seed, so the noise bytes are the same on every run.
    const TBytes text = {'n', 'o', ' ', 't', 'u', 'n', 'e', '\n'};
    TBytes noise;
    for (uint32_t x = 12345, i = 0; i < 20000; ++i)
        noise.push_back(uint8_t((x = x * 1103515245 + 12345) >> 16));
    // An empty Reason only demands that some text follow the prefix; a non-empty one must equal
    // everything after it.
    const struct {
        std::string Name;
        TBytes Bytes;
        std::string Reason; // the end of the message
    } cases[] = {
        {"empty.mp3", {}, ""},
        {"text.mp3", text, ""},
        {"noise.mp3", noise, ""},
        {"headonly.mp3", Bytes(good, 100), ""},
        {"text.mid", text, "it is no MIDI file"},
        {"noise.mid", noise, "it is no MIDI file"},
        {"headeronly.mid", TBytes(midi.begin(), midi.begin() + 14), ""},
        {"cut.mid", TBytes(midi.begin(), midi.end() - 12), ""},
        {"hugetrack.mid", TuneFiles::Midi({60, 64}, 24, 0x7FFFFFF0), ""},
        {"missing.mp3", {}, ""},
        {"missing.mid", {}, "the file could not be found"},
    };
    for (const auto& c : cases) {
        const std::string path = PathIn(temp, c.Name);
        // rfind at 0 tests for the prefix "missing". Those files are never written, so the decoder
        // meets a path that does not exist.
        if (c.Name.rfind("missing", 0) != 0)
            TuneFiles::Write(path, c.Bytes);
        // Filled beforehand, so the check below proves that a failure clears wave rather than
        // leaving it untouched.
        std::vector<uint8_t> wave = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(Decode(path, wave, error)) << c.Name;
        EXPECT_TRUE(wave.empty()) << c.Name;
        const std::string kind = c.Name.ends_with(".mp3") ? "MP3" : "MIDI";
        // Every refusal begins with the kind, the full path and a colon; for a.mp3 in /t that is
        // "Unable to play the MP3 file /t/a.mp3: ".
        const std::string start = "Unable to play the " + kind + " file " + path + ": ";
        EXPECT_EQ(error.substr(0, start.size()), start) << error;
        EXPECT_GT(error.size(), start.size()) << c.Name << ": no reason given";
        if (!c.Reason.empty()) {
            EXPECT_EQ(error.substr(start.size()), c.Reason) << c.Name;
        }
    }
}

TEST(MusicDecoder, ATuneLongerThanTheCapIsRefused) {
    QTemporaryDir temp;
    const std::string mp3 = PathIn(temp, "long.mp3");
    // Three seconds of MP3, checked below against a 2 s cap.
    ASSERT_TRUE(TuneFiles::Mp3(mp3, 3));
    // One note held for a day at the slowest tempo would render for ever.
    const std::string midi = PathIn(temp, "long.mid");
    TuneFiles::Write(midi, TuneFiles::Midi({60}, 192 * 3600 * 24));
    const std::pair<std::string, std::string> cases[] = {
        {mp3, "it lasts more than 2 seconds."},
        {midi, "it lasts more than 6 minutes."},
    };
    // The MP3 against a cap of 2 s (22050 samples a second of two bytes).
    const size_t caps[] = {2 * 22050 * 2, MusicDecoder::MaxSampleBytes};
    // Pairs each file with its cap: the MP3 with 2 * 22050 * 2 = 88200 bytes, and the MIDI with
    // the decoder's own MaxSampleBytes, which the message states as 6 minutes.
    for (size_t i = 0; i < 2; ++i) {
        std::vector<uint8_t> wave;
        std::string error;
        EXPECT_FALSE(Decode(cases[i].first, wave, error, caps[i]));
        EXPECT_TRUE(wave.empty());
        EXPECT_TRUE(error.ends_with("is too long to be played: " + cases[i].second)) << error;
    }
}

TEST(MusicDecoder, MidiThatTakesTooLongToRenderIsRefused) {
    QTemporaryDir temp;
    const std::string midi = PathIn(temp, "notes.mid");
    TuneFiles::Write(midi, TuneFiles::Midi({60, 64, 67, 72}));
    std::vector<uint8_t> wave;
    std::string error;
    // A negative render deadline has already passed when rendering starts, so even four short
    // notes go over it.
    EXPECT_FALSE(MusicDecoder::RenderMidi(midi, MusicDecoder::FindSoundFont(), wave, error,
                                          MusicDecoder::MaxSampleBytes,
                                          std::chrono::milliseconds(-1)));
    EXPECT_TRUE(wave.empty());
    EXPECT_EQ(error, "Unable to play the MIDI file " + midi + ": it takes too long to render");
}

TEST(MusicDecoder, AnMp3CutShortPlaysItsWholeFrames) {
    QTemporaryDir temp;
    const std::string whole = PathIn(temp, "whole.mp3"), cut = PathIn(temp, "cut.mp3");
    ASSERT_TRUE(TuneFiles::Mp3(whole, 1));
    // Keeps the first half of the bytes of a one-second MP3. The decoder must play the whole
    // frames in that half, about 0.5 s, rather than refuse the file.
    TuneFiles::Write(cut, Bytes(whole, Bytes(whole).size() / 2));
    std::vector<uint8_t> wave;
    std::string error;
    ASSERT_TRUE(MusicDecoder::DecodeMp3(cut, wave, error)) << error;
    EXPECT_NEAR(Read(wave).Seconds(), 0.5, 0.1);
}

TEST(MusicDecoder, TheSoundFontIsTimGM6mbElseTheFirstThere) {
    QTemporaryDir temp;
    // The trailing slash matters because the expected results are the folder with the file name
    // appended.
    const std::string folder = PathIn(temp, "sf2") + "/";
    std::filesystem::create_directory(folder);
    // An empty folder and a folder that does not exist both give an empty path.
    EXPECT_EQ(MusicDecoder::FindSoundFont(folder), "");
    EXPECT_EQ(MusicDecoder::FindSoundFont(PathIn(temp, "none")), "");
    std::filesystem::create_directory(folder + "z.sf2"); // a folder is no font
    TuneFiles::Write(folder + "b.sf2", {1});
    TuneFiles::Write(folder + "a.SF2", {1});
    TuneFiles::Write(folder + "a.txt", {1});
    // a.SF2 is chosen over b.sf2: the extension matches in any case, while z.sf2 is a folder and
    // a.txt has the wrong extension.
    EXPECT_EQ(MusicDecoder::FindSoundFont(folder), folder + "a.SF2");
    TuneFiles::Write(folder + "TimGM6mb.sf2", {1});
    // Once present, the named font is preferred over a.SF2.
    EXPECT_EQ(MusicDecoder::FindSoundFont(folder), folder + "TimGM6mb.sf2");
}

TEST(MusicDecoder, WithoutASoundFontMidiCannotBePlayed) {
    QTemporaryDir temp;
    // A folder that was never made, so no font can be found in it.
    const std::string none = PathIn(temp, "none/");
    std::string why;
    // MIDI needs a font in the folder given; MP3 does not, so it stays playable.
    EXPECT_FALSE(MusicPlayable(".mid", &why, none));
    EXPECT_EQ(why, "no MIDI sound font (.sf2) was found in " + none + ".");
    EXPECT_TRUE(MusicPlayable(".mp3", &why, none));

    const std::string midi = PathIn(temp, "notes.mid");
    TuneFiles::Write(midi, TuneFiles::Midi({60}));
    std::vector<uint8_t> wave;
    std::string error;
    EXPECT_FALSE(MusicDecoder::RenderMidi(midi, "", wave, error));
    EXPECT_EQ(error,
              "Unable to play the MIDI file " + midi + ": no MIDI sound font (.sf2) was found");
}

} // namespace
