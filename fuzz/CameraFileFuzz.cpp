#include "FuzzCameraUse.h"
#include "FuzzTarget.h"

#include "camera/dock/CameraFileImport.h"
#include "camera/dock/SharedCameraFile.h"
#include "camera/wizards/CameraPresets.h"

#include "device/CameraTypes.h"
#include "device/LegacyCameraSettings.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// The program's other readers of camera files, the first byte picking one:
// 0: a camera preset file (the new-camera wizard's lens presets: every entry,
// its names and its lens); 1: a Vexlar controller's shared camera file, laid
// over a camera of a running stream; 2: a camera settings file the cameras
// dock imports (its kind, then the camera it gives); 3: a camera data file the
// alignment wizard imports into its current alignment. Then what the program
// does with a camera: its selections resolved, its lens model loaded and the
// record written back. The core's readers of the same files have
// CameraSettingsFileFuzz. Needs the program library (it links CorvaneApp; the
// app tests feed its seeds and kept inputs).
namespace {

enum class CameraFile { Presets, Shared, DockImport, AlignmentImport, Count };

const QSize streamSize(1280, 720);

void readPresets(const QByteArray& bytes)
{
    UserDeviceCamera camera;
    for (const QJsonObject& entry : readCameraPresetFile(writeFuzzFile(QStringLiteral("presets.qvcm"), bytes))) {
        const QString name = entry.value(QLatin1String("CalibrationName")).toString();
        cameraPresetModel(name);
        camera.addCalibration(calibrationFromPreset(entry, cameraPresetShownName(name)));
    }
    useFuzzCamera(camera);
}

void readShared(const QByteArray& bytes)
{
    UserDeviceCamera camera;
    camera.setCameraType(CameraUsb);
    camera.setMountType(MountOverhead);
    if (SharedCameraFile::apply(camera, QJsonDocument::fromJson(bytes).object(), streamSize))
        useFuzzCamera(camera);
}

void readDockImport(const QByteArray& bytes)
{
    CameraFileImport file = CameraFileImport::read(bytes);
    if (const std::shared_ptr<UserDeviceCamera> camera = file.camera(QStringLiteral("Camera")))
        useFuzzCamera(*camera);
}

void readAlignmentImport(const QByteArray& bytes)
{
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    if (object.value(QLatin1String("isHeadCamera")).toBool())
        return; // refused for an overhead camera
    UserDeviceCamera camera;
    auto alignment = std::make_shared<UserDeviceCameraAlignment>();
    alignment->setAlignmentName(QStringLiteral("Bed"));
    camera.ImageAlignments.append(alignment);
    camera.setSelectedAlignmentName(QStringLiteral("Bed"));
    if (refreshAlignmentFromLegacyJson(object, alignment, streamSize))
        useFuzzCamera(camera);
}

void feed(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const QByteArray bytes = input.mid(1);
    switch (CameraFile(quint8(input[0]) % int(CameraFile::Count))) {
    case CameraFile::Presets:
        return readPresets(bytes);
    case CameraFile::Shared:
        return readShared(bytes);
    case CameraFile::DockImport:
        return readDockImport(bytes);
    case CameraFile::AlignmentImport:
        return readAlignmentImport(bytes);
    case CameraFile::Count:
        break;
    }
}

QByteArray seed(CameraFile file, const QByteArray& bytes)
{
    return char(file) + bytes;
}

// The built-in preset file, a camera record as the shared file and the
// export write it, and an older overhead file.
QList<QByteArray> seeds()
{
    QFile presets(QString::fromLatin1(builtInCameraPresetFile));
    const QByteArray builtIn = presets.open(QIODevice::ReadOnly) ? presets.readAll() : QByteArray();
    auto calibration = std::make_shared<UserDeviceCameraCalibration>();
    calibration->setCalibrationName(QStringLiteral("Lens A"));
    calibration->setCameraSize(streamSize);
    calibration->setCameraMatrix({1000.0, 0.0, 640.0, 0.0, 1000.0, 360.0, 0.0, 0.0, 1.0});
    calibration->setDistortionMatrix({-0.2, 0.05, 0.0, 0.0, 0.0});
    calibration->updateValid();
    UserDeviceCamera camera;
    camera.setCameraType(CameraUsb);
    camera.setMountType(MountOverhead);
    camera.setDisplayName(QStringLiteral("Bed Camera"));
    camera.addCalibration(calibration);
    camera.setSelectedCalibrationName(QStringLiteral("Lens A"));
    const QByteArray shared = SharedCameraFile::contentOf(camera);
    QJsonObject whole;
    writeCameraSettingsJson(camera, whole);
    const QJsonObject older{{"cameraMatrix", QJsonArray{1000, 0, 640, 0, 1000, 360, 0, 0, 1}},
                            {"distortionMatrix", QJsonArray{-0.2, 0.05, 0, 0, 0}},
                            {"inversePerspective", QJsonArray{1, 0, 0, 0, 1, 0, 4, 7.5, 1}},
                            {"mapScale", 5.0},
                            {"cameraSizeX", 1280},
                            {"cameraSizeY", 720}};
    const QByteArray olderFile = QJsonDocument(older).toJson();
    return {
        seed(CameraFile::Presets, builtIn),
        seed(CameraFile::Shared, shared),
        seed(CameraFile::DockImport, QJsonDocument(whole).toJson()),
        seed(CameraFile::DockImport, olderFile),
        seed(CameraFile::AlignmentImport, olderFile),
    };
}

} // namespace

CORVANE_FUZZ_TARGET(CameraFile, feed, seeds)
