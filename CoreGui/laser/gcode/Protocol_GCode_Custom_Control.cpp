// Machine control of the custom G-code driver: every text is built from the
// blocks with the machine variables table and handed to the stream thread
// as the family does (a one-part job, or the command line).
#include "laser/gcode/Protocol_GCode_Custom.h"

#include "base/DebugLogFlag.h"
#include "device/UserDevice.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "machinehead/ToolPosition.h"
#include "machinehead/ToolState.h"

#include <QDebug>

#include <cmath>

namespace {

using Vars = CustomGCodeVariables;

void debugLog(const QByteArray& line)
{
    if (debugLogFlag())
        qDebug().noquote() << QString::fromLatin1(line);
}

// Ends the text's last line (restores already end theirs).
void endLine(QByteArray& text)
{
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
}

const QString MoveRapidBlock = QStringLiteral("move_rapid");
const QString MoveCutBlock = QStringLiteral("move_cut");

} // namespace

void Protocol_GCode_Custom::appendMoveClosing(QByteArray& out, float powerPercent)
{
    script->restoreModalState(CustomGCodeScript::RestoreAbsolute, out, machineVars);
    expand(QStringLiteral("end_cmd"), out, machineVars);
    if (powerPercent != 0.0f)
        out += LaserOnCommand(powerPercent); // a laser that was firing fires again
}

bool Protocol_GCode_Custom::sendOneMove(QByteArray& text, float speed, float powerPercent, bool machineFrame)
{
    const bool cut = speed != 0.0f;
    if (cut) {
        machineVars.setSpeed(speed);
        machineVars.setPower(powerPercent / 100.0f * sScale);
    }
    if (machineFrame)
        appendG53(text);
    expand(cut ? MoveCutBlock : MoveRapidBlock, text, machineVars);
    appendMoveClosing(text, powerPercent);
    return sendMachineText(text);
}

bool Protocol_GCode_Custom::sendMachineText(const QByteArray& text)
{
    debugLog(text);
    return SendJob(text, 0, true) == TransferOk;
}

// --- The GRBL jog command ---

bool Protocol_GCode_Custom::jogCommandXY(float x, float y, float speed, int origin)
{
    QByteArray t = jogStart(origin, origin == OriginMachine && SupportsMachineCoordinates());
    appendJogXYWords(x, y, speed, t);
    return sendMachineText(t);
}

// One axis only: an absolute target never moves another.
bool Protocol_GCode_Custom::jogCommandAxis(char axis, float value, float speed, int origin)
{
    QByteArray t = jogStart(origin, SupportsMachineCoordinates());
    appendJogAxisWords(axis, value, speed, t);
    return sendMachineText(t);
}

// --- Moves ---

bool Protocol_GCode_Custom::JogXY(float x, float y, float speed, float powerPercent, int origin)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (SupportsJogCommand() && useJogCommand)
        return jogCommandXY(x, y, speed, origin);
    machineVars.reset();
    QByteArray t;
    appendUnitsRestore(t, machineVars);
    endLine(t);
    if (origin == OriginWork) {
        expand(QStringLiteral("select_wco"), t, machineVars);
        endLine(t);
        script->restoreModalState(CustomGCodeScript::RestoreAbsolute, t, machineVars);
    } else if (origin == OriginMachine) {
        script->restoreModalState(CustomGCodeScript::RestoreAbsolute, t, machineVars);
    } else {
        script->restoreModalState(CustomGCodeScript::RestoreRelative, t, machineVars);
    }
    endLine(t);
    bool machineFrame = origin == OriginMachine;
    if (machineFrame && !SupportsMachineCoordinates()) {
        // Without G53 the move is written in work coordinates, which needs
        // the head's work offset: a move with a missing axis is never sent.
        const ToolPosition work = toolState()->convertPosition(ToolPosition(x, y), OriginMachine, OriginWork);
        if (!HasWorkOffset() || !work.has(0) || !work.has(1)) {
            debugLog("JogXY canceled: the work offset is not known yet");
            return false;
        }
        x = work.value(0);
        y = work.value(1);
        machineFrame = false;
    }
    machineVars.set(Vars::X, x);
    machineVars.set(Vars::Y, y);
    return sendOneMove(t, speed, powerPercent, machineFrame);
}

