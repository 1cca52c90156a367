#include "canvas/LineTool.h"

#include "canvas/CanvasSettings.h"
#include "canvas/CanvasSnapper.h"
#include "canvas/EditWindow.h"
#include "context/ProjectSession.h"

#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "geometry/Intersections.h"
#include "shapeops/ShapeJoiner.h"
#include "shapes/path/PathShape.h"
#include "undo/JoinShapesCommand.h"
#include "undo/UndoAddLinePoint.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoBakeTransform.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoClosePath.h"
#include "undo/UndoEditVerts.h"
#include "undo/UndoHistory.h"
#include "undo/UndoReversePath.h"

#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// A point this many pixels from the line's first point closes the line there.
constexpr double ClosePixels = 6.0;
// A press on an open end this near continues its path.
constexpr double ContinuePixels = 5.0;
// The last point meets the first exactly; the join needs no wider reach.
constexpr float CloseTolerance = 1e-4f;

bool hasOutgoingHandle(const PathVert& v)
{
    return v.c0x != v.vx || v.c0y != v.vy;
}

bool hasIncomingHandle(const PathVert& v)
{
    return v.c1x != v.vx || v.c1y != v.vy;
}

// A corner keeps both control points on itself, so a curve from or to it
// leaves or arrives along the other end's handle.
PathVert corner(const Point2& p)
{
    return PathVert(p, p, p, false);
}

// A smooth point whose outgoing handle is the dragged-to point and whose
// incoming one mirrors it.
PathVert smooth(const Point2& p, const Point2& handle)
{
    return PathVert(p, handle, p * 2.0f - handle, true);
}

// Whether a simple open chain: primitive i runs from vertex i to i + 1.
bool isSimpleOpenChain(const PathShape& p)
{
    for (int i = 0; i < int(p.prims.size()); ++i)
        if (p.prims.at(i).p0 != i || p.prims.at(i).p1 != i + 1)
            return false;
    return !p.prims.isEmpty() && int(p.verts.size()) == int(p.prims.size()) + 1;
}

} // namespace

Point2 LineTool::lastPoint() const
{
    return path ? path->GetWorldTransform().map(path->verts.items().last().pos()) : first.pos();
}

bool LineTool::nearFirst(const Point2& p) const
{
    if (!path || path->prims.size() < 2)
        return false;
    const Point2 start = path->GetWorldTransform().map(path->verts.items().first().pos());
    return (start - p).length() * canvas.zoom() <= ClosePixels;
}

Point2 LineTool::placeOf(const CanvasMouse& m) const
{
    Point2 p = canvas.snapPoint(m.point(), m.modifiers);
    if (!drawing())
        return p;
    const Point2 from = lastPoint();
    if (m.shift())
        p = from + constrainedToOctant(p - from);
    else if (!m.control())
        p = snapToCrossing(from, m.point(), p);
    if (nearFirst(m.point()) || nearFirst(p))
        p = path->GetWorldTransform().map(path->verts.items().first().pos());
    return p;
}

// The nearest crossing of the segment being drawn with another line, when it
// lies within the object-snap radius of the pointer.
Point2 LineTool::snapToCrossing(const Point2& from, const Point2& raw, const Point2& snapped) const
{
    const CanvasSettings settings = CanvasSettings::current();
    ProjectDocument* doc = canvas.document();
    if (!doc || !settings.objectSnapEnabled || settings.objectSnap <= 0.0f)
        return snapped;
    const float radius = float(settings.objectSnap / canvas.zoom());
    Rect2 area(from);
    area.include(raw);
    area.inflate(radius);
    QList<Shape*> near;
    doc->ShapesInOrTouchingRect(area, near, false);
    Point2 best = snapped;
    float bestDistance = radius;
    const Point2 reach = raw + (raw - from) * (radius / std::max((raw - from).length(), radius));
    for (Shape* s : std::as_const(near)) {
        PathShape* other = s->IsBasicKind() ? s->GetPath() : nullptr;
        if (!other || other == path)
            continue;
        const XForm m = s->GetWorldTransform();
        for (const PathPrim& prim : other->prims) {
            const PathVert& a = other->verts.at(prim.p0);
            const PathVert& b = other->verts.at(prim.p1);
            QList<Point2> points;
            QList<float> params;
            if (prim.isBezier()) {
                segmentBezierIntersections(from, reach, {m.map(a.pos()), m.map(a.c0()), m.map(b.c1()), m.map(b.pos())},
                                           points, params);
            } else {
                Point2 crossing;
                if (segmentIntersection(from, reach, m.map(a.pos()), m.map(b.pos()), crossing))
                    points.append(crossing);
            }
            for (const Point2& c : std::as_const(points)) {
                const float d = (c - raw).length();
                if (d <= bestDistance && !pointsEqual(c, from)) {
                    bestDistance = d;
                    best = c;
                }
            }
        }
    }
    return best;
}

void LineTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    pressed = true;
    pulling = false;
    pressPoint = placeOf(m);
    pressWidget = m.widget;
    last = m;
}

void LineTool::mouseMove(const CanvasMouse& m)
{
    last = m;
    // Measured from where the button went down: a press beside a snapped point is no pull.
    if (pressed && !pulling && QLineF(m.widget, pressWidget).length() >= CanvasSettings::current().dragSelectThreshold)
        pulling = true;
}

void LineTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || !pressed)
        return;
    pressed = false;
    last = m;
    if (pulling) {
        const Point2 handle = canvas.snapPoint(m.point(), m.modifiers);
        pulling = false;
        if (handle != pressPoint) {
            addPoint(smooth(pressPoint, handle));
            return;
        }
    }
    addPoint(corner(pressPoint));
}

void LineTool::mouseDoubleClick(const CanvasMouse& m)
{
    // The first click of the pair placed the last point.
    if (m.button == Qt::LeftButton)
        finishLine();
}

bool LineTool::keyPress(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!drawing())
            return false; // Esc then returns to the selection tool
        pressed = false;
        finishLine();
        return true;
    default:
        return false;
    }
}

void LineTool::addPoint(const PathVert& v)
{
    if (!drawing()) {
        findOpenEnd(v.pos(), continued, continueAtStart);
        first = v;
        if (continued) {
            // The path goes on from its end point, with the handle pulled there.
            const PathVert& end = continued->verts.at(continueAtStart ? 0 : continued->verts.size() - 1);
            const Point2 at = continued->GetWorldTransform().map(end.pos());
            first = hasOutgoingHandle(v) ? smooth(at, v.c0()) : corner(at);
        }
        hasFirst = true;
        canvas.update();
        return;
    }
    const PathVert& previous = path ? path->verts.items().last() : first;
    const int type = hasOutgoingHandle(previous) || hasIncomingHandle(v) ? PathPrim::Bezier : PathPrim::Line;
    if (!path) {
        if (v.samePosition(first))
            return;
        startPath(v, type);
        canvas.projectChanged();
        return;
    }
    if (v.pos() == path->verts.items().last().pos())
        return;
    const bool closing = nearFirst(v.pos());
    UndoHistory& history = canvas.project().undo();
    history.beginGroup();
    history.push(new UndoAddLinePoint(path, v, type));
    if (closing)
        pushClosePath(path, CloseTolerance);
    history.setGroupName(QStringLiteral("Add line"));
    history.endGroup();
    canvas.projectChanged();
    if (closing)
        finishLine();
}

void LineTool::startPath(const PathVert& second, int type)
{
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return;
    UndoHistory& history = canvas.project().undo();
    history.beginGroup();
    if (continued) {
        // Points are in document millimetres: the path's own transform goes
        // into its vertices first, and a start end becomes the end.
        history.push(new UndoBakeTransform(continued));
        if (continueAtStart)
            history.push(new UndoReversePath(continued));
        // A curve leaves the end along the handle pulled there, or from the end itself.
        const int endIndex = int(continued->verts.size()) - 1;
        PathVert end = continued->verts.at(endIndex);
        if (type == PathPrim::Bezier && end.c0() != first.c0()) {
            end.c0x = first.c0x;
            end.c0y = first.c0y;
            history.push(new UndoEditVerts({{end, endIndex, continued}}));
        }
        history.push(new UndoAddLinePoint(continued, second, type));
        path = continued;
    } else {
        auto* made = new PathShape;
        made->cutSetting = layerSettingAt(std::max(currentLayerIndex(), 0), false);
        made->editGeometry(true, [&](PathGeometry& g) {
            g.verts = {first, second};
            g.prims = {PathPrim(type, 0, 1)};
        });
        made->invalidate();
        history.push(new UndoAddNewShapes(doc, made, nullptr, false));
        history.push(new UndoChangeSelection({made}));
        path = made;
    }
    history.setGroupName(QStringLiteral("Add line"));
    history.endGroup();
    hasFirst = false;
    continued = nullptr;
}

