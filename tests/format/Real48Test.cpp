#include "game/format/Real48.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct TReal48Case {
    double Value;
    TReal48 Bytes;
};

// Exponent byte = binary exponent + 129; mantissa without its leading 1,
// lowest byte first; sign in the top bit of the last byte.
const TReal48Case Exact[] = {
    {0.0, {0, 0, 0, 0, 0, 0}},
    {1.0, {129, 0, 0, 0, 0, 0}},
    {-1.0, {129, 0, 0, 0, 0, 0x80}},
    {0.5, {128, 0, 0, 0, 0, 0}},
    {1.5, {129, 0, 0, 0, 0, 0x40}},
    {-2.5, {130, 0, 0, 0, 0, 0xA0}},
    {100.0, {135, 0, 0, 0, 0, 0x48}},
    {1.0 + std::ldexp(1.0, -35), {129, 0x10, 0, 0, 0, 0}}, // lowest bit kept
};

} // namespace

TEST(Real48, ConvertsExactValuesBothWays) {
    for (const TReal48Case& c : Exact) {
        EXPECT_EQ(DoubleToReal48(c.Value), c.Bytes) << c.Value;
        EXPECT_EQ(Real48ToDouble(c.Bytes), c.Value) << c.Value;
    }
}

TEST(Real48, TruncatesToThirtyFiveMantissaBits) {
    // Bits below 2^-35 are dropped, never rounded up.
    const double below = 1.0 + std::ldexp(1.0, -36) + std::ldexp(1.0, -40);
    EXPECT_EQ(Real48ToDouble(DoubleToReal48(below)), 1.0);
    const double justUnderTwo = std::nextafter(2.0, 0.0);
    EXPECT_EQ(Real48ToDouble(DoubleToReal48(justUnderTwo)), 2.0 - std::ldexp(1.0, -35));
    const double value = -1234.56789;
    const double back = Real48ToDouble(DoubleToReal48(value));
    EXPECT_NEAR(back, value, std::ldexp(std::fabs(value), -34));
    EXPECT_GE(back, value); // truncated towards zero
}

TEST(Real48, ReadsAllThirtyNineBitsThatOtherWritersStore) {
    const TReal48 full = {129, 0x01, 0, 0, 0, 0};
    EXPECT_EQ(Real48ToDouble(full), 1.0 + std::ldexp(1.0, -39));
}

TEST(Real48, KeepsOutOfRangeValuesSafe) {
    EXPECT_EQ(Real48ToDouble(DoubleToReal48(1e-300)), 0.0);
    EXPECT_EQ(Real48ToDouble(DoubleToReal48(std::numeric_limits<double>::quiet_NaN())), 0.0);
    const double largest = Real48ToDouble(DoubleToReal48(1e300));
    EXPECT_GT(largest, 1.7e38);
    EXPECT_EQ(Real48ToDouble(DoubleToReal48(std::numeric_limits<double>::infinity())), largest);
    EXPECT_EQ(Real48ToDouble(DoubleToReal48(-1e300)), -largest);
    // Any six bytes read from a file give a finite number.
    EXPECT_TRUE(std::isfinite(Real48ToDouble({255, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})));
    EXPECT_EQ(Real48ToDouble({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0.0);
}
