#include "devicesettings/DeviceSettingsGCodePage.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/CustomGCodeConfig.h"
#include "devicesettings/DeviceSettingKeys.h"

#include "messages/MessageBoxes.h"
#include "widgets/DigitsToInt.h"
#include "widgets/StoredValue.h"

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

DeviceSettingsGCodePage::DeviceSettingsGCodePage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope,
                                                 QWidget* dialog)
    : DeviceSettingsPage(scope, dialog)
    , ui(ui)
    , dialog(dialog)
{
    connect(ui.cbEnableGCodeClustering, &QCheckBox::clicked, this, &DeviceSettingsGCodePage::clusteringClicked);
}

bool DeviceSettingsGCodePage::gcodeDevice() const
{
    return scope.driver && scope.driver->IsGCodeDevice();
}

void DeviceSettingsGCodePage::fill()
{
    fillSerialAndJog();
    if (gcodeDevice()) {
        ui.swControllerStack->setCurrentWidget(ui.pgGCode);
        fillGCodeConnection();
    }
    fillCommonOptions();
    if (gcodeDevice())
        fillGCodeTab();
}

void DeviceSettingsGCodePage::commit()
{
    commitCommonOptions();
    if (gcodeDevice())
        commitGCodeTab();
}

// --- Show ---

void DeviceSettingsGCodePage::fillSerialAndJog()
{
    const bool dtr = scope.driver->SupportsDTR();
    ui.cbEnableDTR->setVisible(dtr);
    if (dtr)
        ui.cbEnableDTR->setChecked(readJsonOr(scope.device->Settings, "EnableDTR"_L1, false));
    const bool jog = gcodeDevice() && jogCommandDriver(scope.driver);
    ui.cbEnableNewGrblJog->setVisible(jog);
    if (jog)
        ui.cbEnableNewGrblJog->setChecked(readJsonOr(scope.device->Settings, "EnableGrblJCommand"_L1, false));
}

void DeviceSettingsGCodePage::fillGCodeConnection()
{
    ui.cbPositionQuery->setChecked(scope.device->PositionTimerEnable);
    if (scope.device->usesNetworkConnection()) {
        showAll({ui.lblBaudRate, ui.cbBaudRate}, false);
        showStoredValue(*ui.sbNetworkPort, readJsonOr(scope.device->Settings, "NetworkPort"_L1, 23));
    } else {
        showAll({ui.lblNetworkPort, ui.sbNetworkPort}, false);
    }
    // The drivers fetch and check when the keys are absent.
    const bool grbl = scope.driver->IsGrblBased();
    showAll({ui.cbFetchSettingsOnConnect, ui.cbCheckG54}, grbl);
    if (grbl) {
        ui.cbFetchSettingsOnConnect->setChecked(readJsonOr(scope.device->Settings, "AllowSettingsFetch"_L1, true));
        ui.cbCheckG54->setChecked(readJsonOr(scope.device->Settings, "ShowG54Warning"_L1, true));
    }
}

// The custom tab has its own boxes for the settings fetch and the offsets
// check: one key each, so the two boxes of a key move together and OK writes
// what both show.
void DeviceSettingsGCodePage::linkCustomTabOptions()
{
    if (!scope.driver->IsGrblBased())
        return; // the boxes here are hidden and not written
    const std::pair<QCheckBox*, QLatin1StringView> pairs[] = {
        {ui.cbFetchSettingsOnConnect, "AllowSettingsFetch"_L1},
        {ui.cbCheckG54, "ShowG54Warning"_L1},
    };
    for (const auto& [box, key] : pairs) {
        auto* twin = qobject_cast<QCheckBox*>(ui.customCustomConfig->optionControl(key));
        if (!twin)
            continue;
        twin->setChecked(box->isChecked()); // this box shows the driver's default for a missing key
        connect(box, &QCheckBox::toggled, twin, &QCheckBox::setChecked);
        connect(twin, &QCheckBox::toggled, box, &QCheckBox::setChecked);
    }
}

