/*
 * Turns a cell's shape values into edge outlines, and draws the random values that make them.
 * CellShapeValues reads the process-wide random generator in a fixed order and stores twelve
 * values into a TCorner. BuildOutline later reads four lattice corners and sends each side through
 * DrawEdgeShape, which either scales a piece template side or draws the style's curves with
 * TBezier into that side's point list. KnobCode and the shape-class functions classify a finished
 * piece by the signs of its edge depths. The piece-size sample builds its own fixed values and
 * draws through TImagePen on a QImage.
 */
#include "game/pieces/EdgeShapes.h"

#include "game/base/Random.h"
#include "game/pieces/Bezier.h"
#include "game/pieces/ImagePen.h"
#include "game/pieces/PointList.h"

#include <cassert>
#include <cmath>

namespace {

// The shape values of one edge, taken from the H or the V fields of a record.
struct TEdgeValues {
    // a and b are the shoulder offsets at the two ends, ka and kb the knob control offsets, m the
    // neck offset in from each end and d the signed depth; the sign of d picks the side the knob
    // bulges to.
    int a, b, ka, kb, m, d;
};

TEdgeValues HorizontalValues(const TCorner& c) {
    return {c.HShoulderA, c.HShoulderB, c.HKnobA, c.HKnobB, c.HNeck, c.HDepth};
}

TEdgeValues VerticalValues(const TCorner& c) {
    return {c.VShoulderA, c.VShoulderB, c.VKnobA, c.VKnobB, c.VNeck, c.VDepth};
}

bool IsHorizontal(int kind) {
    return kind == EdgeTop || kind == EdgeBottom;
}

void Quadratic(TBezier& bz, int x0, int y0, int x1, int y1, int x2, int y2) {
    const int32_t p[6] = {x0, y0, x1, y1, x2, y2};
    bz.Curve(p, 2);
}

void Cubic(TBezier& bz, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
    const int32_t p[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
    bz.Curve(p, 3);
}

// The edge is split at two neck points m in from each end and a third of the way along its
// vertical run. The knob's control points sit at +d and the shoulder controls at -d, so a positive
// d bulges the knob towards +y. Example: x1 = 0, x2 = 90, y1 = y2 = 30, m = 30 gives s = 0 and
// necks at x 30 and 60.
void DrawHorizontal(TBezier& bz, int style, const TEdgeValues& v, int x1, int y1, int x2, int y2) {
    const int s = (y2 - y1) / 3;
    const int n1x = x1 + v.m, n1y = y1 + s, n2x = x2 - v.m, n2y = y2 - s;
    switch (style) {
    case StyleClassic:
        Quadratic(bz, x1, y1, x1 + v.a, y1 + s - v.d, n1x, n1y);
        Cubic(bz, n1x, n1y, x1 + v.ka, y1 + s + v.d, x2 - v.kb, y2 - s + v.d, n2x, n2y);
        Quadratic(bz, n2x, n2y, x2 - v.b, y2 - s - v.d, x2, y2);
        break;
    case StyleBlip:
        bz.Line(x1, y1, n1x, n1y);
        Cubic(bz, n1x, n1y, x1 + v.ka, y1 + s + v.d, x2 - v.kb, y2 - s + v.d, n2x, n2y);
        bz.Line(n2x, n2y, x2, y2);
        break;
    case StyleSquares:
        bz.Line(x1, y1, x2, y2);
        break;
    case StyleStars: {
        // The star's tip is the edge's midpoint moved by d, joined to both necks by straight
        // lines.
        const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
        bz.Line(x1, y1, n1x, n1y);
        bz.Line(n1x, n1y, mx, my + v.d);
        bz.Line(mx, my + v.d, n2x, n2y);
        bz.Line(n2x, n2y, x2, y2);
        break;
    }
    // Bubbles draw the whole edge as one quadratic whose control point lies a along and 3d/2 off
    // the start, so no neck points are used.
    case StyleBubbles:
        Quadratic(bz, x1, y1, x1 + v.a, y1 + (3 * v.d) / 2, x2, y2);
        break;
    default:
        break; // style 0 (or anything unknown) draws nothing
    }
}

// The knob of a vertical edge points towards -d, its shoulders towards +d.
void DrawVertical(TBezier& bz, int style, const TEdgeValues& v, int x1, int y1, int x2, int y2) {
    // This is the same split as the horizontal drawer with the axes swapped: s is a third of the
    // horizontal run and the necks sit m in from each end along y.
    const int s = (x2 - x1) / 3;
    const int n1x = x1 + s, n1y = y1 + v.m, n2x = x2 - s, n2y = y2 - v.m;
    switch (style) {
    case StyleClassic:
        Quadratic(bz, x1, y1, x1 + s + v.d, y1 + v.a, n1x, n1y);
        Cubic(bz, n1x, n1y, x1 + s - v.d, y1 + v.ka, x2 - s - v.d, y2 - v.kb, n2x, n2y);
        Quadratic(bz, n2x, n2y, x2 - s + v.d, y2 - v.b, x2, y2);
        break;
    case StyleBlip:
        bz.Line(x1, y1, n1x, n1y);
        Cubic(bz, n1x, n1y, x1 + s - v.d, y1 + v.ka, x2 - s - v.d, y2 - v.kb, n2x, n2y);
        bz.Line(n2x, n2y, x2, y2);
        break;
    case StyleSquares:
        bz.Line(x1, y1, x2, y2);
        break;
    case StyleStars: {
        const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
        bz.Line(x1, y1, n1x, n1y);
        bz.Line(n1x, n1y, mx - v.d, my);
        bz.Line(mx - v.d, my, n2x, n2y);
        bz.Line(n2x, n2y, x2, y2);
        break;
    }
    case StyleBubbles:
        Quadratic(bz, x1, y1, x1 + (3 * v.d) / 2, y2 - v.a, x2, y2);
        break;
    default:
        break;
    }
}

// Rounds half to even like the rest of the outline code. Template points are
// untrusted: NaN gives 0 and huge values are held to a range whose lines the
// buffer writer can still clip cheaply.
int32_t RoundTemplate(float v) {
    // 2^30 leaves room for the edge's start coordinate to be added without leaving the int32
    // range.
    constexpr float limit = 1 << 30;
    if (std::isnan(v))
        return 0;
    if (v > limit)
        return int32_t(limit);
    if (v < -limit)
        return -int32_t(limit);
    return static_cast<int32_t>(std::nearbyint(v));
}

// Scales the template side uniformly by the edge's length along its main axis
// and shears it so that its last point lands on B.
void DrawTemplateEdge(TBezier& bz, const std::vector<TFloatPoint>& q, bool horizontal, int x1,
                      int y1, int x2, int y2) {
    // m is the index of the template side's last point; q[0] is pinned to (x1, y1) and is never
    // drawn itself.
    const int m = int(q.size()) - 1;
    const float fx = q.empty() ? 0.0f : q[0].X, fy = q.empty() ? 0.0f : q[0].Y;
    const float dx = m >= 1 ? q[m].X - fx : 0.0f, dy = m >= 1 ? q[m].Y - fy : 0.0f;
    // A side that cannot be scaled is drawn as a straight edge.
    if (m < 1 || (horizontal ? dx == 0.0f : dy == 0.0f)) {
        bz.Line(x1, y1, x2, y2);
        return;
    }
    // h maps the template's extent along the edge onto the edge's length, so point m lands on x2
    // (or y2). l then spreads the remaining cross-axis difference evenly over the point indices,
    // not over distance. Example: a side from (0,0) to (10,2) in four steps on the edge
    // (100,50)-(160,50) gives h = 6 and l = (0 - 12) / 4 = -3, and point 4 lands on (160, 50 + 12
    // - 12).
    float h, l;
    if (horizontal) {
        h = float(x2 - x1) / dx;
        l = (float(y2 - y1) - dy * h) / float(m);
    } else {
        h = float(y2 - y1) / dy;
        l = (float(x2 - x1) - dx * h) / float(m);
    }
    // A near-zero extent can make h or l infinite; the edge then falls back to a straight line
    // instead of pushing points to RoundTemplate's limits.
    if (!std::isfinite(h) || !std::isfinite(l)) {
        bz.Line(x1, y1, x2, y2);
        return;
    }
    int px = x1, py = y1;
    // Each template point becomes one straight segment, so the outline follows the template's
    // polyline rather than curves.
    for (int i = 1; i <= m; ++i) {
        int nx, ny;
        if (horizontal) {
            nx = x1 + RoundTemplate(h * (q[i].X - fx));
            ny = y1 + RoundTemplate(h * (q[i].Y - fy) + l * float(i));
        } else {
            nx = x1 + RoundTemplate(l * float(i) + h * (q[i].X - fx));
            ny = y1 + RoundTemplate(h * (q[i].Y - fy));
        }
        bz.Line(px, py, nx, ny);
        px = nx;
        py = ny;
    }
}

// Four random draws: two (shoulder, knob) pairs around the half and quarter of
// a length, then capped so that both shoulders fit into it.
void ShoulderPairs(int length, int f, int d, int16_t& shoulderA, int16_t& knobA, int16_t& shoulderB,
                   int16_t& knobB) {
    // e is the spread f/d of half the length. The same j is added to the shoulder and taken from
    // the knob, so shoulder + knob is always half + quarter. Example: length 60, f 30, d 100 gives
    // half 30, quarter 15 and e = 9; then j = 4 gives shoulder 34 and knob 11. The A pair is drawn
    // before the B pair.
    const int half = length >> 1, quarter = length >> 2;
    const int e = f * half / d;
    int j = Random(2 * e) - e;
    shoulderA = int16_t(half + j);
    knobA = int16_t(quarter - j);
    j = Random(2 * e) - e;
    shoulderB = int16_t(half + j);
    knobB = int16_t(quarter - j);
}

void CapShoulders(int length, int16_t& shoulderA, int16_t& shoulderB) {
    // Only shoulder A is scaled against the original sum; B is then scaled against the sum that
    // holds the new A. Example: length 60, A 40, B 35 gives A = 40 * 60 / 75 = 32, then B = 35 *
    // 60 / 67 = 31.
    if (length < shoulderA + shoulderB) {
        shoulderA = int16_t(shoulderA * length / (shoulderA + shoulderB));
        // Only out-of-range settings (an oddness far above 10) can make this
        // zero; the shoulder then stays as drawn rather than dividing by it.
        if (shoulderB + shoulderA != 0)
            shoulderB = int16_t(shoulderB * length / (shoulderB + shoulderA));
    }
}

// ClassOf takes a 4-bit knob code to its shape class. RotateShapeClass reads CodeOf to get a code
// from a class before rotating it.
constexpr int ClassOf[16] = {0, 1, 2, 5, 3, 9, 6, 11, 4, 7, 10, 12, 8, 13, 14, 15};
constexpr int CodeOf[16] = {0, 1, 2, 4, 8, 3, 6, 9, 12, 5, 10, 7, 11, 13, 14, 15};

// Template numbers are 1-based into the jigsaw's own list, so 0 means no template.
const TPieceTemplate* TemplateOf(const TPieceTemplates& templates, int number) {
    if (number < 1 || size_t(number) > templates.size())
        return nullptr; // not loaded (any more): the edge keeps its style
    return &templates[size_t(number) - 1];
}

void OutlineSide(TBezier& bz, const TCorner& shape, int style, int tmpl, int kind, bool evenCell,
                 const TCorner& from, const TCorner& to, const TPieceTemplates& templates,
                 TPointList& side) {
    // The point list is set before each side so that side's points go into its own list.
    bz.SetPointList(&side);
    // Neighbouring cells differ in (c + r) parity, so an odd cell reads the opposite template
    // side. An even cell's top edge and the bottom edge of the odd cell above it both use side 0,
    // which keeps the shared edge one shape.
    const int templateSide = evenCell ? kind : (kind + 2) % 4;
    DrawEdgeShape(bz, shape, style, from.X, from.Y, to.X, to.Y, TemplateOf(templates, tmpl),
                  templateSide, kind);
}

// Corners and shape values of the piece-size dialog's sample piece.
struct TSampleGeometry {
    int W, H, Ml, Mt, Xr, Yb, Xb, Yb2;
    TCorner Shape;
};

// Only fixed fractions of w and h are used, with no Random calls, so drawing the sample leaves the
// shared seed as it was. Example: w 100, h 80, f 30 gives margins Ml 25 and Mt 20 and the corner
// (125, 100). The depths grow to 28 and 23, and the bottom-right corner moves to (132, 106).
// Shoulders 60 and 56 are capped against 101 to 52 and 52.
TSampleGeometry SampleGeometry(int w, int h, int f) {
    TSampleGeometry g{};
    TCorner& v = g.Shape;
    g.W = w;
    g.H = h;
    v.HNeck = int16_t(w / 3);
    v.VDepth = int16_t(w >> 2);
    v.VNeck = int16_t(h / 3);
    v.HDepth = int16_t(h >> 2);
    // The margins are taken before the depths grow, so with f >= 20 the depths exceed them by
    // f*w/800 and f*h/800.
    g.Ml = v.VDepth;
    g.Mt = v.HDepth;
    g.Xr = w + g.Ml;
    g.Yb = h + g.Mt;
    g.Xb = g.Xr;
    g.Yb2 = g.Yb;
    // From oddness 2 on, the bottom and right edges end at a corner pushed down and to the right,
    // which skews the sample.
    if (f >= 20) {
        v.VDepth = int16_t(v.VDepth + f * w / 800);
        v.HDepth = int16_t(v.HDepth + f * h / 800);
        g.Xb = g.Xr + f * w / 400;
        g.Yb2 = g.Yb + f * h / 400;
    }
    const int mw = f * (w >> 1), mh = f * (h >> 1);
    v.HShoulderA = int16_t((w >> 1) + mw / 150);
    v.HKnobA = int16_t((w >> 2) - mw / 200);
    v.HShoulderB = int16_t((w >> 1) + mw / 250);
    v.HKnobB = int16_t((w >> 2) - mw / 300);
    CapShoulders(w + 1, v.HShoulderA, v.HShoulderB);
    v.VShoulderA = int16_t((h >> 1) + mh / 150);
    v.VKnobA = int16_t((h >> 2) - mh / 200);
    v.VShoulderB = int16_t((h >> 1) + mh / 250);
    v.VKnobB = int16_t((h >> 2) - mh / 300);
    CapShoulders(h + 1, v.VShoulderA, v.VShoulderB);
    return g;
}

// Style 0 shows the classic edge of the old format, 6 one edge of each kind.
void DrawSampleEdge(TBezier& bz, const TCorner& shape, int style, int kind, int x1, int y1, int x2,
                    int y2) {
    if (style == 0)
        DrawClassicEdgeV1(bz, shape, IsHorizontal(kind), x1, y1, x2, y2);
    else
        DrawEdgeShape(bz, shape, style, x1, y1, x2, y2, nullptr, 0, kind);
}

// Both vertical edges pass EdgeRight as their kind; without a template the kind only chooses
// between horizontal and vertical values. A mixture gives each of the four edges a fixed style
// instead of a draw.
void DrawSampleEdges(TBezier& bz, const TSampleGeometry& g, int style) {
    const bool mixture = style == StyleMixture;
    DrawSampleEdge(bz, g.Shape, mixture ? StyleBlip : style, EdgeTop, g.Ml, g.Mt, g.Xr, g.Mt);
    DrawSampleEdge(bz, g.Shape, mixture ? StyleStars : style, EdgeBottom, g.Ml, g.Yb, g.Xb, g.Yb2);
    DrawSampleEdge(bz, g.Shape, mixture ? StyleClassic : style, EdgeRight, g.Ml, g.Mt, g.Ml, g.Yb);
    DrawSampleEdge(bz, g.Shape, mixture ? StyleBubbles : style, EdgeRight, g.Xr, g.Mt, g.Xb, g.Yb2);
}

} // namespace

int ResolveMixture(int style) {
    if (style != StyleMixture)
        return style;
    // The thresholds 5, 9, 15 and 19 split off bubbles, stars, squares and blip in that order; any
    // draw above 19 gives classic.
    const int r = Random(100);
    if (r <= 5)
        return StyleBubbles;
    if (r <= 9)
        return StyleStars;
    if (r <= 15)
        return StyleSquares;
    if (r <= 19)
        return StyleBlip;
    return StyleClassic;
}

void DrawEdgeShape(TBezier& bezier, const TCorner& shape, int style, int x1, int y1, int x2, int y2,
                   const TPieceTemplate* tmpl, int templateSide, int kind) {
    assert(kind >= 0 && kind <= 3);
    const bool horizontal = IsHorizontal(kind);
    // A template wins over the style. The & 3 keeps the side index in range when assertions are
    // compiled out.
    if (tmpl) {
        assert(templateSide >= 0 && templateSide <= 3);
        DrawTemplateEdge(bezier, tmpl->Sides[size_t(templateSide) & 3u], horizontal, x1, y1, x2,
                         y2);
    } else if (horizontal) {
        DrawHorizontal(bezier, style, HorizontalValues(shape), x1, y1, x2, y2);
    } else {
        DrawVertical(bezier, style, VerticalValues(shape), x1, y1, x2, y2);
    }
}

void DrawClassicEdgeV1(TBezier& bz, const TCorner& shape, bool horizontal, int x1, int y1, int x2,
                       int y2) {
    // Unlike the version 5 drawer, the necks sit at (x1 + m, y1) and (x2 - m, y2), keeping each
    // end's own cross coordinate with no third-of-run offset. Horizontal shoulders bulge to -d and
    // the knob to +d; vertical shoulders go to +d and the knob to -d.
    if (horizontal) {
        const TEdgeValues v = HorizontalValues(shape);
        Quadratic(bz, x1, y1, x1 + v.a, y1 - v.d, x1 + v.m, y1);
        Cubic(bz, x1 + v.m, y1, x1 + v.ka, y1 + v.d, x2 - v.kb, y2 + v.d, x2 - v.m, y2);
        Quadratic(bz, x2 - v.m, y2, x2 - v.b, y2 - v.d, x2, y2);
    } else {
        const TEdgeValues v = VerticalValues(shape);
        Quadratic(bz, x1, y1, x1 + v.d, y1 + v.a, x1, y1 + v.m);
        Cubic(bz, x1, y1 + v.m, x1 - v.d, y1 + v.ka, x2 - v.d, y2 - v.kb, x2, y2 - v.m);
        Quadratic(bz, x2, y2 - v.m, x2 + v.d, y2 - v.b, x2, y2);
    }
}

// lb sizes the horizontal edge and also gives VDepth a quarter of itself; lr sizes the vertical
// edge and gives HDepth. The draw order is fixed: the horizontal pair, the vertical pair, then the
// VDepth and HDepth sign draws.
void CellShapeValues(TCorner& values, int lb, int lr, int f, int d, int jigsawStyle,
                     bool lastColumn, bool lastRow, bool funCell) {
    assert(d > 0);
    values.HNeck = int16_t(lb / 3);
    values.VDepth = int16_t(lb >> 2);
    ShoulderPairs(lb, f, d, values.HShoulderA, values.HKnobA, values.HShoulderB, values.HKnobB);
    CapShoulders(lb, values.HShoulderA, values.HShoulderB);

    values.VNeck = int16_t(lr / 3);
    values.HDepth = int16_t(lr >> 2);
    ShoulderPairs(lr, f, d, values.VShoulderA, values.VKnobA, values.VShoulderB, values.VKnobB);
    CapShoulders(lr, values.VShoulderA, values.VShoulderB);

    // With f 0 the depths keep their positive signs and no sign draws are made, so zero oddness
    // changes the draw count of every cell.
    if (f > 0) {
        // The two sign draws flip on opposite results: VDepth flips on 0 and HDepth on non-zero.
        if (Random(2) == 0)
            values.VDepth = int16_t(-values.VDepth);
        if (Random(2) != 0)
            values.HDepth = int16_t(-values.HDepth);
    }
    // Bubbles shrink only when both depths are negative: -15 becomes 2 * -15 / 3 = -10.
    if (jigsawStyle == StyleBubbles && values.VDepth < 0 && values.HDepth < 0) {
        values.VDepth = int16_t(2 * values.VDepth / 3);
        values.HDepth = int16_t(2 * values.HDepth / 3);
    }
    // Zeroing comes after every draw, so last-column, last-row and fun cells use as many draws as
    // any other cell and the sequence stays aligned.
    if (lastColumn || funCell)
        values.VDepth = 0;
    if (lastRow || funCell)
        values.HDepth = 0;
}

void BuildOutline(TBezier& bezier, const TCornerLattice& lattice, int c, int r,
                  const TPieceTemplates& templates, TPointList sides[4]) {
    assert(c >= 1 && c <= lattice.Columns() && r >= 1 && r <= lattice.Rows());
    // A corner's H fields describe the horizontal edge that ends at it from the left, and its V
    // fields the vertical edge that ends at it from above. So the top edge takes tr, the left edge
    // bl, and the bottom and right edges both br. Corners are indexed from 0, so piece c spans
    // corners c - 1 and c.
    const TCorner& tl = lattice.At(c - 1, r - 1);
    const TCorner& tr = lattice.At(c, r - 1);
    const TCorner& bl = lattice.At(c - 1, r);
    const TCorner& br = lattice.At(c, r);
    const bool even = (c + r) % 2 == 0;
    bezier.SetMode(TBezier::ModePoints);
    OutlineSide(bezier, tr, tr.HStyle, tr.HTemplate, EdgeTop, even, tl, tr, templates,
                sides[EdgeTop]);
    OutlineSide(bezier, bl, bl.VStyle, bl.VTemplate, EdgeLeft, even, tl, bl, templates,
                sides[EdgeLeft]);
    OutlineSide(bezier, br, br.HStyle, br.HTemplate, EdgeBottom, even, bl, br, templates,
                sides[EdgeBottom]);
    OutlineSide(bezier, br, br.VStyle, br.VTemplate, EdgeRight, even, tr, br, templates,
                sides[EdgeRight]);
}

// A positive depth bulges a horizontal knob towards +y, so the top knob points out when its HDepth
// is negative and the bottom knob when its HDepth is positive. A positive depth bulges a vertical
// knob towards -x, so the right edge needs a negative VDepth and the left edge a positive one.
int KnobCode(const TCornerLattice& lattice, int c, int r) {
    assert(c >= 1 && c <= lattice.Columns() && r >= 1 && r <= lattice.Rows());
    int code = 0;
    if (-lattice.At(c, r - 1).HDepth > 0)
        code |= 1;
    if (-lattice.At(c, r).VDepth > 0)
        code |= 2;
    if (lattice.At(c, r).HDepth > 0)
        code |= 4;
    if (lattice.At(c - 1, r).VDepth > 0)
        code |= 8;
    return code;
}

int ShapeClassOf(int knobCode) {
    assert(knobCode >= 0 && knobCode < 16);
    return ClassOf[knobCode & 15];
}

int RotateShapeClass(int shapeClass, int quarterTurns) {
    assert(shapeClass >= 0 && shapeClass < 16);
    // q is brought into 0..3 so negative turns work: -1 becomes 3. The code is rotated left by q
    // bits, so one quarter turn moves a top knob (bit 0) to the right (bit 1). With q 0, code >> 4
    // is 0 and the code stays as it was.
    const int q = ((quarterTurns % 4) + 4) % 4;
    const int code = CodeOf[shapeClass & 15];
    return ClassOf[((code << q) | (code >> (4 - q))) & 15];
}

bool DrawSamplePiece(QImage* canvas, int scale, int style, int oddness, int pictureWidth,
                     int pictureHeight, int columns, int rows) {
    if (columns < 1 || rows < 1)
        return false;
    // The piece size is scale percent of the picture divided by the grid, worked in 64 bits so
    // scale times width cannot overflow. Example: scale 50, width 1600 and 10 columns give 80
    // pixels.
    const int64_t w64 = int64_t(scale) * pictureWidth / 100 / columns;
    const int64_t h64 = int64_t(scale) * pictureHeight / 100 / rows;
    if (w64 < 8 || w64 > 512 || h64 < 8 || h64 > 512)
        return false;
    // The size check runs first, so a null canvas still answers whether the size is allowed.
    if (!canvas || style < 0)
        return true;
    // f is ten times the oddness, the same scale the cut passes to CellShapeValues.
    const TSampleGeometry g = SampleGeometry(int(w64), int(h64), 10 * oddness);
    constexpr QRgb colour = 0xA05AFF; // RGB(160, 90, 255)
    TImagePen pen(*canvas, colour);
    TBezier bezier;
    // Half as many curve segments as the piece is wide, as in the cut itself.
    bezier.Init(TBezier::ModeCanvas, g.W, g.H, 1, nullptr, &pen);
    DrawSampleEdges(bezier, g, style);
    pen.MoveTo(g.Xb, g.Yb2);
    pen.LineTo(g.Xb - 1, g.Yb2 + 1);
    // Filling from the piece centre, with the outline colour as both border and fill, paints the
    // inside that the drawn edges enclose.
    pen.FloodFill(g.W / 2, g.H / 2, colour, colour);
    return true;
}
