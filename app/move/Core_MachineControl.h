#pragma once

#include "geometry/Point2.h"
#include "machinehead/ToolPosition.h"

#include <QBasicTimer>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class MachineSession;
class ProjectSession;
class Protocol;
class QKeyEvent;
class QWidget;
class ToolSettings;
class ToolState;
struct UserDevice;

// The one object through which the user interface moves and commands the
// machine by hand: jogs (steps and press-and-hold), go-to, origin and finish
// position, zero and home, test fire, tool, coolant and vacuum, focus and the
// job overrides. It calls the machine session's driver with the jog settings
// of its machine-head model and keeps the head state in step; the project's
// workspace bounds a move to a point, which the machine session announces
// (headMovedByProgram). Refusals go to the
// debug log; only a zero move and a missing command text show a box.
// GUI thread only.
class Core_MachineControl : public QObject
{
    Q_OBJECT
public:
    // Override step codes as the drivers take them.
    enum OverrideCode : int { OverrideReset = 0, OverrideUp1 = 1, OverrideUp10 = 2, OverrideDown1 = -1, OverrideDown10 = -2 };
    static constexpr int minOverridePercent = 10;
    static constexpr int maxOverridePercent = 200;

    // The parent is the window that hosts the boxes (the main window); the
    // sessions outlive the service.
    Core_MachineControl(MachineSession& machine, ProjectSession& project, QWidget* parent = nullptr);
    ~Core_MachineControl() override;

    // Steps: dx, dy and dir are -1, 0 or +1 and scale the jog step.
    bool JogXY(int dx, int dy, bool applyModifiers);
    bool JogZ(int dir, bool applyModifiers);
    bool JogA(int dir);
    // Moves by a distance on one axis, taking it as the jog step (and a
    // non-zero speed as the jog speed).
    bool jogRelative(float x, float y, float speed);
    bool jogRelativeZ(float z);
    // Moves the head to a workspace point, clamped to the workspace.
    bool SetLaserPosition(Point2& point);
    // Moves X and Y (and Z when given and the driver can move it) at the jog
    // speeds with the given power, in a frame; the result of the driver.
    bool moveHeadTo(const ToolPosition& target, float powerPercent, int frame);
    // Whether the canvas starts and stops continuous X/Y jogs for its arrow keys.
    bool continuousKeyJogActive(const QKeyEvent* event) const;

    bool GoToPos(const ToolPosition& position, int frame);
    bool queryPositions();
    bool queryPositionInto(ToolPosition& out, int frame);
    bool machineReady();
    // Stops a test fire before zeroing, homing or when a panel goes away.
    void stopLaserFire();
    // Machine coordinates when the driver has them and the device asks for
    // them ("UseMachineCoordinates"), else work coordinates.
    int positionCoordinateMode() const;
    void homeMachine();
    void toggleLaserFire();
    // Switches a test fire off when the beam must not outlive its panel: waits
    // (until the deadline; the panel's own 2 s when none is given) while the
    // driver is still busy with the last command, which it would otherwise
    // refuse the off command for, then sends the off text and waits for its
    // answer (the driver's own bounded command wait).
    void stopTestFire();
    void stopTestFire(const QDeadlineTimer& deadline);
    bool focusZ();
    // Whether the beam is on: the head state's tool flag while the driver is
    // connected. A lost link clears the flag and owes the controller the off
    // text, sent when the link is back.
    bool laserFiring();

    // Override changes: true when the driver accepted the step.
    bool changeSpeedOverride(int code);
    bool changePowerOverride(int code);
    // Back to 100 % (a new job starts at the programmed speed and power).
    void resetOverridePercents();
    int speedOverridePercent() const { return speedPercent; }
    int powerOverridePercent() const { return powerPercent; }

