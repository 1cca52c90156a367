// The DSP page of "Other options": job delays, upload options, frame bounds,
// network time-out, address and machine signature, and the two laser sources.
#include "devicesettings/DeviceSettingsDialog.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/DeviceSettingKeys.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

using namespace Qt::StringLiterals;
using namespace deviceSettingKeys;

namespace {
bool topWisdom(Protocol* driver)
{
    return driver->GetDeviceName() == "TopWisdom"_L1;
}
} // namespace

// --- Show ---

void DeviceSettingsDialog::fillDspPage()
{
    const bool startDelay = driver->SupportsJobStartDelay();
    showAll({ui->lblStartDelay, ui->sbStartDelay, ui->lblStartDelayUnits}, startDelay);
    if (startDelay)
        ui->sbStartDelay->setValue(readJsonOr(device->Settings, "JobStartDelay"_L1, 0.0f));
    const bool endDelay = driver->SupportsJobEndDelay();
    showAll({ui->lblEndDelay, ui->sbEndDelay, ui->lblEndDelayUnits}, endDelay);
    if (endDelay)
        ui->sbEndDelay->setValue(readJsonOr(device->Settings, "JobEndDelay"_L1, 0.0f));
    fillLasers();
    const bool signature = topWisdom(driver);
    ui->cbAlternateMachineID->setVisible(signature);
    int machineSignature = 0;
    readJsonInt(device->Settings, "MachineSignature"_L1, machineSignature);
    ui->cbAlternateMachineID->setChecked(signature && machineSignature != 0);
    const bool boundsCheck = driver->SupportsFrameBoundsCheck();
    ui->cbFrameBoundsCheck->setVisible(boundsCheck);
    if (boundsCheck)
        ui->cbFrameBoundsCheck->setChecked(readJsonOr(device->Settings, "FrameBoundsCheck"_L1, false));
    const bool timeout = driver->SupportsNetworkTimeout();
    showAll({ui->lblNetTimeout, ui->sbNetTimeout}, timeout);
    if (timeout) {
        int ms = 5000;
        readJsonInt(device->Settings, "NetworkTimeout"_L1, ms);
        ui->sbNetTimeout->setValue(ms);
    }
    fillAddress();
}

void DeviceSettingsDialog::fillLasers()
{
    ui->cbLaser1IsRF->setChecked(readJsonOr(device->Settings, "Laser1IsRFTube"_L1, false));
    ui->cbLaser2IsRF->setChecked(readJsonOr(device->Settings, "Laser2IsRFTube"_L1, false));
    // After the RF boxes: a laser stored as both ends up a fibre source.
    ui->cbLaser1IsFiber->setChecked(readJsonOr(device->Settings, "Laser1IsFiber"_L1, false));
    ui->cbLaser2IsFiber->setChecked(readJsonOr(device->Settings, "Laser2IsFiber"_L1, false));

    const bool twoLasers = driver->GetLaserCount() > 1;
    ui->grpLaser2->setEnabled(twoLasers);
    ui->grpLaser2->setChecked(readJsonOr(device->Settings, "Laser2Enabled"_L1, false));
    on_grpLaser2_clicked();
    ui->leLaser1Name->setText(readJsonOr(device->Settings, "Laser1Name"_L1, QString()));
    ui->leLaser2Name->setText(readJsonOr(device->Settings, "Laser2Name"_L1, QString()));
    ui->cbOnlyOneLaserAtOnce->setChecked(readJsonOr(device->Settings, "Laser2_OnlyOneAtOnce"_L1, false));

    const bool offset = readJsonOr(device->Settings, "Laser2OffsetEnabled"_L1, false);
    ui->cbEnableLaser2Offset->setChecked(offset);
    on_cbEnableLaser2Offset_toggled(offset && twoLasers);
    ui->sbLaser2OffsetX->setValue(readJsonOr(device->Settings, "Laser2OffsetX"_L1, 0.0f));
    ui->sbLaser2OffsetY->setValue(readJsonOr(device->Settings, "Laser2OffsetY"_L1, 0.0f));
}

void DeviceSettingsDialog::fillUploadOptions()
{
    const bool upload = driver->CanUploadFiles();
    for (QCheckBox* box : {ui->cbAutoIncrementUploads, ui->cbDisableStart}) {
        box->setVisible(upload);
        box->setEnabled(upload);
    }
    if (upload) {
        ui->cbAutoIncrementUploads->setChecked(readJsonOr(device->Settings, "AutoIncrementFilename"_L1, false));
        ui->cbDisableStart->setChecked(readJsonOr(device->Settings, "DisableStart"_L1, false));
    }
}

