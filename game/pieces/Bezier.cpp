#include "game/pieces/Bezier.h"

#include "game/pieces/PointList.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

int32_t Binomial(int n, int k) {
    int32_t factorial[5] = {1, 1, 2, 6, 24};
    return factorial[n] / (factorial[k] * factorial[n - k]);
}

// x to the power k by repeated multiplication: pow() may round differently
// between libraries, and these values decide stored piece shapes.
double Power(double x, int k) {
    double result = 1.0;
    for (int j = 0; j < k; ++j)
        result *= x;
    return result;
}

// First k of a Bresenham line whose coordinate on an axis stepping by
// `sign` from `start` lies in 0..limit-1, and the last such k (inclusive).
void ClipSteps(int64_t start, int sign, int64_t limit, int64_t pixels, int64_t& first,
               int64_t& last) {
    first = 0;
    last = pixels - 1;
    if (sign > 0) {
        first = std::max(first, -start);
        last = std::min(last, limit - 1 - start);
    } else if (sign < 0) {
        first = std::max(first, start - (limit - 1));
        last = std::min(last, start);
    } else if (start < 0 || start >= limit) {
        last = -1;
    }
}

} // namespace

int32_t TBezier::StepsFor(int32_t stride, int32_t divisor, TCurveRule rule) {
    assert(divisor > 0);
    if (rule == TCurveRule::Installer)
        return std::min((stride / divisor) / 3, MaxSteps);
    return std::clamp((stride / divisor) / 2, 1, 20);
}

void TBezier::Init(uint8_t mode, int32_t stride, int32_t height, int32_t divisor, uint8_t* buffer,
                   TPen* canvas, TCurveRule rule) {
    assert(divisor > 0);
    Rule = rule;
    Mode = mode;
    Stride = stride;
    Extent = stride;
    BufferHeight = height;
    Buffer = buffer;
    Canvas = canvas;
    Points = nullptr;
    PenX = 0;
    PenY = 0;
    Steps = StepsFor(stride, divisor, rule);
    FillBasis();
    if (rule == TCurveRule::Installer && buffer && stride > 0 && height > 0)
        std::memset(buffer, 0, size_t(stride) * size_t(height));
}

void TBezier::FillBasis() {
    for (int n = 1; n <= 4; ++n)
        for (int k = 0; k <= n; ++k)
            for (int i = 0; i <= MaxSteps; ++i) {
                // Entries past Steps are never used; with no steps only i = 0 is.
                const double t = Steps > 0 ? double(i) / double(Steps) : 0.0;
                Basis[k][n][i] = double(Binomial(n, k)) * Power(t, k) * Power(1.0 - t, n - k);
            }
}

void TBezier::SetPointList(TPointList* list) {
    Points = list;
    if (Points)
        Points->Count = 0;
}

void TBezier::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    switch (Mode) {
    case ModeBuffer:
        PenX = x1;
        PenY = y1;
        BufferLineTo(x2, y2);
        break;
    case ModeCanvas:
        if (Canvas) {
            Canvas->MoveTo(x1, y1);
            Canvas->LineTo(x2, y2);
        }
        break;
    case ModePoints:
        assert(Points);
        if (Points->Count == 0)
            Points->Add(x1, y1);
        Points->Add(x2, y2);
        break;
    default:
        assert(false && "unknown TBezier mode");
    }
}

void TBezier::Curve(const int32_t* points, int n) {
    assert(n >= 1 && n <= 4);
    if (Rule == TCurveRule::Installer) {
        CurveInt16(points, n);
        return;
    }
    for (int i = 0; i <= Steps; ++i) {
        const auto [x, y] = CurvePoint(points, n, i);
        PlotCurvePoint(i, x, y);
    }
}

std::pair<int32_t, int32_t> TBezier::CurvePoint(const int32_t* points, int n, int i) const {
    // Summed in order k = 0..n and rounded half to even: part of the format.
    double x = 0.0, y = 0.0;
    for (int k = 0; k <= n; ++k) {
        x += Basis[k][n][i] * double(points[2 * k]);
        y += Basis[k][n][i] * double(points[2 * k + 1]);
    }
    return {static_cast<int32_t>(std::nearbyint(x)), static_cast<int32_t>(std::nearbyint(y))};
}

