#include "devicesettings/DeviceGeneralOptionsPage.h"

#include "ui_DeviceSettingsDialog.h"

#include "devicesettings/DeviceSettingKeys.h"
#include "dialogs/ChecklistEditDialog.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

using namespace Qt::StringLiterals;
using namespace deviceSettingKeys;

DeviceGeneralOptionsPage::DeviceGeneralOptionsPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope,
                                                   QWidget* dialog)
    : DeviceSettingsPage(scope, dialog)
    , ui(ui)
    , dialog(dialog)
{
    connect(ui.pbChecklist, &QPushButton::clicked, this, &DeviceGeneralOptionsPage::editChecklist);
}

void DeviceGeneralOptionsPage::fill()
{
    const UserDevice& device = *scope.device;
    Protocol& driver = *scope.driver;
    setBlocked(ui.sbTabPulseWidth, readJsonOr(device.Settings, "TabPulseWidth"_L1, 0.05f));

    const bool continuous = driver.SupportsContinuousFrame();
    ui.cbContinuousFrame->setVisible(continuous);
    ui.cbContinuousFrame->setEnabled(continuous);
    if (continuous)
        ui.cbContinuousFrame->setChecked(readJsonOr(device.Settings, "ContinuousFrame"_L1, false));

    ui.cbOverwriteFileByDefault->hide();
    if (driver.CanUploadFiles()) {
        ui.cbOverwriteFileByDefault->show();
        // Only the Ruida controllers list their files, so only there can
        // an existing file be told apart.
        if (!device.Name.toLower().contains("ruida"_L1)) {
            ui.cbOverwriteFileByDefault->setEnabled(false);
            ui.cbOverwriteFileByDefault->setToolTip(
                tr("Corvane can't check for existing files in your machine's memory.\nAs a result Corvane can't "
                   "tell if it's overwriting a file."));
        }
        ui.cbOverwriteFileByDefault->setChecked(readJsonOr(device.Settings, "overwriteFileByDefault"_L1, false));
    }
    ui.cbChecklist->setChecked(readJsonOr(device.Settings, "Checklist"_L1, false));
    ui.cbSaveRotaryConfig->setChecked(readJsonOr(device.Settings, "SaveRotaryConfig"_L1, false));
}

void DeviceGeneralOptionsPage::commit()
{
    QJsonObject& settings = scope.device->Settings;
    writeJsonFloat(settings, "TabPulseWidth"_L1, float(ui.sbTabPulseWidth->value()));
    writeJsonBool(settings, "ContinuousFrame"_L1, ui.cbContinuousFrame->isChecked());
    writeJsonBool(settings, "overwriteFileByDefault"_L1, ui.cbOverwriteFileByDefault->isChecked());
    writeJsonBool(settings, "Checklist"_L1, ui.cbChecklist->isChecked());
    writeJsonBool(settings, "SaveRotaryConfig"_L1, ui.cbSaveRotaryConfig->isChecked());
}

void DeviceGeneralOptionsPage::editChecklist()
{
    ChecklistEditDialog editor(dialog);
    editor.setDevice(scope.device);
    if (editor.exec() == QDialog::Accepted && editor.isChanged() && scope.device)
        scope.device->Checklist = editor.resultText();
}
