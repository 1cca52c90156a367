// The "Reframe Calibration Field of View" row of the new-camera wizard: the
// field of view of a fisheye calibration ("DistortionFOV", shown in percent)
// and the question whether the alignments made with it may go.
#include "camera/wizards/NewCameraWizard.h"
#include "ui_NewCameraWizard.h"

#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"

#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "device/UserDeviceCameraCalibration.h"
#include "player/StreamPlayer.h"

#include <QSignalBlocker>

void NewCameraWizard::showReframeViewState(const std::shared_ptr<UserDeviceCameraCalibration>& calibration)
{
    if (!calibration)
        return;
    const QSignalBlocker check(ui->ckReframeView);
    const QSignalBlocker slider(ui->hsReframeView);
    const QSignalBlocker spin(ui->sbReframeView);
    ui->ckReframeView->setChecked(calibration->distortionFov.has_value());
    // Only a fisheye calibration can be reframed.
    ui->ckReframeView->setEnabled(calibration->fisheye);
    if (calibration->fisheye && calibration->distortionFov) {
        // Truncated, not rounded: the row shows what the stored value reaches.
        const int percent = static_cast<int>(*calibration->distortionFov * 100.0);
        ui->hsReframeView->setValue(percent);
        ui->sbReframeView->setValue(percent);
        ui->hsReframeView->show();
        ui->sbReframeView->show();
        return;
    }
    ui->hsReframeView->hide();
    ui->sbReframeView->hide();
}

void NewCameraWizard::on_hsReframeView_valueChanged(int value)
{
    // Not blocked: the spin box's handler applies the value.
    ui->sbReframeView->setValue(value);
}

std::shared_ptr<UserDeviceCameraCalibration> NewCameraWizard::reframableCalibration()
{
    const Vision::CalibrationEntry* entry = player && player->cameraRecord() ? player->selectedCalibration() : nullptr;
    if (!entry || !entry->calibration)
        return {};
    // Copies: the question may reload the lists, which the entry belongs to.
    const std::shared_ptr<UserDeviceCameraCalibration> calibration = entry->calibration;
    const QString name = entry->name;
    if (!acknowledgReframe(name)) {
        showReframeViewState(calibration);
        return {};
    }
    return calibration;
}

void NewCameraWizard::on_sbReframeView_valueChanged(int percent)
{
    const auto calibration = reframableCalibration();
    if (!calibration)
        return;
    calibration->setDistortionFOV(percent / 100.0);
    {
        const QSignalBlocker slider(ui->hsReframeView);
        ui->hsReframeView->setValue(percent);
    }
    applyReframe(calibration);
}

void NewCameraWizard::on_ckReframeView_stateChanged(int state)
{
    const auto calibration = reframableCalibration();
    if (!calibration)
        return;
    calibration->setDistortionFOV(state == Qt::Unchecked ? std::nullopt : std::optional<double>(0.0));
    showReframeViewState(calibration);
    applyReframe(calibration);
}

void NewCameraWizard::applyReframe(const std::shared_ptr<UserDeviceCameraCalibration>& calibration)
{
    // The stream's model rebuilds its undistortion once its value changed.
    player->lensModel().setDistortionFov(calibration->distortionFov);
    refreshCalibrationViews();
    applySelectedAlignment();
}

bool NewCameraWizard::acknowledgReframe(const QString& calibrationName)
{
    const QString name = calibrationName; // a caller's may be a row of the lists reloaded below
    const auto record = player ? player->cameraRecord() : nullptr;
    if (!record || record->ImageAlignments.isEmpty())
        return true;
    if (!reframeConfirmed) {
        // The name comes from the camera's files: shown as it stands, never as markup.
        const QString text = tr("Changing the framing of '%1' will invalidate any alignments tied to it. Those "
                                "alignments will be removed. Continue?")
                                 .arg(name);
        if (!askWarningTwoWay(tr("Reframe Calibration"), plainAlertText(text), tr("Yes"), tr("No"), false, this))
            return false;
        reframeConfirmed = true;
    }
    bool removed = false;
    for (qsizetype i = record->ImageAlignments.size(); i-- > 0;) {
        const auto& alignment = record->ImageAlignments[i];
        if (alignment && alignment->CalibrationName == name) {
            record->ImageAlignments.removeAt(i);
            removed = true;
        }
    }
    if (removed) {
        record->resolveSelectedAlignment();
        player->loadFromCamera(record.get());
        player->setCameraState(record->LastCameraName, streamSize);
        selectCalibrationNamed(name);
        player->selectAlignment(0);
    }
    return true;
}
