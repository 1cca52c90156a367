#include "device/CameraReproject.h"

#include "base/JsonValueHelpers.h"
#include "device/AlignmentInterpolation.h"
#include "device/CameraMatrices.h"
#include "device/CameraZOffset.h"
#include "device/UserDeviceCameraAlignment.h"
#include "device/UserDeviceCameraCalibration.h"

#include <QDebug>

#include <opencv2/core.hpp>

#include <algorithm>

namespace {

constexpr int maxStandardCoefficients = 14; // OpenCV's richest standard model
constexpr int fisheyeCoefficients = 4;

QSize alignmentSize(const UserDeviceCameraAlignment& alignment)
{
    return {alignment.imageWidth(), alignment.imageHeight()};
}

// How frames of imageSize reach the alignment's own frames; none when not known.
std::optional<FrameMapping> alignmentMapping(const UserDeviceCameraAlignment& alignment, cv::Size imageSize,
                                             const SensorModes& modes)
{
    return modes.mapping(alignmentSize(alignment), QSize(imageSize.width, imageSize.height));
}

double blend(double a, double b, double t)
{
    return a + (b - a) * t;
}

QPointF blend(const QPointF& a, const QPointF& b, double t)
{
    return {blend(a.x(), b.x(), t), blend(a.y(), b.y(), t)};
}

QPointF alignmentPoint(const UserDeviceCameraAlignment& alignment, const char* keyX, const char* keyY)
{
    return {alignment.json.value(QLatin1String(keyX)).toDouble(), alignment.json.value(QLatin1String(keyY)).toDouble()};
}

// The projection taken to frames of imageSize; empty when it cannot be.
cv::Mat projectionForSize(const UserDeviceCameraAlignment& alignment, const FrameMapping& mapping)
{
    const cv::Mat m = matrixFromList(alignment.imageProjection());
    return m.empty() ? m : projectionForFrame(m, mapping);
}

} // namespace

void CameraReproject::setCalibration(const UserDeviceCameraCalibration* calibration)
{
    if (!calibration)
        return;
    calibrationSize = cv::Size(calibration->width, calibration->height);
    isFisheye = calibration->fisheye;
    isCalibrated = calibration->valid;

    if (calibration->cameraMatrix.size() == 9) {
        cv::Mat matrix(3, 3, CV_64F);
        for (int k = 0; k < 9; ++k)
            matrix.at<double>(k % 3, k / 3) = calibration->cameraMatrix[k];
        cameraMatrix = matrix;
    } else {
        isCalibrated = false;
    }

    const int available = int(calibration->distortion.size());
    if (available < fisheyeCoefficients) {
        isCalibrated = false;
    } else {
        const int n = isFisheye ? fisheyeCoefficients : std::min(available, maxStandardCoefficients);
        cv::Mat coefficients(n, 1, CV_64F);
        for (int k = 0; k < n; ++k)
            coefficients.at<double>(k, 0) = calibration->distortion[k];
        distCoeffs = coefficients;
    }

    distortionFov = calibration->distortionFov;
    mapsStale = true; // a new calibration invalidates the remap tables
}

bool CameraReproject::InterpolateAlignment(const QList<std::shared_ptr<UserDeviceCameraAlignment>>& alignments,
                                           cv::Size imageSize, const SensorModes& modes, cv::Mat& projection,
                                           double& dpm)
{
    projection = cv::Mat::eye(3, 3, CV_64F);
    dpm = 0.0;
    bool blended = false;
    const bool found = interpolateAlignmentsAt(alignments, currentCameraZOffset(),
                                               [&](const auto& a, const auto& b, double t) {
        blended = InterpolateAlignmentProjection(a, b, t, imageSize, modes, projection, dpm);
    });
    return found && blended;
}

bool CameraReproject::InterpolateHeadgrid(const QList<std::shared_ptr<UserDeviceCameraAlignment>>& alignments,
                                          cv::Size imageSize, const SensorModes& modes, QPointF& headOffset,
                                          QPointF& tileGrid, double& dpm)
{
    dpm = 0.0;
    tileGrid = {0.0, 0.0};
    bool known = false;
    const bool found =
        interpolateAlignmentsAt(alignments, currentCameraZOffset(), [&](const auto& a, const auto& b, double t) {
            const std::optional<FrameMapping> ma = alignmentMapping(a, imageSize, modes);
            const std::optional<FrameMapping> mb = alignmentMapping(b, imageSize, modes);
            known = ma && mb;
            if (!known)
                return;
            dpm = blend(a.imageDpm() / ma->scaleX, b.imageDpm() / mb->scaleX, t);
            headOffset =
                blend(alignmentPoint(a, "HeadOffsetX", "HeadOffsetY"), alignmentPoint(b, "HeadOffsetX", "HeadOffsetY"), t);
            tileGrid = blend(alignmentPoint(a, "TileGridX", "TileGridY"), alignmentPoint(b, "TileGridX", "TileGridY"), t);
        });
    return found && known;
}

bool CameraReproject::InterpolateAlignmentProjection(const UserDeviceCameraAlignment& a, const UserDeviceCameraAlignment& b,
                                                     double t, cv::Size imageSize, const SensorModes& modes,
                                                     cv::Mat& projection, double& dpm)
{
    const std::optional<FrameMapping> ma = alignmentMapping(a, imageSize, modes);
    const std::optional<FrameMapping> mb = alignmentMapping(b, imageSize, modes);
    const cv::Mat pa = ma ? projectionForSize(a, *ma) : cv::Mat();
    const cv::Mat pb = mb ? projectionForSize(b, *mb) : cv::Mat();
    if (pa.empty() || pb.empty()) {
        qDebug() << "CameraReproject::InterpolateAlignmentProjection one of the matrices is empty";
        return false;
    }
    projection = pa + (pb - pa) * t;
    dpm = blend(a.imageDpm() / ma->scaleX, b.imageDpm() / mb->scaleX, t);
    return true;
}

QList<double> CameraReproject::setPerspective(const cv::Mat& perspective, cv::Size frameSize)
{
    cv::Mat kept;
    perspective.convertTo(kept, CV_64F);
    const bool rescale = calibrationSize.width != 0 && calibrationSize.height != 0 && frameSize != calibrationSize
        && kept.rows == 3 && kept.cols == 3;
    if (rescale) {
        const double sx = double(frameSize.width) / calibrationSize.width;
        const double sy = double(frameSize.height) / calibrationSize.height;
        kept.at<double>(0, 2) /= sx;
        kept.at<double>(2, 0) *= sx;
        kept.at<double>(1, 2) /= sy;
        kept.at<double>(2, 1) *= sy;
    }
    legacyPerspective = kept;
    hasLegacyPerspective = true;
    return matrixToColumnList(kept);
}

void CameraReproject::writeInversePerspective(QJsonObject& object, const cv::Mat& perspective, cv::Size frameSize)
{
    writeJsonDoubleList(object, QLatin1StringView("inversePerspective"), setPerspective(perspective, frameSize));
}

CameraReproject::CameraReproject(const CameraReproject& other) : CameraReprojectData(other)
{
    cloneMatrices();
}

CameraReproject& CameraReproject::operator=(const CameraReproject& other)
{
    if (this != &other) {
        CameraReprojectData::operator=(other);
        cloneMatrices();
    }
    return *this;
}

void CameraReproject::cloneMatrices()
{
    for (cv::Mat* m : {&cameraMatrix, &distCoeffs, &legacyPerspective, &undistortMap1, &undistortMap2, &outputImage,
                       &undistortMask})
        *m = m->clone();
}
