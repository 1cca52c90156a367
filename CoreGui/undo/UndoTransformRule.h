#pragma once

#include "geometry/XForm.h"

class Shape;

// The shapes that the move, rotate, shear and scale commands leave alone:
// locked shapes, and a text that follows a path (its path places it), unless
// texts on paths take part (a uniform scale resizes them). Undo walks a
// command's list by the same rule, so the n-th saved entry belongs to the
// n-th shape that was changed.
bool transformPassesOver(const Shape* shape, bool textsOnPathsTakePart = false);

// t followed by the change made about a point (a rotation, shear or scale
// about a centre or origin).
XForm changedAbout(const XForm& t, const Point2& point, const XForm& change);
