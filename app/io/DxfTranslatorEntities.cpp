// Lines, circles, arcs, ellipses, polylines, polyface meshes and dimensions.
#include "io/DxfTranslator.h"

#include "io/DxfPathBuilder.h"

#include "geometry/CubicBezier.h"
#include "shapes/EllipseShape.h"
#include "shapes/path/PathShape.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kDegree = 0.017453292;
constexpr double kTwoPi = 6.283185307179586;
// Points closer than this (mm) are one point.
constexpr float kSamePoint = 1.0e-4f;
constexpr double kMinRadius = 1.0e-5;
constexpr double kMinBulge = 1.0e-7;
// A line type that would cut a line into more dashes than this draws it solid.
constexpr qint64 kMaxDashes = 10'000;

enum PolylineFlag : int {
    ClosedFlag = 1,
    SplineFrameVertex = 16,
    PolyfaceMesh = 64,
};

} // namespace

void DXFTranslator::readLine()
{
    double values[4] = {0.0, 0.0, 0.0, 0.0}; // codes 10, 20, 11, 21
    bool seen[4] = {false, false, false, false};
    QString typeName;
    double typeScale = 1.0;
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        const int slot = code == 10 ? 0 : code == 20 ? 1 : code == 11 ? 2 : code == 21 ? 3 : -1;
        if (slot >= 0)
            seen[slot] = dxf::toDouble(value, values[slot]);
        else if (code == 6)
            typeName = textDecoder.decode(value);
        else if (code == 48)
            dxf::toDouble(value, typeScale);
        else if (code != 30 && code != 31)
            readCommonCode(code, value);
    }
    if (!(seen[0] && seen[1] && seen[2] && seen[3]) || !entityVisible)
        return;
    const double length = std::hypot(values[2] - values[0], values[3] - values[1]) * double(unitScale);
    if (!(length >= 1.0e-4))
        return;
    const Point2 start = mapPoint(values[0], values[1]);
    const Point2 end = mapPoint(values[2], values[3]);
    DxfPathBuilder path;
    const auto type = lineTypeTable.constFind(typeName);
    const bool dashed = type != lineTypeTable.constEnd()
        && std::any_of(type->elements.begin(), type->elements.end(), [](float e) { return e > 0.01f; });
    if (dashed)
        addDashedLine(path, start, end, *type, typeScale);
    if (path.vertexCount() == 0) {
        path.addVertex(start);
        path.lineTo(end);
    }
    placePath(path);
}

// The pattern from the start point, whole repeats first, then the elements
// that still fit; a dash reaching the end stops there. Leaves the path empty
// when the pattern would make more dashes than a drawing can use.
void DXFTranslator::addDashedLine(DxfPathBuilder& path, const Point2& start, const Point2& end,
                                  const DXFLineType& type, double typeScale) const
{
    const double k = typeScale > 0.0 ? typeScale : 1.0;
    const double s = double(unitScale);
    const double dxLine = double(end.x) - double(start.x);
    const double dyLine = double(end.y) - double(start.y);
    const double length = std::hypot(dxLine, dyLine);
    const double dirX = dxLine / length;
    const double dirY = dyLine / length;
    const double n = length / (double(type.patternLength) * s * k);
    if (!std::isfinite(n) || n * double(type.elements.size()) > double(kMaxDashes))
        return;
    const auto repeats = qint64(std::floor(n));
    double x = start.x;
    double y = start.y;
    qint64 steps = 0;
    auto dash = [&](double l, bool draw) {
        const Point2 from{float(x), float(y)};
        x += dirX * l;
        y += dirY * l;
        if (draw) {
            path.addVertex(from);
            path.addVertex(Point2(float(x), float(y)));
            path.addLine(path.vertexCount() - 2, path.vertexCount() - 1);
        }
    };
    for (qint64 r = 0; r < repeats; ++r) {
        for (const float e : type.elements)
            dash(double(std::fabs(e)) * s * k, e >= 0.0f);
    }
    if (n > double(repeats)) {
        double covered = s * (double(repeats) * double(type.patternLength)) * k;
        for (qsizetype i = 0; covered < length; ++i) {
            const float e = type.elements[i % type.elements.size()];
            const double l = double(std::fabs(e)) * s * k;
            covered += l;
            if (++steps > kMaxDashes) {
                path = DxfPathBuilder();
                return;
            }
            if (covered >= length) {
                if (e > 0.0f) {
                    path.addVertex(Point2(float(x), float(y)));
                    path.addVertex(end);
                    path.addLine(path.vertexCount() - 2, path.vertexCount() - 1);
                }
                break;
            }
            dash(l, e > 0.0f);
        }
    }
}

