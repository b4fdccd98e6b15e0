#pragma once

#include <cstdint>

// The program's own generator on one process-wide seed. Piece shapes are
// regenerated from the seed stored in each jigsaw, so this generator and the
// order of its draws are part of the file format.
namespace Rng {

uint32_t Seed();
void SetSeed(uint32_t seed);

} // namespace Rng

// 0..n-1 for n > 0; 0 for n = 0 (the seed still advances); for negative n the
// high word of the product plus n.
int32_t Random(int32_t n);
