#include "device/LegacyCameraSettings.h"

#include "base/CompactUuid.h"
#include "base/JsonValueHelpers.h"
#include "device/AlignmentRecordCheck.h"
#include "device/CameraMatrices.h"
#include "device/CameraTypes.h"
#include "device/LegacyPerspective.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"

#include <QJsonArray>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
bool hasAll(const QJsonObject& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (!object.contains(QLatin1String(key)))
            return false;
    }
    return true;
}

QList<double> legacyNumbers(const QJsonObject& legacy, const char* key)
{
    QList<double> numbers;
    readJsonDoubleList(legacy, QLatin1StringView(key), numbers);
    return numbers;
}

bool hasFullPerspective(const QJsonObject& legacy)
{
    QList<double> numbers;
    return readJsonDoubleList(legacy, "inversePerspective"_L1, numbers) && numbers.size() == 9;
}

double legacyDouble(const QJsonObject& legacy, const char* key)
{
    double value = 0.0;
    readJsonDouble(legacy, QLatin1StringView(key), value);
    return value;
}

int legacyInt(const QJsonObject& legacy, const char* key)
{
    int value = 0;
    readJsonInt(legacy, QLatin1StringView(key), value);
    return value;
}

bool isHeadCamera(const QJsonObject& legacy)
{
    bool head = false;
    readJsonBool(legacy, "isHeadCamera"_L1, head);
    return head;
}

void writeProjection(UserDeviceCameraAlignment& alignment, const cv::Mat& m, double dpm, int w, int h)
{
    QJsonObject& json = alignment.json;
    json.insert(QLatin1String("ImageDPM"), dpm);
    writeJsonDoubleList(json, "ImageProjection"_L1, matrixToColumnList(m));
    json.insert(QLatin1String("ImageSizeX"), w);
    json.insert(QLatin1String("ImageSizeY"), h);
    // An older file's size may be 0 or missing: such an alignment is not one to use.
    alignment.valid = judgeAlignmentRecord(json) == AlignmentRefusal::None;
    alignment.setMaterialHeight(0.0);
}

// A head camera: its pixels per mm, image size and offset from the head.
void fillFromHeadKeys(UserDeviceCameraAlignment& alignment, const QJsonObject& legacy)
{
    double s = legacyDouble(legacy, "cameraScale");
    if (!(s > 0.0001))
        s = 1.0;
    const int w = legacyInt(legacy, "cameraResolutionX");
    const int h = legacyInt(legacy, "cameraResolutionY");
    const double ox = legacyDouble(legacy, "cameraOffsetX");
    const double oy = legacyDouble(legacy, "cameraOffsetY");
    cv::Mat m = scaleMatrixRows(matrixFromList(legacyNumbers(legacy, "inversePerspective")), 1.0, -1.0);
    m = divideProjectionRows(m, s, s);
    m = translateMatrix(m, -(w / s) / 2 - ox, (h / s) - (h / s) / 2 - oy);
    alignment.json.insert(QLatin1String("HeadOffsetX"), ox);
    alignment.json.insert(QLatin1String("HeadOffsetY"), oy);
    alignment.json.insert(QLatin1String("TileGridX"), std::floor(w / s));
    alignment.json.insert(QLatin1String("TileGridY"), std::floor(h / s));
    writeProjection(alignment, m, s * 1000.0, w, h);
    alignment.setMountType(MountHead);
}

// An overhead camera: its map scale relates to 5800 pixels per metre on a
// 2592-pixel-wide image. False when that gives no positive resolution.
bool fillFromOverheadKeys(UserDeviceCameraAlignment& alignment, const QJsonObject& legacy)
{
    const int w = legacyInt(legacy, "cameraSizeX");
    const int h = legacyInt(legacy, "cameraSizeY");
    const double dpm = w / 2592.0 * 5800.0 * legacyDouble(legacy, "mapScale");
    if (!(dpm > 0.0))
        return false;
    const UserDevice* device = currentDevice();
    const QSizeF workArea = device ? QSizeF(device->Width, device->Height) : QSizeF();
    const cv::Mat m = legacyPerspectiveToProjection(matrixFromList(legacyNumbers(legacy, "inversePerspective")),
                                                    QSizeF(w, h), dpm, workArea);
    writeProjection(alignment, m, dpm, w, h);
    alignment.setMountType(MountOverhead);
    return true;
}

