// The gift's music: a tune played over and over on a device of its own.
// What is heard comes through OpenAL Soft's wave-file output, in a child
// run of this program (the driver is chosen once per process).
#include "game/sound/Music.h"
#include "game/sound/WaveReader.h"
#include "game/sound/WaveStream.h"
#include "tests/sound/WaveBytes.h"
#include "tests/support/ShellTestSupport.h"

#include <QCoreApplication>
#include <QProcess>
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

TEST(Music, TheTuneStartsAgainAtItsEndUntilStopped) {
    QTemporaryDir temp;
    const std::string heard = temp.filePath("heard.wav").toStdString();
    const std::string config = temp.filePath("alsoft.conf").toStdString();
    WriteWholeFile(config, "[general]\nfrequency = 11025\nchannels = mono\nsample-type = int16\n"
                           "dither = false\n[wave]\nfile = " +
                               heard + "\n");
    WaveBytes::TBytes tone;
    for (int i = 0; i < int(TuneSeconds * Rate); ++i)
        WaveBytes::Put16(tone, uint16_t(int16_t(9000 * std::sin(2 * M_PI * 441 * i / Rate) +
                                                (i % 2 ? 1 : -1) * 100)));
    const std::string tune = temp.filePath("tune.wav").toStdString();
    WriteBytes(tune,
               WaveBytes::Riff({WaveBytes::Format(1, 16, Rate), WaveBytes::Chunk("data", tone)}));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ALSOFT_DRIVERS", "wave");
    env.insert("ALSOFT_CONF", QString::fromStdString(config));
    env.insert(ChildFlag, "1");
    env.insert(TuneVariable, QString::fromStdString(tune));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MusicChild.PlaysTheTuneOverAndOverThenStops"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

    // Played 1.2 s, a quarter-second tune: heard at least three times over
    // (a restart may lose a refill step), never after the stop.
    const double sounding = double(SoundingSamples(heard)) / Rate;
    EXPECT_GT(sounding, 3 * TuneSeconds);
    EXPECT_LT(sounding, PlaySeconds + 0.2);
}

TEST(Music, AFileThatIsNoWaveDoesNotPlay) {
    QTemporaryDir temp;
    const std::string midi = temp.filePath("tune.music.mid").toStdString();
    WriteWholeFile(midi, "MThd\0\0\0\6");
    TMusic music;
    std::string error;
    EXPECT_FALSE(music.Play(midi, error));
    EXPECT_FALSE(music.Playing());
    EXPECT_FALSE(error.empty());
}

TEST(Music, OnlyWaveFilesArePlayable) {
    const std::pair<const char*, bool> cases[] = {
        {".wav", true}, {".WAV", true}, {".mid", false}, {".mp3", false}, {"", false}};
    for (const auto& [extension, playable] : cases)
        EXPECT_EQ(MusicPlayable(extension), playable) << extension;
}

} // namespace
