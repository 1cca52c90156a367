// SPLINE entities: exact Beziers where the curve allows, sampled outlines otherwise.
#include "io/DxfTranslator.h"

#include "io/DxfPathBuilder.h"
#include "io/NurbsCurve.h"

#include "prefs/Preferences.h"
#include "geometry/Rect2.h"
#include "shapes/path/PathShape.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

enum SplineFlag : int {
    ClosedSpline = 1,
    PeriodicSpline = 2,
};

// Sampling never works finer than this (mm), whatever the tolerance setting.
constexpr double kMinTolerance = 0.001;
constexpr float kFitTolerance = 1.0e-4f;

// Appends the cubic segments: exact curves as Beziers, straight ones as
// lines unless shorter than minLength (then the next segment continues from
// the previous vertex).
void appendBezierSegments(DxfPathBuilder& path, const QList<Point2>& points, float minLength)
{
    for (qsizetype i = 0; i + 3 < points.size(); i += 4) {
        const Point2 start = points[i], c0 = points[i + 1], c1 = points[i + 2], end = points[i + 3];
        if (path.verts.isEmpty())
            path.addVertex(start);
        PathVert& from = path.verts.last();
        from.c0x = c0.x;
        from.c0y = c0.y;
        PathVert to(end);
        to.c1x = c1.x;
        to.c1y = c1.y;
        path.verts.append(to);
        const int a = path.vertexCount() - 2, b = path.vertexCount() - 1;
        if (!(start == c0) || !(c1 == end))
            path.prims.append(PathPrim(PathPrim::Bezier, a, b));
        else if ((end - start).length() < minLength)
            path.verts.removeLast();
        else
            path.addLine(a, b);
    }
}

// When the first and last vertex are one point, the outline closes on the first.
bool closeOnFirstVertex(DxfPathBuilder& path)
{
    if (path.prims.isEmpty() || path.vertexCount() < 2 || !path.verts.first().samePosition(path.verts.last()))
        return false;
    path.verts.first().c1x = path.verts.last().c1x;
    path.verts.first().c1y = path.verts.last().c1y;
    path.prims.last().p1 = 0;
    path.verts.removeLast();
    return true;
}

} // namespace

void DXFTranslator::readSpline()
{
    NurbsCurve curve;
    int flags = 0, knotCount = 0, pointCount = 0;
    double x = 0.0, y = 0.0;
    bool hasX = false, hasY = false;
    Rect2 box;
    bool boxStarted = false;
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        double number = 0.0;
        switch (code) {
        case 10: hasX = dxf::toDouble(value, x); break;
        case 20: hasY = dxf::toDouble(value, y); break;
        case 40: if (dxf::toDouble(value, number)) curve.knots.append(number); break;
        case 41: if (dxf::toDouble(value, number)) curve.weights.append(number); break;
        case 70: dxf::toInt(value, flags); break;
        case 71: dxf::toInt(value, curve.degree); break;
        case 72: dxf::toInt(value, knotCount); break;
        case 73: dxf::toInt(value, pointCount); break;
        case 74: break;
        default: readCommonCode(code, value); break;
        }
        if ((code == 10 || code == 20) && hasX && hasY) {
            const Point2 p = mapPoint(x, y);
            curve.controlPoints.append(QPointF(p.x, p.y));
            if (!boxStarted)
                box = Rect2(p);
            else
                box.include(p);
            boxStarted = true;
            hasX = hasY = false;
        }
    }
    if (!entityVisible || knotCount == 0 || pointCount == 0)
        return;
    // Curves the evaluation cannot handle are refused, not guessed at.
    if (!curve.valid() || !ImportLimits::withinReach(box)) {
        qDebug() << "Unreadable SPLINE: degree" << curve.degree << "with" << curve.controlPoints.size()
                 << "control points and" << curve.knots.size() << "knots";
        return;
    }

    const double diagonal = std::hypot(double(box.w), double(box.h));
    const Preferences* prefs = globalPreferences();
    double tolerance = (prefs ? prefs->OutputTolerance : 0.05f) * 0.25;
    if (diagonal < 5.0) {
        tolerance *= 0.25;
        if (diagonal < 1.0)
            tolerance *= 0.25;
    }
    tolerance = std::max(tolerance, kMinTolerance);

    const bool periodic = flags & PeriodicSpline;
    bool closed = flags & ClosedSpline;
    curve.prepare(periodic);
    DxfPathBuilder path;
    const bool exact = nurbsToBeziers(curve);
    if (exact) {
        appendBezierSegments(path, curve.bezierPoints, float(tolerance));
    } else {
        dxf::debugLine("Didn't direct convert", {});
        // Knots that span nothing give no curve to sample, and every
        // evaluation would scan all control points for a basis that is not zero.
        if (!(curve.range > 0.0) || !std::isfinite(curve.range))
            return;
        curve.sample(tolerance, periodic);
        const auto finite = [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
        if (!std::all_of(curve.samples.begin(), curve.samples.end(), finite))
            return;
        for (const QPointF& p : std::as_const(curve.samples)) {
            if (path.verts.isEmpty())
                path.addVertex(Point2(float(p.x()), float(p.y())));
            else
                path.lineTo(Point2(float(p.x()), float(p.y())));
        }
    }
    if (closeOnFirstVertex(path))
        closed = false;
    if (path.vertexCount() < 2)
        return;
    if (closed)
        path.addLine(path.vertexCount() - 1, 0);
    PathShape* shape = path.take();
    if (box.w > 1.0f || box.h > 1.0f)
        shape->LineFit(kFitTolerance);
    if (!exact)
        shape->Simplify(diagonal >= 5.0 ? 0.0125f : diagonal >= 1.0 ? 0.00625f : 0.003125f);
    placeShape(shape);
}
