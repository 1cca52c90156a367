#include "canvas/SelectionHandles.h"

#include "canvas/CanvasSettings.h"
#include "canvas/ViewTransform.h"

#include <QLineF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double HandleHalfSize = 4.0;

} // namespace

void SelectionHandles::place(const Rect2& box, const ViewTransform& view, const CanvasSettings& settings)
{
    bounds = box;
    handles.clear();
    // The corners on the screen; a mirrored view swaps the document's sides.
    const QRectF shown = QRectF(view.toWidget(QPointF(box.x, box.y + box.h)),
                                view.toWidget(QPointF(box.x + box.w, box.y))).normalized();
    topLeft = shown.topLeft();
    bottomRight = shown.bottomRight();
    const QPointF centre = view.toWidget(QPointF(box.x + box.w / 2.0, box.y + box.h / 2.0));
    for (int v = 0; v < 3; ++v) {
        for (int h = 0; h < 3; ++h) {
            if (h == 1 && v == 1)
                continue;
            const Point2 a = box.anchorPoint(h, v);
            const QPointF at = view.toWidget(QPointF(a.x, a.y));
            const bool corner = h != 1 && v != 1;
            if (settings.showScaleHandles)
                handles.append({Scale, h, v, at});
            // Beyond the bounds, in the direction away from the centre on the screen.
            const QPointF out((h - 1) * (view.mirroredX() ? -OuterOffset : OuterOffset),
                              (v - 1) * (view.mirroredY() ? -OuterOffset : OuterOffset));
            if (corner && settings.showRotateHandles)
                handles.append({Rotate, h, v, at + out * M_SQRT1_2});
            if (!corner && settings.showShearHandles)
                handles.append({Shear, h, v, at + out});
        }
    }
    if (settings.showMoveHandles)
        handles.append({Move, 1, 1, centre});
}

const SelectionHandles::Handle* SelectionHandles::hit(const QPointF& p) const
{
    for (const Handle& h : handles) {
        if (QLineF(p, h.widget).length() <= HitRadius)
            return &h;
    }
    return nullptr;
}

void SelectionHandles::paint(QPainter& painter) const
{
    if (handles.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0, 120, 215), 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(topLeft, bottomRight).normalized());
    painter.setPen(QPen(QColor(0, 90, 180), 1));
    for (const Handle& h : handles) {
        const QRectF r(h.widget.x() - HandleHalfSize, h.widget.y() - HandleHalfSize, 2 * HandleHalfSize,
                       2 * HandleHalfSize);
        switch (h.kind) {
        case Scale:
            painter.setBrush(Qt::white);
            painter.drawRect(r);
            break;
        case Rotate:
            painter.setBrush(QColor(0, 120, 215));
            painter.drawEllipse(r);
            break;
        case Shear: {
            painter.setBrush(Qt::white);
            const QPointF c = h.widget;
            const QPointF diamond[4] = {c + QPointF(0, -HandleHalfSize), c + QPointF(HandleHalfSize, 0),
                                        c + QPointF(0, HandleHalfSize), c + QPointF(-HandleHalfSize, 0)};
            painter.drawPolygon(diamond, 4);
            break;
        }
        case Move:
            painter.drawLine(h.widget - QPointF(HandleHalfSize, 0), h.widget + QPointF(HandleHalfSize, 0));
            painter.drawLine(h.widget - QPointF(0, HandleHalfSize), h.widget + QPointF(0, HandleHalfSize));
            break;
        case None:
            break;
        }
    }
    painter.restore();
}
