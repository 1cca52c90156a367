#include "canvas/ShapeKindHandle.h"

#include "canvas/CanvasMouse.h"
#include "canvas/ViewTransform.h"

#include "shapes/PolygonShape.h"
#include "shapes/RectShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoChangeTextBend.h"
#include "undo/UndoDraggedValue.h"
#include "undo/UndoHistory.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A drag this many pixels to the side adds or removes one polygon side.
constexpr double PixelsPerSide = 12.0;
constexpr int MinSides = 3;
constexpr int MaxSides = 100;
constexpr double HandleRadius = 4.0;
// Corner-radius and side handles sit this far inside the corner, clear of the scale handle there.
constexpr double CornerInset = 12.0;

QPointF toWidget(const Shape* s, const Point2& local, const ViewTransform& view)
{
    const Point2 world = s->GetWorldTransform().map(local);
    return view.toWidget(QPointF(world.x, world.y));
}

QPointF insetToCentre(const Shape* s, const Point2& local, const ViewTransform& view)
{
    const QPointF at = toWidget(s, local, view);
    const QLineF toCentre(at, toWidget(s, {0, 0}, view));
    if (toCentre.length() <= 2 * CornerInset)
        return at;
    return toCentre.pointAt(CornerInset / toCentre.length());
}

Point2 toLocal(const Shape* s, const CanvasMouse& m)
{
    return s->GetWorldTransform().inverted().map(m.point());
}

} // namespace

void ShapeKindHandle::place(Shape* single, const ViewTransform& view)
{
    kind = None;
    shape = single;
    if (!single)
        return;
    if (auto* rect = dynamic_cast<RectShape*>(single)) {
        // Where the rounding of the top right-hand corner starts.
        kind = CornerRadius;
        widget = insetToCentre(rect, {rect->halfSize.x - rect->cornerRadius, rect->halfSize.y}, view);
    } else if (auto* polygon = dynamic_cast<PolygonShape*>(single)) {
        kind = PolygonSides;
        widget = insetToCentre(polygon, {polygon->halfSize.x, polygon->halfSize.y}, view);
    } else if (auto* text = dynamic_cast<TextShape*>(single); text && text->bendHandleValid) {
        kind = TextBend;
        widget = toWidget(text, {text->bendPX, text->bendPY}, view);
    }
}

bool ShapeKindHandle::hit(const QPointF& p) const
{
    return kind != None && QLineF(p, widget).length() <= HitRadius;
}

void ShapeKindHandle::startDrag(const CanvasMouse& m)
{
    pressWidget = m.widget;
    pressLocal = toLocal(shape, m);
    if (kind == PolygonSides)
        startSides = static_cast<PolygonShape*>(shape)->sides;
    if (kind == CornerRadius)
        startRadius = static_cast<RectShape*>(shape)->cornerRadius;
}

void ShapeKindHandle::dragTo(const CanvasMouse& m, UndoHistory& history)
{
    switch (kind) {
    case CornerRadius: {
        auto* rect = static_cast<RectShape*>(shape);
        const float most = std::min(std::abs(rect->halfSize.x), std::abs(rect->halfSize.y));
        // Leftwards along the top edge rounds more.
        const float radius = std::clamp(startRadius + pressLocal.x - toLocal(rect, m).x, 0.0f, most);
        if (radius != rect->cornerRadius)
            history.push(new UndoChangeRectCornerRadius(rect, radius));
        break;
    }
    case PolygonSides: {
        auto* polygon = static_cast<PolygonShape*>(shape);
        const int steps = int(std::lround((m.widget.x() - pressWidget.x()) / PixelsPerSide));
        const int sides = std::clamp(startSides + steps, MinSides, MaxSides);
        if (sides != polygon->sides)
            history.push(new UndoChangePolygonSides(polygon, sides));
        break;
    }
    case TextBend: {
        auto* text = static_cast<TextShape*>(shape);
        const Point2 at = toLocal(text, m);
        if (!text->bendEnabled || at != Point2(text->bendPX, text->bendPY))
            history.push(new UndoChangeTextBend(text, true, at));
        break;
    }
    case None:
        break;
    }
}

bool ShapeKindHandle::clearBend(UndoHistory& history)
{
    auto* text = kind == TextBend ? static_cast<TextShape*>(shape) : nullptr;
    if (!text || !text->bendEnabled)
        return false;
    history.push(new UndoChangeTextBend(text, false, {text->bendPX, text->bendPY}));
    return true;
}

void ShapeKindHandle::paint(QPainter& painter) const
{
    if (kind == None)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(200, 80, 0), 1));
    painter.setBrush(kind == TextBend ? QColor(255, 200, 0) : QColor(Qt::white));
    painter.drawEllipse(widget, HandleRadius, HandleRadius);
    painter.restore();
}
