#include "move/Core_MachineControl.h"

#include "context/MachineSession.h"
#include "context/ProjectSession.h"

#include "base/RenderPreferences.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/framework/JogModifiers.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"
#include "messages/MessageBoxes.h"

#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
// Below this a move is taken as no move at all (mm).
constexpr float zeroMoveLimit = 0.0001f;
// How long a stop of the test fire waits for a busy driver, and how often it looks.
constexpr int stopFireWaitMs = 2000;
constexpr int stopFirePollMs = 20;
// How often a firing beam's link is checked.
constexpr int fireWatchMs = 250;

void logLine(const char* text) { qDebug().noquote() << text; }

} // namespace

Core_MachineControl::Core_MachineControl(MachineSession& machine, ProjectSession& project, QWidget* parent)
    : QObject(parent), machine(machine), project(project),
      modifierSource([] { return QGuiApplication::keyboardModifiers(); })
{
    setObjectName(QStringLiteral("Core_MachineControl"));
}

Core_MachineControl::~Core_MachineControl() { logLine("destructing: Core Machine Control"); }

Protocol* Core_MachineControl::driver() const { return machine.driver(); }

ToolSettings& Core_MachineControl::jogSettings() const { return machine.tools().settings(); }

ToolState& Core_MachineControl::headState() const { return machine.tools().state(); }

Protocol* Core_MachineControl::readyDriver() const
{
    Protocol* p = driver();
    return p && p->CanSend() ? p : nullptr;
}

QWidget* Core_MachineControl::boxParent() const { return qobject_cast<QWidget*>(parent()); }

float Core_MachineControl::jogPower() const
{
    return jogSettings().toolEnabled() ? jogSettings().toolPower() : 0.0f;
}

float Core_MachineControl::applyJogModifiers(float distance) const
{
    return scaleJogByModifiers(distance, modifierSource ? modifierSource() : Qt::NoModifier);
}

bool Core_MachineControl::rejectZeroMove(float distance) const
{
    if (std::fabs(distance) >= zeroMoveLimit)
        return false;
    showCriticalMessage(tr("Move distance is zero"), tr("You have entered a zero move distance"), false, false,
                        boxParent());
    return true;
}

// The driver wants jog targets in its own frame (0: relative, as all G-code
// drivers): query where the head is and convert the relative move. Without a
// fresh position there is no target: a stale one would move the head
// somewhere else than the user asked.
std::optional<ToolPosition> Core_MachineControl::jogTarget(const ToolPosition& relative, int frame,
                                                           const char* abortLine)
{
    if (frame == OriginRelative)
        return relative;
    if (!queryPositions()) {
        logLine(abortLine);
        return std::nullopt;
    }
    return headState().convertPosition(relative, OriginRelative, frame);
}

bool Core_MachineControl::JogXY(int dx, int dy, bool applyModifiers)
{
    Protocol* p = readyDriver();
    if (!p) {
        logLine("Core_MachineControl::JogXY Aborted: no protocol or protocol not ready");
        return false;
    }
    float step = jogSettings().jogStepXY();
    if (applyModifiers)
        step = applyJogModifiers(step);
    float x = step * float(dx);
    float y = step * float(dy);
    if (deviceMirrorX())
        x = -x;
    if (deviceMirrorY())
        y = -y;
    if (std::fabs(x) < zeroMoveLimit && std::fabs(y) < zeroMoveLimit) {
        rejectZeroMove(0.0f);
        return false;
    }
    const int frame = p->GetJogCoordinateMode(std::max(std::fabs(x), std::fabs(y)));
    const std::optional<ToolPosition> target =
        jogTarget(ToolPosition(x, y), frame, "JogXY aborted - cannot query current position.");
    if (!target)
        return false;
    if (!p->JogXY(target->value(ToolPosition::X), target->value(ToolPosition::Y), jogSettings().jogSpeedXY(),
                  jogPower(), frame)) {
        logLine("Core_MachineControl::JogXY failed: Protocol::JogXY failed");
        return false;
    }
    return true;
}

