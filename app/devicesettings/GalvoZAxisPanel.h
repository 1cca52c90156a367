#pragma once

#include "devicesettings/DeviceSettingsPage.h"

#include "laser/framework/BoardMotorInfo.h"

#include <QCoreApplication>
#include <QList>

#include <optional>

namespace Ui {
class DeviceSettingsDialog_Galvo;
}

// The "Enable Z Axis Control" group of the galvo device settings (EZCad 3
// boards only; other kinds keep its keys as loaded): the Z motor, its step
// scaling and rates, homing and the per-motor flags, and the jog, home and
// stop buttons with the live position. On a board that lists its motors
// ("axis-list mode", decided once at the show) a list of its axes replaces
// Motor 1 / Motor 2 and the flags of the chosen axis's slot are edited; in
// radio mode they are shown for motor 0 or 1 and never written. Jog, home
// and stop reach the board at once, whatever OK or Cancel do later.
class GalvoZAxisPanel : public DeviceSettingsPage
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSettingsDialog_Galvo)

public:
    // How long the jog and the readout wait for a position.
    static constexpr int positionWaitMs = 100;

    GalvoZAxisPanel(Ui::DeviceSettingsDialog_Galvo& ui, const DeviceSettingsScope& scope, QObject* parent);

    void fill() override;
    void commit() override;

    // One timer tick: the position readout and, on EZCad 3, the buttons by
    // the motor's busy state and the focus position after a homing.
    void tick();

    // The Z motor the form shows: the axis number in axis-list mode, else 0 or 1.
    int currentZMotor() const;
    bool axisListMode() const { return axisList; }

private:
    int currentSlot() const;
    void fillMotorChoice(int storedMotor);
    void motorSelectChanged(int index);
    void loadMotorFlags(int slot);
    void saveMotorFlags();
    void updateZStepsPerMm();
    void jog(int direction);
    void home();
    void showPosition();
    void showBusy();

    Ui::DeviceSettingsDialog_Galvo& ui;
    QList<BoardMotorInfo> axes;
    bool axisList = false;
    bool ezCad3 = false;
    bool applyingAxis = false; // an axis's values go into the form
    // A stored motor neither radio button stands for (an EZCad 3 board output),
    // written back unless the user picks one.
    std::optional<int> keptMotor;
};
