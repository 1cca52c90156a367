#include "device/UserDeviceCameraCalibration.h"

#include "base/JsonValueHelpers.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {
QMap<int, SavedCameraControl> readSavedControls(const QJsonValue& value)
{
    QMap<int, SavedCameraControl> controls;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject entry = element.toObject();
        SavedCameraControl control;
        control.hasValue = entry.contains("value"_L1);
        readJsonInt(entry, "value"_L1, control.value);
        readJsonBool(entry, "auto"_L1, control.automatic);
        int id = 0;
        readJsonInt(entry, "id"_L1, id);
        controls.insert(id, control);
    }
    return controls;
}
} // namespace

void UserDeviceCameraCalibration::updateValid()
{
    valid = cameraMatrix.size() == 9 && distortion.size() >= (fisheye ? 4 : 5);
}

void UserDeviceCameraCalibration::setCalibrationName(const QString& text)
{
    name = text;
    json.insert(QLatin1String("CalibrationName"), text);
}

void UserDeviceCameraCalibration::setCameraName(const QString& text)
{
    cameraName = text;
    json.insert(QLatin1String("CameraName"), text);
}

void UserDeviceCameraCalibration::setCameraSize(QSize size)
{
    width = size.width();
    height = size.height();
    json.insert(QLatin1String("CameraSizeX"), width);
    json.insert(QLatin1String("CameraSizeY"), height);
}

void UserDeviceCameraCalibration::setCameraMatrix(const QList<double>& values)
{
    cameraMatrix = values;
    writeJsonDoubleList(json, "CameraMatrix"_L1, values);
}

void UserDeviceCameraCalibration::setDistortionFOV(std::optional<double> fov)
{
    distortionFov = fov;
    if (fov)
        json.insert(QLatin1String("DistortionFOV"), *fov);
    else
        json.remove(QLatin1String("DistortionFOV"));
}

void UserDeviceCameraCalibration::setDistortionMatrix(const QList<double>& values)
{
    distortion = values;
    writeJsonDoubleList(json, "DistortionMatrix"_L1, values);
}

void UserDeviceCameraCalibration::setIsFisheye(bool on)
{
    fisheye = on;
    writeJsonBool(json, "IsFisheye"_L1, on);
}

bool readLensCalibrationJson(UserDeviceCameraCalibration& c, const QJsonObject& object)
{
    c.json = object;
    // Both sizes or neither; a size beyond the int range counts as missing.
    int width = 0;
    int height = 0;
    const bool hasSize = readJsonInt(object, "CameraSizeX"_L1, width) && readJsonInt(object, "CameraSizeY"_L1, height);
    c.width = hasSize ? width : 0;
    c.height = hasSize ? height : 0;
    c.fisheye = false;
    readJsonBool(object, "IsFisheye"_L1, c.fisheye);
    // A missing matrix reads as empty; a broken one keeps the numbers before the break.
    c.cameraMatrix.clear();
    readJsonDoubleList(object, "CameraMatrix"_L1, c.cameraMatrix);
    c.distortion.clear();
    readJsonDoubleList(object, "DistortionMatrix"_L1, c.distortion);
    double fov = 0.0;
    c.distortionFov = readJsonDouble(object, "DistortionFOV"_L1, fov) ? std::optional<double>(fov) : std::nullopt;
    c.name.clear();
    readJsonString(object, "CalibrationName"_L1, c.name);
    c.cameraName.clear();
    readJsonString(object, "CameraName"_L1, c.cameraName);
    c.savedControls.clear();
    if (object.contains(QLatin1String("SavedCameraControls")))
        c.savedControls = readSavedControls(object.value(QLatin1String("SavedCameraControls")));
    c.updateValid();
    return true;
}

bool writeLensCalibrationJson(const UserDeviceCameraCalibration& c, QJsonObject& object)
{
    copyJsonObjectKeys(c.json, object);
    if (c.savedControls.isEmpty()) {
        object.remove(QLatin1String("SavedCameraControls"));
        return true;
    }
    QJsonArray controls;
    for (auto it = c.savedControls.cbegin(); it != c.savedControls.cend(); ++it) {
        QJsonObject entry{{"id", it.key()}};
        if (it->hasValue)
            entry.insert(QLatin1String("value"), it->value);
        entry.insert(QLatin1String("auto"), it->automatic);
        controls.append(entry);
    }
    object.insert(QLatin1String("SavedCameraControls"), controls);
    return true;
}

bool copyJsonObjectKeys(const QJsonObject& from, QJsonObject& to)
{
    for (auto it = from.begin(); it != from.end(); ++it)
        to.insert(it.key(), it.value());
    return true;
}
