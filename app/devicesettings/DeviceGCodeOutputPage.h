#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include <QCoreApplication>

namespace Ui {
class DeviceSettingsDialog;
}

// What the G-code page of "Other options" sets about the beam and the air:
// white skip, laser fire (test fire and framing), the Marlin tool index and
// laser control, inline power and the air-assist command. Filled and written
// for every driver, the page shown or not, as far as the driver supports each.
class DeviceGCodeOutputPage : public DeviceSettingsPage
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSettingsDialog)
public:
    DeviceGCodeOutputPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QWidget* dialog);

    void fill() override;
    void commit() override;
    void showUnits(const DisplayUnits& from) override;

private:
    void airAssistM7Clicked();
    void laserFireChanged(int state);

    Ui::DeviceSettingsDialog& ui;
    QWidget* dialog;
};
