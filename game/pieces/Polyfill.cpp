/*
 * Turns four polyline sides into a filled byte mask by scanline conversion. BuildEdgeTable splits
 * the sides into non-horizontal edges, gives each its integer stepping state and sorts them into
 * FPending. Fill then walks the rows downward: it moves edges from FPending into FActive as their
 * start row arrives, fills each row's spans by winding sum, steps every active edge one row and
 * puts FActive back in x order. FPending, FActive and FPoints are scratch that each Fill call
 * rebuilds.
 */
#include "game/pieces/Polyfill.h"

#include "game/pieces/PointList.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

void TPolyFill::BuildEdgeTable(const TPolySide (&sides)[4]) {
    FPending.clear();
    for (int k = 0; k < 4; ++k) {
        const TPolySide& side = sides[k];
        for (int i = 0; i + 1 < side.Count; ++i) {
            int32_t x0 = side.XY[2 * i], y0 = side.XY[2 * i + 1];
            int32_t x1 = side.XY[2 * i + 2], y1 = side.XY[2 * i + 3];
            // Horizontal segments cover no rows and add nothing to the winding sum.
            if (y0 == y1)
                continue;
            TEdge edge;
            edge.Direction = y1 > y0 ? 1 : -1;
            // Bottom and left run the other way round the piece.
            if (k >= 2)
                edge.Direction = -edge.Direction;
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            // The x motion per row is split into WholeStep whole pixels plus a Remainder / Dy
            // fraction carried in Error. For (0,0)-(5,2): Dy 2, dx 5, WholeStep 2, Remainder 1, so
            // rows 0 and 1 get x 0 and 3.
            edge.XStep = x1 > x0 ? 1 : -1;
            edge.Dy = y1 - y0;
            const int32_t dx = std::abs(x1 - x0);
            if (edge.Dy < dx) {
                edge.WholeStep = dx / edge.Dy * edge.XStep;
                edge.Remainder = dx % edge.Dy;
            } else {
                edge.WholeStep = 0;
                edge.Remainder = dx;
            }
            // Leftward edges start their error at 1 - Dy, so they round x the other way from
            // rightward ones.
            edge.Error = edge.XStep < 0 ? 1 - edge.Dy : 0;
            edge.RowsLeft = edge.Dy;
            edge.StartY = y0;
            edge.X = x0;
            edge.Order = int32_t(FPending.size());
            FPending.push_back(edge);
        }
    }
    // By start y, then start x; an edge goes before earlier ones of equal
    // start (as if each were inserted before the first not smaller).
    std::sort(FPending.begin(), FPending.end(), [](const TEdge& a, const TEdge& b) {
        if (a.StartY != b.StartY)
            return a.StartY < b.StartY;
        if (a.X != b.X)
            return a.X < b.X;
        return a.Order > b.Order;
    });
}

void TPolyFill::Activate(const TEdge& edge) {
    size_t at = 0;
    // A new edge goes after every active edge of equal x, so edges activated earlier stay first.
    while (at < FActive.size() && FActive[at].X <= edge.X)
        ++at;
    FActive.insert(FActive.begin() + static_cast<std::ptrdiff_t>(at), edge);
}

void TPolyFill::FillRow(int32_t y, uint8_t* buffer, int32_t stride, int32_t height,
                        uint8_t colour) const {
    if (y < 0 || y >= height)
        return;
    uint8_t* row = buffer + size_t(y) * size_t(stride);
    int32_t sum = 0;
    // Each edge adds its direction to the winding sum; while the sum is non-zero, the span up to
    // the next edge is filled, cut to columns 0 .. stride - 1.
    for (size_t i = 0; i + 1 < FActive.size(); ++i) {
        sum += FActive[i].Direction;
        if (sum == 0)
            continue;
        const int32_t from = std::max(FActive[i].X, 0);
        const int32_t to = std::min(FActive[i + 1].X, stride);
        if (from < to)
            std::memset(row + from, colour, size_t(to - from));
    }
}

void TPolyFill::AdvanceActive() {
    size_t kept = 0;
    for (size_t i = 0; i < FActive.size(); ++i) {
        TEdge& edge = FActive[i];
        // An edge that has covered its Dy rows leaves here before stepping, so it never fills row
        // y1.
        if (--edge.RowsLeft == 0)
            continue;
        edge.X += edge.WholeStep;
        edge.Error += edge.Remainder;
        if (edge.Error > 0) {
            edge.X += edge.XStep;
            edge.Error -= edge.Dy;
        }
        FActive[kept++] = edge;
    }
    FActive.resize(kept);
}

void TPolyFill::SortActive() {
    // Swaps only on strictly greater x, so edges of equal x keep their order; after one step the
    // list is nearly sorted and few passes are needed.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < FActive.size(); ++i)
            if (FActive[i].X > FActive[i + 1].X) {
                std::swap(FActive[i], FActive[i + 1]);
                swapped = true;
            }
    }
}

void TPolyFill::Fill(const TPointList (&sides)[4], uint8_t* buffer, int32_t stride, int32_t height,
                     uint8_t colour) {
    FPoints.clear();
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < sides[k].Count; ++i) {
            FPoints.push_back(sides[k].Points[i].X);
            FPoints.push_back(sides[k].Points[i].Y);
        }
    TPolySide wide[4];
    size_t at = 0;
    for (int k = 0; k < 4; ++k) {
        // The wide sides point into FPoints, which is complete by now and is not changed before
        // the inner Fill returns.
        wide[k].XY = FPoints.data() + at;
        wide[k].Count = sides[k].Count;
        at += 2 * size_t(sides[k].Count);
    }
    Fill(wide, buffer, stride, height, colour);
}

void TPolyFill::Fill(const TPolySide (&sides)[4], uint8_t* buffer, int32_t stride, int32_t height,
                     uint8_t colour) {
    // The table is built and FActive cleared before the checks, so an early return leaves no edges
    // from an earlier call.
    BuildEdgeTable(sides);
    FActive.clear();
    if (FPending.empty() || !buffer || stride <= 0 || height <= 0)
        return;
    size_t next = 0;
    int32_t y = FPending.front().StartY;
    // Per row: activate the edges that start here, fill, step, re-sort. Rows outside the buffer
    // are still stepped, just not filled.
    while (next < FPending.size() || !FActive.empty()) {
        // Rows without edges have nothing to fill.
        if (FActive.empty() && FPending[next].StartY > y)
            y = FPending[next].StartY;
        while (next < FPending.size() && FPending[next].StartY == y)
            Activate(FPending[next++]);
        FillRow(y, buffer, stride, height, colour);
        AdvanceActive();
        SortActive();
        ++y;
    }
}
