#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <QList>
#include <QPointF>

#include <memory>
#include <optional>

struct UserDeviceCameraAlignment;
struct UserDeviceCameraCalibration;

// The lens model of a camera stream: the calibration that undistorts its
// frames, and the alignment that maps them onto the workspace.
class CameraReproject
{
public:
    // Copies a stored calibration into the model. Nothing happens for none. A
    // camera matrix of other than 9 values, or fewer than 4 distortion
    // coefficients, clears isCalibrated and keeps the old matrix.
    void setCalibration(const UserDeviceCameraCalibration* calibration);

    // The alignment for the current material height (currentCameraZOffset),
    // blended between the stored alignments around it, for frames of
    // imageSize. projection starts as the identity and dpm as 0; false when
    // no alignment applies.
    static bool InterpolateAlignment(const QList<std::shared_ptr<UserDeviceCameraAlignment>>& alignments,
                                     cv::Size imageSize, cv::Mat& projection, double& dpm);
    // The same for a head camera's scan: dpm and tileGrid start at 0,
    // headOffset as given.
    static bool InterpolateHeadgrid(const QList<std::shared_ptr<UserDeviceCameraAlignment>>& alignments,
                                    cv::Size imageSize, QPointF& headOffset, QPointF& tileGrid, double& dpm);
    // a + (b - a) * t of the two projections rescaled to imageSize, and of
    // their DPMs. An alignment without 9 projection numbers or without a
    // positive image size leaves the outputs (a debug line says so).
    static void InterpolateAlignmentProjection(const UserDeviceCameraAlignment& a, const UserDeviceCameraAlignment& b,
                                               double t, cv::Size imageSize, cv::Mat& projection, double& dpm);

    // Keeps an older settings file's perspective, made on frames of
    // frameSize, rescaled to the calibration size, and gives its 9 numbers
    // column by column.
    QList<double> setPerspective(const cv::Mat& perspective, cv::Size frameSize);

    cv::Size calibrationSize; // image size the camera matrix refers to
    cv::Mat cameraMatrix;     // 3 x 3, double
    cv::Mat distCoeffs;       // n x 1, double: 4 (fisheye) or up to 14
    std::optional<double> distortionFov;
    bool isFisheye = false;
    bool isCalibrated = false;
    bool mapsStale = true;    // the remap tables must be rebuilt
    cv::Mat legacyPerspective; // older settings' inverse perspective at the calibration size
    bool hasLegacyPerspective = false;
};
