#include "canvas/PreviewWidget.h"

#include "shapes/Shape.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Grey levels of the shading by power.
constexpr int ShadeLevels = 16;
// A press and release closer than this (pixels) is a click, not a drag.
constexpr double ClickSlop = 4.0;
constexpr double PointSize = 3.0;
constexpr double HeadRadius = 4.0;
constexpr double MarkerArm = 6.0;
const QColor TravelColour(255, 0, 0, 96);
const QColor RectColour(0, 120, 215);
const QColor HeadColour(255, 128, 0);
const QColor MarkerColour(0, 170, 0);
// Around the bed, and its edge; the bed itself has the background colour.
const QColor SurroundColour(208, 208, 208);
const QColor BedEdgeColour(96, 96, 96);

QColor inverse(const QColor& c)
{
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue(), c.alpha());
}

int shadeLevel(float powerPercent)
{
    return std::clamp(int(powerPercent / 100.0f * (ShadeLevels - 1) + 0.5f), 0, ShadeLevels - 1);
}

QPen cosmeticPen(const QColor& colour, double width = 0.0)
{
    QPen pen(colour, width);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    timer.setInterval(TickMs);
    connect(&timer, &QTimer::timeout, this, &PreviewWidget::tick);
    view.setWidgetSize(size());
}

void PreviewWidget::setShapes(const QList<Shape*>& shapes, bool refit)
{
    prepare(shapes, std::nullopt, PreviewModel::Curves::Flattened, refit);
}

void PreviewWidget::setJob(const QList<Shape*>& output, const QPointF& origin)
{
    prepare(output, origin, PreviewModel::Curves::Chords, true);
}

void PreviewWidget::prepare(const QList<Shape*>& shapes, const std::optional<QPointF>& start,
                            PreviewModel::Curves curves, bool refit)
{
    shapeList = shapes;
    travelStart = start;
    drawing.clear();
    prepared.build(shapes, start, curves);
    if (refit || !fitted)
        fitView();
    restartDrawing();
}

void PreviewWidget::fitView()
{
    QRectF box = prepared.bounds();
    for (Shape* shape : shapeList) {
        if (!shape)
            continue;
        const Rect2& b = shape->Bounds();
        const QRectF r(b.x, b.y, b.w, b.h);
        box = box.isNull() ? r : box.united(r);
    }
    if (!bedRect.isEmpty())
        box = box.isNull() ? bedRect : box.united(bedRect);
    if (travelStart) // a job's travel begins at its origin: in view as well
        box = box.isNull() ? QRectF(*travelStart, QSizeF()) : box.united(QRectF(*travelStart, QSizeF(1e-9, 1e-9)));
    if (shapeList.isEmpty())
        box = bedRect.isEmpty() ? QRectF(0, 0, 100, 100) : bedRect;
    view.setWidgetSize(size());
    view.zoomToRect(box.topLeft(), box.size());
    fitted = fitted || !shapeList.isEmpty();
    followFit = true;
}

void PreviewWidget::setShowTravel(bool show)
{
    showTravel = show;
    restartDrawing();
}

void PreviewWidget::setShadeByPower(bool shade)
{
    shadeByPower = shade;
    restartDrawing();
}

void PreviewWidget::setInverted(bool inverted)
{
    invertedColours = inverted;
    restartDrawing();
}

void PreviewWidget::setBed(const QRectF& bed)
{
    bedRect = bed.normalized();
    fitView();
    restartDrawing();
}

void PreviewWidget::setMirror(bool x, bool y)
{
    view.setMirror(x, y);
    fitView();
    restartDrawing();
}

void PreviewWidget::restartDrawing()
{
    imageValid = false;
    drawn = 0;
    timer.start();
    update();
}

void PreviewWidget::finishDrawing()
{
    while (drawSlice()) {
    }
    timer.stop();
    update();
}

bool PreviewWidget::drawingComplete() const
{
    return imageValid && drawn >= target();
}

