#include "camera/CameraSettingsIODialog.h"

#include "context/AppContext.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "widgets/FileDialog.h"

#include "base/FileContents.h"
#include "base/JsonValueHelpers.h"
#include "device/AlignmentRecordCheck.h"
#include "device/CameraTypes.h"
#include "device/LegacyCameraSettings.h"
#include "device/LensRecordCheck.h"
#include "device/UserDeviceCamera.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// Far above any real camera file, which holds a few matrices and feature lists.
constexpr qint64 MaxCameraFileBytes = 64 * 1024 * 1024;
const QString OpenFilter = u"Corvane Camera Files (*.qvcm);;All Files (*)"_s;
const QString SaveFilter = u"Corvane Camera Files (*.qvcm)"_s;

template <typename Record, typename Name>
bool addIfNew(QList<std::shared_ptr<Record>>& list, const std::shared_ptr<Record>& record, Name name)
{
    if (!record)
        return false;
    for (const auto& present : list) {
        if (present && name(*present) == name(*record))
            return false;
    }
    list.append(record);
    return true;
}

bool isOlderLayout(const QJsonObject& object)
{
    return hasLegacyCalibrationKeys(object) || hasLegacyOverheadAlignmentKeys(object)
        || hasLegacyHeadAlignmentKeys(object);
}

QJsonObject readJsonFile(const QString& path)
{
    const std::optional<QByteArray> bytes = readFileContents(path, MaxCameraFileBytes);
    if (!bytes)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    return document.isObject() ? document.object() : QJsonObject();
}

QString homeOr(const QString& folder)
{
    return folder.isEmpty() ? QDir::homePath() : folder;
}

QList<QJsonObject> arrayObjects(const QJsonObject& object, QLatin1StringView key)
{
    QList<QJsonObject> objects;
    for (const QJsonValue& value : object.value(key).toArray()) {
        if (value.isObject())
            objects.append(value.toObject());
    }
    return objects;
}

std::shared_ptr<UserDeviceCameraCalibration> calibrationFrom(const QJsonObject& object)
{
    auto calibration = std::make_shared<UserDeviceCameraCalibration>();
    readLensCalibrationJson(*calibration, object);
    return calibration;
}

std::shared_ptr<UserDeviceCameraAlignment> alignmentFrom(const QJsonObject& object)
{
    auto alignment = std::make_shared<UserDeviceCameraAlignment>();
    readCameraAlignmentJson(*alignment, object);
    return alignment;
}

void insertOptional(QJsonObject& object, const char* key, const std::optional<float>& value)
{
    if (value)
        object.insert(QLatin1String(key), double(*value));
}

void insertNonEmpty(QJsonObject& object, const char* key, const QString& text)
{
    if (!text.isEmpty())
        object.insert(QLatin1String(key), text);
}

} // namespace

CameraFileKind classifyCameraJson(const QJsonObject& object)
{
    if (object.contains("CameraType"_L1) || object.contains("LensCalibrations"_L1))
        return CameraFileKind::CameraSettings;
    if ((object.contains("cameraMatrix"_L1) && object.contains("distortionMatrix"_L1))
        || (object.contains("CameraMatrix"_L1) && object.contains("DistortionMatrix"_L1)))
        return CameraFileKind::LensCalibration;
    if (object.contains("ImageProjection"_L1))
        return CameraFileKind::Alignment;
    return CameraFileKind::None;
}

QString withCameraFileSuffix(const QString& path)
{
    return path.endsWith(".qvcm"_L1, Qt::CaseInsensitive) ? path : path + ".qvcm"_L1;
}

bool addCalibrationIfNew(QList<std::shared_ptr<UserDeviceCameraCalibration>>& list,
                         const std::shared_ptr<UserDeviceCameraCalibration>& calibration)
{
    return addIfNew(list, calibration, [](const UserDeviceCameraCalibration& c) { return c.name; });
}

bool addAlignmentIfNew(QList<std::shared_ptr<UserDeviceCameraAlignment>>& list,
                       const std::shared_ptr<UserDeviceCameraAlignment>& alignment)
{
    return addIfNew(list, alignment, [](const UserDeviceCameraAlignment& a) { return a.AlignmentName; });
}

