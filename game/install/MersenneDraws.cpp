/*
 * Scales each 32-bit twister output by n and keeps the product's high 32 bits.
 */
#include "game/install/MersenneDraws.h"

TMersenneDraws::TMersenneDraws(int32_t seed) : FEngine(static_cast<uint32_t>(seed)) {}

int32_t TMersenneDraws::Random(int32_t n) {
    const int64_t product = static_cast<int64_t>(static_cast<uint32_t>(FEngine())) * n;
    return static_cast<int32_t>(product >> 32);
}
