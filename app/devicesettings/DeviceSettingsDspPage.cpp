#include "devicesettings/DeviceSettingsDspPage.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/DeviceSettingKeys.h"
#include "messages/StatusWidget.h"
#include "discovery/BridgeDiscoveryWizard.h"
#include "widgets/StoredValue.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "base/NetworkAddress.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/Connection.h"

using namespace Qt::StringLiterals;
using namespace deviceSettingKeys;

namespace {
bool topWisdom(Protocol* driver)
{
    return driver->GetDeviceName() == "TopWisdom"_L1;
}
} // namespace

DeviceSettingsDspPage::DeviceSettingsDspPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope,
                                             QWidget* dialog)
    : DeviceSettingsPage(scope, dialog)
    , ui(ui)
    , dialog(dialog)
{
    ui.tbIPAddress->validator = isValidNetworkAddress;
    ui.addressStatWidget->setStatus(tr("Invalid IP Address/Hostname"), StatusWidget::Warning);
    connect(ui.tbIPAddress, &QVLineEdit::lineEditChanged, this, &DeviceSettingsDspPage::addressEdited);
    connect(ui.pbBridgeScan, &QPushButton::clicked, this, &DeviceSettingsDspPage::scanBridges);
    connect(ui.cbEnableLaser2Offset, &QCheckBox::toggled, this, &DeviceSettingsDspPage::enableLaser2Offset);
    // An RF tube and a fibre source exclude each other.
    const std::pair<QCheckBox*, QCheckBox*> exclusive[] = {{ui.cbLaser1IsRF, ui.cbLaser1IsFiber},
                                                           {ui.cbLaser2IsRF, ui.cbLaser2IsFiber},
                                                           {ui.cbLaser1IsFiber, ui.cbLaser1IsRF},
                                                           {ui.cbLaser2IsFiber, ui.cbLaser2IsRF}};
    for (const auto& pair : exclusive) {
        QCheckBox* other = pair.second;
        connect(pair.first, &QCheckBox::toggled, this, [other](bool checked) {
            if (checked)
                other->setChecked(false);
        });
    }
}

bool DeviceSettingsDspPage::gcodeDevice() const
{
    return scope.driver && scope.driver->IsGCodeDevice();
}

void DeviceSettingsDspPage::fill()
{
    if (!gcodeDevice()) {
        ui.swControllerStack->setCurrentWidget(ui.pgDSP);
        fillDspPage();
    }
    fillUploadOptions();
}

void DeviceSettingsDspPage::commit()
{
    commitDspOptions();
    if (!gcodeDevice())
        commitDspDevice();
}

void DeviceSettingsDspPage::fillAddress()
{
    // "Scan" finds bridges: only a bridge (relay) connection has one to find.
    ui.pbBridgeScan->setVisible(scope.device->ConnectionKind == connectionKindNumber(ConnectionKind::TCP_Relay));
    if (scope.device->usesNetworkConnection()) {
        ui.tbIPAddress->setTextChecked(scope.device->Info);
    } else {
        for (QWidget* widget : std::initializer_list<QWidget*>{ui.lblIPAddress, ui.tbIPAddress,
                                                               ui.addressStatWidget, ui.lblNetTimeout,
                                                               ui.sbNetTimeout})
            widget->hide();
    }
}

bool DeviceSettingsDspPage::addressRefused() const
{
    return scope.device && scope.device->usesNetworkConnection() && !gcodeDevice() &&
           !isValidNetworkAddress(ui.tbIPAddress->text());
}

void DeviceSettingsDspPage::addressEdited(bool valid, QVLineEdit::Event)
{
    ui.addressStatWidget->setVisible(!valid);
}

// The bridge wizard only chooses here: the chosen address goes into the field
// (checked as typed); a cancel leaves the field as it was.
void DeviceSettingsDspPage::scanBridges()
{
    const std::unique_ptr<BridgeDiscoveryWizard> wizard = bridgeWizardFactory()(dialog);
    wizard->setSelectMode(true);
    if (wizard->exec() == QDialog::Accepted && !wizard->address.isEmpty())
        ui.tbIPAddress->setTextChecked(wizard->address);
}

