#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <optional>

struct UserDeviceCameraCalibration;

// The lens model of a camera stream: the calibration that undistorts its frames.
// Only loading a stored calibration lives here so far.
class CameraReproject
{
public:
    // Copies a stored calibration into the model. Nothing happens for none. A
    // camera matrix of other than 9 values, or fewer than 4 distortion
    // coefficients, clears isCalibrated and keeps the old matrix.
    void setCalibration(const UserDeviceCameraCalibration* calibration);

    cv::Size calibrationSize; // image size the camera matrix refers to
    cv::Mat cameraMatrix;     // 3 x 3, double
    cv::Mat distCoeffs;       // n x 1, double: 4 (fisheye) or up to 14
    std::optional<double> distortionFov;
    bool isFisheye = false;
    bool isCalibrated = false;
    bool mapsStale = true;    // the remap tables must be rebuilt
};
