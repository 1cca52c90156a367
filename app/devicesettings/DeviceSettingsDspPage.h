#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include "widgets/QVLineEdit.h"

#include <QCoreApplication>

namespace Ui {
class DeviceSettingsDialog;
}

// The DSP page of "Other options": job delays, upload options, frame bounds,
// network time-out, the address (with the bridge scan) and the machine
// signature, and the two laser sources.
class DeviceSettingsDspPage : public DeviceSettingsPage
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSettingsDialog)
public:
    DeviceSettingsDspPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QWidget* dialog);

    void fill() override;
    void commit() override;

    // The address field holds no valid address where the record needs one.
    bool addressRefused() const;
    // The second laser's group was switched (the dialog's slot of the group
    // box, bound by name, calls it): laser 1's name only matters with two.
    void laser2Clicked();

private:
    bool gcodeDevice() const;
    void fillDspPage();
    void fillLasers();
    void fillAddress();
    void fillUploadOptions();
    void commitDspOptions();
    void commitDspDevice();
    void enableLaser2Offset(bool checked);
    void addressEdited(bool valid, QVLineEdit::Event event);
    void scanBridges();

    Ui::DeviceSettingsDialog& ui;
    QWidget* dialog;
};
