#pragma once

#include <cstdint>
#include <random>

// The random draws of the stand-alone installer's build cut: the 32-bit
// Mersenne Twister with its standard initialisation from the jigsaw's seed.
// Not the game's generator, so the pieces a built file stores are not the
// ones the game cuts from the same seed.
class TMersenneDraws {
  public:
    explicit TMersenneDraws(int32_t seed);
    // The next output times n, shifted right by 32 bits: 0..n-1 for n > 0.
    int32_t Random(int32_t n);

  private:
    std::mt19937 FEngine;
};
