#pragma once

#include <cstdint>

// One side of a piece outline: at most 81 points, as the file format's cut
// defines them. Appending past the room is ignored, never written outside.
struct TPointList {
    static constexpr int Capacity = 81;
    struct TPoint16 {
        int16_t X = 0, Y = 0;
        bool operator==(const TPoint16&) const = default;
    };

    int32_t Count = 0;
    TPoint16 Points[Capacity];

    void Clear() { Count = 0; }
    bool Add(int32_t x, int32_t y) {
        if (Count >= Capacity)
            return false;
        Points[Count++] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
        return true;
    }
    bool operator==(const TPointList& other) const {
        if (Count != other.Count)
            return false;
        for (int i = 0; i < Count; ++i)
            if (!(Points[i] == other.Points[i]))
                return false;
        return true;
    }
};
