/*
 * Checks the game's wave reading against hand-built files at two levels. A table of cases states,
 * for each file, whether TWaveReader opens it from memory, which samples it hands out, and what
 * TOpenAL::PlayWave reports for the same bytes written to a temporary file. Further tests check
 * that the OpenAL buffer format and frequency follow the format chunk, that a broken file tried
 * after a good one leaves the player idle, how missing files and folders are reported, and that
 * TFileWaveStream::ReadAt returns the right bytes at any offset. Every player test must get true
 * from Init before it plays anything.
 */
#include "game/sound/WaveReader.h"
#include "game/sound/OpenAL.h"
#include "game/sound/WaveStream.h"
#include "tests/sound/WaveBytes.h"

#include <AL/al.h>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace WaveBytes;

namespace {

// Plays means PlayWave returns true and leaves the error empty; the other two pick the message
// that Expected builds.
enum class TOutcome { Plays, FormatError, CompressionError };

// One row of the table: readerOpens is checked against Open, samples only when the reader opens,
// and outcome always against PlayWave, so a file the reader opens can still be refused (zero
// channels, float samples).
struct TWaveCase {
    const char* name;
    TBytes file;
    bool readerOpens;
    TBytes samples; // what the reader hands out, all of it
    TOutcome outcome;
};

// Clamps n to the size, so asking for more than the file holds returns the whole file rather than
// reading past it.
TBytes Head(const TBytes& bytes, size_t n) {
    return TBytes(bytes.begin(), bytes.begin() + std::min(n, bytes.size()));
}

// The RIFF header (12 bytes), the fmt chunk (8 + 16) and the data chunk's own header (8) put the
// first sample at offset 44, which the cut-short cases count from: Head(plain, 44 + 30) keeps
// exactly 30 samples.
TBytes Plain() {
    return Riff({Format(1, 8), Chunk("data", Samples(100))});
}

// The fmt body is 14 bytes, stopping before the bits-per-sample field, and the table expects the
// reader to refuse it.
TBytes ShortFormat() {
    TBytes body;
    Put16(body, 1);
    Put16(body, 1);
    Put32(body, 11025);
    Put32(body, 11025);
    Put16(body, 1);
    return Riff({Chunk("fmt ", body), Chunk("data", Samples(10))});
}

std::vector<TWaveCase> Cases() {
    // Different starting values for the ramps, so a sample that came from the wrong chunk shows up
    // as a mismatch.
    const TBytes s100 = Samples(100), s50 = Samples(50, 7), s40 = Samples(40, 3);
    const TBytes plain = Plain();
    // Odd bodies (31, 51, 9, 13, 27) get a pad byte from Chunk, so these cases need the reader to
    // step over it. A chunk size past the end before the data expects no samples at all, and two
    // data chunks expect both bodies joined in file order. The torn stereo case has 43 bytes: ten
    // 4-byte frames plus 3.
    return {
        {"plain", plain, true, s100, TOutcome::Plays},
        {"odd LIST before the data",
         Riff({Format(1, 8), Chunk("LIST", Samples(31)), Chunk("data", s50)}), true, s50,
         TOutcome::Plays},
        {"odd data, LIST after",
         Riff({Format(1, 8), Chunk("data", Samples(51)), Chunk("LIST", Samples(9))}), true,
         Samples(51), TOutcome::Plays},
        {"JUNK and bext before the format",
         Riff({Chunk("JUNK", Samples(27)), Chunk("bext", Samples(12)), Format(1, 8),
               Chunk("data", s40)}),
         true, s40, TOutcome::Plays},
        {"two data chunks, id3 between",
         Riff({Format(1, 8), Chunk("data", s40), Chunk("id3 ", Samples(13)), Chunk("data", s50)}),
         true, Join(s40, s50), TOutcome::Plays},
        {"data longer than the file", Riff({Format(1, 8), Chunk("data", s50, 1000)}), true, s50,
         TOutcome::Plays},
        {"4 GB data size", Riff({Format(1, 8), Chunk("data", s50, 0xFFFFFFFF)}), true, s50,
         TOutcome::Plays},
        {"data cut short", Head(plain, 44 + 30), true, Samples(30), TOutcome::Plays},
        {"chunk size past the end before the data",
         Riff({Format(1, 8), Chunk("LIST", Samples(10), 0xFFFFFFF0), Chunk("data", s40)}),
         true,
         {},
         TOutcome::Plays},
        {"no data chunk",
         Riff({Format(1, 8), Chunk("LIST", Samples(10))}),
         true,
         {},
         TOutcome::Plays},
        {"torn last stereo frame", Riff({Format(2, 16), Chunk("data", Samples(43))}), true,
         Samples(43), TOutcome::Plays},
        {"empty file", {}, false, {}, TOutcome::FormatError},
        {"header cut short", Head(plain, 10), false, {}, TOutcome::FormatError},
        {"no complete format header", Head(plain, 24), false, {}, TOutcome::FormatError},
        {"format cut short", Head(plain, 30), false, {}, TOutcome::FormatError},
        {"not RIFF", Join({'R', 'I', 'F', 'X'}, Head(plain, 40)), false, {}, TOutcome::FormatError},
        {"not WAVE", Riff({Chunk("AVI ", {})}), false, {}, TOutcome::FormatError},
        {"format chunk too small", ShortFormat(), false, {}, TOutcome::FormatError},
        {"zero channels", Riff({Format(0, 8), Chunk("data", s40)}), true, s40,
         TOutcome::FormatError},
        {"three channels", Riff({Format(3, 16), Chunk("data", s40)}), true, s40,
         TOutcome::FormatError},
        {"24 bits", Riff({Format(1, 24), Chunk("data", s40)}), true, s40, TOutcome::FormatError},
        {"no sample rate", Riff({Format(1, 8, 0), Chunk("data", s40)}), true, s40,
         TOutcome::FormatError},
        {"float samples", Riff({Format(1, 32, 11025, 3), Chunk("data", s40)}), true, s40,
         TOutcome::CompressionError},
        {"extensible format", Riff({Format(2, 16, 44100, 0xFFFE), Chunk("data", s40)}), true, s40,
         TOutcome::CompressionError},
    };
}

// Everything the reader hands out, in blocks of the player's size.
TBytes ReadAll(TWaveReader& reader) {
    // Reads until ReadData returns 0; the guard of 1000 blocks turns a reader that never finishes
    // into a failure instead of a hang.
    TBytes all;
    std::vector<uint8_t> block(TOpenAL::BlockSize);
    for (int guard = 0; guard < 1000; ++guard) {
        // Every short read, and the final zero-length one, must leave the rest of the block zero,
        // which the next loop checks byte by byte.
        const size_t n = reader.ReadData(block.data(), block.size());
        // The rest of a block is silence.
        for (size_t i = n; i < block.size(); ++i)
            EXPECT_EQ(block[i], 0);
        if (n == 0)
            return all;
        all.insert(all.end(), block.begin(), block.begin() + n);
    }
    ADD_FAILURE() << "the reader never finished";
    return all;
}

// The texts must match PlayWave's error exactly, including the path it was given.
std::string Expected(TOutcome outcome, const std::string& path) {
    switch (outcome) {
    case TOutcome::Plays:
        return "";
    case TOutcome::FormatError:
        return "Unable to read WAVE format of file " + path;
    case TOutcome::CompressionError:
        return "WAVE file " + path +
               " is using compression which is unsupported. Please choose an uncompressed .wav "
               "file.";
    }
    // Reached only for a value outside the enum, so the comparison fails visibly.
    return "?";
}

class WaveReaderTest : public ::testing::Test {
  protected:
    // Files go into the fixture's temporary folder; the default name makes each case overwrite the
    // last one's sound.wav.
    std::string Write(const TBytes& bytes, const std::string& name = "sound.wav") {
        const std::string path = temp.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Plays on until the player has nothing left, refilling as the window's
    // timer does.
    static void PlayOut(TOpenAL& player) {
        // At most 200 rounds of 10 ms, about two seconds, calling Refill each time so queued
        // blocks keep coming as they would in the game.
        for (int i = 0; i < 200 && player.Busy(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            player.Refill();
        }
        EXPECT_FALSE(player.Busy()) << "the sound never ended";
    }

    QTemporaryDir temp;
};

TEST_F(WaveReaderTest, EachFileGivesItsSamplesOrItsMessage) {
    TOpenAL player;
    ASSERT_TRUE(player.Init());
    for (const TWaveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A copy exactly as large as the file, so that the sanitizers catch
        // a read past it.
        const std::unique_ptr<uint8_t[]> heap(new uint8_t[c.file.size()]);
        std::copy(c.file.begin(), c.file.end(), heap.get());
        TMemoryWaveStream stream(heap.get(), c.file.size());
        TWaveReader reader;
        // The same bytes go first through the reader alone, with no file and no OpenAL involved.
        EXPECT_EQ(reader.Open(stream), c.readerOpens);
        if (c.readerOpens) {
            EXPECT_EQ(ReadAll(reader), c.samples);
        } else {
            // A reader that failed to open must still answer ReadData with 0 rather than touch the
            // block.
            uint8_t block[16];
            EXPECT_EQ(reader.ReadData(block, sizeof block), 0u);
        }

        const std::string path = Write(c.file);
        std::string error;
        EXPECT_EQ(player.PlayWave(path, false, error), c.outcome == TOutcome::Plays);
        EXPECT_EQ(error, Expected(c.outcome, path));
        // OpenAL took every buffer it was handed (a torn frame it refuses).
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        // Playing each case out leaves the shared player idle before the next case starts;
        // checking alGetError again catches errors raised while refilling.
        PlayOut(player);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
    }
}

TEST_F(WaveReaderTest, BufferFormatFollowsChannelsAndBits) {
    // One row for each of the four format constants, each at a different rate so a rate mix-up
    // also fails.
    const struct {
        uint16_t channels, bits;
        uint32_t rate;
        ALenum format;
    } cases[] = {{1, 8, 8000, AL_FORMAT_MONO8},
                 {1, 16, 11025, AL_FORMAT_MONO16},
                 {2, 8, 22050, AL_FORMAT_STEREO8},
                 {2, 16, 44100, AL_FORMAT_STEREO16}};
    TOpenAL player;
    ASSERT_TRUE(player.Init());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        std::string error;
        ASSERT_TRUE(player.PlayWave(
            Write(Riff({Format(c.channels, c.bits, c.rate), Chunk("data", Samples(400))})), false,
            error))
            << error;
        EXPECT_EQ(player.BufferFormat(), c.format);
        EXPECT_EQ(player.Frequency(), c.rate);
        // Stopped so the next row starts from an idle player.
        player.Stop();
    }
}

TEST_F(WaveReaderTest, ABrokenFileAfterAGoodOneStopsItAndIsRefused) {
    TOpenAL player;
    ASSERT_TRUE(player.Init());
    std::string error;
    // 40000 bytes of 16-bit mono at the default 11025 Hz are 20000 frames, about 1.8 s, so the
    // sound is still playing when the broken file is tried.
    ASSERT_TRUE(player.PlayWave(
        Write(Riff({Format(1, 16), Chunk("data", Samples(40000))}), "long.wav"), false, error));
    EXPECT_TRUE(player.IsPlaying());
    // The same 24-byte cut as the no complete format header case.
    const std::string broken = Write(Head(Plain(), 24), "broken.wav");
    EXPECT_FALSE(player.PlayWave(broken, false, error));
    EXPECT_EQ(error, "Unable to read WAVE format of file " + broken);
    // The refusal must also have stopped the good sound, not left it running.
    EXPECT_FALSE(player.Busy());
}

TEST_F(WaveReaderTest, MissingFilesAndFoldersAreNamed) {
    TOpenAL player;
    ASSERT_TRUE(player.Init());
    std::string error;
    const std::string missing = temp.filePath("gone.wav").toStdString();
    EXPECT_FALSE(player.PlayWave(missing, false, error));
    EXPECT_EQ(error, "File " + missing + " could not be found.");
    const std::string folder = temp.path().toStdString();
    EXPECT_FALSE(player.PlayWave(folder, false, error));
    // rfind at position 0 tests only that the message starts with this text, so anything appended
    // after the path is allowed.
    EXPECT_EQ(error.rfind("Unable to read WAVE format of file " + folder, 0), 0u) << error;
}

TEST_F(WaveReaderTest, FileStreamReadsWhatTheFileHoldsAtAnyPlace) {
    // The ramp repeats every 200 bytes and is never zero, so bytes from a wrong offset do not
    // compare equal.
    const TBytes bytes = Samples(100000);
    const std::string path = Write(bytes, "big.bin");
    std::string error;
    auto stream = TFileWaveStream::Open(path, error);
    ASSERT_TRUE(stream) << error;
    EXPECT_EQ(stream->Size(), bytes.size());
    // In order, backwards, across the held window's edges, larger than it,
    // and past the end.
    const struct {
        uint64_t offset;
        size_t count, expected;
    } reads[] = {{0, 2000, 2000},       {2000, 2000, 2000}, {32000, 2000, 2000},
                 {30000, 4000, 4000},   {10, 8, 8},         {1000, 70000, 70000},
                 {99990, 2000, 10},     {100000, 4, 0},     {uint64_t(1) << 40, 4, 0},
                 {65535, 32769, 32769}, {50000, 1, 1}};
    for (const auto& r : reads) {
        SCOPED_TRACE(r.offset);
        TBytes got(r.count, 0xEE);
        ASSERT_EQ(stream->ReadAt(r.offset, got.data(), r.count), r.expected);
        // The file side starts at min(offset, size), so an expected count of 0 compares empty
        // ranges and only the returned count is checked.
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + long(r.expected),
                               bytes.begin() + long(std::min<uint64_t>(r.offset, bytes.size()))));
    }
}

} // namespace