bool LineTool::findOpenEnd(const Point2& p, PathShape*& found, bool& atStart) const
{
    found = nullptr;
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return false;
    const float reach = float(ContinuePixels / canvas.zoom());
    float best = reach;
    for (MinNode* n = doc->shapes.head; n; n = n->next) {
        auto* s = static_cast<Shape*>(n);
        if (s->GetType() != ShapeKind::Path || s->IsLayerHidden() || (s->stateFlags & Shape::Locked))
            continue;
        auto* candidate = static_cast<PathShape*>(s);
        if (!isSimpleOpenChain(*candidate))
            continue;
        const XForm m = candidate->GetWorldTransform();
        const float toStart = (m.map(candidate->verts.items().first().pos()) - p).length();
        const float toEnd = (m.map(candidate->verts.items().last().pos()) - p).length();
        if (std::min(toStart, toEnd) <= best) {
            best = std::min(toStart, toEnd);
            found = candidate;
            atStart = toStart < toEnd;
        }
    }
    return found != nullptr;
}

void LineTool::finishLine()
{
    const bool drew = path != nullptr;
    if (path && !path->IsClosed())
        joinWithNeighbours();
    reset();
    canvas.projectChanged();
    if (drew && CanvasSettings::current().revertToSelect)
        finished();
}

// The drawn line and the open paths on its layer with an end within the
// joiner's reach of one of its own ends.
void LineTool::joinWithNeighbours()
{
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return;
    ShapeJoiner joiner;
    joiner.showProgress = false;
    const XForm m = path->GetWorldTransform();
    const Point2 ends[] = {m.map(path->verts.items().first().pos()), m.map(path->verts.items().last().pos())};
    QList<Shape*> shapes{path};
    for (MinNode* n = doc->shapes.head; n; n = n->next) {
        auto* s = static_cast<Shape*>(n);
        if (s == path || s->GetType() != ShapeKind::Path || s->cutSetting != path->cutSetting || (s->stateFlags & Shape::Locked))
            continue;
        auto* other = static_cast<PathShape*>(s);
        if (other->IsClosed())
            continue;
        Rect2 reach = other->Bounds();
        reach.inflate(joiner.tolerance);
        if (reach.contains(ends[0]) || reach.contains(ends[1]))
            shapes.append(other);
    }
    joiner.setShapes(shapes);
    joinShapes(joiner, doc);
}

void LineTool::reset()
{
    path = nullptr;
    hasFirst = false;
    continued = nullptr;
    pressed = false;
    pulling = false;
}

void LineTool::cancel()
{
    reset();
}

void LineTool::projectChanged()
{
    ProjectDocument* doc = canvas.document();
    if (path && (!doc || !doc->shapes.contains(path)))
        reset();
    if (continued && (!doc || !doc->shapes.contains(continued)))
        reset();
}

void LineTool::paint(QPainter& painter)
{
    if (!drawing() && !pressed)
        return;
    painter.save();
    painter.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    const Point2 target = pressed ? pressPoint : placeOf(last);
    if (drawing()) {
        const PathVert& previous = path ? path->verts.items().last() : first;
        const Point2 from = lastPoint();
        QPainterPath segment(canvas.mapToWidget(from));
        if (pulling || hasOutgoingHandle(previous)) {
            const XForm m = path ? path->GetWorldTransform() : XForm();
            const Point2 c0 = hasOutgoingHandle(previous) ? m.map(previous.c0()) : from;
            const Point2 handle = pulling ? canvas.snapPoint(last.point(), last.modifiers) : target;
            const Point2 c1 = pulling ? target * 2.0f - handle : target;
            segment.cubicTo(canvas.mapToWidget(c0), canvas.mapToWidget(c1), canvas.mapToWidget(target));
        } else {
            segment.lineTo(canvas.mapToWidget(target));
        }
        painter.drawPath(segment);
    }
    if (pulling) {
        const Point2 handle = canvas.snapPoint(last.point(), last.modifiers);
        const QPointF a = canvas.mapToWidget(target * 2.0f - handle);
        const QPointF b = canvas.mapToWidget(handle);
        painter.setPen(QPen(QColor(0, 120, 215), 0));
        painter.drawLine(a, b);
        painter.drawEllipse(b, 3.0, 3.0);
        painter.drawEllipse(a, 3.0, 3.0);
    }
    if (nearFirst(target)) {
        painter.setPen(QPen(QColor(0, 160, 0), 2));
        painter.drawEllipse(canvas.mapToWidget(target), ClosePixels, ClosePixels);
    }
    painter.restore();
}
