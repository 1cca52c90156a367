#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include <QCoreApplication>

namespace Ui {
class DeviceSettingsDialog;
}

// The G-code page of "Other options" and the "GCode" tab: connection,
// streaming, white-skip, laser fire, Marlin and air-assist options, the
// output options and the start and end G-code. The common options (homing,
// bounds check, S maximum, baud rate, ...) are filled and written for every
// driver, the page shown or not.
class DeviceSettingsGCodePage : public DeviceSettingsPage
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSettingsDialog)
public:
    DeviceSettingsGCodePage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QWidget* dialog);

    void fill() override;
    void commit() override;
    void showUnits(const DisplayUnits& from) override;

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
    void fillGCodeOutput();
    void fillGCodeTab();
    void selectBaudRate();
    void commitCommonOptions();
    void commitGCodeOutput();
    void commitGCodeTab();
    void airAssistM7Clicked();
    void clusteringClicked(bool checked);
    void laserFireChanged(int state);

    Ui::DeviceSettingsDialog& ui;
    QWidget* dialog;
    bool changedConnection = false;
};
