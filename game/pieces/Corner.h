#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// One corner of the cutting lattice. Record [c][r] with c, r >= 1 is the
// bottom-right corner of cell (c, r) and carries the shape of that cell's
// bottom edge (H values) and right edge (V values).
struct TCorner {
    uint8_t HStyle = 0;
    uint8_t VStyle = 0;
    int16_t X = 0, Y = 0;
    int16_t HShoulderA = 0, HShoulderB = 0, HKnobA = 0, HKnobB = 0, HNeck = 0;
    int16_t VShoulderA = 0, VShoulderB = 0, VKnobA = 0, VKnobB = 0, VNeck = 0;
    int16_t VDepth = 0;
    int16_t HDepth = 0;
    int16_t HTemplate = 0;
    int16_t VTemplate = 0;
    bool operator==(const TCorner&) const = default;
};

// (Columns + 1) x (Rows + 1) corners indexed [column][row]. A new lattice has
// the top border (y 0, H style 3) and the left border (x 0, V style 3) set.
class TCornerLattice {
  public:
    TCornerLattice() = default;
    TCornerLattice(int columns, int rows) { Reset(columns, rows); }

    void Reset(int columns, int rows) {
        FColumns = columns;
        FRows = rows;
        FCorners.assign(size_t(columns + 1) * size_t(rows + 1), TCorner{});
        for (int c = 0; c <= columns; ++c) {
            At(c, 0).Y = 0;
            At(c, 0).HStyle = 3;
            At(c, 0).HTemplate = 0;
        }
        for (int r = 0; r <= rows; ++r) {
            At(0, r).X = 0;
            At(0, r).VStyle = 3;
            At(0, r).VTemplate = 0;
        }
    }
    int Columns() const { return FColumns; }
    int Rows() const { return FRows; }
    TCorner& At(int c, int r) {
        assert(c >= 0 && c <= FColumns && r >= 0 && r <= FRows);
        return FCorners[size_t(c) * size_t(FRows + 1) + size_t(r)];
    }
    const TCorner& At(int c, int r) const {
        assert(c >= 0 && c <= FColumns && r >= 0 && r <= FRows);
        return FCorners[size_t(c) * size_t(FRows + 1) + size_t(r)];
    }
    bool operator==(const TCornerLattice&) const = default;

  private:
    int FColumns = 0;
    int FRows = 0;
    std::vector<TCorner> FCorners;
};
