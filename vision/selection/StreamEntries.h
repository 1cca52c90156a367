#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <memory>

class UserDeviceCamera;
struct UserDeviceCameraAlignment;
struct UserDeviceCameraCalibration;

namespace Vision {

// One row of the lens calibration choice. The first row ("Uncalibrated")
// has no record and index -1.
struct CalibrationEntry {
    QString name;
    std::shared_ptr<UserDeviceCameraCalibration> calibration;
    int index = -1;     // position in the camera's calibration list
    bool valid = true;  // no warning
    QString warning;
};

// One row of the alignment choice. The first row ("No Alignment") has no record.
struct AlignmentEntry {
    QString name;
    std::shared_ptr<UserDeviceCameraAlignment> alignment;
    bool valid = true;  // no error
    QString error;
};

// What the set-up wizards show of the selected alignment.
struct AlignmentSummary {
    bool hasAlignment = false; // a valid record is selected; the fields up to imageSize need it
    QString name;
    QString calibrationName;
    int mountType = 1;
    double materialHeight = 0.0;
    double dpm = 0.0;
    QSize imageSize;           // invalid unless both at least 1
    QSize resolution;          // of the running stream
    bool resolutionMismatch = false;
    int status = 2;
    QString error;
    QList<double> projection;
};

// What the set-up wizards show of the selected lens calibration.
struct CalibrationSummary {
    bool hasCalibration = false;
    QString calibrationName;
    QString cameraName;
    bool fisheye = false;
    QSize calibratedSize;
    QSize resolution;
    bool resolutionMismatch = false;
    int status = 2;
    QString warning;
    QList<double> cameraMatrix;
    QList<double> distortion;
};

// One line of what keeps a camera set-up from being finished.
struct StreamAlert {
    int severity = 0; // 0 error, 1 warning
    QString code;     // not translated
    QString message;
};

} // namespace Vision
