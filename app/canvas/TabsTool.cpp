#include "canvas/TabsTool.h"

#include "canvas/EditWindow.h"
#include "context/ProjectSession.h"

#include "cutsettings/CutSetting.h"
#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "undo/UndoChangeTabs.h"
#include "undo/UndoHistory.h"

#include <QKeyEvent>
#include <QLineF>
#include <QPainter>

namespace {

// How near the pointer must come to a tab or an outline, in pixels.
constexpr double PickPixels = 6.0;
// A dragged tab follows the pointer along its outline up to this far, in pixels.
constexpr double DragReachPixels = 40.0;
// A press and release closer than this (pixels) is a click, not a move.
constexpr double ClickSlackPixels = 3.0;
constexpr double MarkerHalf = 4.0;
constexpr bool FollowLayer = true;

// Shapes whose outlines take tabs: vectors on a cutting layer, unlocked and shown.
bool takesTabs(const Shape* s)
{
    return s->IsVector() && s->GetType() != ShapeKind::Group && s->GetType() != ShapeKind::VirtualArray &&
           !(s->stateFlags & Shape::Locked) && !s->IsLayerHidden() && s->cutSetting && s->cutSetting->HasLine();
}

} // namespace

float TabsTool::tolerance() const
{
    return float(PickPixels / canvas.zoom());
}

QList<Shape*> TabsTool::tabShapes() const
{
    QList<Shape*> out;
    if (ProjectDocument* doc = canvas.document())
        for (Shape* s : doc->AllShapes(false))
            if (takesTabs(s))
                out.append(s);
    return out;
}

TabsTool::Spot TabsTool::tabAt(const Point2& point, float tol) const
{
    Spot best;
    float nearest = tol;
    for (Shape* s : tabShapes()) {
        const XForm world = s->GetWorldTransform();
        for (const Point2& tab : s->CurrentTabs(false, false)) {
            const Point2 at = world.map(tab);
            const float d = (at - point).length();
            if (d <= nearest) {
                nearest = d;
                best = {s, tab, at};
            }
        }
    }
    return best;
}

TabsTool::Spot TabsTool::outlineAt(const Point2& point, float tol) const
{
    Spot best;
    float nearest = tol;
    for (Shape* s : tabShapes()) {
        const XForm world = s->GetWorldTransform();
        Point2 local = world.inverted().map(point);
        if (!s->SnapToOutline(local, nearest))
            continue;
        const Point2 at = world.map(local);
        nearest = (at - point).length();
        best = {s, local, at};
    }
    return best;
}

TabsTool::Spot TabsTool::moveTarget(const Point2& point) const
{
    Shape* s = grabbed.shape;
    const XForm world = s->GetWorldTransform();
    Point2 local = world.inverted().map(point);
    if (!s->SnapToOutline(local, float(DragReachPixels / canvas.zoom())))
        return {};
    return {s, local, world.map(local)};
}

void TabsTool::mousePress(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    press = m;
    grabbed = tabAt(m.point(), tolerance());
    dragging = grabbed.valid();
    target = grabbed;
}

void TabsTool::mouseMove(const CanvasMouse& m)
{
    if (dragging) {
        target = moveTarget(m.point());
        return;
    }
    hover = tabAt(m.point(), tolerance());
    hoverIsTab = hover.valid();
    if (!hoverIsTab)
        hover = outlineAt(m.point(), tolerance());
}

void TabsTool::mouseRelease(const CanvasMouse& m)
{
    if (m.button != Qt::LeftButton)
        return;
    const bool click = QLineF(press.widget, m.widget).length() <= ClickSlackPixels;
    if (dragging) {
        dragging = false;
        if (click)
            removeTab(grabbed);
        else if (Spot to = moveTarget(m.point()); to.valid() && !(to.local == grabbed.local))
            moveTab(grabbed, to);
    } else if (click) {
        if (const Spot spot = outlineAt(m.point(), tolerance()); spot.valid())
            addTab(spot);
    }
    grabbed = target = {};
    mouseMove(m);
}

void TabsTool::addTab(const Spot& spot)
{
    canvas.project().undo().push(new UndoChangeTabs(spot.shape, UndoChangeTabs::AddTab, spot.local, FollowLayer));
    canvas.projectChanged();
}

void TabsTool::removeTab(const Spot& spot)
{
    canvas.project().undo().push(new UndoChangeTabs(spot.shape, UndoChangeTabs::RemoveTab, spot.local, FollowLayer));
    canvas.projectChanged();
}

void TabsTool::moveTab(const Spot& from, const Spot& to)
{
    UndoHistory& history = canvas.project().undo();
    history.beginGroup();
    history.push(new UndoChangeTabs(from.shape, UndoChangeTabs::RemoveTab, from.local, FollowLayer));
    history.push(new UndoChangeTabs(to.shape, UndoChangeTabs::AddTab, to.local, FollowLayer));
    history.setGroupName(QStringLiteral("Move tab"));
    history.endGroup();
    canvas.projectChanged();
}

bool TabsTool::keyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || !dragging)
        return false;
    cancel();
    canvas.update();
    return true;
}

void TabsTool::cancel()
{
    dragging = false;
    grabbed = target = hover = {};
}

void TabsTool::paint(QPainter& painter)
{
    const auto mark = [&](const Spot& spot, const QColor& colour, bool filled) {
        const QPointF at = canvas.mapToWidget(QPointF(spot.world.x, spot.world.y));
        painter.setPen(QPen(colour, 0));
        painter.setBrush(filled ? QBrush(colour) : Qt::NoBrush);
        painter.drawRect(QRectF(at.x() - MarkerHalf, at.y() - MarkerHalf, 2 * MarkerHalf, 2 * MarkerHalf));
    };
    if (dragging) {
        if (target.valid())
            mark(target, QColor(0, 120, 215), true);
        return;
    }
    if (hover.valid())
        mark(hover, hoverIsTab ? QColor(200, 0, 0) : QColor(0, 120, 215), false);
}
