#include "canvas/NodeEditTool.h"

#include "canvas/CanvasSettings.h"
#include "canvas/CanvasSnapper.h"
#include "canvas/EditWindow.h"
#include "context/ProjectSession.h"

#include "AppStartupRecord.h"
#include "document/ProjectDocument.h"
#include "shapeops/SegmentPick.h"
#include "shapes/path/PathShape.h"
#include "undo/TrimPathCommand.h"
#include "undo/UndoAddNewShapes.h"
#include "undo/UndoBreakPath.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoClosePath.h"
#include "undo/UndoDeletePrim.h"
#include "undo/UndoDeleteShapes.h"
#include "undo/UndoDeleteVertex.h"
#include "undo/UndoEditVerts.h"
#include "undo/UndoExtendPath.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSplitPrimitive.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace {

// Nodes and handles are picked this many pixels away and drawn this large at
// the normal node size; segments are picked a little further.
constexpr double NodePixels = 5.0;
constexpr double SegmentPixels = 6.0;
constexpr double NodeBoxPixels = 7.0;
constexpr double HandleDotPixels = 3.5;
// Open ends of two paths this near join into one path.
constexpr float JoinTolerance = 0.0025f;
// Open ends of one path this near close it.
constexpr float CloseTolerance = 0.006f;

// The open-end primitive of a vertex, and whether the vertex is its start.
struct OpenEnd {
    int prim = -1;
    bool atStart = false;
};
OpenEnd openEndOf(const PathShape& p, int vertex)
{
    OpenEnd end;
    if (p.prims.isEmpty() || !p.IsOpenEnd(vertex, end.prim))
        return {};
    end.atStart = p.prims.at(end.prim).p0 == vertex;
    if (!end.atStart && p.prims.at(end.prim).p1 != vertex)
        return {};
    return end;
}

} // namespace

NodeEditTool::NodeEditTool(EditWindow& canvas) : UITool(canvas)
{
    readSelection();
}

NodeEditTool::~NodeEditTool()
{
    if (drag != Drag::None)
        cancel();
}

PathPick NodeEditTool::pick() const
{
    return PathPick(path);
}

float NodeEditTool::pixels(double count) const
{
    return float(count / canvas.zoom());
}

double NodeEditTool::nodeSized(double normalPixels)
{
    return normalPixels * CanvasSettings::current().nodeScale();
}

float NodeEditTool::nodeReach() const
{
    return pixels(nodeSized(NodePixels));
}

void NodeEditTool::readSelection()
{
    PathShape* found = nullptr;
    for (Shape* s : canvas.selection()) {
        if (s->GetType() == ShapeKind::Path && !s->parent) {
            found = static_cast<PathShape*>(s);
            break;
        }
    }
    setPath(found);
    const int count = path ? int(path->verts.size()) : 0;
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [&](int v) { return v >= count; }), nodes.end());
}

void NodeEditTool::setPath(PathShape* p)
{
    if (p != path)
        nodes.clear();
    path = p;
}

bool NodeEditTool::hasCurve(int vertex, PathPick::Control which) const
{
    for (const PathPrim& prim : path->prims) {
        if (!prim.isBezier())
            continue;
        if ((which == PathPick::Control::Outgoing && prim.p0 == vertex) ||
            (which == PathPick::Control::Incoming && prim.p1 == vertex))
            return true;
    }
    return false;
}

NodeEditTool::Handle NodeEditTool::handleAt(const QPointF& widgetPoint) const
{
    if (!path)
        return {};
    const PathPick p = pick();
    const double reach = nodeSized(NodePixels);
    for (int v : nodes) {
        for (PathPick::Control which : {PathPick::Control::Outgoing, PathPick::Control::Incoming}) {
            if (!hasCurve(v, which))
                continue;
            const QPointF at = canvas.mapToWidget(p.controlAt(v, which));
            if (QLineF(at, widgetPoint).length() <= reach)
                return {v, which};
        }
    }
    return {};
}

PathPick::OnPrimitive NodeEditTool::segmentUnderPointer() const
{
    if (!path)
        return {};
    return pick().primitiveNear(last.point(), pixels(SegmentPixels));
}

// ---- mouse ----------------------------------------------------------------

void NodeEditTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || drag != Drag::None)
        return;
    press = m;
    last = m;
    if ((m.modifiers & Qt::AltModifier) && extendTo(m))
        return;
    if (const Handle h = handleAt(m.widget); h.vertex >= 0) {
        grabbedHandle = h;
        drag = Drag::PendingControl;
        return;
    }
    pressOnPath(m);
}

void NodeEditTool::pressOnPath(const CanvasMouse& m)
{
    const int v = path ? pick().vertexNear(m.point(), nodeReach()) : -1;
    if (v >= 0) {
        if (m.shift()) {
            if (!nodes.removeOne(v))
                nodes.append(v);
        } else if (!nodes.contains(v)) {
            nodes = {v};
        }
        if (nodes.contains(v)) {
            grabbed = v;
            drag = Drag::PendingNodes;
        }
        canvas.update();
        return;
    }
    // Another path under the pointer becomes the edited one.
    ProjectDocument* doc = canvas.document();
    QList<Shape*> hits;
    if (doc)
        doc->ShapesAtPoint(m.point(), canvas.clickTolerance(), hits, false, true);
    if (!hits.isEmpty() && hits.first() != path && hits.first()->GetType() == ShapeKind::Path) {
        canvas.changeSelection({hits.first()});
        setPath(static_cast<PathShape*>(hits.first()));
        return;
    }
    if (!m.shift())
        nodes.clear();
}

void NodeEditTool::mouseMove(const CanvasMouse& m)
{
    last = m;
    if (drag == Drag::PendingNodes || drag == Drag::PendingControl) {
        if (QLineF(m.widget, press.widget).length() < CanvasSettings::current().dragSelectThreshold)
            return;
        startDrag();
    }
    if (drag == Drag::Nodes)
        moveNodes(m);
    else if (drag == Drag::Control)
        moveControl(m);
}

void NodeEditTool::startDrag()
{
    drag = drag == Drag::PendingNodes ? Drag::Nodes : Drag::Control;
    original = QList<PathVert>(path->verts.begin(), path->verts.end());
    appStartupRecord().interactiveDragActive = true;
}

void NodeEditTool::moveNodes(const CanvasMouse& m)
{
    const PathPick p = pick();
    const XForm& world = p.world();
    const Point2 from = world.map(original.at(grabbed).pos());
    Point2 target = canvas.snapPoint(m.point(), m.modifiers, {path});
    PathShape* other = nullptr;
    int otherVertex = -1;
    if (m.shift())
        target = from + constrainedToOctant(canvas.snapPoint(m.point(), m.modifiers, {path}) - from);
    else if (nodes.size() == 1 && openEndOf(*path, grabbed).prim >= 0 && openEndNear(m.point(), grabbed, other, otherVertex))
        target = PathPick(other).vertexAt(otherVertex); // lands exactly on the end it joins
    const Point2 delta = target - from;
    QList<UndoVertRecord> records;
    for (int v : std::as_const(nodes)) {
        const PathVert& o = original.at(v);
        const auto moved = [&](const Point2& q) { return p.toLocal(world.map(q) + delta); };
        records.append({PathVert(moved(o.pos()), moved(o.c0()), moved(o.c1()), o.sm != 0), v, path});
    }
    edit.replace([&]() -> UndoNode* { return delta == Point2() ? nullptr : new UndoEditVerts(records); });
}

void NodeEditTool::moveControl(const CanvasMouse& m)
{
    const PathPick p = pick();
    const int v = grabbedHandle.vertex;
    const PathVert& o = original.at(v);
    const Point2 handle = p.toLocal(canvas.snapPoint(m.point(), m.modifiers, {path}));
    PathVert moved = o;
    const bool outgoing = grabbedHandle.which == PathPick::Control::Outgoing;
    Point2 opposite = outgoing ? o.c1() : o.c0();
    if (o.sm) {
        // A smooth node keeps its handles in line, each its own length.
        const Point2 away = o.pos() - handle;
        const float keep = (opposite - o.pos()).length();
        const float len = away.length();
        if (len > 0.0f)
            opposite = o.pos() + away * (keep / len);
    }
    if (outgoing) {
        moved.c0x = handle.x, moved.c0y = handle.y;
        moved.c1x = opposite.x, moved.c1y = opposite.y;
    } else {
        moved.c1x = handle.x, moved.c1y = handle.y;
        moved.c0x = opposite.x, moved.c0y = opposite.y;
    }
    edit.replace([&]() -> UndoNode* { return moved == o ? nullptr : new UndoEditVerts({{moved, v, path}}); });
}

void NodeEditTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || drag == Drag::None)
        return;
    if (drag == Drag::Nodes || drag == Drag::Control) {
        const bool joins = drag == Drag::Nodes && nodes.size() == 1 && edit.active();
        UndoHistory& history = canvas.project().undo();
        history.beginGroup();
        edit.commit(canvas.project().undo());
        if (joins)
            joinAt(grabbed);
        history.setGroupName(QStringLiteral("Edit Vertices"));
        history.endGroup();
    }
    endDrag();
    changed();
}

void NodeEditTool::mouseDoubleClick(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton || !path || drag != Drag::None)
        return;
    last = m;
    if (pick().vertexNear(m.point(), nodeReach()) >= 0)
        return;
    insertNode(segmentUnderPointer());
}

void NodeEditTool::endDrag()
{
    drag = Drag::None;
    grabbed = -1;
    grabbedHandle = {};
    original.clear();
    if (existingAppStartupRecord())
        appStartupRecord().interactiveDragActive = false;
}

void NodeEditTool::cancel()
{
    edit.cancel();
    endDrag();
    readSelection();
}

void NodeEditTool::changed()
{
    canvas.forgetShapes();
    canvas.projectChanged();
}

// ---- joining --------------------------------------------------------------

bool NodeEditTool::openEndNear(const Point2& point, int exceptVertex, PathShape*& other, int& vertex) const
{
    other = nullptr;
    vertex = -1;
    float best = nodeReach();
    const auto consider = [&](PathShape* p, int v) {
        if (openEndOf(*p, v).prim < 0)
            return;
        const float d = (PathPick(p).vertexAt(v) - point).length();
        if (d <= best) {
            best = d;
            other = p;
            vertex = v;
        }
    };
    for (int v = 0; v < int(path->verts.size()); ++v)
        if (v != exceptVertex)
            consider(path, v);
    if (ProjectDocument* doc = canvas.document()) {
        for (MinNode* n = doc->shapes.head; n; n = n->next) {
            auto* s = static_cast<Shape*>(n);
            if (s == path || s->GetType() != ShapeKind::Path || s->IsLayerHidden() || (s->stateFlags & Shape::Locked))
                continue;
            auto* p = static_cast<PathShape*>(s);
            for (int v = 0; v < int(p->verts.size()); ++v)
                consider(p, v);
        }
    }
    return other != nullptr;
}

// After an open end was dropped: onto another end of the same path it closes
// there; onto an end of another path both become one joined path.
void NodeEditTool::joinAt(int vertex)
{
    if (openEndOf(*path, vertex).prim < 0)
        return;
    PathShape* other = nullptr;
    int otherVertex = -1;
    const PathPick p = pick();
    if (!openEndNear(p.vertexAt(vertex), vertex, other, otherVertex))
        return;
    if ((PathPick(other).vertexAt(otherVertex) - p.vertexAt(vertex)).length() > JoinTolerance)
        return;
    UndoHistory& history = canvas.project().undo();
    if (other == path) {
        pushClosePath(path, CloseTolerance);
        nodes.clear();
        return;
    }
    ProjectDocument* doc = canvas.document();
    PathShape* joined = doc ? path->JoinOpenPaths(other, JoinTolerance, JoinTolerance) : nullptr;
    if (!joined)
        return;
    history.push(new UndoAddNewShapes(doc, joined, nullptr, false));
    history.push(new UndoDeleteShapes(doc, {path, other}, false));
    history.push(new UndoChangeSelection({joined}));
    setPath(joined);
}

bool NodeEditTool::joinNodes()
{
    if (!path || nodes.size() != 2 || openEndOf(*path, nodes[0]).prim < 0 || openEndOf(*path, nodes[1]).prim < 0)
        return false;
    // The first picked end moves onto the second, where the path then closes.
    const PathVert& target = path->verts.at(nodes[1]);
    PathVert moved = path->verts.at(nodes[0]);
    const Point2 delta = target.pos() - moved.pos();
    moved = PathVert(target.pos(), moved.c0() + delta, moved.c1() + delta, moved.sm != 0);
    UndoHistory& history = canvas.project().undo();
    history.beginGroup();
    history.push(new UndoEditVerts({{moved, nodes[0], path}}));
    pushClosePath(path, CloseTolerance);
    history.setGroupName(QStringLiteral("Join nodes"));
    history.endGroup();
    nodes.clear();
    return true;
}

