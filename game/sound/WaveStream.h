#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where the wave reader takes its bytes from: a file, or a recording held in
// memory. Every read names its absolute position, so no read depends on
// where an earlier one left off.
class TWaveStream {
  public:
    virtual ~TWaveStream() = default;
    virtual uint64_t Size() const = 0;
    // Reads up to count bytes at offset; fewer (or none) past the end or on a
    // read error.
    virtual size_t ReadAt(uint64_t offset, void* buffer, size_t count) = 0;
};

// Bytes held by someone else, who keeps them alive while the stream lives.
class TMemoryWaveStream : public TWaveStream {
  public:
    TMemoryWaveStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override;

  private:
    const uint8_t* data_;
    size_t size_;
};

// A file opened read-only for as long as the stream lives. Reads go through
// a window of the file held in memory: a sound is read a block at a time,
// and a system call per block costs more than the rest of the refill.
class TFileWaveStream : public TWaveStream {
  public:
    // Null when the file cannot be opened; error then holds the system's text.
    static std::unique_ptr<TFileWaveStream> Open(const std::string& path, std::string& error);
    ~TFileWaveStream() override;
    TFileWaveStream(const TFileWaveStream&) = delete;
    TFileWaveStream& operator=(const TFileWaveStream&) = delete;

    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override;

  private:
    static constexpr size_t WindowSize = 32768;

    TFileWaveStream(int fd, uint64_t size) : fd_(fd), size_(size) {}
    int fd_;
    uint64_t size_;
    std::vector<uint8_t> window_;
    uint64_t windowStart_ = 0;
};
