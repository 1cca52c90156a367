#include "camera/dock/SharedCameraFile.h"

#include "device/LegacyCameraMigration.h"
#include "device/LensRecordCheck.h"
#include "device/UserDeviceCamera.h"
#include "laser/framework/ControllerFileName.h"
#include "laser/gcode/Protocol_Vexlar2Family.h"
#include "player/StreamPlayer.h"

#include <QDebug>
#include <QJsonDocument>

namespace SharedCameraFile {

namespace {

const QString vexlar2Name = QStringLiteral("Vexlar 2 / Core");
const QString vexlarProName = QStringLiteral("Vexlar Pro");

constexpr const char* leftOutKeys[] = {"GUID",        "CameraType",  "CameraURL",     "CameraURLRate",
                                       "CameraURLDownloadLimit",    "CameraWarmUpFrames", "CameraSharedFile",
                                       "LastCamera",  "PreviewQuality", "CaptureMode", "CaptureFPS",
                                       "MatchById",   "MatchByName", "OverlayInclude"};

constexpr const char* takenKeys[] = {"cameraSizeX",       "cameraSizeY",       "cameraMatrix",  "cameraIsFisheye",
                                     "distortionMatrix",  "isHeadCamera",      "inversePerspective", "mapScale",
                                     "cameraResolutionX", "cameraResolutionY", "cameraOffsetX", "cameraOffsetY",
                                     "cameraScale",       "cameraHeadZStart"};

} // namespace

QString folderFor(const QString& deviceName)
{
    if (deviceName == vexlar2Name)
        return QStringLiteral("/sd/");
    if (deviceName == vexlarProName)
        return QStringLiteral("/system/");
    return {};
}

// The name comes from a camera record, which files from outside can carry, and
// goes into the controller's "cat" and "upbin" lines: only a plain file name
// is sent, never a line break or a byte the controller acts on.
QString pathFor(Protocol* driver, const QString& fileName)
{
    const QString folder = driver ? folderFor(driver->GetDeviceName()) : QString();
    if (folder.isEmpty() || fileName.isEmpty())
        return {};
    if (!isValidControllerFileName(fileName)) {
        qWarning().noquote() << controllerFileNameRefusal(fileName);
        return {};
    }
    return folder + fileName;
}

QByteArray contentOf(UserDeviceCamera& record)
{
    QJsonObject object;
    writeCameraSettingsJson(record, object);
    for (const char* key : leftOutKeys)
        object.remove(QLatin1String(key));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

WriteResult write(Protocol* driver, const QString& fileName, const QByteArray& bytes, QString& path)
{
    path = pathFor(driver, fileName);
    auto* gcode = dynamic_cast<Protocol_GCode_Base*>(driver);
    if (path.isEmpty() || !gcode)
        return WriteResult::Failed;
    // A job owns the connection until it ends: the upload waits for an idle driver.
    if (!gcode->IsConnected() || gcode->IsBusy())
        return WriteResult::Refused;
    const bool systemFolder = driver->GetDeviceName() == vexlarProName;
    const QByteArray target = path.toUtf8();
    const bool ok = systemFolder ? gcode->uploadText(target, bytes, false) : gcode->uploadBinary(target, bytes);
    return ok ? WriteResult::Written : WriteResult::Failed;
}

QJsonObject read(Protocol* driver, const QString& fileName, QString& path)
{
    path = pathFor(driver, fileName);
    auto* vexlar = dynamic_cast<Protocol_Vexlar2Family*>(driver);
    if (path.isEmpty() || !vexlar)
        return {};
    const bool systemFolder = driver->GetDeviceName() == vexlarProName;
    QByteArray bytes;
    const QByteArray target = path.toUtf8();
    if (!(systemFolder ? vexlar->catFileSystem(target, bytes) : vexlar->catFileSd(target, bytes)))
        return {};
    if (systemFolder)
        qDebug().noquote() << "shared file read:" << path << bytes;
    return QJsonDocument::fromJson(bytes).object();
}

bool apply(UserDeviceCamera& record, QJsonObject object, QSize streamSize, QStringList* refused)
{
    if (object.isEmpty())
        return false;
    const bool lacksSize = !object.contains(QLatin1String("cameraSizeX")) &&
                           !object.contains(QLatin1String("cameraSizeY"));
    if (object.contains(QLatin1String("distortionMatrix")) && lacksSize && !streamSize.isEmpty()) {
        object.insert(QLatin1String("cameraSizeX"), streamSize.width());
        object.insert(QLatin1String("cameraSizeY"), streamSize.height());
    }
    const QList<std::shared_ptr<UserDeviceCameraCalibration>> held = record.LensCalibrations;
    if (!migrateLegacyCameraSettings(record, object, false, QSize()))
        return false;
    // The controller's file comes from outside: a lens that cannot be is not
    // taken. An older file's one lens has no name yet: it gets the one an
    // import gives, so that the user's note names it.
    Vision::nameImportedCalibrations(record);
    const QStringList lines = dropImplausibleCalibrations(record.LensCalibrations, held);
    if (!lines.isEmpty()) {
        record.resolveSelectedCalibration();
        qWarning().noquote() << "shared file: lens calibration refused:" << lines.join(QStringLiteral("; "));
        if (refused)
            *refused << lines;
    }
    for (const char* key : takenKeys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull())
            record.json.insert(QLatin1String(key), value);
    }
    return true;
}

} // namespace SharedCameraFile
