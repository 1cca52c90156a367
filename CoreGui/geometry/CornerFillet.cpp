#include "geometry/CornerFillet.h"

#include "geometry/CubicBezier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Edges shorter than this, or turning by less than this angle (radians),
// have no corner to round.
constexpr double MinEdge = 1e-6;
constexpr double MinTurn = 1e-5;
} // namespace

bool cornerFilletArc(const Point2& before, const Point2& corner, const Point2& after, float radius,
                     QList<Point2>& arc)
{
    if (!(radius > 0.0f))
        return false;
    const double inX = double(before.x) - corner.x, inY = double(before.y) - corner.y;
    const double outX = double(after.x) - corner.x, outY = double(after.y) - corner.y;
    const double inLength = std::hypot(inX, inY);
    const double outLength = std::hypot(outX, outY);
    if (inLength < MinEdge || outLength < MinEdge)
        return false;
    const double ux = inX / inLength, uy = inY / inLength;
    const double wx = outX / outLength, wy = outY / outLength;
    // The angle between the two edges at the corner, 0 to pi.
    const double opening = std::acos(std::clamp(ux * wx + uy * wy, -1.0, 1.0));
    if (opening < MinTurn || std::numbers::pi - opening < MinTurn)
        return false;
    const double reach = radius / std::tan(opening / 2); // corner to each touching point
    if (reach > inLength || reach > outLength)
        return false;
    // The centre lies on the bisector, radius / sin(opening / 2) from the corner.
    double bx = ux + wx, by = uy + wy;
    const double bisector = std::hypot(bx, by);
    bx /= bisector;
    by /= bisector;
    const double centreDistance = radius / std::sin(opening / 2);
    const double cx = corner.x + bx * centreDistance, cy = corner.y + by * centreDistance;
    const double startX = corner.x + ux * reach - cx, startY = corner.y + uy * reach - cy;
    const double endX = corner.x + wx * reach - cx, endY = corner.y + wy * reach - cy;
    const double a0 = std::atan2(startY, startX);
    // The arc turns the short way, by pi minus the opening.
    const double sweep = (std::numbers::pi - opening) * (startX * endY - startY * endX > 0.0 ? 1.0 : -1.0);
    const qsizetype first = arc.size();
    appendArcBeziers(Point2(float(cx), float(cy)), radius, float(a0), float(a0 + sweep), arc);
    // The ends meet the edges exactly, free of the rounding of the angles.
    arc[first] = Point2(float(corner.x + ux * reach), float(corner.y + uy * reach));
    arc.last() = Point2(float(corner.x + wx * reach), float(corner.y + wy * reach));
    return true;
}
