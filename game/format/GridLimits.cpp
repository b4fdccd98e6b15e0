/*
 * Checks a grid against the limits declared with it, taking every product in 64 bits so that
 * 16-bit sides times the caps cannot overflow.
 */
#include "game/format/GridLimits.h"

#include <cassert>
#include <cstdint>
#include <cstdio>

namespace GridLimits {

std::string CheckGrid(int columns, int rows, int width, int height, int maxCell) {
    assert(columns >= 1 && rows >= 1);
    const int64_t w = width, h = height, c = columns, r = rows;
    const bool tooLarge = w > maxCell * c || h > maxCell * r;
    // Cell height over cell width is h/r over w/c.
    const bool tooTall = columns >= 2 && h * c > MaxCellAspect * w * r;
    // Example: 1000x100 pixels cut 2x2 gives 500x50 cells; w*r = 2000 exceeds 3*h*c = 600, so the
    // grid is too wide.
    const bool tooWide = rows >= 2 && w * r > MaxCellAspect * h * c;
    if (!tooLarge && !tooTall && !tooWide)
        return {};
    char text[128];
    std::snprintf(text, sizeof text,
                  "A picture of %dx%d pixels is not cut into %dx%d pieces by this game.", width,
                  height, columns, rows);
    return text;
}

} // namespace GridLimits
