// The custom G-code driver's moves: each move, raster segment, Z move, dwell
// and fire-in-place becomes variable settings of the job table and a block
// expansion. The variables hold the position written so far (job
// coordinates, millimetres); relative output prints one-shot increments.
#include "laser/gcode/Protocol_GCode_Custom.h"

#include <cmath>

namespace {

using Vars = CustomGCodeVariables;

// A coordinate at or below this is absent.
constexpr double AbsentLimit = -1.0e25;
// Moves shorter than this on every axis are not written.
constexpr double Tolerance = 0.0025;

double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale; // halves away from zero
}

} // namespace

float Protocol_GCode_Custom::roundCoordinate(double value) const
{
    return float(roundTo(value, script->coordinateDecimals()));
}

double Protocol_GCode_Custom::OutputMove(MoveKind kind, const Point2& point, QByteArray& out, bool withZ, float z,
                                         bool force)
{
    outputMove(kind == Travel ? MoveRapid : MoveCut, point.x, point.y, out, withZ, z, force);
    return ws.lastX;
}

void Protocol_GCode_Custom::OutputZMove(float z, QByteArray& out) { outputZMove(z, out); }

double Protocol_GCode_Custom::OutputRasterMove(MoveKind kind, const Point2& point, QByteArray& out, bool rapid)
{
    // Scan rows too take the "raster" block: where the beam follows an output
    // of its own (M67), "move_cut" would leave it on for the step between rows.
    outputRasterMove(kind == Travel ? 0 : 1, point.x, point.y, out, rapid, true);
    return ws.lastX;
}

void Protocol_GCode_Custom::OutputDwellPulse(float power, float timeMs, QByteArray& out)
{
    outputFire(power, timeMs, out);
}

