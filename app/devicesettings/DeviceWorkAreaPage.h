#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include <QCoreApplication>

namespace Ui {
class DeviceSettingsDialog;
}

// The work area of a device record: its size, origin corner, process
// offset, Z focus offset, the machine and negative coordinates, the finish
// position (where the driver has one) and the user origin, with the
// portrait/landscape swap that turns them all.
class DeviceWorkAreaPage : public DeviceSettingsPage
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSettingsDialog)
public:
    DeviceWorkAreaPage(Ui::DeviceSettingsDialog& ui, const DeviceSettingsScope& scope, QWidget* dialog);

    void fill() override;
    void commit() override;
    void showUnits(const DisplayUnits& from) override;

private:
    float factor() const;
    // Where the finish boxes may go: the work area as the size boxes show it.
    void updateFinishRange();
    void commitFinishAndOrigin();
    void enableProcessOffset(bool checked);
    void swapClicked(bool checked);
    void swapXYValues();
    void selectCornerIndex(int index);
    static int cornerIndex(bool mirrorX, bool mirrorY);

    Ui::DeviceSettingsDialog& ui;
    QWidget* dialog;
    float userOriginX = 0.0f;
    float userOriginY = 0.0f;
};
