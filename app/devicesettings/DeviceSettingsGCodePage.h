#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include <QCoreApplication>

namespace Ui {
class DeviceSettingsDialog;
}

// The G-code page of "Other options" and the "GCode" tab: connection,
// streaming, the output options and the start and end G-code (the beam's and
// the air's options are DeviceGCodeOutputPage's). The common options (homing,
// bounds check, S maximum, baud rate, ...) are filled and written for every
// driver, the page shown or not.
class DeviceSettingsGCodePage : public DeviceSettingsPage
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSettingsDialog)
public:
    DeviceSettingsGCodePage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QWidget* dialog);

    void fill() override;
    void commit() override;

    // The custom tab's twins of the settings-fetch and offsets-check boxes
    // move with these (call once that tab shows the device).
    void linkCustomTabOptions();
    // A custom G-code flavour was chosen: the S maximum, the baud rate and
    // the flavour's transfer mode and target buffer follow.
    void flavorChanged(int flavor);
    // OK changed what the connection is made with (DTR, baud rate).
    bool connectionChanged() const { return changedConnection; }

private:
    bool gcodeDevice() const;
    void fillSerialAndJog();
    void fillGCodeConnection();
    void fillCommonOptions();
    void fillGCodeTab();
    void selectBaudRate();
    void commitCommonOptions();
    void commitGCodeTab();
    void clusteringClicked(bool checked);

    Ui::DeviceSettingsDialog& ui;
    QWidget* dialog;
    bool changedConnection = false;
};
