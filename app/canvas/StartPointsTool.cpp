#include "canvas/StartPointsTool.h"

#include "canvas/EditWindow.h"
#include "context/ProjectSession.h"

#include "document/ProjectDocument.h"
#include "document/ShapeElementKind.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSetPathStart.h"

#include <QPainter>

#include <limits>

namespace {

// Along the first (last) primitive of the cut, as the direction marker sits.
constexpr float MarkerT = 0.05f;
constexpr float HeadingStep = 0.01f;
constexpr double StartRingPixels = 4.0;
constexpr double ArrowPixels = 9.0;

bool keepsStart(Shape& shape)
{
    return carriesPathStart(shape.GetType(), false) && shape.GetPath() && !shape.GetPath()->prims.isEmpty();
}

// The start vertex as cutting uses it: StartV, else the first primitive's start.
int startVertexOf(const PathShape& path)
{
    if (path.StartV >= 0 && path.StartV < path.verts.size())
        return path.StartV;
    return path.prims.at(0).p0;
}

// The vertex used by a primitive that lies nearest the world point.
int nearestVertex(Shape& shape, const Point2& point)
{
    const PathShape* path = shape.GetPath();
    const XForm world = shape.GetWorldTransform();
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (const PathPrim& prim : path->prims) {
        for (int v : {prim.p0, prim.p1}) {
            if (v < 0 || v >= path->verts.size())
                continue;
            const float d = (world.map(path->verts.at(v).pos()) - point).length();
            if (d < bestDistance) {
                bestDistance = d;
                best = v;
            }
        }
    }
    return best;
}

} // namespace

bool StartPointsTool::directionMarker(Shape& shape, Point2& at, Point2& heading)
{
    if (!keepsStart(shape))
        return false;
    const PathShape& path = *shape.GetPath();
    const int start = startVertexOf(path);
    const bool backwards = path.Direction != 0;
    // Forwards the cut leaves the start along the primitive that begins
    // there; backwards along the one that ends there, from its end.
    int n = backwards ? int(path.prims.size()) - 1 : 0;
    for (qsizetype i = 0; i < path.prims.size(); ++i) {
        const PathPrim& prim = path.prims.at(i);
        if ((backwards ? prim.p1 : prim.p0) == start) {
            n = int(i);
            break;
        }
    }
    const float t = backwards ? 1.0f - MarkerT : MarkerT;
    const float ahead = backwards ? t - HeadingStep : t + HeadingStep;
    Point2 next;
    if (!shape.PointOnPrimitive(n, t, at) || !shape.PointOnPrimitive(n, ahead, next))
        return false;
    const Point2 d = next - at;
    const float length = d.length();
    heading = length > 0.0f ? d * (1.0f / length) : Point2(1.0f, 0.0f);
    return true;
}

Shape* StartPointsTool::shapeAt(const QPointF& widgetPoint) const
{
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return nullptr;
    const QPointF d = canvas.mapToDocument(widgetPoint);
    const Point2 point(float(d.x()), float(d.y()));
    const float tolerance = canvas.clickTolerance();
    const QList<Shape*> shapes = doc->AllShapes(false);
    // Drawn last is on top.
    for (qsizetype i = shapes.size() - 1; i >= 0; --i) {
        Shape* s = shapes.at(i);
        if (keepsStart(*s) && s->HitTest(point, tolerance, nullptr, false))
            return s;
    }
    return nullptr;
}

void StartPointsTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    Shape* shape = shapeAt(m.widget);
    if (!shape)
        return;
    const PathShape& path = *shape->GetPath();
    qint32 start = path.StartV;
    qint32 direction = path.Direction;
    if (m.control()) {
        start = -1;
        direction = 0;
    } else if (m.shift()) {
        direction = direction == 0 ? 1 : 0;
    } else {
        start = nearestVertex(*shape, m.point());
    }
    if (start == path.StartV && direction == path.Direction)
        return;
    canvas.project().undo().push(new UndoSetPathStart(shape, start, direction));
    canvas.update();
}

void StartPointsTool::paint(QPainter& painter)
{
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(220, 0, 0), 1.5));
    for (Shape* s : doc->AllShapes(false)) {
        Point2 at;
        Point2 heading;
        if (s->IsLayerHidden() || !directionMarker(*s, at, heading))
            continue;
        const PathShape& path = *s->GetPath();
        const Point2 start = s->GetWorldTransform().map(path.verts.at(startVertexOf(path)).pos());
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(canvas.mapToWidget(QPointF(start.x, start.y)), StartRingPixels, StartRingPixels);
        // An arrow head pointing along the cut; y is down in the widget.
        const QPointF tip = canvas.mapToWidget(QPointF(at.x, at.y));
        const QPointF along(heading.x, -heading.y);
        const QPointF across(-along.y(), along.x());
        const QPointF back = tip - along * ArrowPixels;
        const QPointF head[3] = {tip, back + across * (ArrowPixels / 2), back - across * (ArrowPixels / 2)};
        painter.setBrush(QColor(220, 0, 0));
        painter.drawPolygon(head, 3);
    }
    painter.restore();
}

QCursor StartPointsTool::cursorAt(const QPointF& widgetPoint) const
{
    return shapeAt(widgetPoint) ? Qt::PointingHandCursor : Qt::ArrowCursor;
}
