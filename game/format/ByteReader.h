#pragma once

#include "game/format/Real48.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads little-endian fields from a buffer. Reading past the end yields
// zeros and marks the reader failed, so a record is decoded in one go and
// checked once.
class TByteReader {
  public:
    TByteReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

    bool Ok() const { return !FFailed; }
    size_t Position() const { return FPos; }

    uint8_t U8();
    uint16_t U16();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    double F64();
    double Real48();
    // string[N]: a length byte and N bytes of room; a length above N is
    // taken as N.
    std::string ShortString(int room);
    // char[N] zero-terminated; without a zero all N bytes count.
    std::string ZeroText(int room);
    void Bytes(uint8_t* out, size_t count);

  private:
    const uint8_t* Take(size_t count);

    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
    bool FFailed = false;
};
