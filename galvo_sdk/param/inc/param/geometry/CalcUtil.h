#pragma once

#include "param/geometry/Point2dConcept.h"
#include "param/geometry/Rect2dConcept.h"
#include "param/path/MultiPathsConcept.h"
#include "param/path/ShapePath.h"
#include "utils/Geometry.h"

#include <cstdint>
#include <vector>

namespace param {

// Plane geometry on float points, mostly utils' scalar functions with the kit's tolerances, and
// the conversions between the path containers and the plain path structures. No state.
class CalcUtil {
public:
    static PointF2d getMidPoint(const PointF2d& a, const PointF2d& b);
    // Degrees of the angle opposite s3; 0 for sides that make no triangle.
    static double calcAngleBySide(double s1, double s2, double s3);
    // The direction of a -> b in degrees, in [0, 360).
    static double lineAngleX(const PointF2d& a, const PointF2d& b);
    // The largest double for a vertical line.
    static double lineSlope(const PointF2d& a, const PointF2d& b);
    // False for collinear points, and then neither output is written.
    static bool getCircleFrom3P(const PointF2d& a, const PointF2d& b, const PointF2d& c, PointF2d& centre,
                                double& radius);
    // The angle at b, in radians in [0, pi].
    static double radianOf3Point(const PointF2d& a, const PointF2d& b, const PointF2d& c);
    static double distance(const PointI2d& a, const PointI2d& b);
    static double distance(const PointF2d& a, const PointF2d& b);
    static double distanceSmooth(const PointF2d& a, const PointF2d& b);
    // Zero exactly when p lies on the segment a-b.
    static double distancePtToSegSmooth(const PointF2d& a, const PointF2d& b, const PointF2d& p);
    // The sign of the turn a, b, c; 0 within a dead band of 1e-6.
    static signed char orientation3P(const PointF2d& a, const PointF2d& b, const PointF2d& c);
    static utils::PointLinePosition pointAtLineLeftRight(const PointF2d& a, const PointF2d& b, const PointF2d& c);
    // p clamped into the field of w by h about the origin.
    static PointF2d normalPnt(const PointF2d& p, double w, double h);
    static bool onSegment(const PointF2d& a, const PointF2d& p, const PointF2d& b, double tol);
    // The crossing of the lines a-b and c-d; (0, 0) and false for parallel lines.
    static bool getTwoLineIntersectPt(const PointF2d& a, const PointF2d& b, const PointF2d& c, const PointF2d& d,
                                      PointF2d& out);
    // The crossing of the lines, true when it lies on both segments; out unchanged for parallel lines.
    static bool getTwoLineSegIntersectPt(const PointF2d& a, const PointF2d& b, const PointF2d& c,
                                         const PointF2d& d, PointF2d& out);
    // The point len beyond b on the line from a; false (out = b) when a and b coincide.
    static bool getExtensionCord(const PointF2d& a, const PointF2d& b, double len, PointF2d& out);
    // How the segments a-b and c-d meet (SegmentContact), with the common points appended to out.
    static int getTwoLineSegIntersect(const PointF2d& a, const PointF2d& b, const PointF2d& c, const PointF2d& d,
                                      std::vector<PointF2d>& out, double tol);
    // The part of a-b inside r appended to out in the direction a -> b; the count in out.
    static uint64_t secantLineByRect(const PointF2d& a, const PointF2d& b, const RectF2d& r,
                                     std::vector<PointF2d>& out);

    static void convertPath(const PathF2d& from, PathData& to);
    static void convertPath(const PathData& from, PathF2d& to);
    static void convertPath(const PathsF2d& from, UnitPath& to);
    static void convertPath(const UnitPath& from, PathsF2d& to);
    static void convertPath(const MultiPathsF2d& from, ShapePath& to);
    static void convertPath(const ShapePath& from, MultiPathsF2d& to);
    static void convertPath(const PathData& from, UnitPath& to);
    static void convertPath(const UnitPath& from, ShapePath& to);
};

// The results of CalcUtil::getTwoLineSegIntersect for the segments S1 = a-b and S2 = c-d.
enum class SegmentContact : int {
    None = 0,
    Cross = 1,      // the crossing point
    COnS1 = 2,      // collinear: c, b
    DOnS1 = 3,      // collinear: a, d
    AOnS2 = 4,      // collinear: a, d
    BOnS2 = 5,      // collinear: c, b
    ANearS2 = 6,    // within the tolerance: a
    BNearS2 = 7,    // b
    CNearS1 = 8,    // c
    DNearS1 = 9,    // d
};

} // namespace param
