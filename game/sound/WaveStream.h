#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// A file opened read-only for as long as the stream lives.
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
    TFileWaveStream(std::FILE* file, uint64_t size) : file_(file), size_(size) {}
    std::FILE* file_;
    uint64_t size_;
};
