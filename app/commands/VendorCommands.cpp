// The vendor machines' own guides and dialogs (vendor/): the Vexlar focus
// calibration, lens cleaning and test fire, and the Tanvik device
// information. Each acts only for the driver it is made for; without a
// driver none does anything.
#include "commands/Commands.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "files/LaserShutdown.h"
#include "messages/MessageBoxes.h"
#include "vendor/GCodeSender.h"
#include "vendor/TanvikDeviceInfo.h"
#include "vendor/Vexlar2TestFire.h"
#include "vendor/VexlarCalibrateWizard.h"
#include "vendor/VexlarLensCleanWizard.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GRBL_Tanvik.h"
#include "laser/gcode/Protocol_Vexlar2Family.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

bool drivesVexlar2(Protocol* driver) { return driver->GetDeviceName() == "Vexlar 2 / Core"_L1; }
bool drivesVexlarPro(Protocol* driver) { return driver->GetDeviceName() == "Vexlar Pro"_L1; }

float recordCalibrationOffset(const UserDevice* device)
{
    float offset = 0.0f;
    if (device)
        readJsonFloat(device->Settings, "CalibrationZOffset"_L1, offset);
    return offset;
}

// Runs the wizard on the device record with its offset read from the
// controller first; an accepted offset goes back to the controller's focus
// file (the Vexlar 2's on its card, the Pro's in its system folder). A file
// the controller refuses (a burn still running, a lost link) is said so: the
// record keeps the value, and the machine would otherwise focus on the old one.
template <class Wizard>
void runCalibration(Wizard& wizard, Protocol_Vexlar2Family& driver, UserDevice* device, bool systemFile)
{
    wizard.device = device;
    float offset = 0.0f;
    if (systemFile)
        driver.readFocusDataSystem(offset);
    else
        driver.readFocusDataSd(offset);
    if (wizard.exec() != QDialog::Accepted)
        return;
    const float accepted = recordCalibrationOffset(device);
    const bool written = systemFile ? driver.writeFocusDataSystem(accepted) : driver.writeFocusDataSd(accepted);
    if (!written)
        showWarningMessage(QCoreApplication::translate("VendorCommands", "Calibration"),
                           QCoreApplication::translate("VendorCommands",
                                                       "The calibration value could not be written to the machine. "
                                                       "It is kept in the device settings: run the calibration "
                                                       "again once the machine is idle."),
                           false, false, wizard.parentWidget());
}

void calibrateVexlar(AppContext& context)
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return;
    auto* vexlar = dynamic_cast<Protocol_Vexlar2Family*>(driver);
    if (vexlar && drivesVexlar2(driver)) {
        Vexlar2CalibrateWizard wizard(currentDriverJobSender(context.machine()), context.dialogParent());
        runCalibration(wizard, *vexlar, context.currentDevice(), false);
    } else if (vexlar && drivesVexlarPro(driver)) {
        Vexlar3CalibrateWizard wizard(context.machine(), context.dialogParent());
        runCalibration(wizard, *vexlar, context.currentDevice(), true);
    }
    // The record may hold a new offset: the preferences file keeps it.
    context.savePreferences();
}

void cleanVexlarLens(AppContext& context)
{
    if (!context.machine().driver())
        return;
    VexlarLensCleanWizard wizard(currentDriverJobSender(context.machine()), context.dialogParent());
    wizard.exec();
}

void cleanVexlarLensGen2(AppContext& context)
{
    if (!context.machine().driver())
        return;
    VexlarLensCleanWizard2 wizard(context.dialogParent());
    wizard.exec();
}

void testFireVexlar(AppContext& context)
{
    Protocol* driver = context.machine().driver();
    if (!driver || !(drivesVexlar2(driver) || drivesVexlarPro(driver)))
        return;
    Vexlar2TestFire dialog(context.machine(), context.dialogParent());
    dialog.protocol = driver;
    dialog.device = context.currentDevice();
    // A signal or logout that ends the program while the dialog is open
    // switches this beam off with the hand controls' one.
    if (LaserShutdown* shutdown = context.laserShutdown())
        shutdown->addBeamStop(&dialog, [&dialog] { dialog.switchFireOff(); });
    dialog.exec();
}

void tanvikDeviceInformation(AppContext& context)
{
    TanvikDeviceInfo dialog;
    Protocol* driver = context.machine().driver();
    if (!driver || driver->GetDeviceName() != "Tanvik"_L1)
        return;
    dialog.driver = dynamic_cast<Protocol_GRBL_Tanvik*>(driver);
    if (dialog.driver)
        dialog.exec();
}

} // namespace

QList<CommandRow> vendorCommands()
{
    return {
        {"actionCalibrate_Your_Vexlar2", calibrateVexlar},
        {"actionClean_Your_Vexlar2_Lens", cleanVexlarLens},
        {"actionClean_Your_Vexlar2_Lens_2", cleanVexlarLensGen2},
        {"actionTest_Fire_Vexlar", testFireVexlar},
        {"actionTanvik_Device_Information", tanvikDeviceInformation},
    };
}
