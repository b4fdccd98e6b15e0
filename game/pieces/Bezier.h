#pragma once

#include <cstdint>
#include <utility>

struct TPointList;

// The pen of canvas mode: anything that draws the same polyline.
class TPen {
  public:
    virtual ~TPen() = default;
    virtual void MoveTo(int32_t x, int32_t y) = 0;
    virtual void LineTo(int32_t x, int32_t y) = 0;
};

// How curves are divided and their points computed. The game's rule decides
// the shapes of every jigsaw it cuts. The stand-alone installer's build mode
// stores pieces cut with its own rule: finer curves (up to 40 segments, none
// for cells under 3 pixels, where a curve is its chord), curve points held in
// 16-bit integers, and a drawing buffer cleared on set-up.
enum class TCurveRule : uint8_t { Game, Installer };

// Curve and line drawer of the piece outlines: into a byte buffer (mode 0),
// through a pen (mode 1) or into a point list (mode 2). Every formula and
// rounding here decides the shapes of stored jigsaws.
class TBezier {
  public:
    enum : uint8_t { ModeBuffer = 0, ModeCanvas = 1, ModePoints = 2 };
    static constexpr int MaxSteps = 40; // of any rule

    // `height` is the buffer's row count; Steps as StepsFor says.
    void Init(uint8_t mode, int32_t stride, int32_t height, int32_t divisor, uint8_t* buffer,
              TPen* canvas, TCurveRule rule = TCurveRule::Game);
    // Segments per curve. Game: clamp(stride div divisor div 2, 1, 20).
    // Installer: min(stride div divisor div 3, 40), possibly 0.
    static int32_t StepsFor(int32_t stride, int32_t divisor, TCurveRule rule);
    void SetMode(uint8_t mode) { Mode = mode; }
    void SetColour(uint8_t colour) { Colour = colour; }
    void SetPointList(TPointList* list);
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Control points P0..Pn as x0, y0, x1, y1, ...; n = 1..4.
    void Curve(const int32_t* points, int n);
    // The bevel stroke of one outline segment of side `kind` (buffer mode): a
    // band about `width` pixels wide on the piece's inner side of the segment,
    // shaded by BevelValue. Only pixels already non-zero are written, so the
    // band stays inside the filled piece; nothing outside the buffer is touched.
    void ThickLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int kind, int width);
    // The shade of a segment's bevel: 32 neutral plus up to about 30 lighter
    // (top and left) or darker (bottom and right), with the kind in bits 6-7.
    static uint8_t BevelValue(int32_t dx, int32_t dy, int kind);
    // Cheap length of the vector (a, b).
    static int64_t ApproxLength(int64_t a, int64_t b);

    uint8_t Mode = ModeBuffer;
    uint8_t* Buffer = nullptr;
    TPen* Canvas = nullptr;
    TPointList* Points = nullptr;
    int32_t Stride = 0;
    int32_t Extent = 0;
    int32_t PenX = 0, PenY = 0;
    int32_t Steps = 1;
    uint8_t Colour = 0;
    int32_t BufferHeight = 0; // rows of the buffer, so that no write leaves it
    TCurveRule Rule = TCurveRule::Game;
    double Basis[5][5][MaxSteps + 1] = {};

  private:
    void FillBasis();
    void PlotCurvePoint(int i, int32_t x, int32_t y);
    void CurveInt16(const int32_t* points, int n);
    // Point i of the curve through n + 1 control points, rounded.
    std::pair<int32_t, int32_t> CurvePoint(const int32_t* points, int n, int i) const;
    // Bresenham from the pen to (x, y), both end pixels included; pixels
    // outside Stride x BufferHeight are skipped.
    void BufferLineTo(int32_t x, int32_t y);
};