bool Core_MachineControl::JogZ(int dir, bool applyModifiers)
{
    Protocol* p = readyDriver();
    if (!p)
        return false;
    float z = jogSettings().jogStepZ() * float(dir);
    if (p->ZJogInverted())
        z = -z;
    // A driver that scales the jog itself gets the plain step: scaled once.
    if (applyModifiers && !p->ScalesZJogByModifiers())
        z = applyJogModifiers(z);
    if (rejectZeroMove(z))
        return false;
    const int frame = p->GetJogCoordinateMode(std::fabs(z));
    ToolPosition relative;
    relative.set(ToolPosition::Z, z);
    const std::optional<ToolPosition> target =
        jogTarget(relative, frame, "JogZ aborted - cannot query current position.");
    if (!target)
        return false;
    if (!p->JogZ(target->value(ToolPosition::Z), jogSettings().jogSpeedZ(), jogPower(), frame)) {
        logLine("Core_MachineControl::JogZ failed: Protocol::JogZ failed");
        return false;
    }
    return true;
}

bool Core_MachineControl::JogA(int dir)
{
    Protocol* p = readyDriver();
    if (!p)
        return false;
    // The A axis uses the XY step and speed.
    const float a = applyJogModifiers(std::fabs(jogSettings().jogStepXY()) * float(dir));
    if (rejectZeroMove(a))
        return false;
    const int frame = p->GetJogCoordinateMode(std::fabs(a));
    ToolPosition relative;
    relative.set(ToolPosition::A, a);
    const std::optional<ToolPosition> target =
        jogTarget(relative, frame, "JogA aborted - cannot query current position.");
    if (!target)
        return false;
    if (!p->MoveA(target->value(ToolPosition::A), jogSettings().jogSpeedXY(), jogPower(), frame)) {
        logLine("Core_MachineControl::JogA failed: Protocol::MoveA failed");
        return false;
    }
    return true;
}

bool Core_MachineControl::jogRelative(float x, float y, float speed)
{
    if ((x != 0.0f) == (y != 0.0f))
        return false;
    if (speed != 0.0f)
        jogSettings().setJogSpeedXY(speed, this);
    const float d = x != 0.0f ? x : y;
    jogSettings().setJogStepXY(std::fabs(d), this);
    const int dir = d > 0.0f ? 1 : -1;
    JogXY(x != 0.0f ? dir : 0, y != 0.0f ? dir : 0, true);
    return true;
}

bool Core_MachineControl::jogRelativeZ(float z)
{
    if (z == 0.0f)
        return false;
    jogSettings().setJogStepZ(std::fabs(z), this);
    JogZ(z > 0.0f ? 1 : -1, true);
    return true;
}

bool Core_MachineControl::SetLaserPosition(Point2& point)
{
    emit machine.headMovedByProgram();
    Protocol* p = driver();
    if (!p) {
        logLine("Cannot SetLaserPosition: No Protocol");
        return false;
    }
    if (!machine.device()) {
        logLine("Cannot SetLaserPosition: No Device Definition");
        return false;
    }
    const WorkspaceExtents& ws = project.workspace();
    point.x = std::clamp(point.x, float(ws.originX), float(ws.originX + ws.activeSize.x));
    point.y = std::clamp(point.y, float(ws.originY), float(ws.originY + ws.activeSize.y));
    if (!p->JogXY(point.x, point.y, jogSettings().jogSpeedXY(), jogPower(), positionCoordinateMode())) {
        logLine("Cannot SetLaserPosition: Protocol::JogXY failed.");
        return false;
    }
    return true;
}

