/*
 * Parses a RIFF/WAVE stream through absolute reads on a TWaveStream. Open checks the 12-byte RIFF
 * header and then walks the chunks until it finds "fmt ". It records that chunk's PCM fields and
 * sets firstChunk_ just past it. ReadData then moves through the later chunks with NextChunk,
 * copying out the bytes of "data" chunks and treating every other chunk as already read. Position
 * is kept in headerPosition_, chunkSize_ and chunkPosition_, and finished_ is set on failure or at
 * the end. Open must succeed before ReadData, and the stream must outlive the reads.
 */
#include "game/sound/WaveReader.h"

#include "game/sound/WaveStream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t RiffHeaderSize = 12;
constexpr uint64_t ChunkHeaderSize = 8;
// The PCM fields that follow a format chunk's header.
constexpr uint32_t PcmFieldsSize = 16;

uint16_t Get16(const uint8_t* p) {
    // The values are little-endian: bytes 44 AC 00 00 read as 0xAC44, which is 44100.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A chunk of odd size is followed by a pad byte.
uint64_t ChunkEnd(uint64_t header, uint32_t size) {
    // A header at 12 with size 5 ends at 12 + 8 + 5 + 1 = 26.
    return header + ChunkHeaderSize + size + (size & 1);
}

} // namespace

bool TWaveReader::Open(TWaveStream& stream) {
    stream_ = &stream;
    finished_ = false;
    format_ = {};
    uint8_t riff[RiffHeaderSize];
    if (stream.ReadAt(0, riff, sizeof riff) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        finished_ = true;
        return false;
    }
    // Editors put chunks such as "JUNK" or "bext" before the format: look
    // for it rather than expect it first.
    const uint64_t size = stream.Size();
    // The search runs while a whole header fits. Positions are 64-bit, so a 32-bit chunk size
    // cannot wrap them, and a size past the end simply ends the loop.
    for (uint64_t at = RiffHeaderSize; at + ChunkHeaderSize <= size;) {
        uint8_t header[ChunkHeaderSize];
        if (stream.ReadAt(at, header, sizeof header) != sizeof header)
            break;
        const uint32_t chunkSize = Get32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            uint8_t fields[PcmFieldsSize];
            // A format chunk shorter than the 16 PCM bytes, or cut off by the end of the file,
            // ends the search with false.
            if (chunkSize < PcmFieldsSize ||
                stream.ReadAt(at + ChunkHeaderSize, fields, sizeof fields) != sizeof fields)
                break;
            std::memcpy(format_.Id, header, 4);
            format_.Size = chunkSize;
            format_.FormatTag = Get16(fields);
            format_.Channels = Get16(fields + 2);
            format_.SamplesPerSec = Get32(fields + 4);
            format_.AvgBytesPerSec = Get32(fields + 8);
            format_.BlockAlign = Get16(fields + 12);
            format_.BitsPerSample = Get16(fields + 14);
            firstChunk_ = ChunkEnd(at, chunkSize);
            headerPosition_ = -1;
            chunkPosition_ = 0;
            chunkSize_ = 0;
            return true;
        }
        at = ChunkEnd(at, chunkSize);
    }
    finished_ = true;
    return false;
}

bool TWaveReader::NextChunk() {
    const uint64_t next =
        headerPosition_ < 0 ? firstChunk_ : ChunkEnd(uint64_t(headerPosition_), chunkSize_);
    uint8_t header[ChunkHeaderSize];
    if (next >= stream_->Size() || stream_->ReadAt(next, header, sizeof header) != sizeof header)
        return false;
    headerPosition_ = static_cast<int64_t>(next);
    std::memcpy(chunkId_, header, 4);
    chunkSize_ = Get32(header + 4);
    // Only samples are delivered; any other chunk counts as spent.
    chunkPosition_ = std::memcmp(chunkId_, "data", 4) == 0 ? 0 : chunkSize_;
    return true;
}

size_t TWaveReader::ReadData(uint8_t* buffer, size_t count) {
    // Any bytes past what is delivered stay zero.
    std::memset(buffer, 0, count);
    size_t delivered = 0;
    while (!finished_ && delivered < count) {
        // At the end of a chunk, the reader steps to the next one, and when none is left the
        // samples are spent.
        if (chunkPosition_ >= chunkSize_) {
            if (!NextChunk())
                finished_ = true;
            continue;
        }
        const size_t n =
            static_cast<size_t>(std::min<uint64_t>(count - delivered, chunkSize_ - chunkPosition_));
        const size_t got = stream_->ReadAt(
            uint64_t(headerPosition_) + ChunkHeaderSize + chunkPosition_, buffer + delivered, n);
        // A chunk that claims more than the file holds ends with the file.
        if (got == 0)
            finished_ = true;
        chunkPosition_ += got;
        delivered += got;
    }
    return delivered;
}
