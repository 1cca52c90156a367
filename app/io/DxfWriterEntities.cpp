#include "io/DxfSpline.h"
#include "io/DxfWriter.h"

#include "geometry/CubicBezier.h"
#include "shapes/ArrayShape.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/SubPathWalk.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Below these differences an ellipse is written as a circle.
constexpr float kRadiusTolerance = 0.0001f;
constexpr float kScaleTolerance = 0.000001f;
// Below this shear an ellipse keeps its axes perpendicular.
constexpr float kShearTolerance = 0.00001f;
// A full turn as the ELLIPSE entity's end parameter. Readers take an end
// above 2 pi as the start again (an empty arc), so it is written in full
// double precision, never rounded up.
constexpr double kFullTurn = 2.0 * std::numbers::pi;

QPointF mapped(const XForm& m, const Point2& p)
{
    return {double(p.x) * m.m11 + double(p.y) * m.m21 + m.dx, double(p.x) * m.m12 + double(p.y) * m.m22 + m.dy};
}

// The points of a line-only subpath: every primitive's start and end vertex,
// leaving out a vertex index repeated right after itself. A closed loop lists
// its first point again at the end.
QList<Point2> polylinePoints(const PathShape& path)
{
    QList<Point2> points;
    int last = -1;
    for (const PathPrim& prim : path.prims) {
        for (const int index : {int(prim.p0), int(prim.p1)}) {
            if (index != last)
                points.append(path.verts.at(index).pos());
            last = index;
        }
    }
    return points;
}

bool hasOutline(PathShape* outline)
{
    return outline && outline->verts.size() >= 2 && !outline->prims.isEmpty();
}

} // namespace

bool DXFWriter::writeShapeEntities(Shape* shape, QTextStream& out)
{
    switch (shape->GetType()) {
    case ShapeKind::Bitmap:
        return true;
    case ShapeKind::Group:
        return writeGroupEntities(shape, out);
    case ShapeKind::VirtualArray:
        return writeArrayEntities(shape, out);
    default:
        break;
    }
    // Members of array copies may lack a layer; they have no place in the drawing.
    if (!shape->LayerRecord())
        return true;
    if (shape->GetType() == ShapeKind::Ellipse)
        return writeEllipseEntity(shape, out);
    return legacy ? writePolyline(shape, out) : writePathEntities(shape, out);
}

bool DXFWriter::writeGroupEntities(Shape* shape, QTextStream& out)
{
    // A member that cannot be written is left out; the others still are.
    bool all = true;
    for (MinNode* node = static_cast<GroupShape*>(shape)->children.head; node; node = node->next)
        all = writeShapeEntities(static_cast<Shape*>(node), out) && all;
    return all;
}

bool DXFWriter::writeArrayEntities(Shape* shape, QTextStream& out)
{
    bool all = true;
    for (const std::unique_ptr<Shape>& copy : static_cast<ArrayShape*>(shape)->MakeCopiesVector())
        all = writeShapeEntities(copy.get(), out) && all;
    return all;
}

void DXFWriter::writeEntityCommon(const Shape* shape, QTextStream& out)
{
    const DxfLayerEntry entry = dxfLayerEntry(*shape);
    writeDxfGroup(out, 5, nextHandle());
    if (!legacy)
        writeDxfGroup(out, 100, "AcDbEntity");
    writeDxfGroup(out, 8, entry.name);
    if (!legacy)
        writeDxfGroup(out, 6, "Continuous");
    writeDxfGroup(out, 62, entry.colourIndex);
    if (!legacy)
        writeDxfGroup(out, 370, -1);
}

void DXFWriter::writeMappedPoint(QTextStream& out, double x, double y) const
{
    writeDxfGroup(out, 10, mapX(x));
    writeDxfGroup(out, 20, mapY(y));
    writeDxfGroup(out, 30, 0.0);
}

