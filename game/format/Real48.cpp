/*
 * Converts between doubles and the file's 6-byte reals by rebiasing the exponent and moving the
 * mantissa's top bits.
 */
#include "game/format/Real48.h"

#include <bit>
#include <cmath>

namespace {
constexpr int Bias48 = 129;
constexpr int Bias64 = 1023;
constexpr uint64_t Mantissa52 = (uint64_t(1) << 52) - 1;
constexpr int DroppedBits = 52 - 39;
// Of the 39 stored bits the lowest 4 stay zero: only 35 bits are kept.
constexpr uint64_t Kept39 = ((uint64_t(1) << 39) - 1) & ~uint64_t(0xF);
} // namespace

TReal48 DoubleToReal48(double value) {
    TReal48 out{};
    if (std::isnan(value) || value == 0)
        return out;
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int exponent64 = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & Mantissa52;
    if (exponent64 == 0) // subnormal: far below the smallest real48
        return out;
    // For 1.0 the double exponent 1023 becomes 129 and the mantissa is 0, giving bytes
    // {129,0,0,0,0,0}; exponents of 894 or less give 0.
    int exponent = exponent64 - Bias64 + Bias48;
    if (exponent <= 0)
        return out;
    // Saturates: the largest exponent with an all-ones mantissa.
    if (exponent > 255 || exponent64 == 0x7FF) {
        exponent = 255;
        mantissa = Mantissa52;
    }
    const uint64_t stored = (mantissa >> DroppedBits) & Kept39;
    out[0] = static_cast<uint8_t>(exponent);
    for (int i = 0; i < 5; ++i)
        out[1 + i] = static_cast<uint8_t>(stored >> (8 * i));
    if (negative)
        out[5] |= 0x80;
    return out;
}

double Real48ToDouble(const TReal48& bytes) {
    if (bytes[0] == 0)
        return 0;
    uint64_t mantissa = 0;
    for (int i = 0; i < 5; ++i)
        mantissa |= uint64_t(bytes[1 + i]) << (8 * i);
    mantissa &= (uint64_t(1) << 39) - 1;
    // Restores the implicit leading 1: bytes {129,0,...} give ldexp(1.0, 0) = 1.0.
    const double value = std::ldexp(1.0 + std::ldexp(double(mantissa), -39), bytes[0] - Bias48);
    return (bytes[5] & 0x80) ? -value : value;
}