void Protocol_GCode_Custom::outputMove(int kind, double x, double y, QByteArray& out, bool withZ, double z, bool force)
{
    Vars& v = jobVars;
    const bool hasX = x > AbsentLimit;
    const bool hasY = y > AbsentLimit;
    if (!hasX) {
        x = 0.0;
        v.skipNext(Vars::X);
    }
    if (!hasY) {
        y = 0.0;
        v.skipNext(Vars::Y);
    }
    if (withZ && !(z > AbsentLimit)) {
        z = 0.0;
        v.skipNext(Vars::Z);
    }
    double tx = x - ws.originX;
    double ty = y - ws.originY;
    double tz = z;
    const float powerUnits = ws.currentPower / 100.0f * sScale;
    const bool relative = ws.relative;

    if (!force && kind != MoveCutKeepTool) {
        const bool same = v.isSame(Vars::X, float(tx)) && v.isSame(Vars::Y, float(ty))
            && (!withZ || v.isSame(Vars::Z, float(tz)));
        const bool repeats = kind == MoveRapid ? ws.motionMode == 0
                                               : ws.motionMode == 1 && v.isSame(Vars::Power, powerUnits);
        if (same && repeats)
            return;
    }
    const double prevX = v.value(Vars::X);
    const double prevY = v.value(Vars::Y);
    const double prevZ = v.value(Vars::Z);
    double dx = tx - prevX;
    double dy = ty - prevY;
    double dz = tz - prevZ;
    if (relative && !force && std::fabs(dx) < Tolerance && std::fabs(dy) < Tolerance
        && (!withZ || std::fabs(dz) < Tolerance))
        return;

    const bool powerChanges = kind == MoveCut && !v.isSame(Vars::Power, powerUnits);
    if (kind == MoveCut && (powerChanges || force || forceSValue))
        v.setPower(powerUnits);
    // The tool blocks see the job table, so "tool_on" carries the cut's power;
    // where it is the beam's power command it follows each change under way.
    if (!toolStateAutomatic) {
        if (kind == MoveCut && (ws.motionMode != 1 || force || (powerChanges && toolOnSetsPower())))
            expandToolSwitch(true, out);
        else if (kind == MoveRapid && (ws.motionMode != 0 || force || toolLitAtRest))
            expandToolSwitch(false, out);
    }
    const QString block = kind == MoveRapid ? QStringLiteral("move_rapid") : QStringLiteral("move_cut");
    ws.motionMode = kind == MoveRapid ? 0 : 1;

    // X and Z: stored when they move (or forced), else kept where they are.
    const auto place = [&](int index, bool present, double& target, double& delta) {
        const bool moves = relative ? std::fabs(delta) >= Tolerance : !v.isSame(index, float(target));
        if ((present && moves) || force) {
            if (relative) {
                delta = roundCoordinate(delta);
                v.set(index, float(delta), true);
            } else {
                target = roundCoordinate(target);
                v.set(index, float(target));
            }
        } else if (relative) {
            delta = 0.0;
        } else {
            target = v.value(index);
        }
    };
    place(Vars::X, hasX, tx, dx);
    const bool xOutput = relative ? dx != 0.0 : tx != prevX;
    // Y goes out scaled on the rotary axis in rotary mode.
    const bool yMoves = relative ? std::fabs(dy) >= Tolerance : !v.isSame(Vars::Y, float(ty));
    if ((hasY && yMoves) || force) {
        const double y0 = relative ? dy : ty;
        const double scaled = roundCoordinate(y0 * rotaryScale);
        if (rotaryOn)
            v.set(Vars::Rotary, float(scaled), relative);
        const double unscaled = rotaryOn ? y0 : roundCoordinate(y0);
        (relative ? dy : ty) = unscaled;
        if (!rotaryOn)
            v.set(Vars::Y, float(unscaled), relative);
    } else if (relative) {
        dy = 0.0;
    } else {
        ty = prevY;
    }
    if (withZ)
        place(Vars::Z, true, tz, dz);

    if (kind != MoveRapid) {
        float feed = ws.currentSpeed;
        if (rotaryOn) {
            const double fx = !xOutput ? 0.0 : relative ? dx : roundTo(tx, 2) - prevX;
            const double c = (relative ? dy : ty - prevY) * rotaryScale;
            const double length = std::hypot(fx, c * rotaryCircumference / 360.0);
            if (c != 0.0 && ws.currentSpeed > 0.0f)
                feed = float((fx != 0.0 ? std::fabs(fx) : std::fabs(c)) / std::max(1.0e-6, length / ws.currentSpeed));
        }
        if (!v.entry(Vars::Speed).valueSet || std::fabs(v.speed() - feed) > 0.01f || force)
            v.setSpeed(feed);
    }
    expand(block, out, v);

    const double newX = relative ? prevX + dx : (rotaryOn && kind != MoveRapid ? roundTo(tx, 2) : tx);
    const double newY = relative ? prevY + dy : ty;
    const auto keep = [&](int index, double value, bool asEmitted) {
        v.set(index, float(value));
        if (asEmitted)
            v.setLastEmitted(index, float(value));
    };
    keep(Vars::X, newX, relative);
    // In rotary mode Y itself is never printed: the rotary axis carries it.
    keep(Vars::Y, newY, relative || rotaryOn);
    if (withZ)
        keep(Vars::Z, relative ? prevZ + dz : tz, relative);
    ws.lastX = newX;
    ws.lastY = newY;
}