bool Core_MachineControl::moveHeadTo(const ToolPosition& target, float powerPercent, int frame)
{
    Protocol* p = driver();
    if (!p || !target.has(ToolPosition::X) || !target.has(ToolPosition::Y))
        return false;
    const float x = target.value(ToolPosition::X);
    const float y = target.value(ToolPosition::Y);
    if (target.has(ToolPosition::Z) && p->CanJogZ() && p->HasZAxis())
        return p->JogXYZ(x, y, target.value(ToolPosition::Z), jogSettings().jogSpeedXY(), jogSettings().jogSpeedZ(),
                         powerPercent, frame);
    return p->JogXY(x, y, jogSettings().jogSpeedXY(), powerPercent, frame);
}

bool Core_MachineControl::continuousKeyJogActive(const QKeyEvent*) const
{
    Protocol* p = driver();
    return p && p->SupportsContinuousJog() && jogSettings().continuousJog();
}

bool Core_MachineControl::GoToPos(const ToolPosition& position, int frame)
{
    if (frame == OriginRelative) {
        logLine("GoToPos canceled: Relative target provided.");
        return false;
    }
    Protocol* p = driver();
    if (!p) {
        logLine("GoToPos canceled: Null protocol provided.");
        return false;
    }
    ToolPosition target = position;
    if (frame == OriginMachine && !p->SupportsMachineCoordinates()) {
        target = headState().convertPosition(position, OriginMachine, OriginWork);
        frame = OriginWork;
    }
    if (!target.has(ToolPosition::X) || !target.has(ToolPosition::Y)) {
        logLine("GoToPos canceled: No x or y position provided.");
        return false;
    }
    if (!p->JogXY(target.value(ToolPosition::X), target.value(ToolPosition::Y), jogSettings().jogSpeedXY(), jogPower(),
                  frame)) {
        logLine("GoToPos failed: Protocol::JogXY failed");
        return false;
    }
    return true;
}

bool Core_MachineControl::queryPositions()
{
    Protocol* p = driver();
    if (!p) {
        logLine("Cannot query positions: No protocol.");
        return false;
    }
    if (!p->QueryPosition()) {
        logLine("Failed to get positions from protocol.");
        return false;
    }
    return true;
}

bool Core_MachineControl::queryPositionInto(ToolPosition& out, int frame)
{
    const bool ok = queryPositions();
    out = headState().position(frame);
    return ok;
}

bool Core_MachineControl::machineReady()
{
    Protocol* p = driver();
    if (!p) {
        logLine("Machine not ready - no protocol.");
        return false;
    }
    if (p->IsBusy()) {
        logLine("Machine not ready - serial port busy.");
        return false;
    }
    if (!p->CanSend()) {
        logLine("Machine not ready - cannot send command.");
        return false;
    }
    if (!queryPositions()) {
        logLine("Machine not ready - failed to query position");
        return false;
    }
    return true;
}

void Core_MachineControl::stopLaserFire()
{
    Protocol* p = driver();
    if (!p || !p->SupportsLaserFire() || !jogSettings().toolEnabled())
        return;
    jogSettings().setToolEnabled(false, this);
    // The head state follows, so that the next fire toggle starts the beam.
    if (p->SendCommand(p->LaserOffCommand(), true)) {
        headState().setToolOn(false, this);
        headState().setToolPower(0.0f, this);
    }
}

int Core_MachineControl::positionCoordinateMode() const
{
    Protocol* p = driver();
    const UserDevice* d = machine.device();
    const bool machine = p && p->SupportsMachineCoordinates() && d &&
                         readSettingBool(d->Settings, QStringLiteral("UseMachineCoordinates"), false);
    return machine ? OriginMachine : OriginWork;
}

void Core_MachineControl::homeMachine() { HomeXY_clicked(); }

void Core_MachineControl::toggleLaserFire()
{
    Protocol* p = driver();
    if (!p || p->IsBusy() || !p->CanSend())
        return;
    if (headState().isToolOn()) {
        sendFireOff(p, false);
        return;
    }
    QByteArray text;
    if (const UserDevice* device = machine.device(); p->SupportsLaserFire() && device) {
        const float power = readSettingFloat(device->Settings, QStringLiteral("LaserFire_Power"), 0.0f);
        headState().setToolOn(true, this);
        headState().setToolPower(power, this);
        text = p->LaserOnCommand(power);
        fireWatch.start(fireWatchMs, this);
    }
    if (!text.isEmpty())
        p->SendCommand(text, false);
}