bool Protocol_GCode_Custom::JogZ(float z, float speed, float powerPercent, int origin)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (SupportsJogCommand() && useJogCommand)
        return jogCommandAxis('Z', z, speed, origin);
    machineVars.reset();
    QByteArray t;
    if (origin == OriginWork) {
        expand(QStringLiteral("select_wco"), t, machineVars);
        endLine(t);
    }
    if (const QJsonObject* s = deviceSettings())
        negativeZ = readSettingBool(*s, QStringLiteral("NegativeZ"), negativeZ);
    appendUnitsRestore(t, machineVars);
    endLine(t);
    script->restoreModalState(origin == OriginRelative ? CustomGCodeScript::RestoreRelative
                                                       : CustomGCodeScript::RestoreAbsolute,
                              t, machineVars);
    endLine(t);
    machineVars.set(Vars::Z, negativeZ ? -z : z);
    return sendOneMove(t, speed, powerPercent, origin == OriginMachine);
}

bool Protocol_GCode_Custom::MoveA(float a, float speed, float powerPercent, int origin)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (SupportsJogCommand() && useJogCommand)
        return jogCommandAxis('A', a, speed, origin);
    machineVars.reset();
    QByteArray t;
    script->restoreModalState(CustomGCodeScript::RestoreMetric, t, machineVars);
    endLine(t);
    if (origin == OriginWork) {
        expand(QStringLiteral("select_wco"), t, machineVars);
        endLine(t);
        script->restoreModalState(CustomGCodeScript::RestoreAbsolute, t, machineVars);
    } else {
        script->restoreModalState(origin == OriginMachine ? CustomGCodeScript::RestoreAbsolute
                                                          : CustomGCodeScript::RestoreRelative,
                                  t, machineVars);
    }
    endLine(t);
    machineVars.reset();
    machineVars.set(Vars::Rotary, a);
    return sendOneMove(t, speed, powerPercent, origin == OriginMachine);
}

bool Protocol_GCode_Custom::moveXYThenZ(ToolPosition* target, float speedXY, float speedZ, float powerPercent,
                                        int origin, bool withZ)
{
    if (origin == OriginRelative) {
        debugLog("JogXYZ canceled: only available for OT_MACHINE and OT_WORKPIECE");
        return false;
    }
    if (IsBusy() || !IsConnected() || !target) {
        debugLog("JogXYZ canceled: resource unavailable.");
        return false;
    }
    machineVars.reset();
    QByteArray t;
    appendUnitsRestore(t, machineVars);
    endLine(t);
    if (origin == OriginWork)
        expand(QStringLiteral("work_offset"), t, jobVars);
    script->restoreModalState(CustomGCodeScript::RestoreAbsolute, t, machineVars);
    endLine(t);
    if (target->has(ToolPosition::X))
        machineVars.set(Vars::X, target->value(ToolPosition::X));
    if (target->has(ToolPosition::Y))
        machineVars.set(Vars::Y, target->value(ToolPosition::Y));
    if (speedXY != 0.0f) {
        machineVars.setSpeed(speedXY);
        machineVars.setPower(powerPercent / 100.0f * sScale);
    }
    if (origin == OriginMachine)
        appendG53(t);
    expand(speedXY != 0.0f ? MoveCutBlock : MoveRapidBlock, t, machineVars);
    machineVars.reset();
    if (withZ && target->has(ToolPosition::Z)) {
        machineVars.set(Vars::Z, target->value(ToolPosition::Z));
        if (speedZ != 0.0f)
            machineVars.setSpeed(speedZ);
        if (origin == OriginMachine)
            appendG53(t);
        expand(speedZ != 0.0f ? MoveCutBlock : MoveRapidBlock, t, machineVars);
        appendMoveClosing(t, powerPercent);
    }
    return sendMachineText(t);
}

