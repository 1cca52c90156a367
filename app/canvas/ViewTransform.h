#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

// The mapping between document millimetres and widget pixels (y down): a zoom
// in pixels per millimetre, the document point shown at the widget's centre
// and the axes the machine's origin corner mirrors. Document coordinates are
// the machine's: unmirrored, x grows to the right and y to the rear (up on
// the screen); an origin on the right turns x to the left, one at the rear
// turns y to the front, so the bed is always seen from above. Kept in double
// so that mapping there and back is exact to far below a micrometre at every
// zoom.
class ViewTransform
{
public:
    static constexpr double MinZoom = 0.001;
    static constexpr double MaxZoom = 5000.0;
    // The share of the widget a rectangle fills after zoomToRect.
    static constexpr double FitMargin = 0.96;

    void setWidgetSize(const QSizeF& size) { widget = size; }
    QSizeF widgetSize() const { return widget; }

    double zoom() const { return pixelsPerMm; }
    // Clamped to MinZoom..MaxZoom.
    void setZoom(double zoom);
    QPointF centre() const { return viewCentre; }
    void setCentre(const QPointF& documentPoint) { viewCentre = documentPoint; }
    // The origin corner: on the right (x mirrored), at the rear (y mirrored).
    void setMirror(bool x, bool y)
    {
        mirrorX = x;
        mirrorY = y;
    }
    bool mirroredX() const { return mirrorX; }
    bool mirroredY() const { return mirrorY; }

    // Centres on the rectangle (mm) and zooms so that it fills FitMargin of
    // the widget; an extent of zero counts as 1 mm.
    void zoomToRect(const QPointF& topLeft, const QSizeF& size);
    // Multiplies the zoom, keeping the document point under `widgetPoint` in place.
    void zoomAbout(const QPointF& widgetPoint, double factor);
    // Moves the view so the drawing follows the pointer by `widgetDelta`.
    void panBy(const QPointF& widgetDelta);

    QPointF toWidget(const QPointF& documentPoint) const;
    QPointF toDocument(const QPointF& widgetPoint) const;
    // Millimetres to widget pixels, for painters.
    QTransform transform() const;
    // The document rectangle the widget shows.
    QRectF visibleDocumentRect() const;

private:
    // Widget pixels per document unit along each axis, before the zoom.
    double signX() const { return mirrorX ? -1.0 : 1.0; }
    double signY() const { return mirrorY ? 1.0 : -1.0; }

    QSizeF widget{1, 1};
    bool mirrorX = false;
    bool mirrorY = false;
    double pixelsPerMm = 1.0;
    QPointF viewCentre;
};
