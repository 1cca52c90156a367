// The G-code page of "Other options" and the "GCode" tab: connection,
// streaming, white-skip, finish position, laser fire, Marlin and air-assist
// options, the output options and the start and end G-code.
#include "devicesettings/DeviceSettingsDialog.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/CustomGCodeConfig.h"
#include "devicesettings/DeviceSettingKeys.h"

#include "messages/MessageBoxes.h"
#include "widgets/DigitsToInt.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/CustomGCodeScript.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/gcode/Protocol_GCode_Custom.h"

#include <QCheckBox>

#include <utility>

using namespace Qt::StringLiterals;
using namespace deviceSettingKeys;

namespace {
bool jogCommandDriver(Protocol* driver)
{
    auto* gcode = dynamic_cast<Protocol_GCode_Base*>(driver);
    return gcode && gcode->SupportsJogCommand();
}
} // namespace

// --- Show ---

void DeviceSettingsDialog::fillSerialAndJog()
{
    const bool dtr = driver->SupportsDTR();
    ui->cbEnableDTR->setVisible(dtr);
    if (dtr)
        ui->cbEnableDTR->setChecked(readJsonOr(device->Settings, "EnableDTR"_L1, false));
    const bool jog = gcodeDevice() && jogCommandDriver(driver);
    ui->cbEnableNewGrblJog->setVisible(jog);
    if (jog)
        ui->cbEnableNewGrblJog->setChecked(readJsonOr(device->Settings, "EnableGrblJCommand"_L1, false));
}

void DeviceSettingsDialog::fillGCodeConnection()
{
    ui->cbPositionQuery->setChecked(device->PositionTimerEnable);
    if (device->usesNetworkConnection()) {
        showAll({ui->lblBaudRate, ui->cbBaudRate}, false);
        ui->sbNetworkPort->setValue(readJsonOr(device->Settings, "NetworkPort"_L1, 23));
    } else {
        showAll({ui->lblNetworkPort, ui->sbNetworkPort}, false);
    }
    // The drivers fetch and check when the keys are absent.
    const bool grbl = driver->IsGrblBased();
    showAll({ui->cbFetchSettingsOnConnect, ui->cbCheckG54}, grbl);
    if (grbl) {
        ui->cbFetchSettingsOnConnect->setChecked(readJsonOr(device->Settings, "AllowSettingsFetch"_L1, true));
        ui->cbCheckG54->setChecked(readJsonOr(device->Settings, "ShowG54Warning"_L1, true));
    }
}

// The custom tab has its own boxes for the settings fetch and the offsets
// check: one key each, so the two boxes of a key move together and OK writes
// what both show.
void DeviceSettingsDialog::linkCustomTabOptions()
{
    if (!driver->IsGrblBased())
        return; // the boxes here are hidden and not written
    const std::pair<QCheckBox*, QLatin1StringView> pairs[] = {
        {ui->cbFetchSettingsOnConnect, "AllowSettingsFetch"_L1},
        {ui->cbCheckG54, "ShowG54Warning"_L1},
    };
    for (const auto& [box, key] : pairs) {
        auto* twin = qobject_cast<QCheckBox*>(ui->customCustomConfig->optionControl(key));
        if (!twin)
            continue;
        twin->setChecked(box->isChecked()); // this box shows the driver's default for a missing key
        connect(box, &QCheckBox::toggled, twin, &QCheckBox::setChecked);
        connect(twin, &QCheckBox::toggled, box, &QCheckBox::setChecked);
    }
}