// --- Show ---

void DeviceSettingsDspPage::fillDspPage()
{
    const bool startDelay = scope.driver->SupportsJobStartDelay();
    showAll({ui.lblStartDelay, ui.sbStartDelay, ui.lblStartDelayUnits}, startDelay);
    if (startDelay)
        showStoredValue(*ui.sbStartDelay, readJsonOr(scope.device->Settings, "JobStartDelay"_L1, 0.0f));
    const bool endDelay = scope.driver->SupportsJobEndDelay();
    showAll({ui.lblEndDelay, ui.sbEndDelay, ui.lblEndDelayUnits}, endDelay);
    if (endDelay)
        showStoredValue(*ui.sbEndDelay, readJsonOr(scope.device->Settings, "JobEndDelay"_L1, 0.0f));
    fillLasers();
    const bool signature = topWisdom(scope.driver);
    ui.cbAlternateMachineID->setVisible(signature);
    int machineSignature = 0;
    readJsonInt(scope.device->Settings, "MachineSignature"_L1, machineSignature);
    ui.cbAlternateMachineID->setChecked(signature && machineSignature != 0);
    const bool boundsCheck = scope.driver->SupportsFrameBoundsCheck();
    ui.cbFrameBoundsCheck->setVisible(boundsCheck);
    if (boundsCheck)
        ui.cbFrameBoundsCheck->setChecked(readJsonOr(scope.device->Settings, "FrameBoundsCheck"_L1, false));
    const bool timeout = scope.driver->SupportsNetworkTimeout();
    showAll({ui.lblNetTimeout, ui.sbNetTimeout}, timeout);
    if (timeout) {
        int ms = 5000;
        readJsonInt(scope.device->Settings, "NetworkTimeout"_L1, ms);
        showStoredValue(*ui.sbNetTimeout, ms);
    }
    fillAddress();
}

void DeviceSettingsDspPage::fillLasers()
{
    ui.cbLaser1IsRF->setChecked(readJsonOr(scope.device->Settings, "Laser1IsRFTube"_L1, false));
    ui.cbLaser2IsRF->setChecked(readJsonOr(scope.device->Settings, "Laser2IsRFTube"_L1, false));
    // After the RF boxes: a laser stored as both ends up a fibre source.
    ui.cbLaser1IsFiber->setChecked(readJsonOr(scope.device->Settings, "Laser1IsFiber"_L1, false));
    ui.cbLaser2IsFiber->setChecked(readJsonOr(scope.device->Settings, "Laser2IsFiber"_L1, false));

    const bool twoLasers = scope.driver->GetLaserCount() > 1;
    ui.grpLaser2->setEnabled(twoLasers);
    ui.grpLaser2->setChecked(readJsonOr(scope.device->Settings, "Laser2Enabled"_L1, false));
    laser2Clicked();
    ui.leLaser1Name->setText(readJsonOr(scope.device->Settings, "Laser1Name"_L1, QString()));
    ui.leLaser2Name->setText(readJsonOr(scope.device->Settings, "Laser2Name"_L1, QString()));
    ui.cbOnlyOneLaserAtOnce->setChecked(readJsonOr(scope.device->Settings, "Laser2_OnlyOneAtOnce"_L1, false));

    const bool offset = readJsonOr(scope.device->Settings, "Laser2OffsetEnabled"_L1, false);
    ui.cbEnableLaser2Offset->setChecked(offset);
    enableLaser2Offset(offset && twoLasers);
    showStoredValue(*ui.sbLaser2OffsetX, readJsonOr(scope.device->Settings, "Laser2OffsetX"_L1, 0.0f));
    showStoredValue(*ui.sbLaser2OffsetY, readJsonOr(scope.device->Settings, "Laser2OffsetY"_L1, 0.0f));
}

