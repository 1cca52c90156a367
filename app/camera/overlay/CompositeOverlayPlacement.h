#pragma once

#include "geometry/Point2.h"

#include <QImage>
#include <QJsonObject>
#include <QPointF>
#include <QSizeF>

#include <opencv2/core/mat.hpp>

#include <array>
#include <optional>

// A composed overlay as the canvas's background picture.

// width x height pixels of the composite (BGRA as RGB32, grey as
// Grayscale8) at dpm dots per metre, so it measures width x 1000 / dpm mm.
// A null image for a dpm below 1, a composite of another kind, or one
// smaller than the size asked for.
QImage compositeOverlayImage(const cv::Mat& composite, int width, int height, int dpm);

// Where the picture's centre lies on the bed (mm): the bed's centre moved by
// position (raster pixels, y down) at dpm, signs following the device's
// mirroring. None for a dpm below 1, which has no size on the bed.
std::optional<QPointF> compositeOverlayCentre(QSizeF bed, bool mirrorX, bool mirrorY, Point2 position, int dpm);

// The user's adjustment of the placement kept in a device record
// ("backgroundAdjust"): width and height change in percent, X and Y shift
// in mm. Anything but exactly four numbers counts as no adjustment.
std::array<double, 4> compositeOverlayAdjust(const QJsonObject& device);
