#pragma once

#include <array>
#include <cstdint>

// The 6-byte real of the file format: byte 0 the exponent biased by 129 (0
// means zero), bytes 1..5 a 39-bit mantissa without its leading 1, least
// significant byte first, and the top bit of byte 5 the sign.
using TReal48 = std::array<uint8_t, 6>;

// Keeps the top 35 mantissa bits (truncating, as the format's writers do).
// Values too small for the format become 0; too large ones, infinities
// included, become the largest real48 of their sign; NaN becomes 0.
TReal48 DoubleToReal48(double value);
double Real48ToDouble(const TReal48& bytes);
