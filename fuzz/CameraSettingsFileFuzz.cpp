#include "FuzzCameraUse.h"
#include "FuzzTarget.h"

#include "device/CameraTypes.h"
#include "device/LegacyCameraSettings.h"
#include "device/UserDeviceCamera.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A camera settings file (".qvcm", one JSON object) as its imports read it:
// a whole camera (with its lens calibrations and alignments), one lens
// calibration, one alignment, and an older layout converted (its sizes
// completed with a live stream's); then what the program does with a camera
// read: its selections resolved, its lens model loaded, and the record
// written back as the preferences keep it.
namespace {

const QSize liveStreamSize(1280, 720);

void feed(const QByteArray& input)
{
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (!document.isObject())
        return;
    QJsonObject object = document.object();
    UserDeviceCamera camera;
    readCameraSettingsJson(camera, object);
    auto calibration = std::make_shared<UserDeviceCameraCalibration>();
    readLensCalibrationJson(*calibration, object);
    camera.addCalibration(calibration);
    auto alignment = std::make_shared<UserDeviceCameraAlignment>();
    readCameraAlignmentJson(*alignment, object);
    camera.ImageAlignments.append(alignment);
    useFuzzCamera(camera);
    fillLegacyCameraSize(object, liveStreamSize);
    if (const std::shared_ptr<UserDeviceCamera> migrated = migrateLegacyCameraRecord(object))
        useFuzzCamera(*migrated);
    (void)alignmentFromLegacyJson(object, liveStreamSize);
}

QList<QByteArray> seeds()
{
    auto calibration = std::make_shared<UserDeviceCameraCalibration>();
    calibration->setCalibrationName(QStringLiteral("Lens A"));
    calibration->setCameraName(QStringLiteral("USB Camera"));
    calibration->setCameraSize(QSize(2592, 1944));
    calibration->setCameraMatrix({1800.5, 0.0, 0.0, 0.0, 1801.25, 0.0, 1296, 972, 1.0});
    calibration->setDistortionMatrix({-0.41, 0.19, 0.001, -0.002, -0.05});
    calibration->updateValid();
    auto alignment = std::make_shared<UserDeviceCameraAlignment>();
    alignment->json = QJsonObject{{"ImageProjection", QJsonArray{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 4.0, 7.5, 1.0}},
                                  {"ImageSizeX", 2592}, {"ImageSizeY", 1944}, {"ImageDPM", 5000}};
    alignment->setAlignmentName(QStringLiteral("Bed"));
    alignment->setCalibrationName(QStringLiteral("Lens A"));
    alignment->setMountType(MountOverhead);
    alignment->setAlignmentFeatures({{QStringLiteral("WORKSPACE:CENTER"), {QPointF(4, 200.25)}}});
    readCameraAlignmentJson(*alignment, alignment->json);
    UserDeviceCamera camera;
    camera.setCameraType(CameraHttp);
    camera.setMountType(MountOverhead);
    camera.setDisplayName(QStringLiteral("Bed Camera"));
    camera.json.insert(QStringLiteral("CameraURL"), QStringLiteral("http://admin@127.0.0.1:8080/grab"));
    camera.addCalibration(calibration);
    camera.ImageAlignments = {alignment};
    camera.setSelectedCalibrationName(QStringLiteral("Lens A"));
    camera.setSelectedAlignmentName(QStringLiteral("Bed"));
    QJsonObject whole;
    writeCameraSettingsJson(camera, whole);
    QJsonObject lens;
    writeLensCalibrationJson(*calibration, lens);
    // An older file: the single-camera lens keys.
    const QJsonObject older{{"cameraMatrix", QJsonArray{1000, 0, 640, 0, 1000, 360, 0, 0, 1}},
                            {"distortionMatrix", QJsonArray{-0.2, 0.05, 0, 0, 0}},
                            {"cameraSizeX", 1280},
                            {"cameraSizeY", 720}};
    QList<QByteArray> files;
    for (const QJsonObject& object : {whole, lens, alignment->json, older})
        files << QJsonDocument(object).toJson(QJsonDocument::Indented);
    return files;
}

} // namespace

CORVANE_FUZZ_TARGET(CameraSettingsFile, feed, seeds)
