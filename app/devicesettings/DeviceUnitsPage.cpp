#include "devicesettings/DeviceUnitsPage.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/ControlUnitsLink.h"

#include "prefs/Preferences.h"

#include "base/DisplayUnits.h"
#include "laser/framework/Protocol.h"

using namespace Qt::StringLiterals;

DeviceUnitsPage::DeviceUnitsPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QObject* parent,
                                 std::function<void(int mode)> chosen)
    : DeviceSettingsPage(scope, parent)
    , ui(ui)
{
    DisplayUnits shown;
    if (scope.preferences)
        shown.setMode(scope.preferences->units());
    (shown.isMetric() ? ui.rbMetric : ui.rbImperial)->setChecked(true);
    controlUnits = new ControlUnitsLink(*ui.cmbControlUnits, *ui.chkLinkUnits, scope, this);
    connect(ui.rbMetric, &QRadioButton::clicked, this, [chosen] { chosen(metricDesignMode); });
    connect(ui.rbImperial, &QRadioButton::clicked, this, [chosen] { chosen(inchDesignMode); });
}

void DeviceUnitsPage::fill()
{
    if (!scope.driver->IsGCodeDevice())
        ui.grpUnitAndGrids->hide();
    controlUnits->showLink();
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
