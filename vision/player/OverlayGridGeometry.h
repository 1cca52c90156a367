#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPaintDevice;
class QPixmap;

namespace Vision {

// The geometry of the 10 mm grid drawn over aligned previews: the bed in
// millimetres, the grid spacing, and the margin step relative to a reference
// picture width.
struct OverlayGridGeometry {
    float bedWidth = 0;
    float bedHeight = 0;
    double gridSpacing = 10.0;
    int marginStep = 20;
    int referenceWidth = 2400;

    // The grid over a picture of the device's size, in a solid 4 px pen;
    // nothing for a bed or picture too small to hold one.
    void paintGrid(QPaintDevice& device, const QColor& colour) const;
    // A head camera's tile area (tileMm, millimetres) centred on centre, at
    // scale times 2400 pixels across the bed's larger side.
    void paintTileGrid(QPixmap& pixmap, QPointF centre, QSizeF tileMm, double scale) const;
};

// Fills the rectangle, then outlines it with a dashed pen, antialiased.
void paintDashedRect(QPaintDevice& device, const QRectF& rect, const QColor& fill, const QColor& outline,
                     int penWidth);

} // namespace Vision
