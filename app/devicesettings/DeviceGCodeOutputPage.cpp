#include "devicesettings/DeviceGCodeOutputPage.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/DeviceSettingKeys.h"

#include "messages/MessageBoxes.h"
#include "widgets/UnitSpinBoxes.h"
#include "widgets/StoredValue.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

using namespace Qt::StringLiterals;
using namespace deviceSettingKeys;

DeviceGCodeOutputPage::DeviceGCodeOutputPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope,
                                             QWidget* dialog)
    : DeviceSettingsPage(scope, dialog)
    , ui(ui)
    , dialog(dialog)
{
    connect(ui.cbAirAssistM7, &QRadioButton::clicked, this, &DeviceGCodeOutputPage::airAssistM7Clicked);
    connect(ui.cbEnableLaserFire, &QCheckBox::stateChanged, this, &DeviceGCodeOutputPage::laserFireChanged);
}

void DeviceGCodeOutputPage::fill()
{
    const bool air = scope.driver->SupportsAirAssist();
    showAll({ui.grpAirAssist, ui.lblAirAssist}, air);
    (air && readJsonOr(scope.device->Settings, "AirAssistM7"_L1, false) ? ui.cbAirAssistM7 : ui.cbAirAssistM8)->setChecked(true);

    const bool whiteSkip = scope.driver->SupportsSkipWhite();
    showAll({ui.cbWhiteSkip, ui.lblSkipSpeed, ui.sbWhiteSkip}, whiteSkip);
    if (whiteSkip) {
        ui.cbWhiteSkip->setChecked(readJsonOr(scope.device->Settings, "SkipWhiteFlag"_L1, false));
        float speed = 0.0f;
        readJsonFloat(scope.device->Settings, "SkipWhiteSpeed"_L1, speed);
        const QSignalBlocker block(ui.sbWhiteSkip);
        showStoredValue(*ui.sbWhiteSkip, speed * scope.design->speedFactor);
    }

    const bool fire = scope.driver->SupportsLaserFire();
    showAll({ui.cbEnableLaserFire, ui.cbLaserOnWhenFraming, ui.sbFirePower}, fire);
    if (fire) {
        ui.cbEnableLaserFire->setChecked(readJsonOr(scope.device->Settings, "LaserFire_Enable"_L1, false));
        laserFireChanged(ui.cbEnableLaserFire->checkState());
        ui.cbLaserOnWhenFraming->setChecked(readJsonOr(scope.device->Settings, "LaserFrame_Enable"_L1, false));
        float power = 0.0f;
        readJsonFloat(scope.device->Settings, "LaserFire_Power"_L1, power);
        // The box's 20 % is the fire button's safety cap: a stored power above it is cut, not kept.
        ui.sbFirePower->setValue(power);
    }

    const bool toolIndex = scope.driver->SupportsToolIndex();
    showAll({ui.lblToolIndex, ui.sbToolIndex}, toolIndex);
    if (toolIndex)
        showStoredValue(*ui.sbToolIndex, readJsonOr(scope.device->Settings, "MarlinToolIndex"_L1, 0));

    const bool m3 = scope.driver->SupportsM3LaserMode();
    showAll({ui.grpMarlinLaserControl, ui.lblMarlinLaserControl}, m3);
    if (m3)
        (readJsonOr(scope.device->Settings, "MarlinUseM3"_L1, false) ? ui.rbM3M5 : ui.rbM106M107)->setChecked(true);
    if (scope.driver->SupportsInlinePower()) {
        if (readJsonOr(scope.device->Settings, "MarlinUseInlinePower"_L1, false))
            ui.rbInlinePower->setChecked(true); // the group's buttons exclude each other
    } else {
        ui.rbInlinePower->hide();
    }
}

void DeviceGCodeOutputPage::showUnits(const DisplayUnits& from)
{
    const double whiteSkip = ui.sbWhiteSkip->value() / from.speedFactor;
    const DisplayUnits& design = *scope.design;
    setupSpeedSpinBox(design, ui.sbWhiteSkip, 0, 1500, 25, 1);
    setBlocked(ui.sbWhiteSkip, whiteSkip * design.speedFactor);
    ui.lblSkipSpeed->setText(design.speedUnit);
}

void DeviceGCodeOutputPage::commit()
{
    QJsonObject& settings = scope.device->Settings;
    if (scope.driver->SupportsSkipWhite()) {
        const float speed = float(ui.sbWhiteSkip->value() / scope.design->speedFactor);
        writeJsonBool(settings, "SkipWhiteFlag"_L1, ui.cbWhiteSkip->isChecked());
        writeJsonFloat(settings, "SkipWhiteSpeed"_L1, speed);
        writeJsonBool(settings, "Sim_FastWhiteScan"_L1, ui.cbWhiteSkip->isChecked());
        writeJsonFloat(settings, "Sim_FastWhiteScanSpeed"_L1, speed);
    }
    if (scope.driver->SupportsAirAssist())
        writeJsonBool(settings, "AirAssistM7"_L1, ui.cbAirAssistM7->isChecked());
    writeJsonBool(settings, "LaserFire_Enable"_L1, ui.cbEnableLaserFire->isChecked());
    writeJsonBool(settings, "LaserFrame_Enable"_L1, ui.cbLaserOnWhenFraming->isChecked());
    writeJsonFloat(settings, "LaserFire_Power"_L1, float(ui.sbFirePower->value()));
    if (scope.driver->SupportsToolIndex())
        writeJsonInt(settings, "MarlinToolIndex"_L1, ui.sbToolIndex->value());
    if (scope.driver->SupportsM3LaserMode())
        writeJsonBool(settings, "MarlinUseM3"_L1, ui.rbM3M5->isChecked());
    if (scope.driver->SupportsInlinePower())
        writeJsonBool(settings, "MarlinUseInlinePower"_L1, ui.rbInlinePower->isChecked());
}

void DeviceGCodeOutputPage::airAssistM7Clicked()
{
    if (!ui.cbAirAssistM7->isChecked())
        return;
    if (!showWarningMessage(tr("Are you sure?"),
                            tr("Support for the M7 command is not enabled in GRBL by default.\nThis will result in "
                               "errors unless your version of GRBL has\nsupport for this enabled.  Are you sure you "
                               "want to do this?"),
                            true, false, dialog))
        ui.cbAirAssistM8->setChecked(true);
}

void DeviceGCodeOutputPage::laserFireChanged(int state)
{
    const bool on = state != Qt::Unchecked;
    ui.cbLaserOnWhenFraming->setEnabled(on);
    ui.sbFirePower->setEnabled(on);
}
