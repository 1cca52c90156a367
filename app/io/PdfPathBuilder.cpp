#include "io/PdfPathBuilder.h"

#include "io/AITranslator.h"
#include "io/PdfContentInterpreter.h"

#include "prefs/Preferences.h"
#include "base/RenderPreferences.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr float pointsToMm = 0.35277778f;
// Points closer than this (millimetres) add no segment.
constexpr float minSegmentLength = 0.0025f;

float autoCloseDistance(const Preferences* prefs)
{
    return prefs ? prefs->DXFAutoClose : Preferences().DXFAutoClose;
}

// Whether every coordinate is a number a machine can reach; absurd numbers
// in a file drop the path rather than hand it on.
bool pathWithinReach(const PathShape& path)
{
    constexpr float maxCoordinateMm = 1.0e6f;
    auto ok = [](float v) { return std::isfinite(v) && std::fabs(v) < maxCoordinateMm; };
    for (const PathVert& v : path.verts) {
        if (!ok(v.vx) || !ok(v.vy) || !ok(v.c0x) || !ok(v.c0y) || !ok(v.c1x) || !ok(v.c1y))
            return false;
    }
    return true;
}

} // namespace

PdfPathBuilder::PdfPathBuilder(AITranslator& translator, ContentCursor& contentCursor)
    : t(translator), cursor(contentCursor)
{
    const float sx = deviceMirrorX() ? -1.0f : 1.0f;
    const float sy = deviceMirrorY() ? -1.0f : 1.0f;
    fx = (sx * pointsToMm) * t.canvasScale;
    fy = t.canvasScale * (sy * pointsToMm);
}

Point2 PdfPathBuilder::map(float x, float y) const
{
    const Point2 p = t.ctm.map(Point2(x, y));
    return {p.x * fx + t.pageOrigin.x, p.y * fy + t.pageOrigin.y};
}

// A path without segments is reused: a second move replaces its start.
void PdfPathBuilder::beginPath()
{
    if (!cursor.openPath || !cursor.openPath->prims.isEmpty()) {
        cursor.openPath = nullptr;
        if (!t.allowShape())
            return;
        cursor.openPath = new PathShape;
        t.pendingPaths.append(cursor.openPath);
    }
    if (cursor.openPath->prims.isEmpty() && !cursor.openPath->verts.isEmpty())
        cursor.openPath->verts.clear();
}

void PdfPathBuilder::ensureOpenPath()
{
    if (cursor.openPath && cursor.currentVertex >= 0 && cursor.currentVertex < cursor.openPath->verts.size())
        return;
    moveTo(cursor.currentPoint);
}

qint32 PdfPathBuilder::appendVertex(const Point2& p)
{
    cursor.openPath->verts.append(PathVert(p));
    return qint32(cursor.openPath->verts.size() - 1);
}

void PdfPathBuilder::appendPrim(qint32 type, qint32 from, qint32 to)
{
    cursor.openPath->prims.append(PathPrim(type, from, to));
}

Point2 PdfPathBuilder::vertexPosition(qint32 vertex) const
{
    return cursor.openPath->verts.at(vertex).pos();
}

void PdfPathBuilder::moveTo(const Point2& p)
{
    beginPath();
    cursor.currentPoint = p;
    if (!cursor.openPath) {
        cursor.currentVertex = -1;
        return;
    }
    cursor.currentVertex = appendVertex(p);
}

void PdfPathBuilder::lineTo(const Point2& p)
{
    ensureOpenPath();
    if (!cursor.openPath)
        return;
    const Point2 from = vertexPosition(cursor.currentVertex);
    if ((p - from).length() > minSegmentLength) {
        const qint32 to = appendVertex(p);
        appendPrim(PathPrim::Line, cursor.currentVertex, to);
        cursor.currentVertex = to;
        cursor.currentPoint = p;
    } else {
        cursor.currentPoint = from;
    }
}

void PdfPathBuilder::curveTo(const Point2& c1, const Point2& c2, const Point2& p)
{
    ensureOpenPath();
    if (!cursor.openPath)
        return;
    const Point2 c = cursor.currentPoint;
    if ((c1 - c).length() <= minSegmentLength && (c2 - c).length() <= minSegmentLength
        && (p - c).length() <= minSegmentLength)
        return;
    if (pointSegmentDistance(c1, c, p) <= minSegmentLength && pointSegmentDistance(c2, c, p) <= minSegmentLength) {
        const qint32 to = appendVertex(p);
        appendPrim(PathPrim::Line, cursor.currentVertex, to);
        cursor.currentVertex = to;
        cursor.currentPoint = p;
        return;
    }
    appendBezier(c1, c2, p);
}

void PdfPathBuilder::curveV(const Point2& c2, const Point2& p)
{
    ensureOpenPath();
    if (cursor.openPath)
        appendBezier(vertexPosition(cursor.currentVertex), c2, p);
}

void PdfPathBuilder::curveY(const Point2& c1, const Point2& p)
{
    ensureOpenPath();
    if (cursor.openPath)
        appendBezier(c1, p, p);
}

