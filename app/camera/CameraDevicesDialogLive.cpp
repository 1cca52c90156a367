// The dialog's work on the cameras that are live in the dock: editing on a
// panel's own stream, handing the wizards' players to the panels, and the
// dock's wizard flag.
#include "camera/CameraDevicesDialog.h"

#include "camera/UserCameraItem.h"
#include "camera/dock/DeviceCameraControls.h"
#include "camera/dock/MultiCameraWidget.h"
#include "camera/wizards/NewCameraWizard.h"

#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"

std::shared_ptr<DeviceCameraControls> CameraDevicesDialog::livePanel(const std::shared_ptr<UserDeviceCamera>& camera) const
{
    return dock && camera ? dock->findCameraControls(*camera) : nullptr;
}

bool CameraDevicesDialog::editThroughLivePanel(UserCameraItem& item)
{
    const std::shared_ptr<DeviceCameraControls> panel = livePanel(item.record());
    const std::shared_ptr<Vision::StreamPlayer> player = panel ? panel->streamPlayer() : nullptr;
    if (!player)
        return false;
    // The wizard works at the full rate on a backup it can go back to.
    player->setPreviewMode(false);
    player->saveCamera();
    std::unique_ptr<NewCameraWizard> wizard = makeWizard(player);
    const bool accepted = wizard->exec() == QDialog::Accepted;
    wizard.reset();
    if (accepted) {
        player->notifyCameraChanged();
        takeEditedRecord(item, player->cameraRecord());
    } else {
        player->applyPendingCamera();
    }
    player->setActive(true);
    player->setPreviewMode(true);
    panel->refreshAfterCameraChange();
    return true;
}

void CameraDevicesDialog::handPendingPlayersToPanels()
{
    for (auto it = pendingPlayers.cbegin(); it != pendingPlayers.cend(); ++it) {
        const std::shared_ptr<Vision::StreamPlayer>& player = it.value();
        if (!player || !player->cameraRecord())
            continue;
        if (const std::shared_ptr<DeviceCameraControls> panel = livePanel(player->cameraRecord()))
            panel->replaceStreamPlayer(player);
    }
}

void CameraDevicesDialog::reopenDockStreams()
{
    if (dock)
        dock->setActivityFlag(MultiCameraWidget::Activity::NoWizardOpen, true);
}

void CameraDevicesDialog::rebuildDockPanels()
{
    if (dock)
        dock->DeviceCameraPreferencesChanged(nullptr);
}
