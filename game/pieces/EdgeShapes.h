#pragma once

#include <cstddef> // Corner.h uses size_t

#include "game/pieces/Corner.h"
#include "game/pieces/PieceTemplate.h"

class TBezier;
class QImage;
struct TPointList;

// Piece styles as stored in jigsaw files.
enum TPieceStyle : int {
    StyleClassic = 1,
    StyleBlip = 2,
    StyleSquares = 3,
    StyleStars = 4,
    StyleBubbles = 5,
    StyleMixture = 6
};

// Edge kinds relative to the piece being outlined.
enum TEdgeKind : int { EdgeTop = 0, EdgeRight = 1, EdgeBottom = 2, EdgeLeft = 3 };

// Style 6 draws one of 1..5 (one Random(100) draw); any other style is returned as is.
int ResolveMixture(int style);

// Draws one edge from (x1, y1) to (x2, y2) with the H values (kinds 0, 2) or
// V values (kinds 1, 3) of `shape`. A template, when given, takes precedence;
// its side is `templateSide`; a side that cannot be scaled (fewer than two
// points, or no extent along the edge) is drawn as a straight edge. Style 0
// and unknown styles draw nothing.
void DrawEdgeShape(TBezier& bezier, const TCorner& shape, int style, int x1, int y1, int x2, int y2,
                   const TPieceTemplate* tmpl, int templateSide, int kind);

// The classic edge of format versions 1 to 4.
void DrawClassicEdgeV1(TBezier& bezier, const TCorner& shape, bool horizontal, int x1, int y1,
                       int x2, int y2);

// The random shape values of one cell (its draws in their fixed order), into
// the twelve shape fields of `values`. F = 10 x oddness, D = cell divisor.
// Four draws, plus two depth draws when F > 0.
void CellShapeValues(TCorner& values, int lb, int lr, int f, int d, int jigsawStyle,
                     bool lastColumn, bool lastRow, bool funCell);

// Fills sides[kind] for the piece at 1-based column c, row r of the lattice
// (point mode is set). A template number that is not loaded falls back to
// the edge's style.
void BuildOutline(TBezier& bezier, const TCornerLattice& lattice, int c, int r,
                  const TPieceTemplates& templates, TPointList sides[4]);

// Knob code (bit 0 top, 1 right, 2 bottom, 3 left: knob points out) and shape class.
int KnobCode(const TCornerLattice& lattice, int c, int r);
int ShapeClassOf(int knobCode);
int RotateShapeClass(int shapeClass, int quarterTurns);

// The sample silhouette of the piece-size dialog; false when a piece would be
// smaller than 8 or larger than 512 pixels. `canvas` may be null to only ask;
// a style below 0 draws nothing.
bool DrawSamplePiece(QImage* canvas, int scale, int style, int oddness, int pictureWidth,
                     int pictureHeight, int columns, int rows);
