#pragma once

// Hand-made wave files for the sound tests: chunks put together byte by
// byte, so a test can say exactly what lies where.

#include <cstdint>
#include <string>
#include <vector>

namespace WaveBytes {

using TBytes = std::vector<uint8_t>;

inline void Put16(TBytes& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void Put32(TBytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline void Append(TBytes& out, const TBytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// A chunk with the size given (by default its body's) and a pad byte after
// an odd body.
inline TBytes Chunk(const std::string& id, const TBytes& body, int64_t size = -1) {
    TBytes out(id.begin(), id.end());
    Put32(out, size < 0 ? uint32_t(body.size()) : uint32_t(size));
    Append(out, body);
    if (body.size() % 2)
        out.push_back(0);
    return out;
}

inline TBytes Format(uint16_t channels, uint16_t bits, uint32_t rate = 11025, uint16_t tag = 1) {
    TBytes body;
    const uint16_t block = uint16_t(channels * bits / 8);
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * block);
    Put16(body, block);
    Put16(body, bits);
    return Chunk("fmt ", body);
}

inline TBytes Riff(const std::vector<TBytes>& chunks) {
    TBytes body = {'W', 'A', 'V', 'E'};
    for (const TBytes& chunk : chunks)
        Append(body, chunk);
    TBytes out = {'R', 'I', 'F', 'F'};
    Put32(out, uint32_t(body.size()));
    Append(out, body);
    return out;
}

// n bytes of a recognisable ramp, never zero.
inline TBytes Samples(size_t n, uint8_t first = 1) {
    TBytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t(first + i % 200);
    return out;
}

inline TBytes Join(const TBytes& a, const TBytes& b) {
    TBytes out = a;
    Append(out, b);
    return out;
}

} // namespace WaveBytes
