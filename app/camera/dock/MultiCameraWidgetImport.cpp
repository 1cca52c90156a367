// A camera settings file (".qvcm") taken in as a new camera of the current
// device: "Import Camera" of the dock and a file dropped on the window.
#include "camera/dock/MultiCameraWidget.h"
#include "camera/dock/CameraFileImport.h"
#include "camera/dock/DeviceCameraControls.h"

#include "context/AppContext.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "widgets/FileDialog.h"

#include "base/CompactUuid.h"
#include "base/Core_Docs.h"
#include "device/LensRecordCheck.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int cameraIdLength = 8;

void showOpenFailed(QWidget* parent)
{
    showCriticalMessage(QCoreApplication::translate("MultiCameraWidget", "File open failed"),
                        QCoreApplication::translate("MultiCameraWidget", "An error occurred opening the camera data file"),
                        false, false, parent);
}

// The 1.7 files lack the image size their lens and alignment data were made at.
void refuseResolutionlessFile(QWidget* parent)
{
    const QString text =
        QCoreApplication::translate("MultiCameraWidget",
                                    "This camera settings file is from Corvane 1.7, which does not contain the camera "
                                    "resolution.<br/><br/>To import, you will need to add a new camera, specify the "
                                    "source, then use the ") +
        u'"' + QCoreApplication::translate("MultiCameraWidget", "Import") + u'"' +
        QCoreApplication::translate("MultiCameraWidget",
                                    " Calibration and Alignment buttons in the camera's edit page to complete the "
                                    "import using the live camera resolution.");
    const bool help = askWarningTwoWay(QCoreApplication::translate("MultiCameraWidget", "Older Camera Settings File"),
                                       text, QCoreApplication::translate("MultiCameraWidget", "Help"),
                                       QCoreApplication::translate("MultiCameraWidget", "OK"), false, parent);
    if (help)
        Core_Docs::openDocs(QStringLiteral("CameraImport17"));
}

} // namespace

void MultiCameraWidget::on_pbImportCamera_clicked()
{
    const Preferences* prefs = context.preferences();
    const QString start = prefs && !prefs->LastImportPath.isEmpty() ? prefs->LastImportPath : QDir::homePath();
    const QStringList files = openFilesDialog(this, tr("Import Camera"), tr("Corvane Camera Files (*.qvcm);;All Files (*)"),
                                              start, OpenOneFile, {}, {});
    if (!files.isEmpty())
        importCameraFile(files.first());
}

void MultiCameraWidget::importCameraFile(const QString& path)
{
    if (path.isNull())
        return;
    std::shared_ptr<UserDeviceCamera> record = readCameraFile(path);
    if (!record)
        return;
    // The file's lens calibrations are judged as the calibration wizard judges a
    // fit; an older file's one lens is named first, as the import names it.
    Vision::nameImportedCalibrations(*record);
    const QStringList refused = dropRefusedCameraRecords(*record);
    if (!refused.isEmpty())
        showWarningMessage(refusedCameraRecordsTitle(refused), refusedCameraRecordsNote(refused), false, false, this);
    addImportedCamera(std::move(record));
}

std::shared_ptr<UserDeviceCamera> MultiCameraWidget::readCameraFile(const QString& path)
{
    QFile file(path);
    // A camera file is small: one larger than any device profile is no camera file,
    // and is not read into memory whole.
    if (file.size() > Preferences::maxDeviceProfileBytes || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showOpenFailed(this);
        return {};
    }
    const QByteArray content = file.read(Preferences::maxDeviceProfileBytes + 1);
    file.close();
    if (content.size() > Preferences::maxDeviceProfileBytes) {
        showOpenFailed(this); // it grew while it was read
        return {};
    }
    CameraFileImport camera = CameraFileImport::read(content);
    switch (camera.kind) {
    case CameraFileImport::Kind::NotACamera:
        return {};
    case CameraFileImport::Kind::LacksResolution:
        refuseResolutionlessFile(this);
        return {};
    case CameraFileImport::Kind::LensAndAlignment:
        showWarningMessage(tr("Old Camera Settings File"),
                           tr("This is an older format camera settings file which does not have device connection "
                              "information.\nWe will create a USB camera 'slot' but cannot link it to a device.\nIf "
                              "this is incorrect then you should create the camera connection first, and then import "
                              "your old settings."),
                           false, false, this);
        break;
    case CameraFileImport::Kind::Whole:
        break;
    }
    return camera.camera(tr("Camera", "Label for a camera device"));
}

void MultiCameraWidget::addImportedCamera(std::shared_ptr<UserDeviceCamera> record)
{
    record->setGUID(newCompactUuid(cameraIdLength));
    auto player = std::make_shared<Vision::StreamPlayer>();
    player->setCamera(record);
    player->reimportCameraData();
    player->registerCamera();
    const std::shared_ptr<DeviceCameraControls> panel = addCameraControls(player);
    if (!panel)
        return;
    if (!panel->openCameraSettings(int(DeviceCameraControls::WizardStart::Normal))) {
        player->deleteCamera();
        removeCameraPanel(panel.get());
    }
}