bool Protocol_GCode_Custom::MoveToPosition(ToolPosition* target, float speed, float speed2, float powerPercent,
                                           int origin)
{
    return moveXYThenZ(target, speed, speed2, powerPercent, origin, true);
}

bool Protocol_GCode_Custom::JogXYZ(float x, float y, float z, float speedXY, float speedZ, float powerPercent,
                                   int origin)
{
    ToolPosition target(x, y, z);
    return moveXYThenZ(&target, speedXY, speedZ, powerPercent, origin, true);
}

// --- Homing, focus and work offsets ---

bool Protocol_GCode_Custom::Home(float speed)
{
    if (IsBusy() || !IsConnected())
        return false;
    machineVars.setSpeed(speed);
    QByteArray text;
    if (!expand(QStringLiteral("home"), text, machineVars, true))
        return false;
    return SendCommandLine(text, true);
}

bool Protocol_GCode_Custom::HomeAxis(int axis, float speed)
{
    static const char* const blocks[] = {"home_x", "home_y", "home_z"};
    if (axis < 0 || axis > 2 || IsBusy() || !IsConnected())
        return false;
    machineVars.setSpeed(speed);
    QByteArray text;
    if (!expand(QString::fromLatin1(blocks[axis]), text, machineVars, true))
        return false;
    return SendCommandLine(text, false);
}

bool Protocol_GCode_Custom::FocusZ()
{
    if (IsBusy() || !IsConnected())
        return false;
    QByteArray text;
    if (!expand(QStringLiteral("focus_z"), text, machineVars, true) || text.isEmpty())
        return false;
    return SendCommandLine(text, false);
}

bool Protocol_GCode_Custom::ZeroAllAxes()
{
    debugLog("zero all");
    return ZeroWorkOffset(-1);
}

bool Protocol_GCode_Custom::ZeroWorkOffset(int axis)
{
    debugLog("zero " + QByteArray::number(axis));
    if (axis < -1 || axis > 2 || IsBusy() || !IsConnected())
        return false;
    const QString block = axis == -1 ? QStringLiteral("zero_all") : QStringLiteral("zero_") + QChar(char16_t(u'x' + axis));
    machineVars.reset();
    QByteArray text;
    // A dialect without the block sends nothing, and says so.
    if (!expand(block, text, machineVars) || text.trimmed().isEmpty())
        return false;
    return sendMachineText(text);
}

bool Protocol_GCode_Custom::ResetWorkOffset(int axis, float value)
{
    debugLog("OverrideWorkpieceZero " + QByteArray::number(axis) + ' ' + QByteArray::number(value));
    if (IsBusy() || !IsConnected())
        return false;
    QByteArray text = "G10 L2 P0 ";
    if (axis >= 0 && axis <= 2)
        text += char('X' + axis);
    text += QByteArray::number(double(value), 'g', 6);
    return sendMachineText(text);
}

bool Protocol_GCode_Custom::SetUserOrigin(int frame)
{
    if (frame != OriginMachine && frame != OriginWork)
        return false;
    return Protocol_GCode::SetUserOrigin(frame);
}

// --- Stop and console ---

bool Protocol_GCode_Custom::Stop()
{
    bool delivered = abortInAnyState();
    // Refused while a job streams (busy): they go out only from an idle driver.
    if (abortVacuumOff) {
        if (const QByteArray off = VacuumOffCommand(); !off.isEmpty())
            delivered = SendCommandLine(off, true) || delivered;
    }
    if (abortCoolantOff) {
        if (const QByteArray off = CoolantOffCommand(); !off.isEmpty())
            delivered = SendCommandLine(off, true) || delivered;
    }
    return delivered;
}