void DeviceSettingsDialog::fillCommonOptions()
{
    if (!gcodeDevice()) {
        ui->cbPositionQuery->hide();
        showAll({ui->cbFetchSettingsOnConnect, ui->cbCheckG54}, false);
    }
    ui->cbAutoHome->setChecked(device->HomeOnStartup);

    const bool g0 = driver->SupportsG0Overscan();
    ui->cbUseG0ForOverscan->setVisible(g0);
    if (g0)
        ui->cbUseG0ForOverscan->setChecked(readJsonOr(device->Settings, "UseG0ForOverscan"_L1, false));
    ui->cbForceSParamOutput->setChecked(readJsonOr(device->Settings, "ForceSValueOutput"_L1, false));

    if (driver->SupportsGCodeClustering()) {
        bool clustering = readJsonOr(device->Settings, "SmoothieClustering"_L1, false);
        readJsonBool(device->Settings, "GCodeClustering"_L1, clustering);
        ui->cbEnableGCodeClustering->setChecked(clustering);
    } else {
        ui->cbEnableGCodeClustering->hide();
        ui->cbEnableGCodeClustering->setChecked(false);
    }
    if (driver->HasInstantPause()) {
        ui->cbFastPause->hide();
        ui->cbFastPause->setChecked(false);
    } else {
        ui->cbFastPause->setChecked(readJsonOr(device->Settings, "FastPausing"_L1, true));
    }
    if (driver->ChecksBoundsInController())
        ui->cbEnableBoundsWarning->hide();
    else
        ui->cbEnableBoundsWarning->setChecked(readJsonOr(device->Settings, "EnableBoundsCheck"_L1, true));

    const bool sScale = driver->IsCustomGCode() || driver->SupportsSScale();
    showAll({ui->lnSeparator, ui->lblSRange, ui->sbSValueMax}, sScale);
    if (sScale)
        ui->sbSValueMax->setValue(int(driver->GetSScale()));
    if (driver->SupportsBaudRate())
        selectBaudRate();
    else
        showAll({ui->lblBaudRate, ui->cbBaudRate}, false);

    const bool air = driver->SupportsAirAssist();
    showAll({ui->grpAirAssist, ui->lblAirAssist}, air);
    (air && readJsonOr(device->Settings, "AirAssistM7"_L1, false) ? ui->cbAirAssistM7 : ui->cbAirAssistM8)->setChecked(true);
}

void DeviceSettingsDialog::selectBaudRate()
{
    // A stored rate that matches no item leaves the current one.
    const int rate = driver->GetBaudRate();
    for (int row = 0; row < ui->cbBaudRate->count(); ++row)
        if (digitsToInt(ui->cbBaudRate->itemText(row)) == rate) {
            ui->cbBaudRate->setCurrentIndex(row);
            return;
        }
}

void DeviceSettingsDialog::fillGCodeOutput()
{
    const bool finish = driver->SupportsUserFinish();
    if (finish)
        ui->cbUseFinishPosition->setChecked(readJsonOr(device->Settings, "EnableUserFinish"_L1, true));
    showAll({ui->cbUseFinishPosition, ui->lblFinishPosX, ui->lblFinishPosY, ui->sbFinishPosX, ui->sbFinishPosY},
            finish);

    const bool whiteSkip = driver->SupportsSkipWhite();
    showAll({ui->cbWhiteSkip, ui->lblSkipSpeed, ui->sbWhiteSkip}, whiteSkip);
    if (whiteSkip) {
        ui->cbWhiteSkip->setChecked(readJsonOr(device->Settings, "SkipWhiteFlag"_L1, false));
        float speed = 0.0f;
        readJsonFloat(device->Settings, "SkipWhiteSpeed"_L1, speed);
        const QSignalBlocker block(ui->sbWhiteSkip);
        ui->sbWhiteSkip->setValue(speed * designUnits().speedFactor);
    }

    const bool fire = driver->SupportsLaserFire();
    showAll({ui->cbEnableLaserFire, ui->cbLaserOnWhenFraming, ui->sbFirePower}, fire);
    if (fire) {
        ui->cbEnableLaserFire->setChecked(readJsonOr(device->Settings, "LaserFire_Enable"_L1, false));
        on_cbEnableLaserFire_stateChanged(ui->cbEnableLaserFire->checkState());
        ui->cbLaserOnWhenFraming->setChecked(readJsonOr(device->Settings, "LaserFrame_Enable"_L1, false));
        float power = 0.0f;
        readJsonFloat(device->Settings, "LaserFire_Power"_L1, power);
        ui->sbFirePower->setValue(power);
    }

    const bool toolIndex = driver->SupportsToolIndex();
    showAll({ui->lblToolIndex, ui->sbToolIndex}, toolIndex);
    if (toolIndex)
        ui->sbToolIndex->setValue(readJsonOr(device->Settings, "MarlinToolIndex"_L1, 0));

    const bool m3 = driver->SupportsM3LaserMode();
    showAll({ui->grpMarlinLaserControl, ui->lblMarlinLaserControl}, m3);
    if (m3)
        (readJsonOr(device->Settings, "MarlinUseM3"_L1, false) ? ui->rbM3M5 : ui->rbM106M107)->setChecked(true);
    if (driver->SupportsInlinePower()) {
        if (readJsonOr(device->Settings, "MarlinUseInlinePower"_L1, false))
            ui->rbInlinePower->setChecked(true); // the group's buttons exclude each other
    } else {
        ui->rbInlinePower->hide();
    }
}

