#pragma once

#include "executor/calib/LenPar.h"

// The per-point arithmetic of the lens correction: from millimetres to device units (floats).
// Single and double precision are mixed exactly as the lens files' coefficients expect: values
// are widened, computed in double and narrowed back where a point stores them.
namespace executor::lens {

// The axis pre-correction (shear, trapezoid, scale), in place; also used by the coefficients.
void preCorrect(const tagLenPar& par, float& x, float& y);

// The offset (mm) of one grid at p (inverts undone); (0, 0) when no cell contains p, the grid
// has fewer than two points a side, or the cell's edge lines do not cross.
tagPymPointF gridOffset(const tagLenPar& par, tagPymPointF p, const param::StackData& grid);

// The ratio at v of a table of `count` entries; 1 outside its use (see the definition).
double ratioLookup(int count, double v, const tagLenPar::Table& set, const tagLenPar::Table& ratio);

// The line a x + b y + c = 0 through two points, and the crossing of two lines.
struct Line {
    double a = 0;
    double b = 0;
    double c = 0;
};
Line lineThrough(tagPymPointF p1, tagPymPointF p2);
tagPymPointF intersectLines(const Line& l1, const Line& l2);

// The nine-point evaluation, variant P (version 'P') and Q (every other version), and the box
// evaluation. The output is centred on nCenter and clamped to 0 .. Resolution.
bool calib9PtEvalP(const tagLenPar& par, tagPymPointF in, tagPymPointF& out);
bool calib9PtEvalQ(const tagLenPar& par, tagPymPointF in, tagPymPointF& out);
bool calibBoxEval(const tagLenPar& par, tagPymPointF in, tagPymPointF& out);

// Clamps each coordinate into 0 .. Resolution; one that is not a number becomes nCenter first.
void clampToDevice(const tagLenPar& par, tagPymPointF& out);

// Negates the coordinates the invert flags name (the axes are never exchanged).
tagPymPointF applyInverts(tagPymPointF p, uint32_t flip, uint32_t xInvert, uint32_t yInvert);

} // namespace executor::lens