// ---- edits ----------------------------------------------------------------

bool NodeEditTool::insertNode(const PathPick::OnPrimitive& on)
{
    if (!path || on.prim < 0)
        return false;
    canvas.project().undo().push(new UndoSplitPrimitive(path, on.prim, on.t));
    nodes = {path->prims.at(on.prim).p1};
    changed();
    return true;
}

bool NodeEditTool::deleteSegment()
{
    const PathPick::OnPrimitive on = segmentUnderPointer();
    if (on.prim < 0)
        return false;
    ProjectDocument* doc = canvas.document();
    if (path->prims.size() < 2) {
        // The last segment takes the path with it.
        if (!doc)
            return false;
        canvas.project().undo().push(new UndoDeleteShapes(doc, path));
        setPath(nullptr);
    } else {
        canvas.project().undo().push(new UndoDeletePrim(path, on.prim, path->StartV));
        nodes.clear();
    }
    changed();
    return true;
}

bool NodeEditTool::breakAtNode()
{
    if (!path || nodes.size() != 1)
        return false;
    canvas.project().undo().push(new UndoBreakPath(path, nodes.first()));
    nodes.clear();
    changed();
    return true;
}

bool NodeEditTool::convertSegment(int type)
{
    const PathPick::OnPrimitive on = segmentUnderPointer();
    if (on.prim < 0 || path->prims.at(on.prim).type == type)
        return false;
    const PathPrim prim = path->prims.at(on.prim);
    UndoHistory& history = canvas.project().undo();
    history.beginGroup();
    if (type == PathPrim::Bezier) {
        // The new curve starts out straight, its handles at the thirds.
        PathVert a = path->verts.at(prim.p0);
        PathVert b = path->verts.at(prim.p1);
        const Point2 third = (b.pos() - a.pos()) / 3.0f;
        a.c0x = a.vx + third.x, a.c0y = a.vy + third.y;
        b.c1x = b.vx - third.x, b.c1y = b.vy - third.y;
        history.push(new UndoEditVerts({{a, prim.p0, path}, {b, prim.p1, path}}));
    }
    history.push(new UndoEditPrims({{PathPrim(type, prim.p0, prim.p1), on.prim, path}}));
    history.setGroupName(type == PathPrim::Bezier ? QStringLiteral("Convert to curve")
                                                  : QStringLiteral("Convert to line"));
    history.endGroup();
    changed();
    return true;
}

bool NodeEditTool::setSmooth(bool smooth)
{
    if (!path || nodes.isEmpty())
        return false;
    QList<UndoVertRecord> records;
    for (int v : std::as_const(nodes)) {
        PathVert n = path->verts.at(v);
        n.sm = smooth ? 1 : 0;
        const Point2 out = n.c0() - n.pos();
        const Point2 in = n.c1() - n.pos();
        const Point2 through = out - in; // the direction both handles share
        if (smooth && hasCurve(v, PathPick::Control::Outgoing) && hasCurve(v, PathPick::Control::Incoming) &&
            through.length() > 0.0f) {
            const Point2 u = through / through.length();
            const Point2 c0 = n.pos() + u * out.length();
            const Point2 c1 = n.pos() - u * in.length();
            n = PathVert(n.pos(), c0, c1, true);
        }
        if (!(n == path->verts.at(v)))
            records.append({n, v, path});
    }
    if (records.isEmpty())
        return false;
    canvas.project().undo().push(new UndoEditVerts(records));
    changed();
    return true;
}

bool NodeEditTool::trimSegment()
{
    const PathPick::OnPrimitive on = segmentUnderPointer();
    ProjectDocument* doc = canvas.document();
    if (on.prim < 0 || !doc)
        return false;
    SegmentPick segment;
    QElapsedTimer timer;
    timer.start();
    if (!pickSegment(segment, *doc, path, on.prim, on.t))
        return false;
    const bool trimmed = applySegmentPick(segment, *doc, true, false);
    qInfo().nospace() << "Trim: " << timer.elapsed() << " ms";
    readSelection();
    changed();
    return trimmed;
}

