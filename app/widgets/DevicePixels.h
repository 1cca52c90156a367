#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// Conversions between the toolkit's logical pixels and device pixels.
// Window places are stored in device pixels, so a window comes back at the
// same physical place after the display's scale factor changed. A ratio not
// above 0 means the application's ratio (not for toDeviceSizeRounded). Integer
// results are truncated toward zero, except in toDeviceSizeRounded, which
// rounds half away from zero. Rectangles convert their inclusive corners, so
// their size follows from the converted corners.

QPointF toDevicePixelsF(const QPointF& point, double ratio);
QPoint toDeviceSizeF(const QPoint& pair, double ratio);
QSize toDeviceSize(const QSize& size, double ratio);
QSize toDeviceSizeRounded(const QSize& size, double ratio);
QRect toDeviceRect(const QRect& rect, double ratio);
QPoint toLogicalPoint(const QPoint& point, double ratio);
QSize toLogicalSize(const QSize& size, double ratio);
QRect toLogicalRect(const QRect& rect, double ratio);