bool fillAlignment(UserDeviceCameraAlignment& alignment, const QJsonObject& legacy)
{
    if (hasLegacyHeadAlignmentKeys(legacy)) {
        fillFromHeadKeys(alignment, legacy);
        return true;
    }
    return hasLegacyOverheadAlignmentKeys(legacy) && fillFromOverheadKeys(alignment, legacy);
}

QJsonObject migratedCameraObject(const QJsonObject& legacy)
{
    QJsonObject object{{"DisplayName", "Migrated Camera"}, {"GUID", newCompactUuid(8)}, {"CameraType", "uvc"},
                       {"MountType", isHeadCamera(legacy) ? "head" : "over"}, {"OverlayInclude", true}};
    double fps = 0.0;
    if (readJsonDouble(legacy, "preferredCameraFPS"_L1, fps))
        object.insert(QLatin1String("CaptureFPS"), fps);
    for (const char* key : {"LastCamera", "LastCameraName"}) {
        if (legacy.value(QLatin1String(key)).isString())
            object.insert(QLatin1String(key), legacy.value(QLatin1String(key)));
    }
    return object;
}
} // namespace

bool hasLegacyCalibrationKeys(const QJsonObject& legacy)
{
    return hasAll(legacy, {"cameraMatrix", "distortionMatrix", "cameraSizeX", "cameraSizeY"});
}

bool isLegacyCalibrationJson(const QJsonObject* legacy)
{
    return legacy && hasLegacyCalibrationKeys(*legacy);
}

bool hasLegacyHeadAlignmentKeys(const QJsonObject& legacy)
{
    return isHeadCamera(legacy) && hasFullPerspective(legacy)
        && hasAll(legacy, {"cameraResolutionX", "cameraResolutionY", "cameraOffsetX", "cameraOffsetY", "cameraScale"});
}

bool hasLegacyOverheadAlignmentKeys(const QJsonObject& legacy)
{
    return hasFullPerspective(legacy) && hasAll(legacy, {"mapScale", "cameraSizeX", "cameraSizeY"});
}

bool hasLegacyCameraData(const QJsonObject& legacy)
{
    return legacyCameraDataKind(legacy) != 0;
}

int legacyCameraDataKind(const QJsonObject& legacy)
{
    const bool lens = hasLegacyCalibrationKeys(legacy);
    const bool head = hasLegacyHeadAlignmentKeys(legacy);
    const bool overhead = hasLegacyOverheadAlignmentKeys(legacy);
    if (lens)
        return head || overhead ? 4 : 1;
    if (head)
        return 3;
    return overhead ? 2 : 0;
}

bool legacyFileLacksResolution(const QJsonObject& legacy)
{
    if (hasAll(legacy, {"LensCalibrations"}) || hasAll(legacy, {"ImageAlignments"}))
        return false;
    if (!hasAll(legacy, {"distortionMatrix", "cameraMatrix"}) && !hasAll(legacy, {"inversePerspective"}))
        return false;
    if (isHeadCamera(legacy))
        return !hasAll(legacy, {"cameraResolutionX", "cameraResolutionY"});
    return !hasAll(legacy, {"cameraSizeX", "cameraSizeY"});
}

void fillLegacyCameraSize(QJsonObject& legacy, QSize frameSize)
{
    if (frameSize.width() < 1 || frameSize.height() < 1)
        return;
    const std::pair<const char*, int> sizes[] = {{"cameraSizeX", frameSize.width()},
                                                 {"cameraSizeY", frameSize.height()},
                                                 {"cameraResolutionX", frameSize.width()},
                                                 {"cameraResolutionY", frameSize.height()}};
    for (const auto& [key, value] : sizes) {
        if (!legacy.contains(QLatin1String(key)))
            legacy.insert(QLatin1String(key), value);
    }
}

