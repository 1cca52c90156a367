#pragma once

#include "shapes/path/PathGeometry.h"

namespace pathops {

// Whether two paths (mapped by their world transforms) trace the same outline
// within tol: the same primitives, whichever primitive each starts with and in
// whichever direction each runs. Bezier primitives also compare the control
// points of both their vertices. Paths without primitives match nothing.
bool matchesPath(const PathGeometry& a, const XForm& wa, const PathGeometry& b, const XForm& wb, float tol);

} // namespace pathops
