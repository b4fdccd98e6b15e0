/*
 * Pins the generator's linear congruence: each Random(n) first sets the seed to seed * 134775813 +
 * 1 modulo 2^32, then returns the high 32 bits of n times the new seed, with n added when n is
 * negative.
 */
#include "game/base/Random.h"

#include <gtest/gtest.h>

TEST(Random, AdvancesTheSeedByTheLinearCongruence) {
    Rng::SetSeed(0);
    EXPECT_EQ(Random(10), 0); // seed 1: 10 * 1 >> 32
    EXPECT_EQ(Rng::Seed(), 1u);
    EXPECT_EQ(Random(0), 0); // still advances
    // 1 * 134775813 + 1 = 134775814.
    EXPECT_EQ(Rng::Seed(), 134775814u);
}

TEST(Random, TakesTheHighWordOfTheProduct) {
    Rng::SetSeed(0xFFFFFFFFu);
    // seed becomes 0xFFFFFFFF * 134775813 + 1 mod 2^32 = 4160191484
    const uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
    EXPECT_EQ(Random(1000), static_cast<int32_t>((int64_t(1000) * next) >> 32));
    EXPECT_EQ(Rng::Seed(), next);
}

TEST(Random, StaysInRangeAndNegativeNAddsN) {
    Rng::SetSeed(12345);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
    }
    Rng::SetSeed(99);
    const uint32_t next = 99u * 134775813u + 1u;
    EXPECT_EQ(Random(-5), static_cast<int32_t>((int64_t(-5) * next) >> 32) - 5);
}
