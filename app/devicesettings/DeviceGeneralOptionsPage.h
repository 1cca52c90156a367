#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include <QCoreApplication>

namespace Ui {
class DeviceSettingsDialog;
}

// The general options of a device record: tab pulse width, the checklist
// (its text is edited at once and survives Cancel), continuous framing, the
// upload overwrite default and whether the rotary settings are kept.
class DeviceGeneralOptionsPage : public DeviceSettingsPage
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSettingsDialog)
public:
    DeviceGeneralOptionsPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QWidget* dialog);

    void fill() override;
    void commit() override;

private:
    void editChecklist();

    Ui::DeviceSettingsDialog& ui;
    QWidget* dialog;
};
