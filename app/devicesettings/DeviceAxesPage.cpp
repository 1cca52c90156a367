#include "devicesettings/DeviceAxesPage.h"

#include "ui_DeviceSettingsDialog.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/dsp/RuidaModels.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"

using namespace Qt::StringLiterals;

DeviceAxesPage::DeviceAxesPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QObject* parent)
    : DeviceSettingsPage(scope, parent)
    , ui(ui)
{
}

bool DeviceAxesPage::ruidaDriver() const
{
    return scope.driver->GetDeviceName() == "Ruida"_L1;
}

void DeviceAxesPage::fill()
{
    const QJsonObject& settings = scope.device->Settings;
    Protocol& driver = *scope.driver;
    const ProtocolDescriptor* kind = scope.kind;
    if (!driver.HasZAxis()) {
        // The boxes keep the form's states, which OK writes.
        ui.grpZControl->hide();
    } else {
        ui.cbEnableZ->setChecked(readJsonOr(settings, "EnableZ"_L1, false));
        ui.cbRelativeZOnly->setChecked(readJsonOr(settings, "RelativeZOnly"_L1, driver.DefaultRelativeZOnly()));
        if (driver.SupportsNegativeZ()) {
            ui.cbNegativeZ->setChecked(readJsonOr(settings, "NegativeZ"_L1, false));
        } else {
            ui.cbNegativeZ->hide();
            ui.cbNegativeZ->setChecked(false);
        }
        ui.cbOptimizeZMoves->setChecked(readJsonOr(settings, "OptimizeZ"_L1, false));
        if (!kind || !kind->zOptionsChoice) {
            ui.cbEnableZ->setChecked(kind && kind->defaultEnableZ);
            for (QCheckBox* box : {ui.cbEnableZ, ui.cbRelativeZOnly, ui.cbNegativeZ})
                box->setEnabled(false);
        }
        const bool ruida = ruidaDriver();
        ui.cbUmbrixPolar->setVisible(ruida);
        ui.cbUmbrixPolar->setChecked(ruida && readJsonOr(settings, "UmbrixPolar"_L1, false));
        ui.cbK332N_ZRemap->setChecked(!ruida || readJsonOr(settings, "KT332NZ_Remap"_L1, true));
        ui.cbK332N_ZRemap->setVisible(ruida && driver.ControllerModel() == int(RuidaModel::KT332N));
    }
    const bool uAxis = driver.HasUAxis();
    ui.cbEnableU->setVisible(uAxis);
    if (uAxis)
        ui.cbEnableU->setChecked(readJsonOr(settings, "EnableU"_L1, false));
}

void DeviceAxesPage::commit()
{
    QJsonObject& settings = scope.device->Settings;
    writeJsonBool(settings, "EnableZ"_L1, ui.cbEnableZ->isChecked());
    writeJsonBool(settings, "RelativeZOnly"_L1, ui.cbRelativeZOnly->isChecked());
    writeJsonBool(settings, "NegativeZ"_L1, ui.cbNegativeZ->isChecked());
    writeJsonBool(settings, "OptimizeZ"_L1, ui.cbOptimizeZMoves->isChecked());
    if (ruidaDriver()) {
        writeJsonBool(settings, "UmbrixPolar"_L1, ui.cbUmbrixPolar->isChecked());
        writeJsonBool(settings, "KT332NZ_Remap"_L1, ui.cbK332N_ZRemap->isChecked());
    }
    writeJsonBool(settings, "EnableU"_L1, ui.cbEnableU->isChecked());
}
