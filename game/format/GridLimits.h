#pragma once

#include <string>

// The grids the grid rule can make, with margin. A file is refused when its
// grid lies outside them, so that nothing sized from a crafted grid (the cut's
// work areas above all) can grow without bound.
namespace GridLimits {

// The grid rule tries square cells of 8 up to this many pixels.
constexpr int LargestGridSide = 513;
// The rule rounds the cells along a side to nearest, so no cell exceeds 1.5
// sides (769 pixels); grids of other writers get room up to two.
constexpr int MaxGridCell = 2 * LargestGridSide;
// Along a side of two or more cells a cell is at least 0.75 sides, so no cell
// is above twice as long one way as the other (unless that other side holds a
// single cell, which may be any shorter); room up to three.
constexpr int MaxCellAspect = 3;
// The largest play scale the game offers, percent.
constexpr int MaxPlayScale = 300;
// The largest cell on a board: the 4x work area of one piece is 144 times its
// area.
constexpr int MaxBoardCell = MaxGridCell * MaxPlayScale / 100;

// Empty when the grid rule, with margin, could have cut a picture of width x
// height into columns x rows cells no longer than maxCell; else the message
// for the user. Files are checked at the picture's own size (MaxGridCell),
// cuts at the board's (MaxBoardCell).
[[nodiscard]] std::string CheckGrid(int columns, int rows, int width, int height, int maxCell);

} // namespace GridLimits