bool Core_MachineControl::sendFireOff(Protocol* p, bool wait)
{
    headState().setToolOn(false, this);
    headState().setToolPower(0.0f, this);
    const QByteArray text = p->LaserOffCommand();
    return !text.isEmpty() && p->SendCommand(text, wait);
}

// A fired beam stays on until it is clicked off. When the link drops while it
// fires, the controller may keep the beam on: the off text is owed and goes
// out as soon as the driver can send again.
void Core_MachineControl::watchFire()
{
    Protocol* p = driver();
    if (headState().isToolOn() && (!p || !p->IsConnected())) {
        offOwedTo = p;
        headState().setToolOn(false, this);
        headState().setToolPower(0.0f, this);
        jogSettings().setToolEnabled(false, this);
    }
    if (offOwedTo && offOwedTo == p && p->IsConnected() && p->CanSend() && !p->IsBusy() &&
        p->SendCommand(p->LaserOffCommand(), false))
        offOwedTo = nullptr;
    if (offOwedTo != p)
        offOwedTo = nullptr; // another driver: the old one is gone with its link
    if (!headState().isToolOn() && !offOwedTo)
        fireWatch.stop();
}

void Core_MachineControl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == fireWatch.timerId())
        watchFire();
    else
        QObject::timerEvent(event);
}

void Core_MachineControl::stopTestFire() { stopTestFire(QDeadlineTimer(stopFireWaitMs)); }

void Core_MachineControl::stopTestFire(const QDeadlineTimer& deadline)
{
    Protocol* p = driver();
    if (!p || !headState().isToolOn())
        return;
    while (p->IsBusy() && p->IsConnected() && !deadline.hasExpired())
        QThread::msleep(stopFirePollMs);
    // Waiting for the answer: whoever comes next (a Stop at shutdown, the
    // driver's release) finds the driver busy with nothing of ours.
    if (!p->IsBusy() && p->CanSend())
        sendFireOff(p, true);
}

bool Core_MachineControl::laserFiring()
{
    if (!headState().isToolOn())
        return false;
    watchFire();
    return headState().isToolOn();
}

bool Core_MachineControl::focusZ()
{
    Protocol* p = driver();
    if (!p) {
        logLine("Focus Z canceled: Null protocol provided.");
        return false;
    }
    if (p->IsGalvo() && p->GalvoFocusZ())
        return true;
    if (p->CanJogZ() && p->SupportsFocus())
        return p->FocusZ();
    logLine("Focus Z canceled: unsupported by protocol.");
    return false;
}

// --- Continuous jogs ---

bool Core_MachineControl::continuousXY(Protocol* p) const
{
    return p->SupportsContinuousJog() && jogSettings().continuousJog();
}

bool Core_MachineControl::continuousZ(Protocol* p) const
{
    return p->CanContinuousJogZ() && jogSettings().continuousJog();
}

bool Core_MachineControl::continuousA(Protocol* p) const
{
    return p->CanContinuousJogA() && jogSettings().continuousJog();
}

void Core_MachineControl::clickXY(int dx, int dy, bool applyModifiers)
{
    Protocol* p = readyDriver();
    if (p && !continuousXY(p))
        JogXY(dx, dy, applyModifiers);
}

void Core_MachineControl::pressXY(char axis, int dir)
{
    Protocol* p = readyDriver();
    if (!p || !continuousXY(p))
        return;
    const bool mirrored = axis == 'X' ? deviceMirrorX() : deviceMirrorY();
    p->StartContinuousJog(axis, float(mirrored ? -dir : dir), jogSettings().jogSpeedXY());
}

