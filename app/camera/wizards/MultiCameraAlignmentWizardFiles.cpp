// Camera data files: the camera record whole (its address without a login)
// with the current alignment in the older overhead form, and the import of
// such an alignment into the current record.
#include "camera/wizards/MultiCameraAlignmentWizard.h"

#include "context/AppContext.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "widgets/FileDialog.h"

#include "base/FileContents.h"
#include "device/LegacyCameraMigration.h"
#include "device/LegacyCameraSettings.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "player/StreamPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString cameraFileFilter = QStringLiteral("Camera Calibration Files (*.qvcm)");

QJsonArray savedControlsArray(const QMap<int, SavedCameraControl>& saved)
{
    QJsonArray controls;
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        QJsonObject control{{QStringLiteral("id"), it.key()}};
        if (it->hasValue)
            control.insert(QStringLiteral("value"), it->value);
        control.insert(QStringLiteral("auto"), it->automatic);
        controls.append(control);
    }
    return controls;
}

} // namespace

void MultiCameraAlignmentWizard::on_pbExportFile_clicked()
{
    // A committed procedure has handed its player back to the wizard.
    const std::shared_ptr<Vision::StreamPlayer> player =
        !procedure ? nullptr : procedure->streamPlayer() ? procedure->streamPlayer() : streamPlayer;
    if (!player || !player->isCalibrated()) {
        showCriticalMessage(tr("Camera data is incomplete"),
                            tr("You likely haven't finished the camera calibration process - there is not enough data "
                               "to save"),
                            false, false, this);
        return;
    }
    const UserDevice* record = device();
    if (!currentAlignment || !record)
        return;
    QJsonObject object;
    player->writeCameraJson(object);
    removeCameraUrlLogin(object);
    const QMap<int, SavedCameraControl> saved = selectedCalibrationControls(*player);
    if (!saved.isEmpty() && !object.contains(QLatin1String("SavedCameraControls")))
        object.insert(QStringLiteral("SavedCameraControls"), savedControlsArray(saved));
    CameraReproject reproject = player->lensModel();
    if (exportAlignmentAsLegacy(currentAlignment, object, reproject, QSizeF(record->Width, record->Height))) {
        qDebug() << "Resaved camera alignment:" << currentAlignment->imageDpm() << object.value("inversePerspective");
        // The frame size the perspective was made at, so the file reads without a running stream.
        fillLegacyCameraSize(object, QSize(currentAlignment->imageWidth(), currentAlignment->imageHeight()));
    }
    Preferences* prefs = context.preferences();
    QString path = openFilesDialog(this, tr("Export Camera Data"), cameraFileFilter,
                                   prefs ? prefs->LastExportPath : QString(), SaveFile, QString(), QStringLiteral("qvcm"))
                       .value(0);
    if (path.isEmpty())
        return;
    if (prefs)
        prefs->LastExportPath = QFileInfo(path).absolutePath();
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".qvcm");
    if (!replaceFileContents(path, QJsonDocument(object).toJson(QJsonDocument::Indented)))
        showCriticalMessage(tr("Error opening file"), tr("An error occurred opening the file to write"), false, false,
                            this);
}

void MultiCameraAlignmentWizard::on_pbImportFile_clicked()
{
    const Preferences* prefs = context.preferences();
    const QString path = openFilesDialog(this, tr("import Camera Data"), cameraFileFilter,
                                         prefs ? prefs->LastImportPath : QString(), OpenOneFile, QString(), QString())
                             .value(0);
    if (path.isEmpty())
        return;
    const QString failed = tr("File open failed");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showCriticalMessage(failed, tr("An error occurred opening the camera data file"), false, false, this);
        return;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    if (object.value(QLatin1String("isHeadCamera")).toBool()) {
        showCriticalMessage(failed,
                            tr("This camera settings file is for a head-mounted camera and cannot be used for an "
                               "overhead camera."),
                            false, false, this);
        return;
    }
    if (!currentAlignment) {
        showCriticalMessage(failed, tr("No active alignment to import into."), false, false, this);
        return;
    }
    const std::shared_ptr<Vision::StreamPlayer> player = procedure ? procedure->streamPlayer() : streamPlayer;
    const QSize frame = player ? player->connectedResolution() : QSize();
    if (!refreshAlignmentFromLegacyJson(object, currentAlignment, frame))
        showCriticalMessage(failed, tr("This camera settings file did not contain an alignment for an overhead camera."),
                            false, false, this);
}
