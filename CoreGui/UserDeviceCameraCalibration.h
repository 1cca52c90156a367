#pragma once

#include <QList>
#include <QString>

#include <optional>

// A stored lens calibration of a camera, as kept in the device's camera record.
struct UserDeviceCameraCalibration {
    QString name;
    int width = 0;  // image size the calibration was made at
    int height = 0;
    bool valid = false;
    bool fisheye = false;
    QList<double> cameraMatrix; // 9 values, column by column
    QList<double> distortion;   // distortion coefficients
    std::optional<double> distortionFov; // free-scaling parameter of the undistortion
};