QHash<int, double> DXFTranslator::readGeometryCodes(std::initializer_list<int> own)
{
    QHash<int, double> values;
    bool geometry = false;
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        geometry = geometry || code == 10;
        const bool isOwn = std::find(own.begin(), own.end(), code) != own.end();
        double number = 0.0;
        if (!geometry || !(isOwn || code == 210 || code == 220))
            readCommonCode(code, value);
        else if (isOwn && dxf::toDouble(value, number))
            values.insert(code, number);
    }
    return values;
}

void DXFTranslator::readCircle()
{
    const QHash<int, double> g = readGeometryCodes({10, 20, 40, 230});
    if (!(g.contains(10) && g.contains(20) && g.contains(40)) || !entityVisible)
        return;
    const double r = g[40] * double(unitScale);
    if (!(r >= kMinRadius))
        return;
    auto* circle = new EllipseShape;
    circle->SetSize(Point2(float(r), float(r)));
    circle->Translate(mapPoint(g.value(230, 1.0) < 0.0 ? -g[10] : g[10], g[20]));
    placeShape(circle);
}

void DXFTranslator::readArc()
{
    const QHash<int, double> g = readGeometryCodes({10, 20, 40, 50, 51, 230});
    if (!(g.contains(10) && g.contains(20) && g.contains(40) && g.contains(50) && g.contains(51)) || !entityVisible)
        return;
    double x = g[10], start = g[50], end = g[51];
    if (g.value(230, 1.0) < 0.0) {
        x = -x;
        const double mirroredStart = 180.0 - end;
        end = 180.0 - start;
        start = mirroredStart;
    }
    if (end < start)
        end += 360.0;
    const float a0 = float(start * kDegree);
    const float a1 = float(end * kDegree);
    const float r = mapLength(g[40]);
    if (!std::isfinite(a0) || !std::isfinite(a1) || !std::isfinite(r))
        return;
    QList<Point2> pieces;
    appendArcBeziers(mapPoint(x, g[20]), r, a0, a1, pieces);
    DxfPathBuilder path;
    path.appendPieces(pieces);
    placePath(path);
}

void DXFTranslator::readEllipse()
{
    const QHash<int, double> g = readGeometryCodes({10, 20, 11, 21, 40, 41, 42, 230});
    if (!(g.contains(10) && g.contains(20) && g.contains(11) && g.contains(40)) || !entityVisible)
        return;
    const double ratio = g[40];
    double start = g.value(41), end = g.value(42);
    const bool mirror = g.value(230, 1.0) < 0.0;
    // Whole when the parameters span nothing or one full turn (as written in
    // double precision by most programs).
    const bool whole = std::fabs(end - start) < 1.0e-12 || std::fabs(std::fabs(end - start) - kTwoPi) < 1.0e-6;
    const double mx = g[11] * double(unitScale);
    const double my = g.value(21) * double(unitScale);
    const double majorLength = std::hypot(mx, my);
    if (!std::isfinite(majorLength) || !std::isfinite(ratio))
        return;
    // An ELLIPSE's centre and major axis are world coordinates; its extrusion
    // only sets the side of the minor axis. Seen along -Z the minor axis
    // turns over and the parameters run the other way: the world curve runs
    // from -end to -start.
    if (mirror) {
        const double mirroredStart = -end;
        end = -start;
        start = mirroredStart;
    }
    XForm transform;
    transform.rotate(float(std::atan2(-my, mx)));
    const Point2 centre = mapPoint(g[10], g[20]);

    Shape* shape = nullptr;
    if (whole) {
        auto* ellipse = new EllipseShape;
        ellipse->SetSize(Point2(float(majorLength), float(majorLength * ratio)));
        shape = ellipse;
    } else {
        if (end < start)
            end += kTwoPi;
        if (!std::isfinite(float(start)) || !std::isfinite(float(end)))
            return;
        QList<Point2> pieces;
        appendArcBeziers(Point2(0.0f, 0.0f), float(majorLength), float(start), float(end), pieces);
        for (Point2& p : pieces)
            p.y = float(p.y * ratio);
        DxfPathBuilder path;
        path.appendPieces(pieces);
        if (path.vertexCount() < 2)
            return;
        shape = path.take();
    }
    shape->SetTransform(transform);
    shape->Translate(centre);
    placeShape(shape);
}