void Core_MachineControl::releaseContinuous(bool (Core_MachineControl::*inUse)(Protocol*) const)
{
    Protocol* p = readyDriver();
    if (!p || !(this->*inUse)(p))
        return;
    p->StopContinuousJog();
    queryPositions();
}

void Core_MachineControl::clickZ(int dir)
{
    Protocol* p = readyDriver();
    if (p && p->CanJogZ() && !continuousZ(p))
        JogZ(dir, true);
}

void Core_MachineControl::pressZ(int dir)
{
    Protocol* p = readyDriver();
    if (p && continuousZ(p))
        p->StartContinuousJog('Z', float(dir), jogSettings().jogSpeedZ());
}

void Core_MachineControl::clickA(int dir)
{
    Protocol* p = readyDriver();
    if (p && p->CanJogA() && !continuousA(p))
        JogA(dir);
}

void Core_MachineControl::pressA(int dir)
{
    Protocol* p = readyDriver();
    if (!p || !continuousA(p))
        return;
    if (!p->StartContinuousJog('A', float(dir), jogSettings().jogSpeedXY()))
        JogA(dir);
}

void Core_MachineControl::JogXPos_pressed() { pressXY('X', 1); }
void Core_MachineControl::JogXNeg_pressed() { pressXY('X', -1); }
void Core_MachineControl::JogYPos_pressed() { pressXY('Y', 1); }
void Core_MachineControl::JogYNeg_pressed() { pressXY('Y', -1); }
void Core_MachineControl::JogXPos_clicked() { clickXY(1, 0, true); }
void Core_MachineControl::JogXNeg_clicked() { clickXY(-1, 0, true); }
void Core_MachineControl::JogYPos_clicked() { clickXY(0, 1, true); }
void Core_MachineControl::JogYNeg_clicked() { clickXY(0, -1, true); }
void Core_MachineControl::JogXPos_released() { releaseContinuous(&Core_MachineControl::continuousXY); }
void Core_MachineControl::JogXNeg_released() { releaseContinuous(&Core_MachineControl::continuousXY); }
void Core_MachineControl::JogYPos_released() { releaseContinuous(&Core_MachineControl::continuousXY); }
void Core_MachineControl::JogYNeg_released() { releaseContinuous(&Core_MachineControl::continuousXY); }
void Core_MachineControl::JogZPos_pressed() { pressZ(1); }
void Core_MachineControl::JogZNeg_pressed() { pressZ(-1); }
void Core_MachineControl::JogAPos_pressed() { pressA(1); }
void Core_MachineControl::JogANeg_pressed() { pressA(-1); }
void Core_MachineControl::JogZPos_clicked() { clickZ(1); }
void Core_MachineControl::JogZNeg_clicked() { clickZ(-1); }
void Core_MachineControl::JogAPos_clicked() { clickA(1); }
void Core_MachineControl::JogANeg_clicked() { clickA(-1); }
void Core_MachineControl::JogZPos_released() { releaseContinuous(&Core_MachineControl::continuousZ); }
void Core_MachineControl::JogZNeg_released() { releaseContinuous(&Core_MachineControl::continuousZ); }
void Core_MachineControl::JogAPos_released() { releaseContinuous(&Core_MachineControl::continuousA); }
void Core_MachineControl::JogANeg_released() { releaseContinuous(&Core_MachineControl::continuousA); }
void Core_MachineControl::JogXNegYPos_clicked() { clickXY(-1, 1, false); }
void Core_MachineControl::JogXPosYPos_clicked() { clickXY(1, 1, false); }
void Core_MachineControl::JogXPosYNeg_clicked() { clickXY(1, -1, false); }
void Core_MachineControl::JogXNegYNeg_clicked() { clickXY(-1, -1, false); }

// --- Zero and home ---

void Core_MachineControl::zeroAxis(int axis)
{
    Protocol* p = readyDriver();
    if (!p)
        return;
    stopLaserFire();
    if (p->ZeroWorkOffset(axis) && axis == ToolPosition::Z)
        headState().setHomed(true, this);
}

