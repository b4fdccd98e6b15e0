#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Random-access bytes of a jigsaw file. Readers ask for exact ranges, so a
// range beyond the end is refused before any byte is touched.
class TByteSource {
  public:
    virtual ~TByteSource() = default;

    // The name used in messages (the file path).
    virtual const std::string& Name() const = 0;
    virtual uint64_t Size() const = 0;
    // Reads exactly count bytes at offset. On failure returns false and sets
    // error to the system's text, or to a description of the short read.
    virtual bool ReadAt(uint64_t offset, void* buffer, size_t count, std::string& error) = 0;

    bool Holds(uint64_t offset, uint64_t count) const {
        return offset <= Size() && count <= Size() - offset;
    }
};

inline constexpr const char* TruncatedText = "The file ends too early (truncated or damaged).";

// The bytes of a buffer owned by the caller; used by the fuzzer and tests.
class TMemorySource : public TByteSource {
  public:
    TMemorySource(const uint8_t* data, size_t size, std::string name = "<memory>")
        : FData(data), FSize(size), FName(std::move(name)) {}

    const std::string& Name() const override { return FName; }
    uint64_t Size() const override { return FSize; }
    bool ReadAt(uint64_t offset, void* buffer, size_t count, std::string& error) override {
        if (!Holds(offset, count)) {
            error = TruncatedText;
            return false;
        }
        if (count > 0)
            std::memcpy(buffer, FData + offset, count);
        return true;
    }

  private:
    const uint8_t* FData;
    size_t FSize;
    std::string FName;
};