qsizetype PreviewWidget::target() const
{
    const qsizetype all = prepared.segmentCount();
    return limit < 0 ? all : std::min(limit, all);
}

void PreviewWidget::setSegmentLimit(qsizetype segments)
{
    if (segments == limit)
        return;
    limit = segments;
    if (drawn > target()) {
        restartDrawing();
        return;
    }
    // A play step adds a few segments: drawn at once, so the animation keeps up.
    if (imageValid && target() - drawn <= SliceSegments)
        drawSlice();
    else
        timer.start();
    update();
}

void PreviewWidget::setHead(const QPointF& head, bool cutting, const QPointF& cutFrom)
{
    headAt = head;
    headCutting = cutting;
    headCutFrom = cutFrom;
    update();
}

void PreviewWidget::clearHead()
{
    headAt.reset();
    update();
}

void PreviewWidget::setMarker(const std::optional<QPointF>& marker)
{
    markerAt = marker;
    update();
}

void PreviewWidget::tick()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < SliceBudgetMs && drawSlice()) {
    }
    if (drawingComplete())
        timer.stop();
    update();
}

bool PreviewWidget::drawSlice()
{
    if (!imageValid)
        beginImage();
    const qsizetype end = std::min(target(), drawn + SliceSegments);
    if (end <= drawn)
        return false;
    QPainter painter(&backing);
    painter.setTransform(imageTransform());
    drawSegments(painter, drawn, end);
    if (showTravel && travelLines)
        drawTravels(painter, drawn, end);
    drawn = end;
    return drawn < target();
}

QTransform PreviewWidget::imageTransform() const
{
    return view.transform();
}

void PreviewWidget::beginImage()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    if (backing.size() != pixels)
        backing = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    backing.setDevicePixelRatio(ratio);
    backing.fill(bedRect.isEmpty() ? background() : invertedColours ? inverse(SurroundColour) : SurroundColour);
    QPainter painter(&backing);
    drawBed(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    drawShapes(painter);
    imageValid = true;
    drawn = 0;
}

void PreviewWidget::drawBed(QPainter& painter)
{
    if (bedRect.isEmpty())
        return;
    const QRectF shown = view.transform().mapRect(bedRect);
    painter.fillRect(shown, background());
    painter.setPen(cosmeticPen(invertedColours ? inverse(BedEdgeColour) : BedEdgeColour));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(shown);
}

// Shapes other than paths (images, and anything not yet a path) come from
// the canvas's drawing code, under the lines.
void PreviewWidget::drawShapes(QPainter& painter)
{
    QList<Shape*> others;
    for (Shape* shape : shapeList)
        if (shape && shape->GetType() != ShapeKind::Path)
            others.append(shape);
    if (others.isEmpty())
        return;
    painter.setOpacity(std::clamp(imageAlpha, 0, 255) / 255.0);
    ShapeDrawing::Style style;
    style.tabMarkers = false;
    drawing.drawList(painter, others, view.transform(), view.visibleDocumentRect(), style);
    painter.setOpacity(1.0);
}

void PreviewWidget::drawSegments(QPainter& painter, qsizetype from, qsizetype to)
{
    const QPointF* points = prepared.segmentPoints().constData();
    if (!shadeByPower) {
        painter.setPen(cosmeticPen(lineColour()));
        painter.drawLines(points + 2 * from, int(to - from));
    } else {
        std::array<QList<QPointF>, ShadeLevels> levels;
        for (qsizetype i = from; i < to; ++i) {
            QList<QPointF>& level = levels[size_t(shadeLevel(prepared.segmentPower(i)))];
            level.append(points[2 * i]);
            level.append(points[2 * i + 1]);
        }
        for (int l = 0; l < ShadeLevels; ++l) {
            if (levels[size_t(l)].isEmpty())
                continue;
            painter.setPen(cosmeticPen(shadeColour(100.0f * float(l) / (ShadeLevels - 1))));
            painter.drawLines(levels[size_t(l)].constData(), int(levels[size_t(l)].size() / 2));
        }
    }
    if (showPoints) {
        QPen pen = cosmeticPen(lineColour(), PointSize);
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.drawPoints(points + 2 * from, int(2 * (to - from)));
    }
}

