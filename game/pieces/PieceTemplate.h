#pragma once

#include <array>
#include <vector>

struct TFloatPoint {
    float X = 0, Y = 0;
};

// A custom piece shape: for each side (indexed by edge kind: 0 top, 1 right,
// 2 bottom, 3 left) a polyline in the template's own coordinates.
struct TPieceTemplate {
    std::array<std::vector<TFloatPoint>, 4> Sides;
};

// Loaded templates; a template number k >= 1 refers to entry k - 1.
using TPieceTemplates = std::vector<TPieceTemplate>;