void DeviceSettingsDialog::fillGCodeTab()
{
    // The custom driver's scripts are its blocks: its tab is gone and these stay empty.
    if (!driver->IsCustomGCode()) {
        QString script;
        readJsonString(device->Settings, "StartGCode"_L1, script);
        ui->txtPreGcode->setPlainText(script);
        script.clear();
        readJsonString(device->Settings, "EndGCode"_L1, script);
        ui->txtPostGCode->setPlainText(script);
    }
    // A custom device without the keys streams as its flavour's profile says.
    int transferMode = 0;
    int targetBuffer = 64;
    if (auto* custom = dynamic_cast<Protocol_GCode_Custom*>(driver)) {
        transferMode = custom->communicationProfile().TransferMode;
        targetBuffer = custom->communicationProfile().TargetBufferSize;
    }
    ui->cbTransferMode->setCurrentIndex(readJsonOr(device->Settings, "TransferMode"_L1, transferMode) != 0 ? 1 : 0);
    ui->sbTargetBuffer->setValue(readJsonOr(device->Settings, "TargetBufferSize"_L1, targetBuffer));
}

void DeviceSettingsDialog::on_flavorChanged(int flavor)
{
    CustomGCodeScript script;
    CustomGCodeProfiles profiles(&script);
    profiles.ensureLoaded();
    const CustomGCodeCommProfile profile = profiles.profileFor(GCodeDialect(flavor));

    const bool sScale = driver && (driver->IsCustomGCode() || driver->SupportsSScale());
    showAll({ui->lblSRange, ui->sbSValueMax}, sScale);
    if (sScale)
        ui->sbSValueMax->setValue(int(driver->GetSScale()));
    const bool baud = driver && driver->SupportsBaudRate();
    showAll({ui->lblBaudRate, ui->cbBaudRate}, baud);
    if (baud)
        selectBaudRate();
    ui->cbTransferMode->setCurrentIndex(profile.TransferMode != 0 ? 1 : 0);
    ui->sbTargetBuffer->setValue(profile.TargetBufferSize);
}

// --- Slots ---

void DeviceSettingsDialog::on_cbAirAssistM7_clicked()
{
    if (!ui->cbAirAssistM7->isChecked())
        return;
    if (!showWarningMessage(tr("Are you sure?"),
                            tr("Support for the M7 command is not enabled in GRBL by default.\nThis will result in "
                               "errors unless your version of GRBL has\nsupport for this enabled.  Are you sure you "
                               "want to do this?"),
                            true, false, this))
        ui->cbAirAssistM8->setChecked(true);
}

void DeviceSettingsDialog::on_cbEnableGCodeClustering_clicked(bool checked)
{
    if (checked)
        showPlainMessage(tr("Requires supported firmware"),
                         tr("Please note that the use of GCode clustering requires firmware that supports it."), false,
                         true, this);
}

void DeviceSettingsDialog::on_cbEnableLaserFire_stateChanged(int state)
{
    const bool on = state != Qt::Unchecked;
    ui->cbLaserOnWhenFraming->setEnabled(on);
    ui->sbFirePower->setEnabled(on);
}

// --- OK ---