QJsonObject cameraSettingsFileObject(const UserDeviceCamera& camera)
{
    QJsonObject object{
        {"CameraType", camera.CameraType == CameraUsb ? u"uvc"_s : u"http"_s},
        {"MountType", mountTypeId(camera.MountType)},
        {"DisplayName", camera.DisplayName},
        {"LastCamera", camera.LastCamera},
        {"LastCameraName", camera.LastCameraName},
    };
    if (camera.CameraType == CameraHttp) {
        object.insert("CameraURL"_L1, camera.json.value("CameraURL"_L1).toString());
        removeCameraUrlLogin(object);
    }
    if (camera.CaptureResolution)
        object.insert("CaptureResolution"_L1, QJsonArray{camera.CaptureResolution->width(),
                                                          camera.CaptureResolution->height()});
    if (camera.CaptureFormat)
        object.insert("CaptureFormat"_L1, *camera.CaptureFormat);
    insertOptional(object, "CaptureFPS", camera.CaptureFPS);
    insertOptional(object, "PreviewFPS", camera.PreviewFPS);
    insertOptional(object, "ScanZ", camera.ScanZ);
    QJsonArray calibrations;
    for (const auto& calibration : camera.LensCalibrations) {
        QJsonObject written;
        if (calibration && writeLensCalibrationJson(*calibration, written))
            calibrations.append(written);
    }
    object.insert("LensCalibrations"_L1, calibrations);
    QJsonArray alignments;
    for (const auto& alignment : camera.ImageAlignments) {
        if (alignment)
            alignments.append(alignment->json);
    }
    object.insert("ImageAlignments"_L1, alignments);
    insertNonEmpty(object, "SelectedCalibrationName", camera.SelectedCalibrationName);
    insertNonEmpty(object, "SelectedAlignmentName", camera.SelectedAlignmentName);
    return object;
}

CameraSettingsIODialog::CameraSettingsIODialog(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , context(context)
{
}

void CameraSettingsIODialog::start(bool import)
{
    wasCancelled = false;
    if (import) {
        calibrationCount = 0;
        alignmentCount = 0;
        refused.clear();
    }
}

QString CameraSettingsIODialog::askOpenCameraFile(const QString& caption)
{
    const Preferences* prefs = context.preferences();
    const QStringList files = openFilesDialog(parentWidget(), caption, OpenFilter,
                                              homeOr(prefs ? prefs->LastImportPath : QString()), OpenOneFile, {}, {});
    return files.value(0);
}

QString CameraSettingsIODialog::askSaveCameraFile(const QString& caption, const QString& suggestedName)
{
    const Preferences* prefs = context.preferences();
    QString start = homeOr(prefs ? prefs->LastExportPath : QString());
    const QString name = suggestedName.isEmpty() ? QString() : suggestedName + ".qvcm"_L1;
    if (!name.isEmpty())
        start = QDir(start).filePath(name);
    return openFilesDialog(parentWidget(), caption, SaveFilter, start, SaveFile, name, u"qvcm"_s).value(0);
}

bool CameraSettingsIODialog::confirmLegacyMigration(const QString& path)
{
    const QString text = tr("\"%1\" is in an older Corvane camera format.\n\nMigrate it to the current format and import?")
                             .arg(QFileInfo(path).fileName());
    return showQuestionMessage(tr("Older Camera Settings File"), text, true, true, parentWidget());
}

void CameraSettingsIODialog::showImportFailed(const QString& text)
{
    showCriticalMessage(tr("Import Failed"), text, false, false, parentWidget());
}

bool CameraSettingsIODialog::exportCameraSettings(const std::shared_ptr<UserDeviceCamera>& camera)
{
    start(false);
    if (!camera)
        return false;
    const QString suggested = camera->DisplayName.isEmpty() ? u"camera"_s : camera->DisplayName;
    const QString chosen = askSaveCameraFile(tr("Export Camera Settings"), suggested);
    if (chosen.isEmpty()) {
        wasCancelled = true;
        return false;
    }
    const QString path = withCameraFileSuffix(chosen);
    const QByteArray bytes = QJsonDocument(cameraSettingsFileObject(*camera)).toJson(QJsonDocument::Indented);
    if (!writeFile(path, bytes)) {
        showCriticalMessage(tr("Export Failed"), tr("Could not write to file."), false, false, parentWidget());
        return false;
    }
    lastPath = path;
    if (Preferences* prefs = context.preferences())
        prefs->LastExportPath = QFileInfo(path).absolutePath();
    return true;
}

bool CameraSettingsIODialog::writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return commitSaveFile(file);
}

bool CameraSettingsIODialog::readChosenFile(const QString& caption, QJsonObject& object, QString& path)
{
    path = askOpenCameraFile(caption);
    if (path.isEmpty()) {
        wasCancelled = true;
        return false;
    }
    object = readJsonFile(path);
    if (object.isEmpty()) {
        showImportFailed(tr("Could not read file or file is empty."));
        return false;
    }
    lastPath = path;
    if (Preferences* prefs = context.preferences())
        prefs->LastImportPath = QFileInfo(path).absolutePath();
    return true;
}

