#pragma once

#include "SyntheticBoardCamera.h"
#include "SyntheticCameraScene.h"

#include "device/CameraMatrices.h"
#include "device/UserDeviceCameraCalibration.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <opencv2/calib3d.hpp>

#include <memory>
#include <vector>

// Camera records made from a synthetic scene's truth, as perfect
// calibration and alignment procedures would record them.

// A synthetic lens as a camera's lens calibration named `name`: its size,
// camera matrix, coefficients and model, valid as a measured calibration is.
inline std::shared_ptr<UserDeviceCameraCalibration> lensCalibrationRecord(const SyntheticLens& lens,
                                                                          const QString& name)
{
    auto record = std::make_shared<UserDeviceCameraCalibration>();
    record->setCalibrationName(name);
    record->setCameraSize(QSize(lens.size.width, lens.size.height));
    record->setCameraMatrix(matrixToColumnList(lens.cameraMatrix));
    const cv::Mat coefficients = lens.coefficients.reshape(1, 1);
    record->setDistortionMatrix(QList<double>(coefficients.begin<double>(), coefficients.end<double>()));
    record->setIsFisheye(lens.fisheye);
    record->updateValid();
    return record;
}

// The projection a perfect alignment finds: the scene's undistorted pixels to
// workspace mm, fitted through a 5 x 5 grid over the frame; `toWorkspace`
// takes the bed picture's mm (y down the picture) to the workspace's.
template <typename ToWorkspace>
cv::Matx33d truthProjection(const SyntheticCameraScene& scene, ToWorkspace toWorkspace)
{
    const cv::Size size = scene.lens().size;
    std::vector<cv::Point2d> pixels;
    std::vector<cv::Point2d> workspace;
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const cv::Point2d p(size.width * i / 4.0, size.height * j / 4.0);
            pixels.push_back(p);
            workspace.push_back(toWorkspace(scene.undistortedPixelToBed(p)));
        }
    }
    return cv::Matx33d(cv::findHomography(pixels, workspace));
}

// The lens of a camera mode that shows the part `crop` of the sensor
// (`sensor`: the lens at the sensor's own pixels) resampled to `size`, each
// axis on its own, pixel centres kept on pixel centres as a camera's scaler
// keeps them: another mode of the same sensor, cut, scaled or squeezed.
inline SyntheticLens sensorModeLens(const SyntheticLens& sensor, const QRect& crop, cv::Size size)
{
    SyntheticLens lens = sensor;
    lens.size = size;
    cv::Mat k = sensor.cameraMatrix.clone();
    const double sx = double(size.width) / crop.width();
    const double sy = double(size.height) / crop.height();
    k.at<double>(0, 0) *= sx;
    k.at<double>(0, 1) *= sx;
    k.at<double>(1, 1) *= sy;
    k.at<double>(0, 2) = (k.at<double>(0, 2) - crop.x() + 0.5) * sx - 0.5;
    k.at<double>(1, 2) = (k.at<double>(1, 2) - crop.y() + 0.5) * sy - 0.5;
    lens.cameraMatrix = k;
    return lens;
}