bool DXFWriter::writeEllipseEntity(Shape* shape, QTextStream& out)
{
    const Point2 radii = static_cast<EllipseShape*>(shape)->halfSize;
    const XForm world = shape->GetWorldTransform();
    float angle = 0.0f;
    float shear = 0.0f;
    Point2 centre;
    Point2 scale;
    world.decompose(angle, centre, scale, shear);
    const bool unsheared = std::fabs(shear) < kShearTolerance;
    const bool circular = std::fabs(radii.x - radii.y) < kRadiusTolerance
        && std::fabs(std::fabs(scale.x) - std::fabs(scale.y)) < kScaleTolerance && unsheared;

    if (circular) {
        writeDxfGroup(out, 0, "CIRCLE");
        writeEntityCommon(shape, out);
        if (!legacy)
            writeDxfGroup(out, 100, "AcDbCircle");
        writeMappedPoint(out, centre.x, centre.y);
        writeDxfGroup(out, 40, double(std::fabs(scale.x) * radii.x) / unitScale);
        return true;
    }
    if (legacy)
        return writePolyline(shape, out);
    const Point2 first(radii.x * world.m11, radii.x * world.m12);
    const Point2 second(radii.y * world.m21, radii.y * world.m22);
    const float firstLength = std::hypot(first.x, first.y);
    const float secondLength = std::hypot(second.x, second.y);
    const bool firstMajor = firstLength >= secondLength;
    const Point2 major = firstMajor ? first : second;
    const float longer = firstMajor ? firstLength : secondLength;
    const float shorter = firstMajor ? secondLength : firstLength;
    // A sheared or flat ellipse has no axes an ELLIPSE entity can hold.
    if (!unsheared || !(shorter > 0.0f))
        return writePathEntities(shape, out);

    writeDxfGroup(out, 0, "ELLIPSE");
    writeEntityCommon(shape, out);
    writeDxfGroup(out, 100, "AcDbEllipse");
    writeMappedPoint(out, centre.x, centre.y);
    writeDxfGroup(out, 11, double(major.x) * mirrorScaleX / unitScale);
    writeDxfGroup(out, 21, double(major.y) * mirrorScaleY / unitScale);
    writeDxfGroup(out, 31, 0.0);
    writeDxfGroup(out, 40, double(shorter / longer));
    writeDxfGroup(out, 41, 0.0);
    writeDxfGroup(out, 42, QString::number(kFullTurn, 'g', 17));
    return true;
}

bool DXFWriter::writePathEntities(Shape* shape, QTextStream& out)
{
    PathShape* outline = shape->GetPath();
    if (!outline || outline->prims.isEmpty())
        return false;
    std::unique_ptr<PathShape> world(static_cast<PathShape*>(outline->Clone()));
    world->SetTransform(shape->GetWorldTransform());
    world->BakeTransform(0);
    std::vector<std::unique_ptr<PathShape>> pieces = world->SubpathVector();
    if (pieces.empty())
        pieces.push_back(std::move(world));
    for (const std::unique_ptr<PathShape>& piece : pieces) {
        if (piece->IsAllLines())
            writeLwPolyline(*piece, shape, out);
        else
            writeSpline(bezierListToSpline(pathToBezierList(*piece)), shape, out);
    }
    return true;
}

bool DXFWriter::writeLwPolyline(PathShape& subpath, const Shape* shape, QTextStream& out)
{
    if (subpath.verts.size() < 2 || subpath.prims.isEmpty())
        return false;
    const QList<Point2> points = polylinePoints(subpath);
    writeDxfGroup(out, 0, "LWPOLYLINE");
    writeEntityCommon(shape, out);
    writeDxfGroup(out, 100, "AcDbPolyline");
    writeDxfGroup(out, 90, int(points.size()));
    writeDxfGroup(out, 70, subpath.IsClosed() ? 1 : 0);
    for (const Point2& p : points)
        writeMappedPoint(out, p.x, p.y);
    return true;
}

void DXFWriter::writeSpline(const DxfSpline& spline, const Shape* shape, QTextStream& out)
{
    writeDxfGroup(out, 0, "SPLINE");
    writeEntityCommon(shape, out);
    writeDxfGroup(out, 100, "AcDbSpline");
    writeDxfGroup(out, 70, (spline.periodic ? 2 : 0) + (spline.rational ? 4 : 0));
    writeDxfGroup(out, 71, spline.degree);
    writeDxfGroup(out, 72, int(spline.knots.size()));
    writeDxfGroup(out, 73, int(spline.controlPoints.size()));
    writeDxfGroup(out, 74, 0);
    for (const double knot : spline.knots)
        writeDxfGroup(out, 40, knot);
    for (const QPointF& p : spline.controlPoints)
        writeMappedPoint(out, p.x(), p.y());
    for (const double weight : spline.weights)
        writeDxfGroup(out, 41, weight);
}