// --- Slots ---

void DeviceSettingsDialog::on_grpLaser2_clicked()
{
    // The group switches its own children; laser 1's name only matters with two.
    const bool on = ui->grpLaser2->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->cbOnlyOneLaserAtOnce, ui->lblLaser1Name,
                                                           ui->leLaser1Name})
        widget->setEnabled(on);
}

void DeviceSettingsDialog::on_cbEnableLaser2Offset_toggled(bool checked)
{
    ui->sbLaser2OffsetX->setEnabled(checked);
    ui->sbLaser2OffsetY->setEnabled(checked);
}

// An RF tube and a fibre source exclude each other.
void DeviceSettingsDialog::on_cbLaser1IsRF_toggled(bool checked)
{
    if (checked)
        ui->cbLaser1IsFiber->setChecked(false);
}

void DeviceSettingsDialog::on_cbLaser2IsRF_toggled(bool checked)
{
    if (checked)
        ui->cbLaser2IsFiber->setChecked(false);
}

void DeviceSettingsDialog::on_cbLaser1IsFiber_toggled(bool checked)
{
    if (checked)
        ui->cbLaser1IsRF->setChecked(false);
}

void DeviceSettingsDialog::on_cbLaser2IsFiber_toggled(bool checked)
{
    if (checked)
        ui->cbLaser2IsRF->setChecked(false);
}

// --- OK ---

void DeviceSettingsDialog::commitDspOptions()
{
    QJsonObject& settings = device->Settings;
    if (driver->SupportsJobStartDelay())
        writeJsonFloat(settings, "JobStartDelay"_L1, float(ui->sbStartDelay->value()));
    if (driver->SupportsJobEndDelay())
        writeJsonFloat(settings, "JobEndDelay"_L1, float(ui->sbEndDelay->value()));
    if (!gcodeDevice() && driver->GetLaserCount() > 1) {
        writeJsonBool(settings, "Laser2Enabled"_L1, ui->grpLaser2->isChecked());
        writeJsonBool(settings, "Laser2_OnlyOneAtOnce"_L1, ui->cbOnlyOneLaserAtOnce->isChecked());
        writeJsonString(settings, "Laser1Name"_L1, ui->leLaser1Name->text());
        writeJsonString(settings, "Laser2Name"_L1, ui->leLaser2Name->text());
        writeJsonBool(settings, "Laser2OffsetEnabled"_L1, ui->cbEnableLaser2Offset->isChecked());
        writeJsonFloat(settings, "Laser2OffsetX"_L1, float(ui->sbLaser2OffsetX->value()));
        writeJsonFloat(settings, "Laser2OffsetY"_L1, float(ui->sbLaser2OffsetY->value()));
    }
    if (driver->CanUploadFiles()) {
        writeJsonBool(settings, "AutoIncrementFilename"_L1, ui->cbAutoIncrementUploads->isChecked());
        writeJsonBool(settings, "DisableStart"_L1, ui->cbDisableStart->isChecked());
    }
    if (driver->SupportsFrameBoundsCheck())
        writeJsonBool(settings, "FrameBoundsCheck"_L1, ui->cbFrameBoundsCheck->isChecked());
    if (driver->SupportsNetworkTimeout())
        writeJsonInt(settings, "NetworkTimeout"_L1, ui->sbNetTimeout->value());
}

void DeviceSettingsDialog::commitDspDevice()
{
    QJsonObject& settings = device->Settings;
    writeJsonBool(settings, "Laser1IsRFTube"_L1, ui->cbLaser1IsRF->isChecked());
    writeJsonBool(settings, "Laser2IsRFTube"_L1, ui->cbLaser2IsRF->isChecked());
    writeJsonBool(settings, "Laser1IsFiber"_L1, ui->cbLaser1IsFiber->isChecked());
    writeJsonBool(settings, "Laser2IsFiber"_L1, ui->cbLaser2IsFiber->isChecked());
    if (device->usesNetworkConnection())
        device->Info = ui->tbIPAddress->text();
    if (topWisdom(driver))
        writeJsonInt(settings, "MachineSignature"_L1, ui->cbAlternateMachineID->isChecked() ? 1 : 0);
}
