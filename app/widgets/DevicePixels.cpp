#include "widgets/DevicePixels.h"

#include <QGuiApplication>

#include <cmath>

namespace {

double effectiveRatio(double ratio)
{
    return ratio > 0.0 ? ratio : qApp->devicePixelRatio();
}

int scaled(int value, double factor)
{
    return int(double(value) * factor);
}

int divided(int value, double ratio)
{
    return int(double(value) / ratio);
}

} // namespace

QPointF toDevicePixelsF(const QPointF& point, double ratio)
{
    const double r = effectiveRatio(ratio);
    return {float(point.x() * r), float(point.y() * r)};
}

QPoint toDeviceSizeF(const QPoint& pair, double ratio)
{
    const double r = effectiveRatio(ratio);
    return {scaled(pair.x(), r), scaled(pair.y(), r)};
}

QSize toDeviceSize(const QSize& size, double ratio)
{
    const double r = effectiveRatio(ratio);
    return {scaled(size.width(), r), scaled(size.height(), r)};
}

QSize toDeviceSizeRounded(const QSize& size, double ratio)
{
    return {int(std::round(size.width() * ratio)), int(std::round(size.height() * ratio))};
}

QRect toDeviceRect(const QRect& rect, double ratio)
{
    const double r = effectiveRatio(ratio);
    return {toDeviceSizeF(rect.topLeft(), r), toDeviceSizeF(rect.bottomRight(), r)};
}

QPoint toLogicalPoint(const QPoint& point, double ratio)
{
    const double r = effectiveRatio(ratio);
    return {divided(point.x(), r), divided(point.y(), r)};
}

QSize toLogicalSize(const QSize& size, double ratio)
{
    const double r = effectiveRatio(ratio);
    return {divided(size.width(), r), divided(size.height(), r)};
}

QRect toLogicalRect(const QRect& rect, double ratio)
{
    const double r = effectiveRatio(ratio);
    return {toLogicalPoint(rect.topLeft(), r), toLogicalPoint(rect.bottomRight(), r)};
}
