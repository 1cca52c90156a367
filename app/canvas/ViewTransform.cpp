#include "canvas/ViewTransform.h"

#include <algorithm>

void ViewTransform::setZoom(double zoom)
{
    pixelsPerMm = std::clamp(zoom, MinZoom, MaxZoom);
}

void ViewTransform::zoomToRect(const QPointF& topLeft, const QSizeF& size)
{
    const double w = size.width() > 0.0 ? size.width() : 1.0;
    const double h = size.height() > 0.0 ? size.height() : 1.0;
    viewCentre = QPointF(topLeft.x() + size.width() / 2.0, topLeft.y() + size.height() / 2.0);
    setZoom(std::min(widget.width() / w, widget.height() / h) * FitMargin);
}

void ViewTransform::zoomAbout(const QPointF& widgetPoint, double factor)
{
    const QPointF anchor = toDocument(widgetPoint);
    setZoom(pixelsPerMm * factor);
    // Put the anchor back under the same pixel.
    const QPointF moved = toWidget(anchor) - widgetPoint;
    panBy(-moved);
}

void ViewTransform::panBy(const QPointF& widgetDelta)
{
    viewCentre -= QPointF(signX() * widgetDelta.x() / pixelsPerMm, signY() * widgetDelta.y() / pixelsPerMm);
}

QPointF ViewTransform::toWidget(const QPointF& p) const
{
    return {widget.width() / 2.0 + signX() * (p.x() - viewCentre.x()) * pixelsPerMm,
            widget.height() / 2.0 + signY() * (p.y() - viewCentre.y()) * pixelsPerMm};
}

QPointF ViewTransform::toDocument(const QPointF& p) const
{
    return {viewCentre.x() + signX() * (p.x() - widget.width() / 2.0) / pixelsPerMm,
            viewCentre.y() + signY() * (p.y() - widget.height() / 2.0) / pixelsPerMm};
}

QTransform ViewTransform::transform() const
{
    const double sx = signX() * pixelsPerMm;
    const double sy = signY() * pixelsPerMm;
    return {sx, 0.0, 0.0, sy, widget.width() / 2.0 - viewCentre.x() * sx, widget.height() / 2.0 - viewCentre.y() * sy};
}

QRectF ViewTransform::visibleDocumentRect() const
{
    const QPointF a = toDocument({0.0, widget.height()});
    const QPointF b = toDocument({widget.width(), 0.0});
    return QRectF(a, b).normalized();
}
