#include "player/OverlayGridGeometry.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace Vision {

void OverlayGridGeometry::paintGrid(QPaintDevice& device, const QColor& colour) const
{
    if (!(bedWidth > 0) || !(bedHeight > 0) || referenceWidth <= 0)
        return;
    const double bedSide = std::max(bedWidth, bedHeight);
    const int w = device.width();
    const int h = device.height();
    const int side = std::max(w, h);
    const int margin = std::max(1, int(std::lround(double(marginStep) * side / referenceWidth)));
    const int step = std::max(1, int(std::lround(side / bedSide * gridSpacing)));
    const int right = w - margin - 1;
    const int bottom = h - margin - 1;
    if (margin >= right || margin >= bottom)
        return;
    QPainter painter(&device);
    painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int y = margin + step; y < bottom; y += step)
        painter.drawLine(margin, y, right, y);
    for (int x = margin + step; x < right; x += step)
        painter.drawLine(x, margin, x, bottom);
}

void OverlayGridGeometry::paintTileGrid(QPixmap& pixmap, QPointF centre, QSizeF tileMm, double scale) const
{
    if (!(tileMm.width() > 0) || !(tileMm.height() > 0))
        return;
    const double bedSide = std::max(bedWidth, bedHeight);
    if (!(bedSide > 0))
        return;
    const double pixelsPerMm = (scale > 0 ? scale : 1.0) * referenceWidth / bedSide;
    if (!(pixelsPerMm > 0))
        return;
    const QSizeF size(tileMm.width() * pixelsPerMm, tileMm.height() * pixelsPerMm);
    const QRectF rect(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
    if (pixmap.isNull() || rect.isNull())
        return;
    paintDashedRect(pixmap, rect, QColor(50, 130, 220, 40), QColor(50, 130, 220, 220), 3);
}

void paintDashedRect(QPaintDevice& device, const QRectF& rect, const QColor& fill, const QColor& outline,
                     int penWidth)
{
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect, fill);
    painter.setPen(QPen(outline, penWidth, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

} // namespace Vision
