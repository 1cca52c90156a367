// Keeping the panel in step with its record: the reload after a change,
// which also writes the controller's shared camera file, and the load of
// that file when the panel starts.
#include "camera/dock/DeviceCameraControls.h"

#include "camera/dock/MultiCameraWidget.h"
#include "camera/dock/SharedCameraFile.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "messages/MessageBoxes.h"

#include "player/StreamPlayer.h"
#include "widgets/AspectQLabel.h"

#include "device/LensRecordCheck.h"
#include "device/UserDeviceCamera.h"

#include <QDebug>

namespace {

QString sharedFileName(const UserDeviceCamera* record)
{
    return record ? record->json.value(QLatin1String("CameraSharedFile")).toString() : QString();
}

} // namespace

Protocol* DeviceCameraControls::currentDriver() const
{
    return windowHost.context ? windowHost.context->machine().driver() : nullptr;
}

void DeviceCameraControls::settingsReload()
{
    reloadCalibration();
    if (preview)
        preview->setToolTip(statusSummaryText());
    updateStatusIndicators();
    updateTitle();
    emit overlayButtonsChanged();
    emit overlayDpmRangeChanged();
    writeSharedCameraFile();
}

void DeviceCameraControls::writeSharedCameraFile()
{
    UserDeviceCamera* record = cameraRecord();
    const QString fileName = sharedFileName(record);
    Protocol* driver = currentDriver();
    if (fileName.isEmpty() || !driver)
        return;
    QString path;
    const auto result = SharedCameraFile::write(driver, fileName, SharedCameraFile::contentOf(*record), path);
    if (result == SharedCameraFile::WriteResult::Written) {
        qInfo().noquote() << "Saved camera prefs to shared file" << path;
        return;
    }
    qWarning().noquote() << "FAILED to saved camera prefs to shared file" << path;
    if (result == SharedCameraFile::WriteResult::Refused)
        queueSharedFileRetry();
}

// The retry runs as the window's idle job, so only once the driver is
// connected and idle, and writes the record as it is by then. A job the
// window drops unrun (a device switch) lets go of its mark, so a later
// refusal can queue again.
void DeviceCameraControls::queueSharedFileRetry()
{
    if (!sharedWriteMark.expired() || !windowHost.enqueueIdleJob)
        return;
    auto mark = std::make_shared<int>(0);
    sharedWriteMark = mark;
    windowHost.enqueueIdleJob([self = QPointer<DeviceCameraControls>(this), mark]() mutable {
        mark.reset();
        if (self)
            self->writeSharedCameraFile();
    });
}

bool DeviceCameraControls::hasPendingSharedWrite() const
{
    return !sharedWriteMark.expired();
}

void DeviceCameraControls::DeviceReady()
{
    if (sharedFileName(cameraRecord()).isEmpty() || !windowHost.enqueueIdleJob)
        return;
    windowHost.enqueueIdleJob([self = QPointer<DeviceCameraControls>(this)] {
        if (self)
            self->loadSharedCameraFile();
    });
}

void DeviceCameraControls::loadSharedCameraFile()
{
    UserDeviceCamera* record = cameraRecord();
    const QString fileName = sharedFileName(record);
    if (fileName.isEmpty())
        return;
    QString path;
    const QJsonObject object = SharedCameraFile::read(currentDriver(), fileName, path);
    QStringList refused;
    if (SharedCameraFile::apply(*record, object, player->connectedResolution(), &refused)) {
        if (!refused.isEmpty())
            showWarningMessage(refusedCameraRecordsTitle(refused), refusedCameraRecordsNote(refused), false, false,
                               owner ? owner->appContext().dialogParent() : nullptr);
        reloadCalibration();
        if (preview)
            preview->setToolTip(statusSummaryText());
        updateStatusIndicators();
        qInfo().noquote() << "shared file load success:" << path;
        return;
    }
    qWarning().noquote() << "shared file load FAILED:" << path;
}