void Core_MachineControl::ZeroX_clicked() { zeroAxis(ToolPosition::X); }
void Core_MachineControl::ZeroY_clicked() { zeroAxis(ToolPosition::Y); }
void Core_MachineControl::ZeroZ_clicked() { zeroAxis(ToolPosition::Z); }

void Core_MachineControl::ZeroAll_clicked()
{
    Protocol* p = readyDriver();
    if (!p)
        return;
    stopLaserFire();
    if (p->ZeroAllAxes())
        headState().setHomed(true, this);
}

void Core_MachineControl::homeAxis(int axis, bool zAxis)
{
    Protocol* p = readyDriver();
    if (!p)
        return;
    stopLaserFire();
    p->HomeAxis(axis, zAxis ? jogSettings().jogSpeedZ() : jogSettings().jogSpeedXY());
}

void Core_MachineControl::HomeX_clicked() { homeAxis(ToolPosition::X, false); }
void Core_MachineControl::HomeY_clicked() { homeAxis(ToolPosition::Y, false); }
void Core_MachineControl::HomeZ_clicked() { homeAxis(ToolPosition::Z, true); }

void Core_MachineControl::HomeXY_clicked()
{
    Protocol* p = readyDriver();
    if (!p)
        return;
    stopLaserFire();
    p->Home(jogSettings().jogSpeedXY());
}

// --- Positions, origin and finish ---

void Core_MachineControl::GoToPos_clicked(const ToolPosition& position, int frame) { GoToPos(position, frame); }

void Core_MachineControl::QueryPos_clicked() { queryPositions(); }

bool Core_MachineControl::originGuard(Protocol* p) const { return p && p->CanSend() && !p->IsBusy(); }

void Core_MachineControl::SetOrigin_clicked()
{
    Protocol* p = driver();
    if (originGuard(p) && p->SupportsUserOrigin())
        p->SetUserOrigin(positionCoordinateMode());
}

void Core_MachineControl::ClearOrigin_clicked()
{
    Protocol* p = driver();
    if (originGuard(p) && p->SupportsUserOrigin())
        p->ClearUserOrigin();
}

void Core_MachineControl::SetFinishPos_clicked()
{
    Protocol* p = driver();
    if (originGuard(p) && p->SupportsUserFinish())
        p->SetUserFinish();
}

void Core_MachineControl::GoToUserOrigin()
{
    Protocol* p = driver();
    float xy[2] = {0.0f, 0.0f};
    if (!originGuard(p) || !p->HasUserOrigin() || !p->GetUserOrigin(xy))
        return;
    Point2 point(xy[0], xy[1]);
    SetLaserPosition(point);
}

// --- Laser, tool, coolant and vacuum ---

void Core_MachineControl::Fire_clicked() { toggleLaserFire(); }

void Core_MachineControl::switchTool(bool on)
{
    Protocol* p = driver();
    if (!p || p->IsBusy() || !p->CanSend())
        return;
    // The request and the state follow only a command the driver took.
    const QByteArray text = on ? p->ToolOnCommand(jogSettings().toolPower()) : p->ToolOffCommand();
    if (text.isEmpty() || !p->SendCommand(text, false))
        return;
    jogSettings().setToolEnabled(on, this);
    headState().setToolOn(on, this);
}

void Core_MachineControl::ToolEnable_clicked() { switchTool(!headState().isToolOn()); }
void Core_MachineControl::ToolDisable_clicked() { switchTool(false); }

