#include "canvas/RoundCornersTool.h"

#include "canvas/EditWindow.h"
#include "context/ProjectSession.h"

#include "document/ProjectDocument.h"
#include "geometry/CornerFillet.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoConvertToPath.h"
#include "undo/UndoFilletCorner.h"
#include "undo/UndoHistory.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace {

// How near the pointer must come to a corner, in pixels.
constexpr double CornerPickPixels = 8.0;
constexpr double MarkerRadius = 5.0;
// A converted shape's corner is found again within this distance (mm).
constexpr float SameCorner = 1e-3f;

QString tr(const char* text)
{
    return QCoreApplication::translate("RoundCornersTool", text);
}

bool takesCorners(Shape* s)
{
    if ((s->stateFlags & Shape::Locked) || s->IsLayerHidden() || !s->IsBasicKind())
        return false;
    // A shape inside a group cannot be converted in place; a path there needs no conversion.
    return s->GetType() == ShapeKind::Path || !s->parent;
}

} // namespace

RoundCornersTool::RoundCornersTool(EditWindow& canvas) : UITool(canvas)
{
    if (canvas.showCornerRadiusControls)
        canvas.showCornerRadiusControls(true);
}

RoundCornersTool::~RoundCornersTool()
{
    if (canvas.showCornerRadiusControls)
        canvas.showCornerRadiusControls(false);
}

float RoundCornersTool::radius() const
{
    return canvas.cornerRadius ? canvas.cornerRadius() : 0.0f;
}

RoundCornersTool::Corner RoundCornersTool::cornerOf(Shape* shape, const Point2& point, float tolerance)
{
    Corner best;
    PathShape* path = shape->GetPath();
    if (!path || path->prims.size() < 2)
        return best;
    const XForm world = shape->GetWorldTransform();
    const int count = int(path->prims.size());
    float nearest = tolerance;
    for (int i = 0; i < count; ++i) {
        const PathPrim& in = path->prims.at(i);
        const PathPrim& out = path->prims.at((i + 1) % count);
        if (in.isBezier() || out.isBezier() || in.p1 != out.p0)
            continue;
        const Point2 corner = world.map(path->verts.at(in.p1).pos());
        const float d = (corner - point).length();
        if (d <= nearest) {
            nearest = d;
            best = {shape, i, world.map(path->verts.at(in.p0).pos()), corner, world.map(path->verts.at(out.p1).pos())};
        }
    }
    return best;
}

RoundCornersTool::Corner RoundCornersTool::cornerAt(const Point2& point, float tolerance) const
{
    Corner best;
    ProjectDocument* doc = canvas.document();
    if (!doc)
        return best;
    float nearest = tolerance;
    for (Shape* s : doc->AllShapes(false)) {
        if (!takesCorners(s))
            continue;
        const Corner c = cornerOf(s, point, nearest);
        if (c.valid()) {
            nearest = (c.point - point).length();
            best = c;
        }
    }
    return best;
}

void RoundCornersTool::mouseMove(const CanvasMouse& m)
{
    hovered = cornerAt(m.point(), float(CornerPickPixels / canvas.zoom()));
}

void RoundCornersTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    const Corner corner = cornerAt(m.point(), float(CornerPickPixels / canvas.zoom()));
    if (!corner.valid())
        return;
    if (round(corner))
        canvas.projectChanged();
    hovered = cornerAt(m.point(), float(CornerPickPixels / canvas.zoom()));
}

bool RoundCornersTool::round(const Corner& corner)
{
    const float r = radius();
    QList<Point2> arc;
    if (!(r > 0.0f)) {
        canvas.showStatus(tr("Set a corner radius above zero to round corners."));
        return false;
    }
    if (!cornerFilletArc(corner.before, corner.point, corner.after, r, arc)) {
        canvas.showStatus(tr("The radius is too large for this corner."));
        return false;
    }
    UndoHistory& history = canvas.project().undo();
    history.beginGroup();
    Corner target = corner;
    if (corner.shape->GetType() != ShapeKind::Path) {
        auto convert = std::make_unique<UndoConvertToPath>(canvas.document(), corner.shape);
        target = {};
        for (PathShape* p : convert->newPaths()) {
            target = cornerOf(p, corner.point, SameCorner);
            if (target.valid())
                break;
        }
        if (!target.valid()) {
            convert->undo();
            history.endGroup();
            return false;
        }
        history.push(convert.release());
    }
    auto* path = static_cast<PathShape*>(target.shape);
    const XForm toPath = path->GetWorldTransform().inverted();
    for (Point2& p : arc)
        p = toPath.map(p);
    history.push(new UndoFilletCorner(path, target.prim, arc));
    history.setGroupName(QStringLiteral("Radius corner"));
    history.endGroup();
    canvas.forgetShapes();
    return true;
}

void RoundCornersTool::paint(QPainter& painter)
{
    if (!hovered.valid())
        return;
    const QPointF at = canvas.mapToWidget(QPointF(hovered.point.x, hovered.point.y));
    QList<Point2> arc;
    const bool fits = cornerFilletArc(hovered.before, hovered.point, hovered.after, radius(), arc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(fits ? QColor(0, 120, 215) : QColor(200, 0, 0), 0));
    painter.drawEllipse(at, MarkerRadius, MarkerRadius);
    if (!fits)
        return;
    const auto w = [&](const Point2& p) { return canvas.mapToWidget(QPointF(p.x, p.y)); };
    QPainterPath preview(w(arc.first()));
    for (qsizetype i = 0; i + 3 < arc.size(); i += 4)
        preview.cubicTo(w(arc.at(i + 1)), w(arc.at(i + 2)), w(arc.at(i + 3)));
    painter.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
    painter.drawPath(preview);
}