void DeviceSettingsDialog::commitCommonOptions()
{
    QJsonObject& settings = device->Settings;
    if (driver->SupportsSScale())
        driver->SetSScale(float(ui->sbSValueMax->value()));
    device->HomeOnStartup = ui->cbAutoHome->isChecked();
    if (!driver->ChecksBoundsInController())
        writeJsonBool(settings, "EnableBoundsCheck"_L1, ui->cbEnableBoundsWarning->isChecked());
    if (driver->SupportsDTR()) {
        // Against what the driver uses now: the stored key, else off.
        const bool dtr = ui->cbEnableDTR->isChecked();
        if (dtr != readJsonOr(device->Settings, "EnableDTR"_L1, false))
            connectionChanged = true;
        writeJsonBool(settings, "EnableDTR"_L1, dtr);
    }
    if (driver->IsGrblBased()) {
        writeJsonBool(settings, "AllowSettingsFetch"_L1, ui->cbFetchSettingsOnConnect->isChecked());
        writeJsonBool(settings, "ShowG54Warning"_L1, ui->cbCheckG54->isChecked());
        if (driver->IsCustomGCode() || jogCommandDriver(driver))
            writeJsonBool(settings, "EnableGrblJCommand"_L1,
                          jogCommandDriver(driver) && ui->cbEnableNewGrblJog->isChecked());
    }
    if (driver->SupportsG0Overscan())
        writeJsonBool(settings, "UseG0ForOverscan"_L1, ui->cbUseG0ForOverscan->isChecked());
    writeJsonBool(settings, "ForceSValueOutput"_L1, ui->cbForceSParamOutput->isChecked());
    if (driver->SupportsGCodeClustering())
        writeJsonBool(settings, "GCodeClustering"_L1, ui->cbEnableGCodeClustering->isChecked());
    if (!driver->HasInstantPause())
        writeJsonBool(settings, "FastPausing"_L1, ui->cbFastPause->isChecked());
    if (driver->SupportsBaudRate()) {
        const int rate = digitsToInt(ui->cbBaudRate->currentText());
        if (rate != driver->GetBaudRate())
            connectionChanged = true;
        writeJsonInt(settings, "BaudRate"_L1, rate);
    }
}

void DeviceSettingsDialog::commitGCodeOutput()
{
    QJsonObject& settings = device->Settings;
    if (driver->SupportsSkipWhite()) {
        const float speed = float(ui->sbWhiteSkip->value() / designUnits().speedFactor);
        writeJsonBool(settings, "SkipWhiteFlag"_L1, ui->cbWhiteSkip->isChecked());
        writeJsonFloat(settings, "SkipWhiteSpeed"_L1, speed);
        writeJsonBool(settings, "Sim_FastWhiteScan"_L1, ui->cbWhiteSkip->isChecked());
        writeJsonFloat(settings, "Sim_FastWhiteScanSpeed"_L1, speed);
    }
    if (driver->SupportsUserFinish()) {
        // Written only when changed, so a device without the key keeps none.
        const bool finish = ui->cbUseFinishPosition->isChecked();
        if (finish != readJsonOr(device->Settings, "EnableUserFinish"_L1, true))
            writeJsonBool(settings, "EnableUserFinish"_L1, finish);
    }
    commitFinishAndOrigin();
    if (driver->SupportsAirAssist())
        writeJsonBool(settings, "AirAssistM7"_L1, ui->cbAirAssistM7->isChecked());
    writeJsonBool(settings, "LaserFire_Enable"_L1, ui->cbEnableLaserFire->isChecked());
    writeJsonBool(settings, "LaserFrame_Enable"_L1, ui->cbLaserOnWhenFraming->isChecked());
    writeJsonFloat(settings, "LaserFire_Power"_L1, float(ui->sbFirePower->value()));
    if (driver->SupportsToolIndex())
        writeJsonInt(settings, "MarlinToolIndex"_L1, ui->sbToolIndex->value());
    if (driver->SupportsM3LaserMode())
        writeJsonBool(settings, "MarlinUseM3"_L1, ui->rbM3M5->isChecked());
    if (driver->SupportsInlinePower())
        writeJsonBool(settings, "MarlinUseInlinePower"_L1, ui->rbInlinePower->isChecked());
}

void DeviceSettingsDialog::commitGCodeTab()
{
    QJsonObject& settings = device->Settings;
    writeJsonString(settings, "StartGCode"_L1, ui->txtPreGcode->toPlainText());
    writeJsonString(settings, "EndGCode"_L1, ui->txtPostGCode->toPlainText());
    writeJsonInt(settings, "TransferMode"_L1, ui->cbTransferMode->currentIndex());
    if (device->usesNetworkConnection())
        writeJsonInt(settings, "NetworkPort"_L1, ui->sbNetworkPort->value());
    writeJsonInt(settings, "TargetBufferSize"_L1, ui->sbTargetBuffer->value());
    device->PositionTimerEnable = ui->cbPositionQuery->isChecked();
    if (auto* gcode = dynamic_cast<Protocol_GCode_Base*>(driver))
        gcode->statusPolling.store(device->PositionTimerEnable);
}
