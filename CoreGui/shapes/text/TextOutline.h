#pragma once

#include "geometry/Point2.h"
#include "geometry/XForm.h"

class PathShape;
class QPainterPath;

// Copies glyph outlines into a generated path. Points are placed as
// (x sx, y sy) mapped by the transform. A contour that returns exactly to its
// start is merged into a closed chain (no duplicate vertex); a move that
// draws nothing leaves no vertex. Nothing is
// invalidated: the caller owns the target and rebuilds its caches.

// Straight placement. With dropClosingEdge (single-line outline fonts) a
// merged contour whose closing edge is a line loses that edge and stays open.
void appendOutline(PathShape& target, const QPainterPath& path, const Point2& scale, const XForm& xf,
                   bool dropClosingEdge);

// Placement bent around the circle at centre, for a line whose baseline lies
// at y = baselineOffset; every straight edge becomes a curve along the arc.
// A radius |centre.y - baselineOffset| of 0 (or not finite) has no bend: the
// outline is then placed straight.
void appendBentOutline(PathShape& target, const QPainterPath& path, const Point2& scale, const XForm& xf,
                       float baselineOffset, const Point2& centre);
// The same for an outline that is already a path (stroke-font glyphs).
void appendBentPath(PathShape& target, const PathShape& source, const Point2& scale, const XForm& xf,
                    float baselineOffset, const Point2& centre);

// The bent position of p for the circle of the radius at centre, and the
// local rotation angle there (radians). A radius of 0 leaves p unbent.
float bendPoint(const Point2& p, const Point2& centre, float radius, Point2& out);