void DXFTranslator::readLWPolyline()
{
    int flags = 0;
    double z = 1.0;
    int code = 0;
    QByteArray value;
    bool vertices = false;
    while (!vertices && reader.nextRecordPair(code, value)) {
        if (code == 10) {
            vertices = true;
            break;
        }
        if (code == 70)
            dxf::toInt(value, flags);
        else if (code == 230)
            dxf::toDouble(value, z);
        else if (code != 38 && code != 210 && code != 220)
            readCommonCode(code, value);
    }
    if (!vertices)
        return;

    QList<double> xs, ys, bulges;
    double x = 0.0, y = 0.0, bulge = 0.0;
    bool pending = false;
    auto flush = [&]() {
        if (pending) {
            xs.append(x);
            ys.append(y);
            bulges.append(bulge);
        }
        pending = false;
        bulge = 0.0;
    };
    // The first code 10 has been read already.
    dxf::toDouble(value, x);
    pending = true;
    while (reader.nextRecordPair(code, value)) {
        if (code <= 10)
            flush();
        double number = 0.0;
        if ((code == 10 || code == 20 || code == 42) && dxf::toDouble(value, number)) {
            (code == 10 ? x : code == 20 ? y : bulge) = number;
            pending = true;
        } else if (code == 230) {
            dxf::toDouble(value, z);
        }
    }
    flush();
    if (!entityVisible || xs.size() < 2)
        return;

    const bool mirror = z < 0.0;
    QList<Point2> points;
    for (qsizetype i = 0; i < xs.size(); ++i)
        points.append(mapPoint(mirror ? -xs[i] : xs[i], ys[i]));
    DxfPathBuilder path;
    path.addVertex(points[0]);
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (std::fabs(bulges[i - 1]) > kMinBulge)
            path.appendBulgeArc(points[i - 1], points[i], bulges[i - 1], mirror);
        else
            path.lineTo(points[i]);
    }
    if (flags & ClosedFlag) {
        if (std::fabs(bulges.last()) > kMinBulge)
            path.appendBulgeArc(path.last(), points[0], bulges.last(), mirror);
        else if ((path.last() - points[0]).length() > kSamePoint)
            path.addLine(path.vertexCount() - 1, 0);
    }
    path.mergeClosingVertex(kSamePoint);
    placePath(path);
}

namespace {

// One VERTEX of a POLYLINE.
struct PolylineVertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
    int flags = 0;
    bool hasCoordinates = false; // 10, 20 or 42
    unsigned faceBits = 0; // bit k: code 71 + k
    int faceCount = 0;
    int face[4] = {0, 0, 0, 0};

    bool started() const { return hasCoordinates || faceBits; }
};

// A polyface mesh's edges: the mesh vertices first, then the faces, which
// name them from 1 (negative for a hidden edge). Null when no edge remains.
PathShape* polyfaceMesh(const QList<PolylineVertex>& records,
                        const std::function<Point2(const PolylineVertex&)>& place)
{
    DxfPathBuilder path;
    for (const PolylineVertex& v : records) {
        if (!(v.flags & SplineFrameVertex) && !v.faceBits)
            path.addVertex(place(v));
    }
    for (const PolylineVertex& v : records) {
        const int edges = v.faceBits == 0x3 ? 1 : v.faceBits == 0x7 ? 3 : v.faceBits == 0xF ? 4 : 0;
        const int count = std::min(v.faceCount, 4);
        for (int k = 0; k < edges; ++k) {
            const int from = v.face[k];
            const int to = std::abs(v.face[(k + 1) % count]);
            // An index beyond the vertices read names nothing.
            if (from > 0 && from <= path.vertexCount() && to > 0 && to <= path.vertexCount())
                path.addLine(from - 1, to - 1);
        }
    }
    if (path.prims.isEmpty())
        return nullptr;
    PathShape* mesh = path.take();
    mesh->CompactVertices();
    if (mesh->verts.size() < 2) {
        delete mesh;
        return nullptr;
    }
    return mesh;
}

} // namespace