void Protocol_GCode_Custom::outputRasterMove(int kind, double x, double y, QByteArray& out, bool useRapid,
                                             bool raster)
{
    Vars& v = jobVars;
    const double tx = x - ws.originX;
    const double ty = y - ws.originY;
    const double prevX = v.value(Vars::X);
    const double prevY = v.value(Vars::Y);
    double dx = tx - prevX;
    double dy = ty - prevY;
    if ((v.isSame(Vars::X, float(tx)) && v.isSame(Vars::Y, float(ty)))
        || (std::fabs(dx) < Tolerance && std::fabs(dy) < Tolerance))
        return;
    const bool feed = kind == 1 || !useRapid;
    const bool switchOn = variablePower.load() == 0 && feed && ws.motionMode != 1;
    const bool switchOff = variablePower.load() == 0 && !feed && (ws.motionMode == 1 || toolLitAtRest);
    const QString block = !feed ? QStringLiteral("move_rapid") : raster ? QStringLiteral("raster")
                                                                       : QStringLiteral("move_cut");
    const float powerUnits = kind == 0 ? 0.0f : ws.currentPower / 100.0f * sScale;
    // A segment block without the power leaves it to a tool block that sets it.
    const bool resendPower = variablePower.load() == 0 && feed && ws.motionMode == 1
        && !v.isSame(Vars::Power, powerUnits) && !script->printsVariable(block, Vars::Power) && toolOnSetsPower();
    ws.motionMode = feed ? 1 : 0;

    dx = std::fabs(dx) >= Tolerance ? roundCoordinate(dx) : 0.0;
    dy = std::fabs(dy) >= Tolerance ? roundCoordinate(dy) : 0.0;
    if (dx != 0.0)
        v.set(Vars::X, float(dx), true);
    if (dy != 0.0) {
        if (rotaryOn)
            v.set(Vars::Rotary, roundCoordinate(dy * rotaryScale), true);
        else
            v.set(Vars::Y, float(dy), true);
    }
    if (feed) {
        const bool longJump = kind == 0 && (std::fabs(dx) > 1.0 || std::fabs(dy) > 1.0) && skipWhite
            && skipWhiteSpeed > ws.currentSpeed;
        if (!longJump) {
            if (!v.entry(Vars::Speed).valueSet || std::fabs(v.speed() - ws.currentSpeed) > 0.01f)
                v.setSpeed(ws.currentSpeed);
        } else if (skipWhiteSpeed > v.speed()) {
            v.setSpeed(skipWhiteSpeed);
        }
        if (kind == 0 || !v.isSame(Vars::Power, powerUnits))
            v.setPower(powerUnits);
    }
    // After the power is set: a "tool_on" that prints it gets this segment's.
    if (switchOn || switchOff || resendPower)
        expandToolSwitch(!switchOff, out);
    expand(block, out, v);
    v.set(Vars::X, float(prevX + dx));
    v.setLastEmitted(Vars::X, float(prevX + dx));
    v.set(Vars::Y, float(prevY + dy));
    v.setLastEmitted(Vars::Y, float(prevY + dy));
    ws.lastX = prevX + dx;
    ws.lastY = prevY + dy;
}

void Protocol_GCode_Custom::outputZMove(double z, QByteArray& out)
{
    if (rotaryLetter == 'Z')
        return;
    Vars& v = jobVars;
    const bool relativeZOnly = ws.relativeZOnly;
    const double previous = v.value(Vars::Z);
    const double step = roundTo(z - previous, 2);
    if (relativeZOnly ? step == 0.0 : v.isSame(Vars::Z, float(z)))
        return;
    if (relativeZOnly && !ws.relative)
        script->restoreModalState(CustomGCodeScript::RestoreRelative, out, v);
    if (variablePower.load() == 0 && (ws.motionMode != 0 || toolLitAtRest))
        expandToolSwitch(false, out);
    ws.motionMode = 0;
    v.set(Vars::Z, float(relativeZOnly ? step : z), relativeZOnly);
    expand(QStringLiteral("move_rapid"), out, v);
    if (relativeZOnly) {
        v.set(Vars::Z, float(previous + step));
        v.setLastEmitted(Vars::Z, float(previous + step));
        if (!ws.relative)
            script->restoreModalState(CustomGCodeScript::RestoreAbsolute, out, v);
    }
    ws.lastZ = v.value(Vars::Z);
}

void Protocol_GCode_Custom::expandToolSwitch(bool on, QByteArray& out)
{
    toolLitAtRest = false;
    expand(on ? toolOnBlock() : QStringLiteral("tool_off"), out, jobVars);
}

QString Protocol_GCode_Custom::toolOnBlock() const
{
    return alternateTool.load() ? QStringLiteral("alt_tool_on") : QStringLiteral("tool_on");
}

bool Protocol_GCode_Custom::toolOnSetsPower() const { return script->printsVariable(toolOnBlock(), Vars::Power); }

void Protocol_GCode_Custom::outputFire(float powerPercent, float dwellMs, QByteArray& out)
{
    machineVars.reset();
    machineVars.setPower(powerPercent / 100.0f * sScale);
    machineVars.setDwell(dwellInMs ? dwellMs : dwellMs / 1000.0f);
    expand(QStringLiteral("fire_on"), out, machineVars);
}

void Protocol_GCode_Custom::outputDwell(float dwellMs, QByteArray& out)
{
    if (ws.motionMode == 1) {
        if (variablePower.load() == 0)
            out += LaserOnOffCommand(false, true);
        out += "G0\n";
        ws.motionMode = 0;
    }
    writeDwell(dwellMs, out);
}

void Protocol_GCode_Custom::writeDwell(float delayMs, QByteArray& out)
{
    jobVars.setDwell(dwellInMs ? delayMs : delayMs / 1000.0f);
    expand(QStringLiteral("dwell"), out, jobVars);
}
