#pragma once

#include <QSizeF>

#include <opencv2/core/mat.hpp>

// The older camera settings kept an inverse perspective from camera pixels to
// a mirrored, centred pixel space; alignments keep a projection to workspace
// millimetres. These convert between the two for the current device's mirror
// flags (deviceMirrorX/Y). cameraSize is the legacy camera image size,
// imageDpm its pixels per metre, workArea the device's work area in mm.

cv::Mat legacyPerspectiveToProjection(const cv::Mat& inversePerspective, QSizeF cameraSize, double imageDpm,
                                      QSizeF workArea);
// The inverse of the above, normalised.
cv::Mat projectionToLegacyPerspective(const cv::Mat& projection, QSizeF cameraSize, double imageDpm,
                                      QSizeF workArea);
