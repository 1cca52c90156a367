#include "UserDeviceCameraCalibration.h"

#include <QJsonArray>

namespace {
// The array's numbers up to the first element that is not one; an empty
// list when the key is missing or not an array.
QList<double> leadingNumbers(const QJsonObject& object, const char* key)
{
    QList<double> numbers;
    for (const QJsonValue& element : object.value(QLatin1String(key)).toArray()) {
        if (!element.isDouble())
            break;
        numbers.append(element.toDouble());
    }
    return numbers;
}

QMap<int, SavedCameraControl> readSavedControls(const QJsonValue& value)
{
    QMap<int, SavedCameraControl> controls;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject entry = element.toObject();
        SavedCameraControl control;
        control.hasValue = entry.contains(QLatin1String("value"));
        control.value = int(entry.value(QLatin1String("value")).toDouble(0.0));
        control.automatic = entry.value(QLatin1String("auto")).toBool(false);
        controls.insert(int(entry.value(QLatin1String("id")).toDouble(0.0)), control);
    }
    return controls;
}
} // namespace

void UserDeviceCameraCalibration::updateValid()
{
    valid = cameraMatrix.size() == 9 && distortion.size() >= (fisheye ? 4 : 5);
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
    QJsonArray array;
    for (double v : values)
        array.append(v);
    json.insert(QLatin1String("DistortionMatrix"), array);
}

void UserDeviceCameraCalibration::setIsFisheye(bool on)
{
    fisheye = on;
    json.insert(QLatin1String("IsFisheye"), on);
}

bool readLensCalibrationJson(UserDeviceCameraCalibration& c, const QJsonObject& object)
{
    c.json = object;
    const QJsonValue sizeX = object.value(QLatin1String("CameraSizeX"));
    const QJsonValue sizeY = object.value(QLatin1String("CameraSizeY"));
    const bool hasSize = sizeX.isDouble() && sizeY.isDouble();
    c.width = hasSize ? int(sizeX.toDouble()) : 0;
    c.height = hasSize ? int(sizeY.toDouble()) : 0;
    c.fisheye = object.value(QLatin1String("IsFisheye")).toBool(false);
    c.cameraMatrix = leadingNumbers(object, "CameraMatrix");
    c.distortion = leadingNumbers(object, "DistortionMatrix");
    const QJsonValue fov = object.value(QLatin1String("DistortionFOV"));
    c.distortionFov = fov.isDouble() ? std::optional<double>(fov.toDouble()) : std::nullopt;
    c.name = object.value(QLatin1String("CalibrationName")).toString();
    c.cameraName = object.value(QLatin1String("CameraName")).toString();
    c.savedControls.clear();
    if (object.contains(QLatin1String("SavedCameraControls")))
        c.savedControls = readSavedControls(object.value(QLatin1String("SavedCameraControls")));
    c.updateValid();
    return true;
}

bool writeLensCalibrationJson(const UserDeviceCameraCalibration& c, QJsonObject& object)
{
    copyJsonObjectKeys(c.json, object);
    if (c.savedControls.isEmpty())
        return true;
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