bool NodeEditTool::extendTo(const CanvasMouse& m)
{
    if (!path || nodes.size() != 1)
        return false;
    const OpenEnd end = openEndOf(*path, nodes.first());
    if (end.prim < 0)
        return false;
    const PathPick p = pick();
    const Point2 at = p.toLocal(canvas.snapPoint(m.point(), m.modifiers, {path}));
    if (at == path->verts.at(nodes.first()).pos())
        return false;
    auto* extend = new UndoExtendPath(path, end.prim, end.atStart, PathVert(at));
    nodes = {extend->newVertex()};
    canvas.project().undo().push(extend);
    changed();
    return true;
}

bool NodeEditTool::deleteHook(bool)
{
    if (!path || nodes.isEmpty())
        return false;
    ProjectDocument* doc = canvas.document();
    QList<int> doomed = nodes;
    std::sort(doomed.begin(), doomed.end(), std::greater<>());
    UndoHistory& history = canvas.project().undo();
    history.beginGroup();
    // From the highest index down, so the others keep their numbers.
    for (int v : std::as_const(doomed))
        history.push(new UndoDeleteVertex(path, v, path->StartV));
    if (path->prims.isEmpty() && doc) {
        history.push(new UndoDeleteShapes(doc, path));
        setPath(nullptr);
    }
    history.setGroupName(QStringLiteral("Delete Vertex"));
    history.endGroup();
    nodes.clear();
    changed();
    return true;
}

// ---- keys and drawing -----------------------------------------------------

bool NodeEditTool::keyPress(QKeyEvent* event)
{
    if (drag != Drag::None || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_I: return insertNode(segmentUnderPointer());
    case Qt::Key_D: return path && deleteSegment();
    case Qt::Key_B: return breakAtNode();
    case Qt::Key_J: return joinNodes();
    case Qt::Key_L: return path && convertSegment(PathPrim::Line);
    case Qt::Key_C: return path && convertSegment(PathPrim::Bezier);
    case Qt::Key_S: return setSmooth(true);
    case Qt::Key_K: return setSmooth(false);
    case Qt::Key_T: return path && trimSegment();
    case Qt::Key_Escape:
        if (nodes.isEmpty())
            return false; // back to the selection tool
        nodes.clear();
        canvas.update();
        return true;
    default:
        return false;
    }
}

void NodeEditTool::paint(QPainter& painter)
{
    if (!path)
        return;
    const PathPick p = pick();
    const double scale = CanvasSettings::current().nodeScale();
    const double dot = HandleDotPixels * scale;
    const double side = NodeBoxPixels * scale;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (int v : std::as_const(nodes)) {
        for (PathPick::Control which : {PathPick::Control::Outgoing, PathPick::Control::Incoming}) {
            if (!hasCurve(v, which))
                continue;
            const QPointF node = canvas.mapToWidget(p.vertexAt(v));
            const QPointF handle = canvas.mapToWidget(p.controlAt(v, which));
            painter.setPen(QPen(QColor(0, 120, 215), 0));
            painter.drawLine(node, handle);
            painter.setBrush(QColor(0, 120, 215));
            painter.drawEllipse(handle, dot, dot);
            painter.setBrush(Qt::NoBrush);
        }
    }
    for (int v = 0; v < int(path->verts.size()); ++v) {
        const QPointF at = canvas.mapToWidget(p.vertexAt(v));
        const QRectF box(at - QPointF(side / 2, side / 2), QSizeF(side, side));
        painter.setPen(QPen(QColor(0, 0, 160), 0));
        painter.setBrush(nodes.contains(v) ? QBrush(QColor(0, 120, 215)) : QBrush(Qt::white));
        if (openEndOf(*path, v).prim >= 0)
            painter.drawEllipse(box);
        else
            painter.drawRect(box);
    }
    painter.restore();
}

QCursor NodeEditTool::cursorAt(const QPointF& widgetPoint) const
{
    if (!path)
        return Qt::ArrowCursor;
    if (handleAt(widgetPoint).vertex >= 0)
        return Qt::PointingHandCursor;
    const QPointF doc = canvas.mapToDocument(widgetPoint);
    if (pick().vertexNear({float(doc.x()), float(doc.y())}, nodeReach()) >= 0)
        return Qt::SizeAllCursor;
    return Qt::ArrowCursor;
}
