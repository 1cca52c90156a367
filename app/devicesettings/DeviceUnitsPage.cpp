#include "devicesettings/DeviceUnitsPage.h"

#include "ui_DeviceSettingsDialog.h"

#include "prefs/Preferences.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int firstInchMode = 2;

bool inchMode(int mode)
{
    return mode >= firstInchMode;
}
} // namespace

DeviceUnitsPage::DeviceUnitsPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QObject* parent,
                                 std::function<void(int mode)> chosen)
    : DeviceSettingsPage(scope, parent)
    , ui(ui)
{
    DisplayUnits shown;
    if (scope.preferences)
        shown.setMode(scope.preferences->units());
    (shown.isMetric() ? ui.rbMetric : ui.rbImperial)->setChecked(true);
    listControlUnits();
    connect(ui.rbMetric, &QRadioButton::clicked, this, [chosen] { chosen(metricDesignMode); });
    connect(ui.rbImperial, &QRadioButton::clicked, this, [chosen] { chosen(inchDesignMode); });
    connect(ui.cmbControlUnits, &QComboBox::currentIndexChanged, this, &DeviceUnitsPage::controlUnitsChosen);
    connect(ui.chkLinkUnits, &QCheckBox::clicked, this, &DeviceUnitsPage::linkClicked);
}

bool DeviceUnitsPage::unitsLinked() const
{
    bool linked = true;
    if (const UserDevice* record = scope.device)
        readJsonBool(record->Settings, "LinkDesignAndControlUnits"_L1, linked);
    return linked;
}

void DeviceUnitsPage::listControlUnits()
{
    loading = true;
    ui.cmbControlUnits->clear();
    for (int mode = 0; mode <= 5; ++mode) {
        DisplayUnits units;
        units.setMode(mode);
        ui.cmbControlUnits->addItem(units.speedLabel(), mode);
    }
    const int current = ui.cmbControlUnits->findData(scope.control->mode);
    if (current >= 0)
        ui.cmbControlUnits->setCurrentIndex(current);
    loading = false;
}

void DeviceUnitsPage::fill()
{
    if (!scope.driver->IsGCodeDevice())
        ui.grpUnitAndGrids->hide();
    loading = true;
    ui.chkLinkUnits->setChecked(unitsLinked());
    loading = false;
}

void DeviceUnitsPage::commit()
{
    if (Preferences* prefs = scope.preferences) {
        if (ui.rbMetric->isChecked())
            prefs->setUnits(metricDesignMode);
        else if (ui.rbImperial->isChecked())
            prefs->setUnits(inchDesignMode);
    }
}

void DeviceUnitsPage::controlUnitsChosen(int index)
{
    if (loading || index < 0)
        return;
    const bool linked = unitsLinked();
    const int mode = ui.cmbControlUnits->itemData(index).toInt();
    Preferences* prefs = scope.preferences;
    scope.control->setMode(mode);
    if (prefs)
        prefs->setControlUnits(mode);
    if (linked) {
        scope.defaults->setMode(mode);
        if (prefs)
            prefs->setDefaultUnits(mode);
    }
}

void DeviceUnitsPage::linkClicked(bool checked)
{
    UserDevice* record = scope.device;
    if (loading || !record)
        return;
    writeJsonBool(record->Settings, "LinkDesignAndControlUnits"_L1, checked);
    const int control = scope.control->mode;
    if (checked && inchMode(scope.defaults->mode) != inchMode(control)) {
        scope.defaults->setMode(control);
        if (scope.preferences)
            scope.preferences->setDefaultUnits(control);
    }
}