    // The keyboard modifiers that scale a step; the application's by default.
    void setModifierSource(std::function<Qt::KeyboardModifiers()> source) { modifierSource = std::move(source); }
    // Scales a distance by the modifiers held now.
    float applyJogModifiers(float distance) const;

signals:
    void speedOverridePercentUpdated(int percent);
    void powerOverridePercentUpdated(int percent);

public slots:
    void JogXPos_pressed();
    void JogXNeg_pressed();
    void JogYPos_pressed();
    void JogYNeg_pressed();
    void JogXPos_clicked();
    void JogXNeg_clicked();
    void JogYPos_clicked();
    void JogYNeg_clicked();
    void JogXPos_released();
    void JogXNeg_released();
    void JogYPos_released();
    void JogYNeg_released();
    void JogZPos_pressed();
    void JogZNeg_pressed();
    void JogAPos_pressed();
    void JogANeg_pressed();
    void JogZPos_clicked();
    void JogZNeg_clicked();
    void JogAPos_clicked();
    void JogANeg_clicked();
    void JogZPos_released();
    void JogZNeg_released();
    void JogAPos_released();
    void JogANeg_released();
    void JogXNegYPos_clicked();
    void JogXPosYPos_clicked();
    void JogXPosYNeg_clicked();
    void JogXNegYNeg_clicked();
    void ZeroX_clicked();
    void ZeroY_clicked();
    void ZeroZ_clicked();
    void ZeroAll_clicked();
    void HomeX_clicked();
    void HomeY_clicked();
    void HomeZ_clicked();
    void HomeXY_clicked();
    void GoToPos_clicked(const ToolPosition& position, int frame);
    void QueryPos_clicked();
    void SetOrigin_clicked();
    void ClearOrigin_clicked();
    void SetFinishPos_clicked();
    void Fire_clicked();
    void ToolEnable_clicked();
    void ToolDisable_clicked();
    void Coolant_clicked();
    void CoolantStop_clicked();
    void Vacuum_clicked();
    void VacuumStop_clicked();
    void OverrideSpindle_clicked();
    void OverrideCoolant_clicked();
    void OverrideVacuum_clicked();
    void Focus_clicked();
    void GoToUserOrigin();
    void ContinuousJog_clicked(bool on);
    void OverridePower_clicked(int code);
    void OverrideSpeed_clicked(int code);

private:
    enum class Output { Coolant, Vacuum };

    Protocol* driver() const;
    ToolSettings& jogSettings() const;
    ToolState& headState() const;
    // A driver that can take a command now (CanSend), else null.
    Protocol* readyDriver() const;
    QWidget* boxParent() const;
    float jogPower() const;
    bool rejectZeroMove(float distance) const;
    // The driver's frame for a jog (0: relative) and the target in it.
    // Nothing when the position query that a non-relative frame needs failed.
    std::optional<ToolPosition> jogTarget(const ToolPosition& relative, int frame, const char* abortLine);
    // Continuous jogs on one axis are in use (driver support and the setting).
    bool continuousXY(Protocol* p) const;
    bool continuousZ(Protocol* p) const;
    bool continuousA(Protocol* p) const;
    void clickXY(int dx, int dy, bool applyModifiers);
    void pressXY(char axis, int dir);
    void releaseContinuous(bool (Core_MachineControl::*inUse)(Protocol*) const);
    void clickZ(int dir);
    void pressZ(int dir);
    void clickA(int dir);
    void pressA(int dir);
    void zeroAxis(int axis);
    void homeAxis(int axis, bool zAxis);
    bool originGuard(Protocol* p) const;
    void switchTool(bool on);
    void switchOutput(Output output, bool toggle);
    bool changeOverride(int code, int& percent, bool speed);
    void toggleOverride(bool (Protocol::*toggle)(), void (Core_MachineControl::*otherwise)());

    // Clears the head's fire state and sends the off text; true when the driver took it.
    bool sendFireOff(Protocol* p, bool wait);
    void watchFire();
    void timerEvent(QTimerEvent* event) override;

    MachineSession& machine;
    ProjectSession& project;
    int speedPercent = 100;
    int powerPercent = 100;
    QBasicTimer fireWatch;        // runs while the beam fires or an off is owed
    QPointer<Protocol> offOwedTo; // the driver whose link dropped while firing
    // hook-default: the keyboard's modifiers
    std::function<Qt::KeyboardModifiers()> modifierSource;
};
