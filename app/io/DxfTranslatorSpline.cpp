// SPLINE entities (control points or fit points): exact Beziers where the curve
// allows, the exact curve flattened otherwise.
#include "io/DxfTranslator.h"

#include "io/DxfPathBuilder.h"
#include "io/NurbsCurve.h"
#include "io/NurbsInterpolation.h"

#include "prefs/Preferences.h"
#include "geometry/Rect2.h"
#include "shapes/path/PathShape.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

enum SplineFlag : int {
    ClosedSpline = 1,
    PeriodicSpline = 2,
};

// Sampling never works finer than this (mm), whatever the tolerance setting.
constexpr double kMinTolerance = 0.001;
// A flattened curve stays this close to the exact one (mm), whatever the
// tolerance setting: half for its points, half for the arcs fitted to them.
constexpr double kMaxFlatteningDeviation = 0.008;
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

QString tr(const char* text)
{
    return QCoreApplication::translate("DXFTranslator", text);
}

// How closely a curve of the diagonal is sampled: a quarter of the output
// tolerance, finer for small curves.
double splineTolerance(const Preferences* prefs, double diagonal)
{
    double tolerance = (prefs ? prefs->OutputTolerance : 0.05f) * 0.25;
    if (diagonal < 5.0) {
        tolerance *= 0.25;
        if (diagonal < 1.0)
            tolerance *= 0.25;
    }
    return std::max(tolerance, kMinTolerance);
}

} // namespace

// The group codes of a SPLINE entity, as read.
struct DXFTranslator::SplineCodes {
    NurbsCurve curve;
    QList<QPointF> fitPoints;
    std::optional<QPointF> startTangent, endTangent;
    int flags = 0, knotCount = 0, pointCount = 0;
};

void DXFTranslator::readSplineCodes(SplineCodes& spline)
{
    NurbsCurve& curve = spline.curve;
    // Codes 10/20 (control point), 11/21 (fit point), 12/22 and 13/23 (end tangents).
    double x[4] = {0.0, 0.0, 0.0, 0.0}, y[4] = {0.0, 0.0, 0.0, 0.0};
    bool hasX[4] = {false, false, false, false}, hasY[4] = {false, false, false, false};
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        double number = 0.0;
        const int slot = (code >= 10 && code <= 13) ? code - 10 : (code >= 20 && code <= 23) ? code - 20 : -1;
        if (slot >= 0) {
            (code < 20 ? hasX[slot] : hasY[slot]) = dxf::toDouble(value, code < 20 ? x[slot] : y[slot]);
            if (!hasX[slot] || !hasY[slot])
                continue;
            hasX[slot] = hasY[slot] = false;
            if (slot == 0) {
                const Point2 p = mapPoint(x[0], y[0]);
                curve.controlPoints.append(QPointF(p.x, p.y));
            } else if (slot == 1) {
                const Point2 p = mapPoint(x[1], y[1]);
                spline.fitPoints.append(QPointF(p.x, p.y));
            } else {
                (slot == 2 ? spline.startTangent : spline.endTangent) = QPointF(x[slot], y[slot]);
            }
            continue;
        }
        switch (code) {
        case 40: if (dxf::toDouble(value, number)) curve.knots.append(number); break;
        case 41: if (dxf::toDouble(value, number)) curve.weights.append(number); break;
        case 70: dxf::toInt(value, spline.flags); break;
        case 71: dxf::toInt(value, curve.degree); break;
        case 72: dxf::toInt(value, spline.knotCount); break;
        case 73: dxf::toInt(value, spline.pointCount); break;
        case 74: break;
        default: readCommonCode(code, value); break;
        }
    }
}

void DXFTranslator::readSpline()
{
    SplineCodes spline;
    readSplineCodes(spline);
    NurbsCurve& curve = spline.curve;
    const QList<QPointF>& fitPoints = spline.fitPoints;
    const int flags = spline.flags;
    if (!entityVisible)
        return;
    const bool fromFitPoints = curve.controlPoints.isEmpty() && !fitPoints.isEmpty();
    if (fromFitPoints) {
        curve = interpolateFitPoints(fitPoints, spline.startTangent, spline.endTangent);
    } else if (spline.knotCount == 0 || spline.pointCount == 0) {
        entityWarnings().note(tr("SPLINE entities without control or fit points"));
        return;
    }
    Rect2 box;
    for (qsizetype i = 0; i < curve.controlPoints.size(); ++i) {
        const Point2 p(float(curve.controlPoints[i].x()), float(curve.controlPoints[i].y()));
        if (i == 0)
            box = Rect2(p);
        else
            box.include(p);
    }
    // Curves the evaluation cannot handle are refused, not guessed at.
    if (!curve.valid() || !ImportLimits::withinReach(box)) {
        qDebug() << "Unreadable SPLINE: degree" << curve.degree << "with" << curve.controlPoints.size()
                 << "control points and" << curve.knots.size() << "knots";
        entityWarnings().note(tr("SPLINE entities with unreadable curve data"));
        return;
    }

    const double diagonal = std::hypot(double(box.w), double(box.h));
    const double tolerance = splineTolerance(prefs, diagonal);

    const bool periodic = flags & PeriodicSpline;
    bool closed = flags & ClosedSpline;
    const NurbsCurve given = curve; // the knots as written, before clamping and insertion
    curve.prepare(periodic);
    DxfPathBuilder path;
    const bool exact = nurbsToBeziers(curve);
    // The curve's own points within the budget, the arcs fitted to them within the rest.
    const double budget = std::min(tolerance, kMaxFlatteningDeviation);
    if (exact) {
        appendBezierSegments(path, curve.bezierPoints, float(tolerance));
    } else if (!periodic) {
        const QList<QPointF> points = given.flatten(budget / 2.0);
        if (points.size() < 2) {
            entityWarnings().note(tr("SPLINE entities whose knots span nothing"));
            return;
        }
        for (const QPointF& p : points) {
            if (path.verts.isEmpty())
                path.addVertex(Point2(float(p.x()), float(p.y())));
            else
                path.lineTo(Point2(float(p.x()), float(p.y())));
        }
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
    if (!exact && !periodic)
        shape->Simplify(float(budget / 2.0));
    else if (!exact)
        shape->Simplify(diagonal >= 5.0 ? 0.0125f : diagonal >= 1.0 ? 0.00625f : 0.003125f);
    placeShape(shape);
}
