// The gift's music: a tune played over and over on a device of its own.
// What is heard comes through OpenAL Soft's wave-file output, in a child
// run of this program (the driver is chosen once per process).
#include "game/sound/Music.h"
#include "game/sound/WaveReader.h"
#include "game/sound/WaveStream.h"
#include "tests/sound/RecordingChild.h"
#include "tests/sound/TuneFiles.h"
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

constexpr int Rate = 11025;
constexpr double TuneSeconds = 0.25, PlaySeconds = 1.2;
const char* const ChildFlag = "TESSERAMA_MUSIC_CHILD";
const char* const TuneVariable = "TESSERAMA_MUSIC_TUNE";

void WriteBytes(const std::string& path, const WaveBytes::TBytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// How many of the 16-bit mono samples of a wave are not silent.
size_t SoundingSamples(const std::string& path) {
    std::string error;
    auto stream = TFileWaveStream::Open(path, error);
    TWaveReader reader;
    if (!stream || !reader.Open(*stream))
        return 0;
    std::vector<uint8_t> block(4096);
    size_t sounding = 0;
    while (size_t n = reader.ReadData(block.data(), block.size()))
        for (size_t i = 0; i + 1 < n; i += 2)
            sounding += (block[i] | block[i + 1]) != 0;
    return sounding;
}

TEST(MusicChild, PlaysTheTuneOverAndOverThenStops) {
    if (!std::getenv(ChildFlag))
        GTEST_SKIP() << "run by Music with the wave-file driver";
    TMusic music;
    std::string error;
    ASSERT_TRUE(music.Play(std::getenv(TuneVariable), error)) << error;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(int(PlaySeconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        music.Step();
        ASSERT_TRUE(music.Playing());
    }
    music.Stop();
    EXPECT_FALSE(music.Playing());
    // Nothing more is heard after the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
}

// Plays the tune in a child for PlaySeconds and says for how many seconds
// of what the device put out the tune was heard.
double HeardSeconds(const QTemporaryDir& temp, const std::string& tune) {
    const std::string heard = temp.filePath("heard.wav").toStdString();
    const std::string config = temp.filePath("alsoft.conf").toStdString();
    WriteWholeFile(config, "[general]\nfrequency = 11025\nchannels = mono\nsample-type = int16\n"
                           "dither = false\n[wave]\nfile = " +
                               heard + "\n");
    const TChildRun run =
        RunRecordingChild("MusicChild.PlaysTheTuneOverAndOverThenStops", config,
                          {{ChildFlag, "1"}, {TuneVariable, QString::fromStdString(tune)}});
    EXPECT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return double(SoundingSamples(heard)) / Rate;
}

TEST(Music, TheTuneStartsAgainAtItsEndUntilStopped) {
    QTemporaryDir temp;
    WaveBytes::TBytes tone;
    for (int i = 0; i < int(TuneSeconds * Rate); ++i)
        WaveBytes::Put16(tone, uint16_t(int16_t(9000 * std::sin(2 * M_PI * 441 * i / Rate) +
                                                (i % 2 ? 1 : -1) * 100)));
    const std::string tune = temp.filePath("tune.wav").toStdString();
    WriteBytes(tune,
               WaveBytes::Riff({WaveBytes::Format(1, 16, Rate), WaveBytes::Chunk("data", tone)}));

    // Played 1.2 s, a quarter-second tune: heard at least three times over
    // (a restart may lose a refill step), never after the stop.
    const double sounding = HeardSeconds(temp, tune);
    EXPECT_GT(sounding, 3 * TuneSeconds);
    EXPECT_LT(sounding, PlaySeconds + 0.2);
}

// MP3 and MIDI go through the same loop once decoded.
TEST(Music, Mp3AndMidiTunesAreHeardOverAndOver) {
    QTemporaryDir temp;
    const std::string mp3 = temp.filePath("tune.mp3").toStdString();
    ASSERT_TRUE(TuneFiles::Mp3(mp3, TuneSeconds)) << "lame could not make the MP3";
    const std::string midi = temp.filePath("tune.mid").toStdString();
    TuneFiles::Write(midi, TuneFiles::Midi({72, 76}, 12));
    for (const std::string& tune : {mp3, midi}) {
        // How long one round lasts, fading included.
        std::vector<uint8_t> wave;
        std::string error;
        const bool isMp3 = tune == mp3;
        ASSERT_TRUE(
            isMp3 ? MusicDecoder::DecodeMp3(tune, wave, error)
                  : MusicDecoder::RenderMidi(tune, MusicDecoder::FindSoundFont(), wave, error))
            << error;
        const double round = double(wave.size() - 44) / (isMp3 ? 22050 * 2 : 44100 * 4);
        ASSERT_LT(round, PlaySeconds / 3) << tune;
        const double sounding = HeardSeconds(temp, tune);
        EXPECT_GT(sounding, 2 * round) << tune;
        EXPECT_LT(sounding, PlaySeconds + 0.2) << tune;
    }
}

TEST(Music, AFileThatIsNoWaveDoesNotPlay) {
    QTemporaryDir temp;
    const std::string notWave = temp.filePath("tune.music.wav").toStdString();
    WriteWholeFile(notWave, "MThd\0\0\0\6");
    TMusic music;
    std::string error;
    EXPECT_FALSE(music.Play(notWave, error));
    EXPECT_FALSE(music.Playing());
    EXPECT_FALSE(error.empty());
}

TEST(Music, WaveMp3AndMidiArePlayable) {
    const std::pair<const char*, bool> cases[] = {{".wav", true},  {".WAV", true}, {".mp3", true},
                                                  {".Mp3", true},  {".mid", true}, {".midi", true},
                                                  {".ogg", false}, {"", false}};
    for (const auto& [extension, playable] : cases) {
        std::string why;
        EXPECT_EQ(MusicPlayable(extension, &why), playable) << extension;
        EXPECT_EQ(why, playable ? "" : "only wave, MP3 and MIDI files can.") << extension;
    }
}

} // namespace
