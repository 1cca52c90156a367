#pragma once

#include "canvas/PreviewModel.h"
#include "canvas/ShapeDrawing.h"
#include "canvas/ViewTransform.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <optional>

class Shape;

// Draws a list of shapes fitted into its area: paths as lines from prepared
// vertex arrays (PreviewModel), other shapes (images) through ShapeDrawing.
// Lines are one pixel wide without antialiasing (the fast path for millions
// of them) and are drawn progressively into a backing image, a slice per tick
// of a 100 ms timer, so that a job of millions of segments never blocks the
// window; any change of the list, the view or a setting starts the drawing
// over. Optional: travel moves in translucent red, greys by power, points at
// the vertices, inverted colours, a limit on how many segments are drawn (the
// job preview's play position) with the head shown, a marker, a rectangle
// the user drags with the left button, and the machine's bed under it all,
// seen from above as the canvas shows it when the owner mirrors the view. The wheel zooms about the
// pointer; a right or middle drag pans.
class PreviewWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TickMs = 100;
    // Drawing per tick stops after this much time, so that input stays responsive.
    static constexpr int SliceBudgetMs = 40;
    static constexpr qsizetype SliceSegments = 32768;
    static constexpr double WheelZoomStep = 1.25;

    explicit PreviewWidget(QWidget* parent = nullptr);

    // Keeps the list (not owned, must outlive its use here), prepares its
    // segments and starts drawing over; fits the view to the shapes when
    // asked or when it was never fitted.
    void setShapes(const QList<Shape*>& shapes, bool refit);
    // A job: its output paths as the drivers cut them (curves as chords),
    // travel starting at the job origin.
    void setJob(const QList<Shape*>& output, const QPointF& origin);
    void setShowTravel(bool show);
    void setShadeByPower(bool shade);
    void setInverted(bool inverted);
    // The machine's bed (mm): drawn under the shapes as the canvas draws the
    // work area, and part of every fit. None while empty.
    void setBed(const QRectF& bed);
    QRectF bed() const { return bedRect; }
    // Shapes in the machine's coordinates are seen from above as on the
    // canvas: the axes the origin corner mirrors (ViewTransform::setMirror).
    void setMirror(bool x, bool y);
    // Starts the drawing over; the timer finishes it.
    void restartDrawing();
    // Draws everything still missing at once (tests, benchmarks, screenshots).
    void finishDrawing();
    bool drawingComplete() const;
    qsizetype drawnSegments() const { return drawn; }

    // At most this many segments (the rest after a play position); -1 draws all.
    void setSegmentLimit(qsizetype limit);
    qsizetype segmentLimit() const { return limit; }
    // The head at a play position, with the part of its segment cut so far.
    void setHead(const QPointF& head, bool cutting, const QPointF& cutFrom);
    void clearHead();
    void setMarker(const std::optional<QPointF>& marker);

    const PreviewModel& model() const { return prepared; }
    const ViewTransform& viewTransform() const { return view; }

    // Settings the dialogs write directly.
    bool allowDragRect = false;
    bool hasRect = false;
    QRectF dragRect; // in shape coordinates (x, y, w, h)
    int imageAlpha = 255;
    bool showPoints = false;
    QColor pathColour = Qt::black;
    bool travelLines = true;
    bool pickEnabled = false; // a left click reports the document point

signals:
    void dragRectChanged();
    void pointPicked(const QPointF& documentPoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void prepare(const QList<Shape*>& shapes, const std::optional<QPointF>& start, PreviewModel::Curves curves,
                 bool refit);
    void fitView();
    void tick();
    // Draws the next slice into the backing image; false when nothing is left.
    bool drawSlice();
    void beginImage();
    void drawBed(QPainter& painter);
    void drawShapes(QPainter& painter);
    void drawSegments(QPainter& painter, qsizetype from, qsizetype to);
    void drawTravels(QPainter& painter, qsizetype from, qsizetype to);
    void drawOverlay(QPainter& painter);
    qsizetype target() const;
    QColor background() const;
    QColor lineColour() const;
    QColor shadeColour(float powerPercent) const;
    QTransform imageTransform() const;

    QList<Shape*> shapeList;
    std::optional<QPointF> travelStart;
    QRectF bedRect;
    PreviewModel prepared;
    ShapeDrawing drawing;
    ViewTransform view;
    bool fitted = false;   // fitted once to a list with shapes
    bool followFit = true; // refit on resize until the user zooms
    bool showTravel = true;
    bool shadeByPower = false;
    bool invertedColours = false;
    qsizetype limit = -1;
    std::optional<QPointF> headAt;
    bool headCutting = false;
    QPointF headCutFrom;
    std::optional<QPointF> markerAt;

    QImage backing;
    bool imageValid = false;
    qsizetype drawn = 0;
    QTimer timer;

    std::optional<QPointF> dragFrom; // document point where a rectangle drag began
    QPointF pressAt;                 // widget point of the last left press
    std::optional<QPointF> panFrom;  // widget point of a right or middle drag
};
