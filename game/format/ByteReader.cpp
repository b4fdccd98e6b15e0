/*
 * Every read goes through Take, which returns a pointer into the buffer and advances the position,
 * or fails for good. The typed readers build little-endian values from those bytes, or return zero
 * or empty text after a failure.
 */
#include "game/format/ByteReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

const uint8_t* TByteReader::Take(size_t count) {
    // FPos never passes FSize, so this subtraction cannot wrap the way FPos + count could. After
    // one failure every later Take fails too.
    if (FFailed || count > FSize - FPos) {
        FFailed = true;
        return nullptr;
    }
    const uint8_t* p = FData + FPos;
    FPos += count;
    return p;
}

uint8_t TByteReader::U8() {
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
}

uint16_t TByteReader::U16() {
    const uint8_t* p = Take(2);
    return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}

uint32_t TByteReader::U32() {
    const uint8_t* p = Take(4);
    if (!p)
        return 0;
    return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

float TByteReader::F32() {
    return std::bit_cast<float>(U32());
}

double TByteReader::F64() {
    // The low word comes first, matching TByteWriter::F64.
    const uint64_t low = U32();
    const uint64_t high = U32();
    return std::bit_cast<double>(low | (high << 32));
}

double TByteReader::Real48() {
    TReal48 bytes{};
    Bytes(bytes.data(), bytes.size());
    return Real48ToDouble(bytes);
}

std::string TByteReader::ShortString(int room) {
    // The whole field of room + 1 bytes is consumed whatever the length byte says, so the next
    // field starts in the right place. With room 10 and a length byte of 200, 10 characters are
    // returned.
    const uint8_t* p = Take(static_cast<size_t>(room) + 1);
    if (!p)
        return {};
    const size_t length = std::min<size_t>(p[0], static_cast<size_t>(room));
    return std::string(reinterpret_cast<const char*>(p + 1), length);
}

std::string TByteReader::ZeroText(int room) {
    const uint8_t* p = Take(static_cast<size_t>(room));
    if (!p)
        return {};
    const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(room)));
    const size_t length = end ? static_cast<size_t>(end - p) : static_cast<size_t>(room);
    return std::string(reinterpret_cast<const char*>(p), length);
}

void TByteReader::Bytes(uint8_t* out, size_t count) {
    const uint8_t* p = Take(count);
    if (p)
        std::memcpy(out, p, count);
    else
        std::memset(out, 0, count);
}
