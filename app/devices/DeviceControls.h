#pragma once

#include <QCoreApplication>

class AppContext;
class JobPanel;
class Protocol;
class QCheckBox;
class QDockWidget;
class QString;
struct UserDevice;

namespace Ui {
class MainWindow;
}

// The window's controls that follow the selected machine: the vendor and
// machine menus, the laser panel's boxes (material and support height, the
// galvo's frequency and pulse width, the two lasers), the console and macro
// docks, the job buttons and the machine commands the driver allows.
class DeviceControls
{
    Q_DECLARE_TR_FUNCTIONS(DeviceController)
public:
    struct Docks {
        QCheckBox* redLight = nullptr;
        QDockWidget* console = nullptr;
        QDockWidget* macro = nullptr;
        QDockWidget* laserFiles = nullptr;
    };

    // context: the preferences (simple mode) and the driver the controls follow.
    DeviceControls(const AppContext& context, Ui::MainWindow& form, const Docks& docks);

    // No machine: the device-dependent controls hide.
    void showNone();
    // The controls as the driver and the record allow.
    void apply(Protocol* driver, UserDevice& device);
    // One laser, or the choice of two where the driver drives both.
    void applyLaserChoice(Protocol* driver);
    // See DeviceController.
    void applyMachineControls(bool simple, bool advanced, QDockWidget* moveDock, const JobPanel* jobs);
    void applyMaterialHeightControls(Protocol* driver, const UserDevice* device);
    void applyJobButtons(Protocol* driver, const UserDevice& device);
    // The galvo frequency box's range from the record (20 to 80 kHz without keys).
    void applyFrequencyRange(const UserDevice& device);

private:
    void applyVendorMenu(const QString& name, UserDevice& device);
    void applyGalvoControls(Protocol* driver, UserDevice& device);

    const AppContext& context;
    Ui::MainWindow* ui;
    Docks docks;
};