void PreviewWidget::drawTravels(QPainter& painter, qsizetype from, qsizetype to)
{
    const qsizetype first = prepared.travelsBefore(from);
    const qsizetype last = to >= prepared.segmentCount() ? prepared.travelCount() : prepared.travelsBefore(to);
    if (last <= first)
        return;
    painter.setPen(cosmeticPen(TravelColour));
    painter.drawLines(prepared.travelPoints().constData() + 2 * first, int(last - first));
}

QColor PreviewWidget::background() const
{
    return invertedColours ? QColor(Qt::black) : QColor(Qt::white);
}

QColor PreviewWidget::lineColour() const
{
    return invertedColours ? inverse(pathColour) : pathColour;
}

// Full power is drawn darkest (lightest when inverted).
QColor PreviewWidget::shadeColour(float powerPercent) const
{
    const int grey = 255 - std::clamp(int(std::lround(powerPercent / 100.0f * 255.0f)), 0, 255);
    const QColor c(grey, grey, grey);
    return invertedColours ? inverse(c) : c;
}

void PreviewWidget::paintEvent(QPaintEvent*)
{
    if (!imageValid) {
        drawSlice(); // the first slice at once: the window never shows empty
        if (!drawingComplete())
            timer.start();
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), backing);
    drawOverlay(painter);
}

void PreviewWidget::drawOverlay(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasRect) {
        QPen pen = cosmeticPen(RectColour, 1.0);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(view.toWidget(dragRect.topLeft()), view.toWidget(dragRect.bottomRight())).normalized());
    }
    if (markerAt) {
        const QPointF m = view.toWidget(*markerAt);
        painter.setPen(cosmeticPen(MarkerColour, 2.0));
        painter.drawLine(m - QPointF(MarkerArm, MarkerArm), m + QPointF(MarkerArm, MarkerArm));
        painter.drawLine(m - QPointF(MarkerArm, -MarkerArm), m + QPointF(MarkerArm, -MarkerArm));
    }
    if (headAt) {
        const QPointF h = view.toWidget(*headAt);
        painter.setPen(cosmeticPen(HeadColour, 2.0));
        if (headCutting)
            painter.drawLine(view.toWidget(headCutFrom), h);
        painter.setBrush(HeadColour);
        painter.drawEllipse(h, HeadRadius, HeadRadius);
    }
}

void PreviewWidget::resizeEvent(QResizeEvent*)
{
    const QPointF centre = view.centre();
    view.setWidgetSize(size());
    if (followFit)
        fitView();
    else
        view.setCentre(centre);
    restartDrawing();
}

void PreviewWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        panFrom = event->position();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressAt = event->position();
    if (allowDragRect)
        dragFrom = view.toDocument(pressAt);
}

void PreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (panFrom && (event->buttons() & (Qt::RightButton | Qt::MiddleButton))) {
        view.panBy(event->position() - *panFrom);
        panFrom = event->position();
        followFit = false;
        restartDrawing();
        return;
    }
    if (!dragFrom || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    dragRect = QRectF(*dragFrom, view.toDocument(event->position())).normalized();
    hasRect = true;
    update();
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton)
        panFrom.reset();
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPointF at = event->position();
    const bool click = (at - pressAt).manhattanLength() < ClickSlop;
    if (dragFrom) {
        dragRect = QRectF(*dragFrom, view.toDocument(at)).normalized();
        hasRect = !click;
        dragFrom.reset();
        update();
        emit dragRectChanged();
    }
    if (click && pickEnabled)
        emit pointPicked(view.toDocument(at));
}

void PreviewWidget::wheelEvent(QWheelEvent* event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0.0)
        return;
    view.zoomAbout(event->position(), std::pow(WheelZoomStep, steps));
    followFit = false;
    restartDrawing();
}