void TBezier::CurveInt16(const int32_t* points, int n) {
    // A curve too short to divide still joins its ends, so that no cut line
    // has a gap the pieces' fill would leak through.
    if (Steps == 0) {
        PlotCurvePoint(0, points[0], points[1]);
        PlotCurvePoint(1, points[2 * n], points[2 * n + 1]);
        return;
    }
    for (int i = 0; i <= Steps; ++i) {
        const auto [x, y] = CurvePoint(points, n, i);
        // This rule keeps curve points in 16-bit integers; the pictures the
        // installer cuts stay well inside that range.
        PlotCurvePoint(i, static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
}

void TBezier::PlotCurvePoint(int i, int32_t x, int32_t y) {
    switch (Mode) {
    case ModeBuffer:
        if (i == 0) {
            PenX = x;
            PenY = y;
        } else {
            BufferLineTo(x, y);
        }
        break;
    case ModeCanvas:
        if (!Canvas)
            break;
        if (i == 0)
            Canvas->MoveTo(x, y);
        else
            Canvas->LineTo(x, y);
        break;
    case ModePoints:
        assert(Points);
        Points->Add(x, y);
        break;
    default:
        assert(false && "unknown TBezier mode");
    }
}

void TBezier::BufferLineTo(int32_t x, int32_t y) {
    const int64_t dx = int64_t(x) - PenX, dy = int64_t(y) - PenY;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int majorSign = (xMajor ? dx : dy) > 0 ? 1 : ((xMajor ? dx : dy) < 0 ? -1 : 0);
    const int minorSign = (xMajor ? dy : dx) > 0 ? 1 : ((xMajor ? dy : dx) < 0 ? -1 : 0);
    const int64_t majorStart = xMajor ? PenX : PenY;
    const int64_t minorStart = xMajor ? PenY : PenX;
    const int64_t majorLimit = xMajor ? Stride : BufferHeight;
    const int64_t minorLimit = xMajor ? BufferHeight : Stride;
    PenX = x;
    PenY = y;
    if (!Buffer || Stride <= 0 || BufferHeight <= 0)
        return;

    // Only the stretch whose major coordinate lies inside the buffer is walked,
    // so a wild end point costs no more than one buffer row or column.
    int64_t first = 0, last = 0;
    ClipSteps(majorStart, majorSign, majorLimit, major + 1, first, last);
    if (first > last)
        return;
    // Minor moves before pixel k: floor((2 minor k + major) / (2 major)). The
    // products of far end points exceed 64 bits, the results do not.
    using Wide = __int128;
    const Wide moves = major > 0 ? (Wide(2) * minor * first + major) / (Wide(2) * major) : 0;
    int64_t error = int64_t(Wide(2) * minor * (first + 1) - major - Wide(2) * major * moves);
    int64_t p = majorStart + first * majorSign;
    int64_t q = minorStart + int64_t(moves) * minorSign;
    for (int64_t k = first; k <= last; ++k) {
        if (q >= 0 && q < minorLimit) {
            const int64_t px = xMajor ? p : q, py = xMajor ? q : p;
            Buffer[py * Stride + px] = Colour;
        }
        if (error < 0) {
            error += 2 * minor;
        } else {
            error += 2 * (minor - major);
            q += minorSign;
        }
        p += majorSign;
    }
}

// ---------------------------------------------------------------- bevel

int64_t TBezier::ApproxLength(int64_t a, int64_t b) {
    a = std::llabs(a);
    b = std::llabs(b);
    if (a < 3 * b)
        return a + b / 2 - a / 8;
    return a + b / 8;
}

uint8_t TBezier::BevelValue(int32_t dx, int32_t dy, int kind) {
    const int64_t major = std::max(std::llabs(dx), std::llabs(dy));
    const int64_t minor = std::min(std::llabs(dx), std::llabs(dy));
    int64_t v = 0;
    const int64_t g = ApproxLength(256 * major, 256 * minor);
    if (g != 0)
        v = (int64_t(dx) - dy) * 5376 / g;
    // Bottom and left run the other way round the piece.
    if (kind == 2 || kind == 3)
        v = -v;
    const int64_t value = v + 32 + 64 * kind;
    return value == 0 ? 1 : static_cast<uint8_t>(value);
}

void TBezier::ThickLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int kind, int width) {
    if (!Buffer || Stride <= 0 || BufferHeight <= 0)
        return;
    const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    const uint8_t value = BevelValue(x1 - x0, y1 - y0, kind);
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);

    // The parallel lines step towards one side of the line from their start;
    // the start is chosen so that this is the piece's inner side.
    bool fromEnd;
    if (dy == 0)
        fromEnd = false;
    else if (dx == 0)
        fromEnd = true;
    else if ((dx < 0) != (dy < 0))
        fromEnd = xMajor;
    else
        fromEnd = !xMajor;
    if (kind == 2 || kind == 3)
        fromEnd = !fromEnd;
    int64_t sX = fromEnd ? x1 : x0, sY = fromEnd ? y1 : y0;
    const int64_t eX = fromEnd ? x0 : x1, eY = fromEnd ? y0 : y1;
    const int stepX = (eX < sX || (eX == sX && eY < sY)) ? -1 : 1;
    const int stepY = (eY < sY || (eY == sY && eX < sX)) ? -1 : 1;

    const int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int64_t e2 = 2 * minor, e3 = 2 * (minor - major), limit = major - 2 * minor;
    const int majorStep = xMajor ? stepX : stepY;
    const int minorStep = xMajor ? stepY : stepX;

    // One line parallel to S-E from (px, py), Bresenham-stepped from -phase.
    auto parallel = [&](int64_t px, int64_t py, int64_t phase) {
        int64_t e = -phase;
        int64_t a = xMajor ? px : py, c = xMajor ? py : px;
        for (int64_t i = 0; i <= major; ++i) {
            const int64_t x = xMajor ? a : c, y = xMajor ? c : a;
            // Only the piece's own pixels, only inside the buffer.
            if (uint64_t(x) < uint64_t(Stride) && uint64_t(y) < uint64_t(BufferHeight)) {
                uint8_t& pixel = Buffer[y * Stride + x];
                if (pixel != 0)
                    pixel = value;
            }
            a += majorStep;
            if (e > limit) {
                c += minorStep;
                e += e3;
            } else {
                e += e2;
            }
        }
    };

    const int64_t total = ApproxLength(major, minor) * width * 2;
    int64_t sum = 0, phase = 0, done = 0;
    while (done < total) {
        parallel(sX, sY, phase);
        if (sum >= limit) {
            (xMajor ? sX : sY) -= majorStep;
            sum -= 2 * major;
            done += e2;
            if (phase < limit) {
                phase += e2;
            } else {
                if (done > total)
                    break;
                phase += e3;
                parallel(sX, sY, phase);
            }
        }
        (xMajor ? sY : sX) += minorStep;
        sum += e2;
        done += 2 * major;
    }
}
