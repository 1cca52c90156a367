#include "param/geometry/CalcUtil.h"

#include "utils/log/Logger.h"

#include <algorithm>
#include <cmath>

namespace param {

namespace g = utils::_impl;

namespace {

// Points closer than this in both coordinates are one point.
constexpr double kSamePoint = 0.0001;
constexpr double kLineTolerance = 0.000001;

bool samePoint(const PointF2d& p, const PointF2d& q)
{
    return std::abs(double(p.x - q.x)) < kSamePoint && std::abs(double(p.y - q.y)) < kSamePoint;
}

// Strictly inside the box of the segment a-b grown by the point tolerance on every side.
bool inSegmentBox(const PointF2d& a, const PointF2d& b, const PointF2d& p)
{
    const auto within = [](double v, float e1, float e2) {
        const double low = std::min(e1, e2);
        return v > low - kSamePoint && v < low + std::abs(double(e1) - double(e2)) + kSamePoint;
    };
    return within(p.x, a.x, b.x) && within(p.y, a.y, b.y);
}

bool inRect(const PointF2d& p, const RectF2d& r)
{
    return p.x > r.x - kSamePoint && p.x < r.x + r.width + kSamePoint && p.y > r.y - kSamePoint &&
           p.y < r.y + r.height + kSamePoint;
}

// The crossing of a-b with the first edge of those given that yields one distinct from skip; the
// last edge's crossing counts even when it equals skip.
bool edgeCrossing(const PointF2d& a, const PointF2d& b, const PointF2d (&edges)[4][2], const PointF2d& skip,
                  PointF2d& out)
{
    for (int i = 0; i < 3; ++i) {
        PointF2d q;
        if (CalcUtil::getTwoLineSegIntersectPt(a, b, edges[i][0], edges[i][1], q) && !samePoint(q, skip)) {
            out = q;
            return true;
        }
    }
    PointF2d q;
    if (!CalcUtil::getTwoLineSegIntersectPt(a, b, edges[3][0], edges[3][1], q))
        return false;
    out = q;
    return true;
}

// Keeps the first point and the first later one distinct from it, then orders the two along a -> b.
void keepCrossingPair(const PointF2d& a, const PointF2d& b, std::vector<PointF2d>& out)
{
    if (out.size() > 2) {
        const auto second = std::find_if(out.begin() + 1, out.end(),
                                         [&](const PointF2d& p) { return !samePoint(p, out.front()); });
        if (second == out.end())
            out.resize(1);
        else
            out = {out.front(), *second};
    }
    if (out.size() == 2 &&
        ((out[1].x - out[0].x) * (b.x - a.x) < 0 || (out[1].y - out[0].y) * (b.y - a.y) < 0))
        std::swap(out[0], out[1]);
}

PathData toPathData(const PathF2d& from)
{
    PathData to;
    CalcUtil::convertPath(from, to);
    return to;
}

PathF2d toConcept(const PathData& from)
{
    PathF2d to;
    CalcUtil::convertPath(from, to);
    return to;
}

RectF2d boundsOf(const PathData& path)
{
    PathF2d points;
    CalcUtil::convertPath(path, points);
    return points.bounds();
}

} // namespace

PointF2d CalcUtil::getMidPoint(const PointF2d& a, const PointF2d& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

double CalcUtil::calcAngleBySide(double s1, double s2, double s3)
{
    return g::calcAngleBySides(s1, s2, s3);
}

double CalcUtil::lineAngleX(const PointF2d& a, const PointF2d& b)
{
    return g::radianOfVector(b.x - a.x, b.y - a.y) * 57.29578f;
}

double CalcUtil::lineSlope(const PointF2d& a, const PointF2d& b)
{
    return g::calcSlopeByPoints(double(a.x), double(a.y), double(b.x), double(b.y), 1e-8);
}

bool CalcUtil::getCircleFrom3P(const PointF2d& a, const PointF2d& b, const PointF2d& c, PointF2d& centre,
                               double& radius)
{
    double cx = 0, cy = 0, r = 0;
    if (!g::circleFrom3Points(double(a.x), double(a.y), double(b.x), double(b.y), double(c.x), double(c.y), cx, cy,
                              r, 0.0001))
        return false;
    centre = {float(cx), float(cy)};
    radius = r;
    return true;
}

double CalcUtil::radianOf3Point(const PointF2d& a, const PointF2d& b, const PointF2d& c)
{
    return g::radianOf3Point(double(a.x), double(a.y), double(b.x), double(b.y), double(c.x), double(c.y));
}

double CalcUtil::distance(const PointI2d& a, const PointI2d& b)
{
    return g::distance(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

double CalcUtil::distance(const PointF2d& a, const PointF2d& b)
{
    return g::distance(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

double CalcUtil::distanceSmooth(const PointF2d& a, const PointF2d& b)
{
    return g::distanceSmooth(double(a.x), double(a.y), double(b.x), double(b.y));
}

double CalcUtil::distancePtToSegSmooth(const PointF2d& a, const PointF2d& b, const PointF2d& p)
{
    return g::distancePtToSegSmooth(double(a.x), double(a.y), double(b.x), double(b.y), double(p.x), double(p.y));
}

signed char CalcUtil::orientation3P(const PointF2d& a, const PointF2d& b, const PointF2d& c)
{
    // Expanded term by term in this order, so the dead band sees the same rounding everywhere.
    const float v = a.x * c.y - a.x * b.y - b.x * c.y - a.y * c.x + b.y * c.x + a.y * b.x;
    if (double(v) > -kLineTolerance && double(v) < kLineTolerance)
        return 0;
    return v > 0 ? 1 : -1;
}

utils::PointLinePosition CalcUtil::pointAtLineLeftRight(const PointF2d& a, const PointF2d& b, const PointF2d& c)
{
    return g::pointLinePosition(a.x, a.y, b.x, b.y, c.x, c.y, kLineTolerance);
}

PointF2d CalcUtil::normalPnt(const PointF2d& p, double w, double h)
{
    const auto clamp = [](double v, double extent) { return float(std::min(std::max(v, -extent / 2), extent / 2)); };
    return {clamp(p.x, w), clamp(p.y, h)};
}

bool CalcUtil::onSegment(const PointF2d& a, const PointF2d& p, const PointF2d& b, double tol)
{
    if (tol > 1e-7)
        return distancePtToSegSmooth(a, b, p) < tol;
    return orientation3P(a, b, p) == 0 && inSegmentBox(a, b, p);
}

bool CalcUtil::getTwoLineIntersectPt(const PointF2d& a, const PointF2d& b, const PointF2d& c, const PointF2d& d,
                                     PointF2d& out)
{
    float x = 0, y = 0;
    const bool crossed = g::lineCrossPoint(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, x, y, kLineTolerance);
    out = crossed ? PointF2d{x, y} : PointF2d{};
    return crossed;
}

bool CalcUtil::getTwoLineSegIntersectPt(const PointF2d& a, const PointF2d& b, const PointF2d& c,
                                        const PointF2d& d, PointF2d& out)
{
    float x = 0, y = 0;
    if (!g::lineCrossPoint(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, x, y, kLineTolerance))
        return false;
    out = {x, y};
    return inSegmentBox(a, b, out) && inSegmentBox(c, d, out);
}

bool CalcUtil::getExtensionCord(const PointF2d& a, const PointF2d& b, double len, PointF2d& out)
{
    if (samePoint(a, b)) {
        out = b;
        return false;
    }
    const double dist = std::hypot(double(a.x - b.x), double(a.y - b.y));
    out = {float((double(b.x) - a.x) * len / dist + b.x), float((double(b.y) - a.y) * len / dist + b.y)};
    return true;
}

int CalcUtil::getTwoLineSegIntersect(const PointF2d& a, const PointF2d& b, const PointF2d& c, const PointF2d& d,
                                     std::vector<PointF2d>& out, double tol)
{
    out.clear();
    const signed char o1 = orientation3P(a, b, c), o2 = orientation3P(a, b, d);
    const signed char o3 = orientation3P(c, d, a), o4 = orientation3P(c, d, b);
    if (o1 != o2 && o3 != o4) {
        PointF2d q;
        if (!getTwoLineSegIntersectPt(a, b, c, d, q))
            return int(SegmentContact::None);
        out.push_back(q);
        return int(SegmentContact::Cross);
    }
    struct Collinear {
        bool holds;
        SegmentContact contact;
        PointF2d first, second;
    };
    const Collinear collinear[] = {
        {o1 == 0 && onSegment(a, c, b, 0), SegmentContact::COnS1, c, b},
        {o2 == 0 && onSegment(a, d, b, 0), SegmentContact::DOnS1, a, d},
        {o3 == 0 && onSegment(c, a, d, 0), SegmentContact::AOnS2, a, d},
        {o4 == 0 && onSegment(c, b, d, 0), SegmentContact::BOnS2, c, b},
    };
    for (const Collinear& test : collinear)
        if (test.holds) {
            out = {test.first, test.second};
            return int(test.contact);
        }
    if (tol <= 1e-7)
        return int(SegmentContact::None);
    const struct {
        const PointF2d &p, &s1, &s2;
        SegmentContact contact;
    } near[] = {{a, c, d, SegmentContact::ANearS2},
                {b, c, d, SegmentContact::BNearS2},
                {c, a, b, SegmentContact::CNearS1},
                {d, a, b, SegmentContact::DNearS1}};
    for (const auto& test : near)
        if (onSegment(test.s1, test.p, test.s2, tol)) {
            out.push_back(test.p);
            return int(test.contact);
        }
    return int(SegmentContact::None);
}

uint64_t CalcUtil::secantLineByRect(const PointF2d& a, const PointF2d& b, const RectF2d& r,
                                    std::vector<PointF2d>& out)
{
    const float left = r.x, right = r.x + r.width, bottom = r.y, top = r.y + r.height;
    const PointF2d edges[4][2] = {{{left, top}, {left, bottom}},
                                  {{left, top}, {right, top}},
                                  {{right, top}, {right, bottom}},
                                  {{left, bottom}, {right, bottom}}};
    const bool inA = inRect(a, r), inB = inRect(b, r);
    PointF2d q; // the edge crossing of an end outside
    if (inA && inB) {
        out.push_back(a);
        out.push_back(b);
    } else if (inA) {
        out.push_back(a);
        if (edgeCrossing(a, b, edges, a, q))
            out.push_back(q);
    } else if (inB) {
        if (edgeCrossing(a, b, edges, b, q))
            out.push_back(q);
        out.push_back(b);
    } else {
        for (const auto& edge : edges) {
            PointF2d crossing;
            if (getTwoLineSegIntersectPt(a, b, edge[0], edge[1], crossing))
                out.push_back(crossing);
        }
        keepCrossingPair(a, b, out);
    }
    if (out.size() != 0 && out.size() != 2)
        utils::Logger(utils::LogLevel::Error, "Param").write("the valid points size is error : ").write(out.size());
    return out.size();
}

void CalcUtil::convertPath(const PathF2d& from, PathData& to)
{
    to.points.clear();
    to.points.reserve(from.points.size());
    for (const PointF2d& p : from.points)
        to.points.push_back({p.x, p.y, 0});
    to.kind = from.kind;
}

void CalcUtil::convertPath(const PathData& from, PathF2d& to)
{
    to.points.clear();
    to.points.reserve(from.points.size());
    for (const PathPoint& p : from.points)
        to.points.push_back({p.x, p.y});
    to.kind = from.kind;
}

void CalcUtil::convertPath(const PathsF2d& from, UnitPath& to)
{
    for (const PathF2d& path : from.paths)
        to.paths.push_back(toPathData(path));
    to.bounds = from.bounds();
    to.kind = from.kind;
}

void CalcUtil::convertPath(const UnitPath& from, PathsF2d& to)
{
    for (const PathData& path : from.paths)
        to.paths.push_back(toConcept(path));
    to.kind = from.kind;
}

void CalcUtil::convertPath(const MultiPathsF2d& from, ShapePath& to)
{
    for (const PathsF2d& paths : from) {
        UnitPath unit;
        convertPath(paths, unit);
        to.units.push_back(std::move(unit));
    }
    to.bounds = from.bounds();
}

void CalcUtil::convertPath(const ShapePath& from, MultiPathsF2d& to)
{
    for (const UnitPath& unit : from.units) {
        PathsF2d paths;
        convertPath(unit, paths);
        to.push_back(std::move(paths));
    }
}

void CalcUtil::convertPath(const PathData& from, UnitPath& to)
{
    to.bounds = boundsOf(from);
    to.paths.push_back(from);
}

void CalcUtil::convertPath(const UnitPath& from, ShapePath& to)
{
    to.bounds = from.bounds;
    to.units.push_back(from);
}

} // namespace param
