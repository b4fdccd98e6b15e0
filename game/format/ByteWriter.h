#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Appends little-endian fields to a byte vector.
class TByteWriter {
  public:
    explicit TByteWriter(std::vector<uint8_t>& out) : FOut(out) {}

    size_t Position() const { return FOut.size(); }

    void U8(uint8_t v) { FOut.push_back(v); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void F64(double v);
    void Real48(double v);
    // string[N]; a longer text is cut to N bytes at a character boundary.
    void ShortString(const std::string& text, int room);
    // char[N] zero-terminated: at most N-1 bytes of text, the rest zeros.
    void ZeroText(const std::string& text, int room);
    void Bytes(const uint8_t* data, size_t count);
    void Zeros(size_t count) { FOut.insert(FOut.end(), count, 0); }

  private:
    std::vector<uint8_t>& FOut;
};

// The longest prefix of text of at most room bytes that does not end inside
// a UTF-8 sequence.
size_t FitText(const std::string& text, size_t room);
