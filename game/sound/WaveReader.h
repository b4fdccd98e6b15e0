#pragma once

#include <cstddef>
#include <cstdint>

class TWaveStream;

// The format header of a wave file as stored: the chunk's id and size, then
// the fields of an uncompressed PCM format.
struct TWaveFormat {
    char Id[4] = {};
    uint32_t Size = 0;
    uint16_t FormatTag = 0;
    uint16_t Channels = 0;
    uint32_t SamplesPerSec = 0;
    uint32_t AvgBytesPerSec = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 0;
};

// Reads a RIFF/WAVE stream chunk by chunk: Open finds the format, ReadData
// hands out the bytes of every "data" chunk in file order as one stream of
// samples and skips all other chunks. The stream is borrowed; the reader
// never reads outside it, whatever its sizes claim.
class TWaveReader {
  public:
    static constexpr uint16_t FormatPcm = 1;

    // False when the stream is no RIFF/WAVE or has no complete format chunk.
    bool Open(TWaveStream& stream);
    // Zero-fills count bytes of buffer, then fills them with samples; returns
    // how many it filled, 0 once the samples are spent.
    size_t ReadData(uint8_t* buffer, size_t count);

    const TWaveFormat& Format() const { return format_; }
    bool Finished() const { return finished_; }

  private:
    // Steps to the next chunk header; false when none is left.
    bool NextChunk();

    TWaveStream* stream_ = nullptr;
    TWaveFormat format_;
    char chunkId_[4] = {};
    uint32_t chunkSize_ = 0;
    uint64_t chunkPosition_ = 0;
    // Where the current chunk's header lies; -1 before the first one after
    // the format chunk, which starts at firstChunk_.
    int64_t headerPosition_ = -1;
    uint64_t firstChunk_ = 0;
    bool finished_ = true;
};
