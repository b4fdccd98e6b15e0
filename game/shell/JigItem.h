#pragma once

#include "game/base/CropBox.h"

#include <cstdint>

// One thing on the opening screen: a box of the tray machinery with a
// stacking number and its place kept as fractions of the board area, so
// that it keeps its proportional place on another screen size.
class TJigItem : public TCropBox {
  public:
    enum TKind : uint8_t { KindNode = 1, KindIcon = 2, KindFolder = 3, KindPanel = 4 };

    explicit TJigItem(TKind kind) : Kind(kind) {}

    const TKind Kind;
    int32_t Stacking = 0; // higher is in front
    bool Hidden = false;
    bool Selected = false;
    double XFraction = 0, YFraction = 0;
    bool Positioned = false; // the place came from a state file

    // Moves the item; the fractions follow when the area has a size.
    void SetPosition(int32_t left, int32_t top, int32_t areaWidth, int32_t areaHeight);
    // From the fractions, rounded.
    void PlaceFromFractions(double x, double y, int32_t areaWidth, int32_t areaHeight);
};