// The current vertex gets the first control point as its out-control; the
// new end vertex the second as its in-control.
void PdfPathBuilder::appendBezier(const Point2& c1, const Point2& c2, const Point2& p)
{
    const qint32 from = cursor.currentVertex;
    QList<PathVert>& verts = cursor.openPath->verts.edit();
    verts[from].c0x = c1.x;
    verts[from].c0y = c1.y;
    verts.append(PathVert(p, Point2(1.0f, 0.0f), c2));
    cursor.currentVertex = qint32(verts.size() - 1);
    appendPrim(PathPrim::Bezier, from, cursor.currentVertex);
    cursor.currentPoint = p;
}

void PdfPathBuilder::rectangle(float x, float y, float w, float h)
{
    beginPath();
    if (!cursor.openPath)
        return;
    for (const Point2& corner : {map(x, y), map(x + w, y), map(x + w, y + h), map(x, y + h), map(x, y)}) {
        appendVertex(corner);
        cursor.currentPoint = corner;
    }
    for (qint32 i = 0; i < 4; ++i)
        appendPrim(PathPrim::Line, i, i + 1);
    cursor.currentPoint = vertexPosition(4);
    cursor.currentVertex = 4;
}

void PdfPathBuilder::paint(const QByteArray& word)
{
    const char first = word.front();
    QColor color = t.fillColor;
    if (first == 'B' || first == 'b')
        color = t.fillColor == QColor(255, 255, 255, 255) ? t.strokeColor : t.fillColor;
    else if (first == 'S' || first == 's')
        color = t.strokeColor;
    closeLastPath(word);
    if (first == 'h')
        return;
    applyPendingClip();
    paintPending(color, first == 'f' || first == 'F' || first == 'B' || first == 'b');
}

// The path before "W" becomes part of the clipping region once it is painted
// or discarded (as "n" does); it is drawn only when painted.
void PdfPathBuilder::applyPendingClip()
{
    if (!std::exchange(t.clipPending, false))
        return;
    QList<PathShape*> outlines;
    for (PathShape* path : std::as_const(t.pendingPaths)) {
        if (!path->prims.isEmpty())
            outlines.append(path);
    }
    if (!t.clip.narrow(outlines))
        t.warnings.note(QCoreApplication::translate("PDF_Import", "Clipping paths too large to clip (left out)"));
}

// Snaps the last subpath shut when its end lies within the auto-close
// distance of its start; a lower-case operator adds the closing line. A
// fill closes every subpath, as the fill of PDF does: their closing lines
// are added too.
void PdfPathBuilder::closeLastPath(const QByteArray& word)
{
    if (t.pendingPaths.isEmpty())
        return;
    PathShape* path = t.pendingPaths.back();
    const char first = word.front();
    if (path->prims.isEmpty()) {
        if (first != 'h') {
            t.pendingPaths.removeLast();
            if (cursor.openPath == path)
                cursor.openPath = nullptr;
            delete path;
        }
        path = nullptr;
    }
    const bool fills = first == 'f' || first == 'F' || first == 'B' || first == 'b';
    if (fills) {
        for (PathShape* subpath : std::as_const(t.pendingPaths))
            closeSubpath(subpath, true);
    } else if (path) {
        closeSubpath(path, first >= 'a' && first <= 'z');
    }
}

void PdfPathBuilder::closeSubpath(PathShape* path, bool addClosingLine)
{
    if (path->prims.isEmpty())
        return;
    QList<PathVert>& verts = path->verts.edit();
    QList<PathPrim>& prims = path->prims.edit();
    PathPrim& last = prims.back();
    const qint32 end = last.p1;
    if (end != 0 && (verts.at(end).pos() - verts.at(0).pos()).length() <= autoCloseDistance(t.preferences())) {
        verts[0].c1x = verts.at(end).c1x;
        verts[0].c1y = verts.at(end).c1y;
        if (end == verts.size() - 1) {
            verts.removeLast();
            if (cursor.openPath == path)
                cursor.currentVertex = 0;
        }
        last.p1 = 0;
    }
    if (addClosingLine && !verts.at(prims.back().p1).samePosition(verts.at(0)))
        prims.append(PathPrim(PathPrim::Line, qint32(verts.size() - 1), 0));
}

void PdfPathBuilder::paintPending(const QColor& color, bool fills)
{
    const bool excluded = t.inAiLayer && !t.aiLayerIncluded;
    QList<PathShape*> paths;
    for (PathShape* path : std::exchange(t.pendingPaths, {})) {
        if (path->prims.isEmpty() || excluded || !pathWithinReach(*path) || !t.currentGroup)
            delete path;
        else
            paths.append(path);
    }
    cursor.openPath = nullptr;
    QList<Shape*> shapes;
    if (fills) {
        for (PathShape* path : t.clip.clipArea(std::move(paths)))
            shapes.append(path);
    } else if (!t.clip.clipLines(paths, shapes)) {
        t.warnings.note(QCoreApplication::translate("PDF_Import",
                                                    "Strokes under a clipping path of several outlines (kept unclipped)"));
        for (PathShape* path : std::as_const(paths))
            shapes.append(path);
    }
    for (Shape* shape : std::as_const(shapes)) {
        t.currentGroup->AddChild(shape, false);
        t.colorMap.addShape(color, shape);
    }
}

void PdfPathBuilder::discard()
{
    applyPendingClip();
    qDeleteAll(t.pendingPaths);
    t.pendingPaths.clear();
    cursor.openPath = nullptr;
}
