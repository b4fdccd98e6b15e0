#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TFloatPoint {
    float X = 0, Y = 0;
};

// A custom piece shape: for each side (indexed by edge kind: 0 top, 1 right,
// 2 bottom, 3 left) a polyline in the template's own coordinates. Templates
// read from files also carry their name, header lines, extent and on/off
// state; cutting looks at the sides only.
struct TPieceTemplate {
    std::array<std::vector<TFloatPoint>, 4> Sides;
    std::string Name;
    std::vector<std::string> Header;
    float Width = 0, Height = 0;
    uint8_t Enabled = 1;
};

// Loaded templates; a template number k >= 1 refers to entry k - 1.
using TPieceTemplates = std::vector<TPieceTemplate>;