void DXFTranslator::readPolyline()
{
    int flags = 0;
    double z = 1.0;
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        if (code == 70)
            dxf::toInt(value, flags);
        else if (code == 230)
            dxf::toDouble(value, z);
        else if (code != 210 && code != 220)
            readCommonCode(code, value);
    }

    const bool mirror = z < 0.0;
    QList<PolylineVertex> records;
    PolylineVertex record;
    auto finish = [&]() {
        if (record.started()) {
            if (std::fabs(record.bulge) < 1.0e-5)
                record.bulge = 0.0;
            records.append(record);
        }
        record = PolylineVertex();
    };
    // The vertices run to SEQEND; a file that leaves it out ends them at the
    // next entity or section mark instead of reading on to its end.
    while (reader.peekPair(code, value)) {
        if (code == 0 && value != "VERTEX" && value != "SEQEND")
            break;
        reader.nextPair(code, value);
        if (code == 0)
            finish();
        if (value == "SEQEND")
            break;
        double number = 0.0;
        if ((code == 10 || code == 20 || code == 42) && dxf::toDouble(value, number)) {
            (code == 10 ? record.x : code == 20 ? record.y : record.bulge) = number;
            record.hasCoordinates = true;
        } else if (code == 70) {
            dxf::toInt(value, record.flags);
        } else if (code >= 71 && code <= 74) {
            int index = 0;
            dxf::toInt(value, index);
            record.face[code - 71] = index;
            record.faceBits |= 1u << unsigned(code - 71);
            ++record.faceCount;
        }
    }
    finish();
    if (!entityVisible)
        return;
    dxf::debugLine(flags & PolyfaceMesh ? "POLYFACE MESH" : "POLYLINE", {});

    const auto place = [&](const PolylineVertex& v) { return mapPoint(mirror ? -v.x : v.x, v.y); };
    if (flags & PolyfaceMesh) {
        if (PathShape* mesh = polyfaceMesh(records, place))
            placeShape(mesh);
        return;
    }

    DxfPathBuilder path;
    const PolylineVertex* previous = nullptr;
    for (const PolylineVertex& v : std::as_const(records)) {
        if (v.flags & SplineFrameVertex)
            continue;
        const Point2 p = place(v);
        if (!previous)
            path.addVertex(p);
        else if (previous->bulge != 0.0)
            path.appendBulgeArc(path.last(), p, previous->bulge, mirror);
        else
            path.lineTo(p);
        previous = &v;
    }
    if (!previous)
        return;
    if ((flags & ClosedFlag) && path.vertexCount() >= 2) {
        const Point2 first = path.verts.first().pos();
        if (previous->bulge != 0.0)
            path.appendBulgeArc(path.last(), first, previous->bulge, mirror);
        else if ((path.last() - first).length() > kSamePoint)
            path.addLine(path.vertexCount() - 1, 0);
    }
    path.mergeClosingVertex(kSamePoint);
    if (path.prims.isEmpty())
        return;
    placePath(path);
}

void DXFTranslator::readDimension()
{
    // Dimensions are not imported; their codes still set the colour and
    // layer that later entities inherit.
    bool geometry = false;
    int code = 0;
    QByteArray value;
    while (reader.nextRecordPair(code, value)) {
        geometry = geometry || code == 10;
        const bool own = code == 1 || code == 3 || code == 42 || code == 10 || code == 11 || code == 20
            || code == 21 || (code >= 70 && code <= 72);
        if (!geometry || !own)
            readCommonCode(code, value);
    }
}
