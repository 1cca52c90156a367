#include "widgets/PatternScaleWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr double kGridStepMm = 10.0;
constexpr double kMinPatternScale = 0.1;
constexpr double kMinSetScale = 0.01;
constexpr double kWheelScaleDivisor = 1200.0;
constexpr double kScaleChange = 0.001;
constexpr int kCentreArm = 8;

double clampBetween(double value, double low, double high)
{
    // A pattern wider than the bed pins its centre to the bed's middle.
    return low <= high ? std::clamp(value, low, high) : (low + high) / 2.0;
}

} // namespace

PatternScaleWidget::PatternScaleWidget(QWidget* parent) : BitmapInteractionWidget(parent)
{
    panZoomEnabled = false;
    showMarkerOutline = false;
}

void PatternScaleWidget::setBedSize(const Point2& size)
{
    if (!(size.x > 0.0f && size.y > 0.0f))
        return;
    bed = size;
    centre = Point2{size.x / 2.0f, size.y / 2.0f};
    setWorldSize(size.x, size.y, true);
}

void PatternScaleWidget::setOverlayResolution(double pixelsPerMm, int, int)
{
    previewPixelsPerMm = pixelsPerMm;
    if (!(pixelsPerMm > 0.0 && bed.x > 0.0f && bed.y > 0.0f))
        return;
    const int w = int(std::lround(bed.x * pixelsPerMm));
    const int h = int(std::lround(bed.y * pixelsPerMm));
    if (w <= 0 || h <= 0)
        return;
    QImage grey(w, h, QImage::Format_RGB888);
    grey.fill(QColor(72, 72, 72));
    background = QPixmap::fromImage(grey);
    setImage(grey);
    resetView(0.92f);
}

void PatternScaleWidget::setPatternScale(double x, double y)
{
    scaleX = std::clamp(x, kMinSetScale, 1.0);
    scaleY = std::clamp(y, kMinSetScale, 1.0);
    update();
}

void PatternScaleWidget::setPatternCenter(const Point2& centerMm)
{
    centre = centerMm;
    update();
}

void PatternScaleWidget::setPatternImage(const QImage& picture)
{
    patternPicture = QPixmap::fromImage(picture);
    update();
}

QSizeF PatternScaleWidget::patternSize() const
{
    return QSizeF(bed.x * scaleX, bed.y * scaleY);
}

QRectF PatternScaleWidget::patternRect() const
{
    const QSizeF size = patternSize();
    const double x = centre.x - size.width() / 2.0;
    const double yUp = centre.y - size.height() / 2.0;
    return QRectF(x, bed.y - yUp - size.height(), size.width(), size.height());
}

Point2 PatternScaleWidget::clampedCentre(const Point2& wanted, const QSizeF& size) const
{
    const float halfW = float(size.width()) / 2.0f;
    const float halfH = float(size.height()) / 2.0f;
    return Point2{float(clampBetween(wanted.x, halfW, bed.x - halfW)),
                  float(clampBetween(wanted.y, halfH, bed.y - halfH))};
}

QPointF PatternScaleWidget::toWorld(const QPointF& widgetPoint) const
{
    return viewTransform().inverted().map(widgetPoint);
}

void PatternScaleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(QTransform::fromScale(1.0, -1.0) * viewTransform());
    if (!background.isNull())
        painter.drawPixmap(QRectF(0.0, 0.0, bed.x, bed.y), background, QRectF(background.rect()));
    drawGrid(painter);
    drawPattern(painter);
}

void PatternScaleWidget::drawGrid(QPainter& painter) const
{
    if (!(bed.x > 0.0f && bed.y > 0.0f))
        return;
    QPen pen(QColor(128, 128, 128), 2.0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    for (double y = kGridStepMm; y < bed.y; y += kGridStepMm)
        painter.drawLine(QPointF(0.0, y), QPointF(bed.x, y));
    for (double x = kGridStepMm; x < bed.x; x += kGridStepMm)
        painter.drawLine(QPointF(x, 0.0), QPointF(x, bed.y));
}

void PatternScaleWidget::drawPattern(QPainter& painter) const
{
    const QTransform toWidget = painter.transform();
    const QRectF rect = patternRect();
    painter.save();
    painter.resetTransform();
    const QPolygonF shown = toWidget.map(QPolygonF(rect));
    if (patternPicture.isNull()) {
        QPen dashed(QColor(0, 180, 255, 200), 2.0, Qt::DashLine);
        painter.setPen(dashed);
        painter.setBrush(QColor(0, 180, 255, 30));
        painter.drawPolygon(shown);
    } else {
        const QRectF box = shown.boundingRect();
        painter.fillRect(box, Qt::white);
        const QSizeF fitted = QSizeF(patternPicture.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF inner(box.center() - QPointF(fitted.width() / 2.0, fitted.height() / 2.0), fitted);
        painter.drawPixmap(inner, patternPicture, QRectF(patternPicture.rect()));
        painter.setPen(QPen(QColor(180, 180, 180), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    const QPointF mid = toWidget.map(rect.center());
    painter.setPen(QPen(QColor(255, 255, 0, 180), 1.0));
    painter.drawLine(mid - QPointF(kCentreArm, 0.0), mid + QPointF(kCentreArm, 0.0));
    painter.drawLine(mid - QPointF(0.0, kCentreArm), mid + QPointF(0.0, kCentreArm));
    painter.restore();
}

void PatternScaleWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QTransform toWidget = QTransform::fromScale(1.0, -1.0) * viewTransform();
    const QPolygonF shown = toWidget.map(QPolygonF(patternRect()));
    if (!shown.containsPoint(event->position(), Qt::OddEvenFill))
        return;
    dragging = true;
    pressWorld = toWorld(event->position());
    centreAtPress = centre;
}

void PatternScaleWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!dragging)
        return;
    // World y is up like the centre's, so the offset applies unchanged.
    const QPointF at = toWorld(event->position());
    const Point2 wanted{float(centreAtPress.x + at.x() - pressWorld.x()),
                        float(centreAtPress.y + at.y() - pressWorld.y())};
    centre = clampedCentre(wanted, patternSize());
    update();
    emit patternPositionChanged(centre);
}

void PatternScaleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        dragging = false;
}

void PatternScaleWidget::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    const double newX = std::clamp(scaleX + event->angleDelta().y() / kWheelScaleDivisor, kMinPatternScale, 1.0);
    const double newY = std::clamp(scaleY * (scaleX > 0.0 ? newX / scaleX : 1.0), kMinPatternScale, 1.0);
    if (std::abs(newX - scaleX) <= kScaleChange && std::abs(newY - scaleY) <= kScaleChange)
        return;
    scaleX = newX;
    scaleY = newY;
    centre = clampedCentre(centre, patternSize());
    update();
    emit patternScaleChanged(newX);
    emit patternPositionChanged(centre);
}
