#include "shapeops/CylinderWarp.h"

#include "shapes/path/PathShape.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

constexpr float twoPi = 6.2831855f;
constexpr float minStep = 0.01f;
constexpr float sameCurvedCoordinate = 1e-4f;

// Where the line through a and b crosses the horizontal line y = h.
bool crossHeight(const Point2& a, const Point2& b, float h, float& x)
{
    const float dy = b.y - a.y;
    if (dy == 0.0f)
        return false;
    x = a.x + (h - a.y) / dy * (b.x - a.x);
    return std::isfinite(x);
}

} // namespace

CylinderWarp::CylinderWarp(bool galvo, int curvedAxis, float diameter, bool isConvex, float focusDistance,
                           float field)
    : isGalvo(galvo)
    , axis(curvedAxis)
    , radius(diameter / 2)
    , focus(focusDistance)
    , circumference(twoPi * diameter / 2)
    , convex(isConvex)
    , lensOffset(galvo ? field / 2 : 0.0f)
    , lensHeight(diameter / 2 + focusDistance)
    , fieldSize(galvo ? field : 0.0f)
{
}

QString CylinderWarp::settingsError() const
{
    if (!(radius > 0.0f) || !std::isfinite(radius))
        return QCoreApplication::translate("CutBuilder", "The cylinder correction needs a diameter above 0.");
    if (!(focus > 0.0f) || !std::isfinite(focus))
        return QCoreApplication::translate("CutBuilder", "The cylinder correction needs a focus distance above 0.");
    return QString();
}

bool CylinderWarp::checkShapes(const QList<Shape*>& shapes, float& start, float& end)
{
    if (shapes.isEmpty())
        return true;
    if (!isUsable())
        return false;
    computeRange(shapes);
    if (!outOfRange)
        return true;
    start = rangeStart;
    end = rangeEnd;
    return false;
}

void CylinderWarp::computeRange(const QList<Shape*>& shapes)
{
    Rect2 b;
    bool started = false;
    for (Shape* s : shapes) {
        if (!s)
            continue;
        if (started) {
            b.unite(s->Bounds());
        } else {
            b = s->Bounds();
            started = true;
        }
    }
    centreX = b.x + b.w / 2;
    centreY = b.y + b.h / 2;
    if (!isUsable())
        return;
    const float cC = curvedCentre();
    const Point2 v(lensOffset - cC, -lensHeight);
    const float f = std::sqrt(v.x * v.x + v.y * v.y);
    const float alpha = std::asin(radius / f);
    const float beta = std::atan2(v.y, v.x);
    const float gamma1 = std::atan(std::sin(beta - alpha) * radius / -(std::cos(beta - alpha) * radius));
    const float gamma2 = std::atan(-(std::sin(alpha + beta) * radius) / (std::cos(alpha + beta) * radius));
    arcBefore = std::abs(gamma1) / twoPi * circumference;
    arcAfter = std::abs(gamma2) / twoPi * circumference;
    tangentPoint = Point2(0.0f, radius);
    rangeStart = cC - arcBefore;
    rangeEnd = cC + arcAfter;
    const float low = axis == 0 ? b.x : b.y;
    const float high = low + (axis == 0 ? b.w : b.h);
    outOfRange = rangeStart > low || rangeEnd < high;
}

Rect2 CylinderWarp::rangeRect(int width, int height) const
{
    if (axis == 0)
        return Rect2(Point2(rangeStart, 0.0f), Point2(rangeEnd, float(height)));
    return Rect2(Point2(0.0f, rangeStart), Point2(float(width), rangeEnd));
}

Point2 CylinderWarp::warpPoint(const Point2& p) const
{
    if (!isUsable())
        return p;
    const float cC = curvedCentre(), cA = straightCentre();
    const float theta = (curved(p) - cC) / circumference * twoPi;
    const float height = convex ? std::cos(theta) * radius : 2 * radius - std::cos(theta) * radius;
    const Point2 surface(std::sin(theta) * radius, height);
    float c = 0.0f, a = 0.0f;
    if (!crossHeight(surface, Point2(lensOffset - cC, lensHeight), tangentPoint.y, c)) {
        qDebug() << "No X int: " << p.x << p.y;
        return p;
    }
    if (!crossHeight(Point2(straight(p) - cA, height), Point2(lensOffset - cA, lensHeight), tangentPoint.y, a)) {
        qDebug() << "No y int: " << p.x << p.y;
        return p;
    }
    return fromAxes(cC + c, cA + a);
}

float CylinderWarp::stepAt(float c) const
{
    return std::abs(std::cos(std::abs(c - curvedCentre()) / radius)) * 0.5f * stepFactor;
}

void CylinderWarp::subdividePath(PathShape& path) const
{
    if (!isUsable())
        return;
    QList<PathVert> verts;
    QList<PathPrim> prims;
    auto append = [&](const PathVert& v) {
        verts.append(v);
        if (verts.size() > 1)
            prims.append(PathPrim(PathPrim::Line, int(verts.size()) - 2, int(verts.size()) - 1));
    };
    for (const PathPrim& prim : path.prims.items()) {
        const PathVert& a = path.verts.at(prim.p0);
        const PathVert& b = path.verts.at(prim.p1);
        verts.append(a);
        const float ca = curved(a.pos()), cb = curved(b.pos());
        if (std::abs(cb - ca) >= sameCurvedCoordinate) {
            const float m = cb > ca ? 1.0f : -1.0f;
            float c = ca;
            float u = std::max(minStep, stepAt(c));
            while (std::abs(cb - c) > u) {
                c += u * m;
                const float t = (c - ca) / (cb - ca);
                PathVert v = a;
                const Point2 pos = fromAxes(c, straight(a.pos()) + (straight(b.pos()) - straight(a.pos())) * t);
                v.vx = pos.x;
                v.vy = pos.y;
                append(v);
                u = std::max(minStep, stepAt(c));
            }
        }
        append(b);
    }
    path.editGeometry(true, [&](PathGeometry& g) {
        g.verts = std::move(verts);
        g.prims = std::move(prims);
    });
    path.CompactVertices();
}

void CylinderWarp::warpPaths(const QList<PathShape*>& paths, const QList<PathShape*>& alongside)
{
    if (paths.isEmpty())
        return;
    if (!isUsable()) {
        qWarning() << settingsError();
        return;
    }
    computeRange(QList<Shape*>(paths.begin(), paths.end()));
    for (PathShape* path : paths + alongside) {
        if (!path || path->GetType() != ShapeKind::Path)
            continue;
        subdividePath(*path);
        path->editGeometry(false, [&](PathGeometry& g) {
            for (PathVert& v : g.verts) {
                const Point2 w = warpPoint(v.pos());
                v.vx = w.x;
                v.vy = w.y;
            }
        });
        path->invalidate();
        path->MarkDirty();
        path->OnChanged();
        path->NotifyDependents();
    }
}