void DeviceSettingsDspPage::fillUploadOptions()
{
    const bool upload = scope.driver->CanUploadFiles();
    for (QCheckBox* box : {ui.cbAutoIncrementUploads, ui.cbDisableStart}) {
        box->setVisible(upload);
        box->setEnabled(upload);
    }
    if (upload) {
        ui.cbAutoIncrementUploads->setChecked(readJsonOr(scope.device->Settings, "AutoIncrementFilename"_L1, false));
        ui.cbDisableStart->setChecked(readJsonOr(scope.device->Settings, "DisableStart"_L1, false));
    }
}

// --- Slots ---

void DeviceSettingsDspPage::laser2Clicked()
{
    // The group switches its own children; laser 1's name only matters with two.
    const bool on = ui.grpLaser2->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{ui.cbOnlyOneLaserAtOnce, ui.lblLaser1Name,
                                                           ui.leLaser1Name})
        widget->setEnabled(on);
}

void DeviceSettingsDspPage::enableLaser2Offset(bool checked)
{
    ui.sbLaser2OffsetX->setEnabled(checked);
    ui.sbLaser2OffsetY->setEnabled(checked);
}

// --- OK ---

void DeviceSettingsDspPage::commitDspOptions()
{
    QJsonObject& settings = scope.device->Settings;
    if (scope.driver->SupportsJobStartDelay())
        writeJsonFloat(settings, "JobStartDelay"_L1, float(ui.sbStartDelay->value()));
    if (scope.driver->SupportsJobEndDelay())
        writeJsonFloat(settings, "JobEndDelay"_L1, float(ui.sbEndDelay->value()));
    if (!gcodeDevice() && scope.driver->GetLaserCount() > 1) {
        writeJsonBool(settings, "Laser2Enabled"_L1, ui.grpLaser2->isChecked());
        writeJsonBool(settings, "Laser2_OnlyOneAtOnce"_L1, ui.cbOnlyOneLaserAtOnce->isChecked());
        writeJsonString(settings, "Laser1Name"_L1, ui.leLaser1Name->text());
        writeJsonString(settings, "Laser2Name"_L1, ui.leLaser2Name->text());
        writeJsonBool(settings, "Laser2OffsetEnabled"_L1, ui.cbEnableLaser2Offset->isChecked());
        writeJsonFloat(settings, "Laser2OffsetX"_L1, float(ui.sbLaser2OffsetX->value()));
        writeJsonFloat(settings, "Laser2OffsetY"_L1, float(ui.sbLaser2OffsetY->value()));
    }
    if (scope.driver->CanUploadFiles()) {
        writeJsonBool(settings, "AutoIncrementFilename"_L1, ui.cbAutoIncrementUploads->isChecked());
        writeJsonBool(settings, "DisableStart"_L1, ui.cbDisableStart->isChecked());
    }
    if (scope.driver->SupportsFrameBoundsCheck())
        writeJsonBool(settings, "FrameBoundsCheck"_L1, ui.cbFrameBoundsCheck->isChecked());
    if (scope.driver->SupportsNetworkTimeout())
        writeJsonInt(settings, "NetworkTimeout"_L1, ui.sbNetTimeout->value());
}

void DeviceSettingsDspPage::commitDspDevice()
{
    QJsonObject& settings = scope.device->Settings;
    writeJsonBool(settings, "Laser1IsRFTube"_L1, ui.cbLaser1IsRF->isChecked());
    writeJsonBool(settings, "Laser2IsRFTube"_L1, ui.cbLaser2IsRF->isChecked());
    writeJsonBool(settings, "Laser1IsFiber"_L1, ui.cbLaser1IsFiber->isChecked());
    writeJsonBool(settings, "Laser2IsFiber"_L1, ui.cbLaser2IsFiber->isChecked());
    if (scope.device->usesNetworkConnection())
        scope.device->Info = ui.tbIPAddress->text();
    if (topWisdom(scope.driver))
        writeJsonInt(settings, "MachineSignature"_L1, ui.cbAlternateMachineID->isChecked() ? 1 : 0);
}
