#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

// The mapping between document millimetres (y up) and widget pixels (y down):
// a zoom in pixels per millimetre and the document point shown at the
// widget's centre. Kept in double so that mapping there and back is exact to
// far below a micrometre at every zoom.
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
    QSizeF widget{1, 1};
    double pixelsPerMm = 1.0;
    QPointF viewCentre;
};