void DeviceSettingsGCodePage::fillCommonOptions()
{
    if (!gcodeDevice()) {
        ui.cbPositionQuery->hide();
        showAll({ui.cbFetchSettingsOnConnect, ui.cbCheckG54}, false);
    }
    ui.cbAutoHome->setChecked(scope.device->HomeOnStartup);

    const bool g0 = scope.driver->SupportsG0Overscan();
    ui.cbUseG0ForOverscan->setVisible(g0);
    if (g0)
        ui.cbUseG0ForOverscan->setChecked(readJsonOr(scope.device->Settings, "UseG0ForOverscan"_L1, false));
    ui.cbForceSParamOutput->setChecked(readJsonOr(scope.device->Settings, "ForceSValueOutput"_L1, false));

    if (scope.driver->SupportsGCodeClustering()) {
        bool clustering = readJsonOr(scope.device->Settings, "SmoothieClustering"_L1, false);
        readJsonBool(scope.device->Settings, "GCodeClustering"_L1, clustering);
        ui.cbEnableGCodeClustering->setChecked(clustering);
    } else {
        ui.cbEnableGCodeClustering->hide();
        ui.cbEnableGCodeClustering->setChecked(false);
    }
    if (scope.driver->HasInstantPause()) {
        ui.cbFastPause->hide();
        ui.cbFastPause->setChecked(false);
    } else {
        ui.cbFastPause->setChecked(readJsonOr(scope.device->Settings, "FastPausing"_L1, true));
    }
    if (scope.driver->ChecksBoundsInController())
        ui.cbEnableBoundsWarning->hide();
    else
        ui.cbEnableBoundsWarning->setChecked(readJsonOr(scope.device->Settings, "EnableBoundsCheck"_L1, true));

    const bool sScale = scope.driver->IsCustomGCode() || scope.driver->SupportsSScale();
    showAll({ui.lnSeparator, ui.lblSRange, ui.sbSValueMax}, sScale);
    if (sScale)
        ui.sbSValueMax->setValue(int(scope.driver->GetSScale()));
    if (scope.driver->SupportsBaudRate())
        selectBaudRate();
    else
        showAll({ui.lblBaudRate, ui.cbBaudRate}, false);

}

void DeviceSettingsGCodePage::selectBaudRate()
{
    // A stored rate that matches no item leaves the current one.
    const int rate = scope.driver->GetBaudRate();
    for (int row = 0; row < ui.cbBaudRate->count(); ++row)
        if (digitsToInt(ui.cbBaudRate->itemText(row)) == rate) {
            ui.cbBaudRate->setCurrentIndex(row);
            return;
        }
}

void DeviceSettingsGCodePage::fillGCodeTab()
{
    // The custom driver's scripts are its blocks: its tab is gone and these stay empty.
    if (!scope.driver->IsCustomGCode()) {
        QString script;
        readJsonString(scope.device->Settings, "StartGCode"_L1, script);
        ui.txtPreGcode->setPlainText(script);
        script.clear();
        readJsonString(scope.device->Settings, "EndGCode"_L1, script);
        ui.txtPostGCode->setPlainText(script);
    }
    // A custom device without the keys streams as its flavour's profile says.
    int transferMode = 0;
    int targetBuffer = 64;
    if (auto* custom = dynamic_cast<Protocol_GCode_Custom*>(scope.driver)) {
        transferMode = custom->communicationProfile().TransferMode;
        targetBuffer = custom->communicationProfile().TargetBufferSize;
    }
    ui.cbTransferMode->setCurrentIndex(readJsonOr(scope.device->Settings, "TransferMode"_L1, transferMode) != 0 ? 1 : 0);
    showStoredValue(*ui.sbTargetBuffer, readJsonOr(scope.device->Settings, "TargetBufferSize"_L1, targetBuffer));
}