// toggle: switch to the other state (with a box when the command is missing);
// otherwise switch off.
void Core_MachineControl::switchOutput(Output output, bool toggle)
{
    Protocol* p = driver();
    const bool coolant = output == Output::Coolant;
    if (coolant) {
        if (!p || p->IsBusy() || !p->CanSend())
            return;
    } else if (!machineReady()) {
        return;
    }
    const bool isOn = coolant ? headState().coolantOn() : headState().vacuumOn();
    const bool on = toggle && !isOn;
    const QByteArray text =
        coolant ? (on ? p->CoolantOnCommand() : p->CoolantOffCommand()) : (on ? p->VacuumOnCommand() : p->VacuumOffCommand());
    if (text.isEmpty()) {
        if (toggle)
            showWarningMessage(tr("Missing gcode command"),
                               coolant ? tr("The command to modify the coolant state is not defined in the device "
                                            "settings.")
                                       : tr("The command to modify the vacuum state is not defined in the device "
                                            "settings."),
                               false, false, boxParent());
        return;
    }
    // The request and the state follow only a command the driver took.
    if (!p->SendCommand(text, false))
        return;
    if (coolant) {
        jogSettings().setCoolant(on, this);
        headState().setCoolantOn(on, this);
    } else {
        jogSettings().setVacuum(on, this);
        headState().setVacuumOn(on, this);
    }
}

void Core_MachineControl::Coolant_clicked() { switchOutput(Output::Coolant, true); }
void Core_MachineControl::CoolantStop_clicked() { switchOutput(Output::Coolant, false); }
void Core_MachineControl::Vacuum_clicked() { switchOutput(Output::Vacuum, true); }
void Core_MachineControl::VacuumStop_clicked() { switchOutput(Output::Vacuum, false); }

// While a job runs the driver toggles the output in real time; otherwise the
// button acts as the plain switch.
void Core_MachineControl::toggleOverride(bool (Protocol::*toggle)(), void (Core_MachineControl::*otherwise)())
{
    Protocol* p = driver();
    if (p && p->IsBusy()) {
        if (p->SupportsOverrides())
            (p->*toggle)();
        return;
    }
    (this->*otherwise)();
}

void Core_MachineControl::OverrideSpindle_clicked()
{
    toggleOverride(&Protocol::ToggleSpindleOverride, &Core_MachineControl::ToolEnable_clicked);
}

void Core_MachineControl::OverrideCoolant_clicked()
{
    toggleOverride(&Protocol::ToggleCoolantOverride, &Core_MachineControl::Coolant_clicked);
}

void Core_MachineControl::OverrideVacuum_clicked()
{
    toggleOverride(&Protocol::ToggleVacuumOverride, &Core_MachineControl::Vacuum_clicked);
}

void Core_MachineControl::Focus_clicked() { focusZ(); }

void Core_MachineControl::ContinuousJog_clicked(bool on) { jogSettings().setContinuousJog(on, this); }

// --- Overrides ---

bool Core_MachineControl::changeOverride(int code, int& percent, bool speed)
{
    Protocol* p = driver();
    if (!p || !p->SupportsOverrides()) {
        logLine("Device does not support override");
        return false;
    }
    int next = percent;
    switch (code) {
    case OverrideReset: next = 100; break;
    case OverrideUp1: next += 1; break;
    case OverrideUp10: next += 10; break;
    case OverrideDown1: next -= 1; break;
    case OverrideDown10: next -= 10; break;
    default: break;
    }
    const bool inRange = next >= minOverridePercent && next <= maxOverridePercent;
    if (!inRange || !(speed ? p->SetSpeedOverride(code) : p->SetPowerOverride(code))) {
        logLine(speed ? "failed to set speed override" : "failed to set power override");
        return false;
    }
    percent = next;
    if (speed)
        emit speedOverridePercentUpdated(percent);
    else
        emit powerOverridePercentUpdated(percent);
    return true;
}

bool Core_MachineControl::changeSpeedOverride(int code) { return changeOverride(code, speedPercent, true); }
bool Core_MachineControl::changePowerOverride(int code) { return changeOverride(code, powerPercent, false); }

void Core_MachineControl::resetOverridePercents()
{
    speedPercent = 100;
    powerPercent = 100;
}

void Core_MachineControl::OverridePower_clicked(int code) { changePowerOverride(code); }
void Core_MachineControl::OverrideSpeed_clicked(int code) { changeSpeedOverride(code); }