bool CameraSettingsIODialog::acceptLayout(const QJsonObject& object, const QString& path, bool& legacy)
{
    legacy = isOlderLayout(object);
    if (legacy && !confirmLegacyMigration(path)) {
        wasCancelled = true;
        return false;
    }
    return true;
}

int CameraSettingsIODialog::readCalibrations(const QJsonObject& object, CameraFileKind kind, const QString& path,
                                             QList<std::shared_ptr<UserDeviceCameraCalibration>>& list)
{
    QList<std::shared_ptr<UserDeviceCameraCalibration>> read;
    if (kind == CameraFileKind::CameraSettings) {
        for (const QJsonObject& element : arrayObjects(object, "LensCalibrations"_L1))
            read.append(calibrationFrom(element));
    } else if (kind == CameraFileKind::LensCalibration) {
        read.append(calibrationFrom(object));
        if (read.first()->name.isEmpty())
            read.first()->setCalibrationName(QFileInfo(path).completeBaseName());
    }
    judgeCalibrations(read);
    for (const auto& calibration : read)
        addCalibrationIfNew(list, calibration);
    return int(read.size());
}

void CameraSettingsIODialog::judgeCalibrations(QList<std::shared_ptr<UserDeviceCameraCalibration>>& calibrations)
{
    refused << dropImplausibleCalibrations(calibrations);
}

void CameraSettingsIODialog::tellRefusedRecords()
{
    if (!refused.isEmpty())
        showWarningMessage(refusedCameraRecordsTitle(refused), refusedCameraRecordsNote(refused), false, false,
                           parentWidget());
}

QString CameraSettingsIODialog::nothingFoundText(const QString& otherwise) const
{
    return refused.isEmpty() ? otherwise : refusedCameraRecordsNote(refused);
}

int CameraSettingsIODialog::readAlignments(const QJsonObject& object, CameraFileKind kind,
                                           QList<std::shared_ptr<UserDeviceCameraAlignment>>& list)
{
    QList<std::shared_ptr<UserDeviceCameraAlignment>> read;
    if (kind == CameraFileKind::CameraSettings) {
        for (const QJsonObject& element : arrayObjects(object, "ImageAlignments"_L1))
            read.append(alignmentFrom(element));
    } else if (kind == CameraFileKind::Alignment) {
        read.append(alignmentFrom(object));
    }
    refused << dropUnreadableAlignments(read);
    for (const auto& alignment : read)
        addAlignmentIfNew(list, alignment);
    return int(read.size());
}

bool CameraSettingsIODialog::importWorkspaceAlignment(const std::shared_ptr<UserDeviceCamera>& camera,
                                                      QSize liveSize)
{
    start(true);
    QJsonObject object;
    QString path;
    if (!camera || !readChosenFile(tr("Import Workspace Alignment"), object, path))
        return false;
    fillLegacyCameraSize(object, liveSize);
    bool legacy = false;
    if (!acceptLayout(object, path, legacy))
        return false;
    if (legacy) {
        const auto alignment = alignmentFromLegacyJson(object, QSize());
        if (alignment && addAlignmentIfNew(camera->ImageAlignments, alignment))
            ++alignmentCount;
        if (alignment) {
            camera->resolveSelectedAlignment();
            return alignmentCount > 0;
        }
    } else {
        alignmentCount = readAlignments(object, classifyCameraJson(object), camera->ImageAlignments);
        if (alignmentCount > 0) {
            camera->resolveSelectedAlignment();
            tellRefusedRecords();
            return true;
        }
    }
    showImportFailed(nothingFoundText(tr("No valid alignment data found in file.")));
    return false;
}

bool CameraSettingsIODialog::importLensCalibration(const std::shared_ptr<UserDeviceCamera>& camera, QSize liveSize)
{
    start(true);
    QJsonObject object;
    QString path;
    if (!camera || !readChosenFile(tr("Import Lens Calibration"), object, path))
        return false;
    fillLegacyCameraSize(object, liveSize);
    bool legacy = false;
    if (!acceptLayout(object, path, legacy))
        return false;
    // The file's calibrations replace the camera's, so names are compared
    // among them; the camera's stay until the file has given one.
    QList<std::shared_ptr<UserDeviceCameraCalibration>> read;
    if (legacy) {
        if (const auto calibration = calibrationFromLegacyJson(object, QSize())) {
            if (calibration->name.isEmpty())
                calibration->setCalibrationName(QFileInfo(path).completeBaseName());
            QList<std::shared_ptr<UserDeviceCameraCalibration>> judged{calibration};
            judgeCalibrations(judged);
            calibrationCount = !judged.isEmpty() && addCalibrationIfNew(read, calibration) ? 1 : 0;
        }
    } else {
        calibrationCount = readCalibrations(object, classifyCameraJson(object), path, read);
    }
    if (calibrationCount == 0) {
        showImportFailed(nothingFoundText(tr("No valid lens calibration data found in file.")));
        return false;
    }
    camera->LensCalibrations = read;
    camera->resolveSelectedCalibration();
    tellRefusedRecords();
    return true;
}