void DeviceSettingsGCodePage::flavorChanged(int flavor)
{
    CustomGCodeScript script;
    CustomGCodeProfiles profiles(&script);
    profiles.ensureLoaded();
    const CustomGCodeCommProfile profile = profiles.profileFor(GCodeDialect(flavor));

    const bool sScale = scope.driver && (scope.driver->IsCustomGCode() || scope.driver->SupportsSScale());
    showAll({ui.lblSRange, ui.sbSValueMax}, sScale);
    if (sScale)
        ui.sbSValueMax->setValue(int(scope.driver->GetSScale()));
    const bool baud = scope.driver && scope.driver->SupportsBaudRate();
    showAll({ui.lblBaudRate, ui.cbBaudRate}, baud);
    if (baud)
        selectBaudRate();
    ui.cbTransferMode->setCurrentIndex(profile.TransferMode != 0 ? 1 : 0);
    ui.sbTargetBuffer->setValue(profile.TargetBufferSize);
}

// --- Slots ---

void DeviceSettingsGCodePage::clusteringClicked(bool checked)
{
    if (checked)
        showPlainMessage(tr("Requires supported firmware"),
                         tr("Please note that the use of GCode clustering requires firmware that supports it."), false,
                         true, dialog);
}

// --- OK ---

void DeviceSettingsGCodePage::commitCommonOptions()
{
    QJsonObject& settings = scope.device->Settings;
    if (scope.driver->SupportsSScale())
        scope.driver->SetSScale(float(ui.sbSValueMax->value()));
    scope.device->HomeOnStartup = ui.cbAutoHome->isChecked();
    if (!scope.driver->ChecksBoundsInController())
        writeJsonBool(settings, "EnableBoundsCheck"_L1, ui.cbEnableBoundsWarning->isChecked());
    if (scope.driver->SupportsDTR()) {
        // Against what the driver uses now: the stored key, else off.
        const bool dtr = ui.cbEnableDTR->isChecked();
        if (dtr != readJsonOr(scope.device->Settings, "EnableDTR"_L1, false))
            changedConnection = true;
        writeJsonBool(settings, "EnableDTR"_L1, dtr);
    }
    if (scope.driver->IsGrblBased()) {
        writeJsonBool(settings, "AllowSettingsFetch"_L1, ui.cbFetchSettingsOnConnect->isChecked());
        writeJsonBool(settings, "ShowG54Warning"_L1, ui.cbCheckG54->isChecked());
        if (scope.driver->IsCustomGCode() || jogCommandDriver(scope.driver))
            writeJsonBool(settings, "EnableGrblJCommand"_L1,
                          jogCommandDriver(scope.driver) && ui.cbEnableNewGrblJog->isChecked());
    }
    if (scope.driver->SupportsG0Overscan())
        writeJsonBool(settings, "UseG0ForOverscan"_L1, ui.cbUseG0ForOverscan->isChecked());
    writeJsonBool(settings, "ForceSValueOutput"_L1, ui.cbForceSParamOutput->isChecked());
    if (scope.driver->SupportsGCodeClustering())
        writeJsonBool(settings, "GCodeClustering"_L1, ui.cbEnableGCodeClustering->isChecked());
    if (!scope.driver->HasInstantPause())
        writeJsonBool(settings, "FastPausing"_L1, ui.cbFastPause->isChecked());
    if (scope.driver->SupportsBaudRate()) {
        const int rate = digitsToInt(ui.cbBaudRate->currentText());
        if (rate != scope.driver->GetBaudRate())
            changedConnection = true;
        writeJsonInt(settings, "BaudRate"_L1, rate);
    }
}

void DeviceSettingsGCodePage::commitGCodeTab()
{
    QJsonObject& settings = scope.device->Settings;
    writeJsonString(settings, "StartGCode"_L1, ui.txtPreGcode->toPlainText());
    writeJsonString(settings, "EndGCode"_L1, ui.txtPostGCode->toPlainText());
    writeJsonInt(settings, "TransferMode"_L1, ui.cbTransferMode->currentIndex());
    if (scope.device->usesNetworkConnection())
        writeJsonInt(settings, "NetworkPort"_L1, ui.sbNetworkPort->value());
    writeJsonInt(settings, "TargetBufferSize"_L1, ui.sbTargetBuffer->value());
    scope.device->PositionTimerEnable = ui.cbPositionQuery->isChecked();
    if (auto* gcode = dynamic_cast<Protocol_GCode_Base*>(scope.driver))
        gcode->statusPolling.store(scope.device->PositionTimerEnable);
}
