#include "widgets/BitmapInteractionWidget.h"

#include "prefs/Preferences.h"
#include "widgets/BitmapInteractionLayer.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr float kResetZoom = 0.92f;
constexpr float kZoomInStep = 1.1764705f;
constexpr float kZoomOutStep = 0.85f;
constexpr int kWheelStep = 40;
constexpr double kMinSelection = 5.0;
constexpr int kCrossArm = 10;
const QColor kSelectionColour(50, 130, 220);

bool preference(bool Preferences::* field)
{
    const Preferences* prefs = globalPreferences();
    return prefs && prefs->*field;
}

double nonZero(double value)
{
    return value == 0.0 ? 1.0 : value;
}

} // namespace

BitmapInteractionWidget::BitmapInteractionWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BitmapInteractionWidget"));
    resize(400, 300);
    imageTransform.scale(1.0, -1.0);
    updateTransform();
}

void BitmapInteractionWidget::setImage(const QImage& source)
{
    QImage shown = source;
    if (invertColours && !shown.isNull()) {
        shown = shown.convertToFormat(QImage::Format_RGB32);
        shown.invertPixels();
    }
    image = QPixmap::fromImage(shown);
    halfImage = fineDisplayMode && !image.isNull()
                    ? image.scaled(image.width() / 2, image.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    : QPixmap();
}

void BitmapInteractionWidget::setBitmapViewImage(const QImage& source)
{
    setImage(source);
    if (worldSizeFixed)
        return;
    const double w = source.width();
    const double h = source.height();
    world = QRectF(0.0, -h, w, h);
    fitSize = QSizeF(w, h);
    center = QPointF(w / 2.0, -h / 2.0);
    zoomFactor = kResetZoom;
    updateTransform();
}

void BitmapInteractionWidget::setWorldSize(float width, float height, bool resetViewToo)
{
    const QRectF old(world.x(), world.y(), nonZero(world.width()), nonZero(world.height()));
    fitSize = QSizeF(width, height);
    worldSizeFixed = true;
    world = QRectF(0.0, -double(height), width, height);
    if (resetViewToo) {
        zoomFactor = kResetZoom;
        center = QPointF(width / 2.0, -height / 2.0);
        updateTransform();
        return;
    }
    center = QPointF((center.x() - old.x()) / old.width() * width,
                     (center.y() - old.y()) / old.height() * height - height);
    updateTransform();
    update();
}

void BitmapInteractionWidget::setImageTransform(const QTransform& transform)
{
    imageTransform = transform;
    update();
}

void BitmapInteractionWidget::resetView(float newZoom)
{
    zoomFactor = newZoom;
    center = world.center();
    updateTransform();
}

void BitmapInteractionWidget::zoomBy(float factor)
{
    if ((factor < 1.0f && zoomFactor == minZoom) || (factor > 1.0f && zoomFactor == maxZoom))
        return;
    zoomFactor = std::clamp(zoomFactor * factor, minZoom, maxZoom);
    updateTransform();
    update();
    emit viewScaleChanged(zoomFactor);
}

void BitmapInteractionWidget::updateTransform()
{
    view.reset();
    view.translate(width() * 0.5, height() * 0.5);
    float s = std::min(float(width() / nonZero(fitSize.width())) * zoomFactor,
                       float(height() / nonZero(fitSize.height())) * zoomFactor);
    if (fineDisplayMode && !image.isNull()) {
        const double target = worldSizeFixed ? fitSize.width() : image.width();
        const float r = s * float(target / image.width());
        if (std::abs(r - 1.0f) < 0.08f) {
            zoomFactor /= r;
            s /= r;
        }
    }
    scale = s;
    view.scale(s * signX, s * signY);
    view.translate(-center.x(), -center.y());
    viewInverse = view.inverted();
    pixelSize = float(std::abs(viewInverse.m11()));
}

Point2 BitmapInteractionWidget::relativeCenter() const
{
    return Point2{float((center.x() - world.x()) / nonZero(world.width())),
                  float((center.y() - world.y()) / nonZero(world.height()))};
}

void BitmapInteractionWidget::setRelativeCenter(const Point2& relative)
{
    center = QPointF(world.x() + relative.x * world.width(), world.y() + relative.y * world.height());
}

void BitmapInteractionWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateTransform();
}

void BitmapInteractionWidget::paintEvent(QPaintEvent*)
{
    try {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, preference(&Preferences::Antialiasing));
        painter.setTransform(imageTransform * view);
        if (!image.isNull()) {
            const QRectF target(0.0, 0.0, image.width(), image.height());
            const float c = float(target.width() / image.width()) * scale;
            if (!fineDisplayMode) {
                painter.drawPixmap(target, image, QRectF(image.rect()));
            } else if (c < 0.75f && !halfImage.isNull()) {
                painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                painter.drawPixmap(target, halfImage, QRectF(halfImage.rect()));
            } else {
                painter.setRenderHint(QPainter::SmoothPixmapTransform, c < 0.99f);
                painter.drawPixmap(target, image, QRectF(image.rect()));
            }
        }
        drawLayers(painter);
        drawSelection(painter);
        drawMarkers(painter);
    } catch (const std::bad_alloc& error) {
        qDebug() << error.what() << ": ran out of memory allocating output data";
    } catch (...) {
        qDebug() << "something non-memory related died";
    }
}

