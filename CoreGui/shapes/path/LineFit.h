#pragma once

#include "shapes/path/PathGeometry.h"

// Line and arc fitting: fewer primitives, the outline kept within a tolerance.
// A vertex that is not finite ends every run and keeps its lines as they are.
// PathShape's LineFit and Simplify run these on the shape's lists
// and invalidate it when they changed anything.
namespace pathops {

// Turns every Bezier whose two control points (mapped by m) lie within tol of
// its chord into a line; vertices stay. True when a type changed.
bool straightenFlatBeziers(PathGeometry& g, const XForm& m, float tol);

// Replaces runs of lines that stay within tol of their chord by one line each.
// closed says whether every chain of the path is closed (lets the first run
// grow backwards across the list's start). Needs three or more primitives;
// true (lists rebuilt) when a run merged, else the path is untouched.
bool mergeStraightRuns(PathGeometry& g, float tol, bool closed);

// Replaces runs of lines whose vertices lie within tol of a circle (radius
// over 0.1 and below 5000, at most a quarter turn per run) by Bezier arc
// pieces. Needs three or more primitives; true when a run was converted, else
// the path is untouched.
bool fitArcs(PathGeometry& g, float tol, bool closed);

} // namespace pathops