bool CameraSettingsIODialog::importCameraSettings(const std::shared_ptr<UserDeviceCamera>& camera)
{
    start(true);
    QJsonObject object;
    QString path;
    if (!camera || !readChosenFile(tr("Import Camera Settings"), object, path))
        return false;
    bool legacy = false;
    if (!acceptLayout(object, path, legacy))
        return false;
    if (legacy)
        return importLegacyCamera(*camera, object);
    const CameraFileKind kind = classifyCameraJson(object);
    if (kind == CameraFileKind::CameraSettings)
        takeCameraKeys(*camera, object);
    calibrationCount = readCalibrations(object, kind, path, camera->LensCalibrations);
    alignmentCount = readAlignments(object, kind, camera->ImageAlignments);
    if (calibrationCount == 0 && alignmentCount == 0) {
        showImportFailed(nothingFoundText(tr("No valid calibration or alignment data found in file.")));
        return false;
    }
    tellRefusedRecords();
    QString name;
    if (readJsonString(object, "SelectedCalibrationName"_L1, name))
        camera->setSelectedCalibrationName(name);
    if (readJsonString(object, "SelectedAlignmentName"_L1, name))
        camera->setSelectedAlignmentName(name);
    camera->resolveSelectedCalibration();
    camera->resolveSelectedAlignment();
    return true;
}

void CameraSettingsIODialog::takeCameraKeys(UserDeviceCamera& camera, const QJsonObject& object)
{
    QString id = camera.LastCamera;
    QString name = camera.LastCameraName;
    readJsonString(object, "LastCamera"_L1, id);
    readJsonString(object, "LastCameraName"_L1, name);
    camera.setLastCamera(id, name);
    QString mount;
    if (readJsonString(object, "MountType"_L1, mount))
        camera.setMountType(mountTypeFromName(mount));
    if (object.value("CameraType"_L1).toString() == "http"_L1)
        camera.json.insert("CameraURL"_L1, object.value("CameraURL"_L1).toString());
    float number = 0.0f;
    if (readJsonFloat(object, "CaptureFPS"_L1, number))
        camera.setCaptureFPS(number);
    if (readJsonFloat(object, "PreviewFPS"_L1, number))
        camera.setPreviewFPS(number);
    if (readJsonFloat(object, "ScanZ"_L1, number))
        camera.setScanZ(number);
}

bool CameraSettingsIODialog::importLegacyCamera(UserDeviceCamera& camera, const QJsonObject& object)
{
    const std::shared_ptr<UserDeviceCamera> migrated = migrateLegacyCameraRecord(object);
    if (!migrated) {
        showImportFailed(tr("This legacy camera file could not be migrated."));
        return false;
    }
    camera.setLastCamera(migrated->LastCamera.isEmpty() ? camera.LastCamera : migrated->LastCamera,
                         migrated->LastCameraName.isEmpty() ? camera.LastCameraName : migrated->LastCameraName);
    camera.setMountType(migrated->MountType);
    judgeCalibrations(migrated->LensCalibrations);
    for (const auto& calibration : migrated->LensCalibrations)
        calibrationCount += addCalibrationIfNew(camera.LensCalibrations, calibration) ? 1 : 0;
    for (const auto& alignment : migrated->ImageAlignments)
        alignmentCount += addAlignmentIfNew(camera.ImageAlignments, alignment) ? 1 : 0;
    if (!migrated->SelectedCalibrationName.isEmpty())
        camera.setSelectedCalibrationName(migrated->SelectedCalibrationName);
    if (!migrated->SelectedAlignmentName.isEmpty())
        camera.setSelectedAlignmentName(migrated->SelectedAlignmentName);
    camera.resolveSelectedCalibration();
    camera.resolveSelectedAlignment();
    if (calibrationCount == 0 && alignmentCount == 0) {
        showImportFailed(nothingFoundText(tr("No valid calibration or alignment data found in file.")));
        return false;
    }
    tellRefusedRecords();
    return true;
}