void BitmapInteractionWidget::drawLayers(QPainter& painter)
{
    const QTransform combined = imageTransform * view;
    for (const std::shared_ptr<BitmapInteractionLayer>& layer : std::as_const(layers)) {
        if (!layer)
            continue;
        painter.save();
        painter.setTransform(combined);
        layer->draw(combined, painter);
        painter.restore();
    }
}

void BitmapInteractionWidget::drawSelection(QPainter& painter) const
{
    if (selectionRect.isEmpty())
        return;
    painter.save();
    painter.setTransform(imageTransform * view);
    QColor fill = kSelectionColour;
    fill.setAlpha(40);
    painter.fillRect(selectionRect, fill);
    QColor outline = kSelectionColour;
    outline.setAlpha(220);
    painter.setPen(QPen(outline, 2.0 / nonZero(scale)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(selectionRect);
    painter.restore();
}

void BitmapInteractionWidget::drawMarkers(QPainter& painter) const
{
    if (markerPoints.isEmpty())
        return;
    const QTransform toWidget = QTransform::fromScale(1.0, -1.0) * imageTransform * view;
    QPolygonF shown;
    for (const QPointF& point : markerPoints)
        shown << toWidget.map(point);
    painter.save();
    painter.resetTransform();
    if (showMarkerOutline && shown.size() >= 2) {
        painter.setPen(QPen(QColor(255, 0, 0, 64), 1.0));
        painter.drawPolygon(shown);
    }
    painter.setPen(QPen(QColor(255, 0, 0, 255), 1.0));
    for (const QPointF& at : std::as_const(shown)) {
        painter.drawLine(at - QPointF(kCrossArm, 0.0), at + QPointF(kCrossArm, 0.0));
        painter.drawLine(at - QPointF(0.0, kCrossArm), at + QPointF(0.0, kCrossArm));
    }
    painter.restore();
}

QPointF BitmapInteractionWidget::toImage(const QPointF& widgetPoint) const
{
    return (imageTransform * view).inverted().map(widgetPoint);
}

void BitmapInteractionWidget::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (!panZoomEnabled)
        return;
    const int delta = event->angleDelta().y();
    wheelAccumulator += preference(&Preferences::InvertMouseZoom) ? -delta : delta;
    const int steps = wheelAccumulator / kWheelStep;
    wheelAccumulator %= kWheelStep;
    if (steps == 0)
        return;
    const float power = float(steps) / 3.0f;
    const float factor = power > 0 ? std::pow(kZoomInStep, power) : std::pow(kZoomOutStep, -power);
    if ((factor < 1.0f && zoomFactor <= minZoom) || (factor > 1.0f && zoomFactor >= maxZoom))
        return;
    const QPointF p = viewInverse.map(event->position());
    center = QPointF(p.x() - (p.x() - center.x()) / factor, p.y() - (p.y() - center.y()) / factor);
    zoomFactor = std::clamp(zoomFactor * factor, minZoom, maxZoom);
    updateTransform();
    update();
    emit viewCenterAndScaleChanged(relativeCenter(), zoomFactor);
}

void BitmapInteractionWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (selectionMode && event->button() == Qt::LeftButton) {
        const bool fixedAnchor = selectionAnchorEnabled && selectionAnchorSet;
        anchor = fixedAnchor ? selectionAnchorPoint : toImage(event->position());
        selectionRect = QRectF(anchor, QSizeF(0.0, 0.0));
        selecting = true;
        update();
        return;
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        buttonHeld = true;
        pressPos = lastPos = event->position().toPoint();
    }
    event->accept();
}

void BitmapInteractionWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (selecting) {
        const QPointF at = toImage(event->position());
        const double halfW = std::abs(at.x() - anchor.x());
        const double halfH = std::abs(at.y() - anchor.y());
        const QRectF around(anchor.x() - halfW, anchor.y() - halfH, 2.0 * halfW, 2.0 * halfH);
        selectionRect = around.intersected(QRectF(0.0, 0.0, image.width(), image.height()));
        update();
        return;
    }
    if (!buttonHeld || !panZoomEnabled)
        return;
    updateTransform();
    const QPoint at = event->position().toPoint();
    const double dx = (at.x() - lastPos.x()) * pixelSize;
    const double dy = (at.y() - lastPos.y()) * pixelSize;
    center.rx() = std::clamp(center.x() - dx * signX, world.left(), world.right());
    center.ry() = std::clamp(center.y() - dy * signY, world.top(), world.bottom());
    updateTransform();
    lastPos = at;
    update();
    emit viewCenterChanged(relativeCenter());
}

void BitmapInteractionWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (selecting && event->button() == Qt::LeftButton) {
        selecting = false;
        if (selectionRect.width() < kMinSelection || selectionRect.height() < kMinSelection)
            selectionRect = QRectF();
        emit selectionChanged(selectionRect);
        update();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && buttonHeld) {
        const QPoint at = event->position().toPoint();
        if (std::hypot(at.x() - pressPos.x(), at.y() - pressPos.y()) < 3.0) {
            QPointF point = viewInverse.map(QPointF(at));
            emit imageClicked(point);
        }
    }
    buttonHeld = false;
    event->accept();
}

void BitmapInteractionWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && panZoomEnabled) {
        resetView(kResetZoom);
        update();
        emit viewCenterAndScaleChanged(relativeCenter(), zoomFactor);
    } else if (event->button() == Qt::LeftButton) {
        QPointF point = viewInverse.map(QPointF(event->position().toPoint()));
        emit imageDoubleClicked(point);
    }
}
