#include "device/CameraReproject.h"

#include "device/UserDeviceCameraCalibration.h"

#include <algorithm>

namespace {

constexpr int maxStandardCoefficients = 14; // OpenCV's richest standard model
constexpr int fisheyeCoefficients = 4;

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
