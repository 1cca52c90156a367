#pragma once

#include "geometry/Point2.h"

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QTransform>
#include <QWidget>

#include <memory>

class BitmapInteractionLayer;

// A zoomable, pannable view of one image. Image coordinates are the image's
// pixels (y down); the image transform takes them to world coordinates (by
// default a flip of y, so the image covers x 0..w, y -h..0); the view
// transform takes world coordinates to widget pixels. The wheel zooms about
// the pointer, a left or middle drag pans, a middle double-click resets the
// view. Owners that keep two views in step copy the relative centre and the
// zoom across and call updateTransform.
class BitmapInteractionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BitmapInteractionWidget(QWidget* parent = nullptr);

    // Takes the image and, unless the world size is fixed, fits the view to
    // it (world rectangle (0, -h, w, h), zoom 0.92).
    void setBitmapViewImage(const QImage& image);
    // Only replaces the pixmap (inverted when invertColours; with the
    // half-size copy in fine display mode). Does not repaint.
    void setImage(const QImage& image);
    // Fixes the world size; without resetView the centre keeps its relative place.
    void setWorldSize(float width, float height, bool resetView);
    void setImageTransform(const QTransform& transform);
    void resetView(float newZoom);
    // Zooms about the view centre within the zoom limits.
    void zoomBy(float factor);
    // Recomputes the view transform from the centre, zoom and widget size.
    void updateTransform();

    // The centre as a share of the world rectangle ((0.5, 0.5) is its middle).
    Point2 relativeCenter() const;
    void setRelativeCenter(const Point2& relative);
    float zoom() const { return zoomFactor; }
    void setZoom(float value) { zoomFactor = value; }
    QTransform viewTransform() const { return view; }
    const QPixmap& pixmap() const { return image; }

    float minZoom = 1.0f;
    float maxZoom = 20.0f;
    float signX = 1.0f;  // pan direction on x
    float signY = -1.0f; // pan direction on y
    bool panZoomEnabled = true;
    bool fineDisplayMode = false; // draw a half-size copy when zoomed out, snap to 1:1 near it
    bool invertColours = false;

    // Red crosses at these points (the clicked world coordinates), with a
    // closed outline through them when showMarkerOutline is set.
    QList<QPointF> markerPoints;
    bool showMarkerOutline = false;
    // Drawn over the image in list order; the owners keep them.
    QList<std::shared_ptr<BitmapInteractionLayer>> layers;
    // A left drag draws a selection (image coordinates) centred on the press
    // point, or on selectionAnchorPoint when it is enabled and set.
    bool selectionMode = false;
    bool selectionAnchorEnabled = false;
    bool selectionAnchorSet = false;
    QPointF selectionAnchorPoint;
    QRectF selection() const { return selectionRect; }
    // Forgets the selection rectangle (and a drag in progress); emits nothing.
    void clearSelection()
    {
        selectionRect = QRectF();
        selecting = false;
        update();
    }

signals:
    void imageClicked(QPointF& pt);
    void imageDoubleClicked(QPointF& pt);
    void viewCenterChanged(const Point2& newCenter);
    void viewScaleChanged(float newScale);
    void viewCenterAndScaleChanged(const Point2& newCenter, float newScale);
    void selectionChanged(QRectF rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPointF toImage(const QPointF& widgetPoint) const;
    void drawLayers(QPainter& painter);
    void drawSelection(QPainter& painter) const;
    void drawMarkers(QPainter& painter) const;

    QRectF world;            // x, y, width, height
    QSizeF fitSize{1.0, 1.0}; // what the fit scale is computed from
    QPointF center;
    float zoomFactor = 0.92f;
    float pixelSize = 1.0f; // world units per widget pixel
    float scale = 1.0f;     // widget pixels per world unit
    bool worldSizeFixed = false;
    bool buttonHeld = false;
    QPoint pressPos;
    QPoint lastPos;
    int wheelAccumulator = 0;
    QTransform imageTransform;
    QTransform view;
    QTransform viewInverse;
    QPixmap image;
    QPixmap halfImage;
    bool selecting = false;
    QPointF anchor;
    QRectF selectionRect;
};
