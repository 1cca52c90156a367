#pragma once

#include <QDialog>

class MachineSession;
class Protocol;
class QDoubleSpinBox;
class QPushButton;
struct UserDevice;

// Test fire of the Vexlar 2 and Vexlar Pro: a toggle fires the laser
// continuously at the chosen power (for aligning and focusing), and seven
// buttons run the device record's macros ("MacroA_Label" / "MacroA_Content"
// to "MacroG_…"); a right click edits one.
//
// The beam is on from the toggle until it is toggled off or the dialog is
// gone: the destructor switches it off whatever the toggle shows, and hands
// the line over before it returns, so a program ending right after still
// gets it to the controller. The opener also registers switchFireOff with
// the program's shutdown, which runs it before anything else on the way out.
class Vexlar2TestFire : public QDialog
{
    Q_OBJECT
public:
    // The dialog fires only while protocol is the machine's driver.
    explicit Vexlar2TestFire(MachineSession& machine, QWidget* parent = nullptr);
    ~Vexlar2TestFire() override;

    // Set by the opener before exec; not owned.
    Protocol* protocol = nullptr;
    UserDevice* device = nullptr;

    // "fire off" handed over to the controller (waiting for a busy driver a
    // little first); the toggle shows off.
    void switchFireOff();

    // The console line for a power in percent: "fire 37.5", "fire 100", and
    // "fire off" for 0.
    static QByteArray fireCommand(float power);
    static constexpr int macroCount = 7;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pbFireLaser_clicked(bool checked);
    void on_sbLaserValue_valueChanged(double power);

private:
    void fire(float power);
    // "fire off", once the driver is free for it (a short wait), answered
    // before returning with waitForAnswer.
    void sendFireOff(bool waitForAnswer);
    // The driver while it is still the machine's current one: a dialog left
    // open over a device switch does not reach a driver that is gone.
    Protocol* driver() const;
    void refreshMacroLabels();
    void runMacro(int index);
    void editMacro(int index);

    MachineSession& machine;
    QPushButton* pbFireLaser = nullptr;
    QDoubleSpinBox* sbLaserValue = nullptr;
    QPushButton* macroButtons[macroCount] = {};
};
