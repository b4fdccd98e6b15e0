#pragma once

#include <cstdint>
#include <vector>

struct TPointList;

// One side of a polygon in 32-bit coordinates: Count points, x and y interleaved.
struct TPolySide {
    const int32_t* XY = nullptr;
    int32_t Count = 0;
};

// Scanline fill of a piece outline with the non-zero winding rule. Which
// border pixels a piece owns follows from how the edges are stepped (an edge
// covers rows y0 .. y1 - 1, a span runs up to but not including the next
// edge), so the stepping is kept exactly as it is.
class TPolyFill {
  public:
    // Fills the polygon of the four sides, indexed by edge kind as
    // BuildOutline gives them (top and bottom left to right, right and left
    // top to bottom), with `colour`. The buffer has `height` rows of `stride`
    // bytes; pixels outside it are skipped.
    void Fill(const TPointList (&sides)[4], uint8_t* buffer, int32_t stride, int32_t height,
              uint8_t colour);
    void Fill(const TPolySide (&sides)[4], uint8_t* buffer, int32_t stride, int32_t height,
              uint8_t colour);

  private:
    struct TEdge {
        int32_t StartY = 0;
        int32_t X = 0; // current x
        int32_t Direction = 0;
        int32_t XStep = 0;
        int32_t WholeStep = 0;
        int32_t Remainder = 0;
        int32_t Error = 0;
        int32_t Dy = 0;
        int32_t RowsLeft = 0;
        int32_t Order = 0; // place in the edge table as built
    };

    void BuildEdgeTable(const TPolySide (&sides)[4]);
    void Activate(const TEdge& edge);
    void FillRow(int32_t y, uint8_t* buffer, int32_t stride, int32_t height, uint8_t colour) const;
    void AdvanceActive();
    void SortActive();

    std::vector<TEdge> FPending;  // by start y, then start x
    std::vector<TEdge> FActive;   // by current x
    std::vector<int32_t> FPoints; // the 16-bit sides widened
};
