/*
 * Linear congruential generator on one file-scope seed, which Rng reads and sets.
 */
#include "game/base/Random.h"

namespace {
uint32_t gSeed = 0;
}

namespace Rng {

uint32_t Seed() {
    return gSeed;
}
void SetSeed(uint32_t seed) {
    gSeed = seed;
}

} // namespace Rng

int32_t Random(int32_t n) {
    gSeed = gSeed * 134775813u + 1u;
    const int64_t product = static_cast<int64_t>(n) * static_cast<int64_t>(gSeed);
    // The high word scales the seed: seed 0x80000000 with n 6 gives 3.
    int32_t result = static_cast<int32_t>(product >> 32);
    if (n < 0)
        result += n;
    return result;
}
