#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

#include <optional>

// A camera control value saved with a calibration (brightness, focus, ...).
struct SavedCameraControl {
    int value = 0;
    bool hasValue = false;
    bool automatic = false;
    bool operator==(const SavedCameraControl&) const = default;
};

// A stored lens calibration of a camera, as kept in the device's camera
// record. Keeps the JSON object it was read from ("CameraSizeX"/"Y" are
// width/height, "IsFisheye" fisheye, "DistortionMatrix" distortion,
// "CalibrationName" name); setters mirror their value into it.
struct UserDeviceCameraCalibration {
    QString name;
    int width = 0;  // image size the calibration was made at
    int height = 0;
    bool valid = false;
    bool fisheye = false;
    QList<double> cameraMatrix; // 9 values, column by column
    QList<double> distortion;   // distortion coefficients
    std::optional<double> distortionFov; // free-scaling parameter of the undistortion
    QString cameraName;
    QMap<int, SavedCameraControl> savedControls; // by control id
    QJsonObject json;

    // Valid: exactly 9 matrix numbers and at least 5 distortion numbers (4
    // for a fisheye lens).
    void updateValid();
    void setCalibrationName(const QString& text);
    void setCameraName(const QString& text);
    void setCameraSize(QSize size);
    void setCameraMatrix(const QList<double>& values);
    void setDistortionFOV(std::optional<double> fov);
    void setDistortionMatrix(const QList<double>& values);
    void setIsFisheye(bool on);
};

// Fills the record from the object (which it keeps) and derives validity.
bool readLensCalibrationJson(UserDeviceCameraCalibration& calibration, const QJsonObject& object);
// The kept object's keys, then "SavedCameraControls" when there are any (an
// emptied map leaves no key, whatever the kept object held).
bool writeLensCalibrationJson(const UserDeviceCameraCalibration& calibration, QJsonObject& object);

// Every key of from is set in to.
bool copyJsonObjectKeys(const QJsonObject& from, QJsonObject& to);
