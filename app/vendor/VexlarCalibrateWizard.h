#pragma once

#include "vendor/GCodeSender.h"
#include "vendor/VexlarWatchingWizard.h"

class QComboBox;
class QLabel;
struct UserDevice;

// The focus calibrations of the Vexlar engravers. Both wait on page 0 for the
// machine and end with the offset stored under "CalibrationZOffset" in the
// device record; the opener writes it to the controller once accepted.
//
// Vexlar 2: the program burns the focus test (entering page 4, again on every
// return to it) through the sender, raised 16 mm for the metal tray; the user
// enters the thinnest vertical and horizontal lines.
class Vexlar2CalibrateWizard : public VexlarWatchingWizard
{
    Q_OBJECT
public:
    enum PageId { ConnectPage, NozzlePage, SupportPage, EnablePage, EnterPage, ReattachPage };

    explicit Vexlar2CalibrateWizard(GCodeSender sender, QWidget* parent = nullptr);

    // Set by the opener before exec; not owned.
    UserDevice* device = nullptr;

protected:
    void showConnection(bool connected) override;

private:
    void on_Vexlar2CalibrateWizard_currentIdChanged(int id);
    void buildPages();

    // hook-given: by the opener (the window's job send; a test's recorder); unset sends nothing
    GCodeSender send;
    QLabel* lblConnectStatus = nullptr;
    QComboBox* cbSupportHeight = nullptr;
};

// Vexlar Pro: the controller runs its stored focus check (entering page 2
// sends the command that starts it, again on every return); the user enters
// the thinnest point.
class Vexlar3CalibrateWizard : public VexlarWatchingWizard
{
    Q_OBJECT
public:
    enum PageId { ConnectPage, CardPage, FunctionButtonPage, EnterPage };

    // The focus check is started on the machine's driver.
    explicit Vexlar3CalibrateWizard(MachineSession& machine, QWidget* parent = nullptr);

    UserDevice* device = nullptr;

protected:
    void showConnection(bool connected) override;

private:
    void on_Vexlar3CalibrateWizard_currentIdChanged(int id);
    void buildPages();

    MachineSession& machine;
    QLabel* lblConnectStatus = nullptr;
};

// The device record of the calibration wizard the page belongs to (null for none).
UserDevice* calibratedDevice(const QWizard* wizard);
