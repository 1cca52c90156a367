#include "device/LegacyPerspective.h"

#include "base/RenderPreferences.h"
#include "device/CameraMatrices.h"

#include <QPointF>

namespace {
// The shift from the legacy centred pixel space to workspace millimetres.
// Each quotient is rounded to a float (the legacy data was made that way);
// both directions use the same shift, so a round trip is exact.
QPointF legacyCentreShift(QSizeF cameraSize, double pixelsPerMm, QSizeF workArea)
{
    const auto w = float(cameraSize.width());
    const auto h = float(cameraSize.height());
    const auto halfW = float(w * 0.5f / pixelsPerMm);
    const auto halfH = float(h * 0.5f / pixelsPerMm);
    return {double(float(workArea.width()) * 0.5f) - double(halfW), double(halfH) + double(float(workArea.height()) * 0.5f)};
}

QPointF mirrorShift(QSizeF cameraSize)
{
    return {deviceMirrorX() ? float(cameraSize.width()) : 0.0, deviceMirrorY() ? float(cameraSize.height()) : 0.0};
}

double mirrorSign(bool mirrored)
{
    return mirrored ? -1.0 : 1.0;
}
} // namespace

cv::Mat legacyPerspectiveToProjection(const cv::Mat& inversePerspective, QSizeF cameraSize, double imageDpm,
                                      QSizeF workArea)
{
    const double s = imageDpm / 1000.0;
    cv::Mat m = translateMatrix(inversePerspective, -mirrorShift(cameraSize));
    m = scaleMatrixRows(m, mirrorSign(deviceMirrorX()), mirrorSign(deviceMirrorY()));
    m = divideProjectionRows(m, s, -s);
    return translateMatrix(m, legacyCentreShift(cameraSize, s, workArea));
}

cv::Mat projectionToLegacyPerspective(const cv::Mat& projection, QSizeF cameraSize, double imageDpm,
                                      QSizeF workArea)
{
    const double s = imageDpm / 1000.0;
    cv::Mat m = translateMatrix(projection, -legacyCentreShift(cameraSize, s, workArea));
    m = scaleMatrixRows(m, s, -s);
    m = scaleMatrixRows(m, mirrorSign(deviceMirrorX()), mirrorSign(deviceMirrorY()));
    m = translateMatrix(m, mirrorShift(cameraSize));
    return normalizeProjection(m);
}