bool DXFWriter::writePolyline(Shape* shape, QTextStream& out)
{
    if (!hasOutline(shape->GetPath()))
        return false;
    if (exportArcs)
        return writeArcPolylines(shape, out);
    std::vector<std::unique_ptr<PathShape>> pieces;
    for (PathShape* piece : shape->CollectPathsToVector(tolerance))
        pieces.emplace_back(piece);
    for (const std::unique_ptr<PathShape>& piece : pieces) {
        const XForm world = piece->GetWorldTransform();
        writeDxfGroup(out, 0, "POLYLINE");
        writeEntityCommon(shape, out);
        writeDxfGroup(out, 70, piece->IsClosed() ? 1 : 0);
        writeDxfGroup(out, 66, 1);
        writeMappedPoint(out, 0.0, 0.0);
        for (const Point2& p : polylinePoints(*piece)) {
            const QPointF w = mapped(world, p);
            writeVertex(shape, {w.x(), w.y(), 0.0}, out);
        }
        writeDxfGroup(out, 0, "SEQEND");
        ++handleCounter;
    }
    return true;
}

bool DXFWriter::writeArcPolylines(Shape* shape, QTextStream& out)
{
    PathShape* outline = shape->GetPath();
    const XForm world = shape->GetWorldTransform();
    const double orientation = mirrorScaleX * mirrorScaleY;
    QList<DxfBulgeVertex> vertices;
    auto add = [&vertices](const QPointF& p) { vertices.append({p.x(), p.y(), 0.0}); };

    const auto step = [&](const PathPrim& prim, bool first) {
        const bool continues = !first;
        const PathVert& from = outline->verts.at(prim.p0);
        const PathVert& to = outline->verts.at(prim.p1);
        const QPointF start = mapped(world, from.pos());
        const QPointF end = mapped(world, to.pos());
        if (!prim.isBezier()) {
            if (!continues)
                add(start);
            if (prim.p1 != prim.p0)
                add(end);
        } else {
            const QPointF c0 = mapped(world, from.c0());
            const QPointF c1 = mapped(world, to.c1());
            QPointF centre;
            double radius = 0.0;
            if (bezierAsArc(start, c0, c1, end, centre, radius) && radius > 0.0) {
                if (!continues)
                    add(start);
                const QPointF u = (start - centre) / radius;
                const QPointF v = (end - centre) / radius;
                const double sweep = std::acos(std::clamp(QPointF::dotProduct(u, v), -1.0, 1.0));
                const double cross = u.x() * v.y() - u.y() * v.x();
                const double bulge = std::tan(sweep / 4.0);
                vertices.last().bulge = cross * orientation < 0.0 ? -bulge : bulge;
                add(end);
            } else {
                QList<QPointF> points;
                flattenBezierD(start, c0, c1, end, double(tolerance), points);
                for (qsizetype i = continues ? 1 : 0; i < points.size(); ++i)
                    add(points[i]);
            }
        }
    };
    const auto finish = [&](bool closed) {
        if (!vertices.isEmpty())
            writeBulgePolyline(shape, vertices, closed, out);
        vertices.clear();
    };
    pathops::walkSubPaths(outline->prims, pathops::SubPathPrims::All, [](const PathPrim&) {}, step, finish);
    return true;
}

void DXFWriter::writeBulgePolyline(const Shape* shape, QList<DxfBulgeVertex> vertices, bool closed,
                                   QTextStream& out)
{
    writeDxfGroup(out, 0, "POLYLINE");
    writeEntityCommon(shape, out);
    writeDxfGroup(out, 70, closed ? 1 : 0);
    writeDxfGroup(out, 66, 1);
    writeMappedPoint(out, 0.0, 0.0);
    if (closed && vertices.size() > 1 && vertices.last().x == vertices.first().x
        && vertices.last().y == vertices.first().y)
        vertices.removeLast();
    for (const DxfBulgeVertex& vertex : std::as_const(vertices))
        writeVertex(shape, vertex, out);
    writeDxfGroup(out, 0, "SEQEND");
    ++handleCounter;
}

void DXFWriter::writeVertex(const Shape* shape, const DxfBulgeVertex& vertex, QTextStream& out)
{
    writeDxfGroup(out, 0, "VERTEX");
    writeDxfGroup(out, 5, nextHandle());
    writeDxfGroup(out, 8, dxfLayerEntry(*shape).name);
    writeMappedPoint(out, vertex.x, vertex.y);
    if (vertex.bulge != 0.0)
        writeDxfGroup(out, 42, vertex.bulge);
}