bool Protocol_GCode_Custom::SendCommand(const QByteArray& text, bool wait)
{
    if (text.isEmpty())
        return false;
    const GCodeDialect dialect = dialectId();
    if (dialect == GCodeDialect::Smoothie)
        return Protocol_GCode_Base::SendCommand(text + '\n', wait);
    if ((dialect == GCodeDialect::Marlin || dialect == GCodeDialect::RepRap) && text == "\n")
        return false;
    return Protocol_GCode_Base::SendCommand(text, wait);
}

// --- Frame ---

bool Protocol_GCode_Custom::ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed,
                                           float powerPercent, bool laserStaysOn, bool wait)
{
    if (IsBusy() || !IsConnected() || outline.size() < 2)
        return false;
    jobVars.reset();
    machineVars.reset();
    const int n = int(outline.size()) - (outline.first() == outline.last() ? 1 : 0);
    float px = 0.0f, py = 0.0f;
    // Tracing from a guessed position would burn in the wrong place.
    if (!GetPosition(&px, &py)) {
        debugLog("ShowTightFrame canceled: the position is not known");
        return false;
    }
    setUpRotary(job);
    ws.relative = false;
    ws.originX = ws.originY = 0.0f;
    QByteArray t = "G00 G17 G40 ";
    ws.motionMode = 0;
    appendUnitsRestore(t, jobVars);
    expand(QStringLiteral("work_offset"), t, machineVars);
    const auto mode = JobSettings::OriginMode(job.originMode);
    if (mode == JobSettings::AbsoluteCoords) {
        script->restoreModalState(CustomGCodeScript::RestoreAbsolute, t, jobVars);
    } else {
        script->restoreModalState(CustomGCodeScript::RestoreRelative, t, jobVars);
        ws.relative = true;
    }
    endLine(t);
    ws.currentPower = powerPercent;
    ws.currentSpeed = speed;

    Point2 offset(job.originX, job.originY);
    Point2 reference = offset;
    if (mode == JobSettings::UserOrigin) {
        offset = reference = Point2(px + job.originX - userOrigin[0], py + job.originY - userOrigin[1]);
    } else if (mode == JobSettings::AbsoluteCoords) {
        offset = Point2(job.absoluteX, job.absoluteY);
        reference = Point2(px, py);
    }
    const auto [nearest, best] = nearestFramePoint(outline, n, reference);
    const bool approached = best > 0.001f;
    if (approached) {
        const Point2 p = outline[nearest] - offset;
        outputMove(MoveRapid, p.x, p.y, t, false, 0.0, true);
    }
    if (powerPercent > 0.0f)
        t += LaserOnCommand(powerPercent);
    for (int i = 1; i <= n; ++i) {
        const Point2 p = outline[(nearest + i) % n] - offset;
        outputMove(MoveCutKeepTool, p.x, p.y, t, false, 0.0, i == 1 && !approached);
    }
    const bool switchOff = powerPercent > 0.0f && !laserStaysOn;
    if (switchOff)
        t += LaserOffCommand();
    if (mode != JobSettings::AbsoluteCoords)
        outputMove(MoveRapid, 0.0, 0.0, t, false, 0.0, false);
    if (switchOff) {
        t += "G0\n";
        ws.motionMode = 0;
    }
    script->restoreModalState(CustomGCodeScript::RestoreAbsolute, t, jobVars);
    expand(QStringLiteral("end_cmd"), t, jobVars);
    if (powerPercent > 0.0f && laserStaysOn)
        t += LaserOnCommand(powerPercent);
    rotaryOn = false;
    rotaryLetter = 'Y';
    rotaryScale = 1.0f;
    const bool accepted = sendMachineText(t);
    if (wait)
        debugLog("Protocol_GCode_Custom::ShowTightFrame() deprecated code path - should never be called");
    return accepted;
}