std::shared_ptr<UserDeviceCameraCalibration> calibrationFromLegacyJson(QJsonObject legacy, QSize frameSize)
{
    fillLegacyCameraSize(legacy, frameSize);
    if (!hasLegacyCalibrationKeys(legacy))
        return nullptr;
    auto calibration = std::make_shared<UserDeviceCameraCalibration>();
    const QList<double> distortion = legacyNumbers(legacy, "distortionMatrix");
    bool fisheye = distortion.size() == 4;
    readJsonBool(legacy, "cameraIsFisheye"_L1, fisheye);
    calibration->setCameraSize(QSize(legacyInt(legacy, "cameraSizeX"), legacyInt(legacy, "cameraSizeY")));
    calibration->setIsFisheye(fisheye);
    calibration->setCameraMatrix(legacyNumbers(legacy, "cameraMatrix"));
    calibration->setDistortionMatrix(distortion);
    calibration->updateValid();
    return calibration;
}

std::shared_ptr<UserDeviceCameraAlignment> alignmentFromLegacyJson(QJsonObject legacy, QSize frameSize)
{
    auto alignment = std::make_shared<UserDeviceCameraAlignment>();
    return refreshAlignmentFromLegacyJson(std::move(legacy), alignment, frameSize) ? alignment : nullptr;
}

bool refreshAlignmentFromLegacyJson(QJsonObject legacy, const std::shared_ptr<UserDeviceCameraAlignment>& alignment,
                                    QSize frameSize)
{
    if (!alignment)
        return false;
    fillLegacyCameraSize(legacy, frameSize);
    return fillAlignment(*alignment, legacy);
}

std::shared_ptr<UserDeviceCamera> migrateLegacyCameraRecord(const QJsonObject& legacy)
{
    auto camera = std::make_shared<UserDeviceCamera>();
    readCameraSettingsJson(*camera, migratedCameraObject(legacy));
    if (auto calibration = calibrationFromLegacyJson(legacy, QSize())) {
        calibration->setCalibrationName(QStringLiteral("Migrated Calibration"));
        camera->addCalibration(calibration);
        camera->setSelectedCalibrationName(calibration->name);
        camera->resolveSelectedCalibration();
    }
    if (auto alignment = alignmentFromLegacyJson(legacy, QSize())) {
        alignment->setAlignmentName(QStringLiteral("Migrated Alignment"));
        camera->ImageAlignments.append(alignment);
        camera->setSelectedAlignmentName(alignment->AlignmentName);
        camera->resolveSelectedAlignment();
    }
    return camera;
}

std::shared_ptr<UserDeviceCamera> loadUserDeviceCamera(const UserDevice* device)
{
    if (!device)
        return nullptr;
    auto camera = migrateLegacyCameraRecord(device->Settings);
    camera->setLastCamera(device->LastCamera, device->LastCameraName);
    if (!device->LastCameraName.isEmpty())
        camera->setDisplayName(device->LastCameraName);
    applyLegacyHttpCameraId(*camera, device->LastCamera);
    return camera;
}

void applyLegacyHttpCameraId(UserDeviceCamera& camera, const QString& sourceId)
{
    QString name;
    QString url;
    if (sourceId == QLatin1String("QVHTTP:wecreat")) {
        // The camera built into the machine: "0.0.0.0" is the machine's own address.
        name = QStringLiteral("WeCreat Camera");
        url = QStringLiteral("http://0.0.0.0:8080/camera/take_photo");
    } else if (sourceId.startsWith(QLatin1String("QVUDP:"))) {
        name = QStringLiteral("IP Camera");
        url = QStringLiteral("http://") + sourceId.mid(6) + QStringLiteral(":8001/streamJpg/2");
    } else {
        return;
    }
    camera.setCameraType(CameraHttp);
    camera.setDisplayName(name);
    camera.json.insert(QLatin1String("CameraURL"), url);
    camera.json.insert(QLatin1String("CameraURLRate"), 1);
}
