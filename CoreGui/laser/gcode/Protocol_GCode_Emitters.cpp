// The generic emitters of the G-code family: one move, raster move, Z move,
// pulse or beam switch at a time, keeping the writer state up to date.
#include "laser/gcode/Protocol_GCode.h"

#include <cmath>

namespace {
constexpr double Unchanged = 0.0025;
constexpr double FeedUnchanged = 0.01;
} // namespace

void Protocol_GCode::AppendPower(float percent, QByteArray& out) const
{
    AppendNumber(percent / 100.0f * sScale, powerDecimals, out);
}

void Protocol_GCode::PowerCommand(MoveKind kind, QByteArray& out, bool force)
{
    if (variablePower.load() == 1)
        return;
    if (kind == Cut) {
        if (ws.motionMode != 1 || force)
            out += LaserOnOffCommand(true, true);
    } else if (ws.motionMode != 0 || force) {
        out += LaserOnOffCommand(false, true);
    }
}

double Protocol_GCode::OutputMove(MoveKind kind, const Point2& point, QByteArray& out, bool withZ, float z, bool force)
{
    double x = double(point.x) - ws.originX;
    double y = double(point.y) - ws.originY;
    double dz = double(z) - ws.zReference;
    const bool samePlace = std::fabs(x - ws.lastX) < Unchanged && std::fabs(y - ws.lastY) < Unchanged
        && (!withZ || std::fabs(dz - ws.lastZ) < Unchanged);
    const bool sameState = kind == Cut ? ws.motionMode == 1 && std::fabs(ws.currentPower - ws.lastS) < Unchanged
                                       : ws.motionMode == 0;
    if (samePlace && !force && sameState)
        return ws.lastX;
    if (ws.relative) {
        x -= ws.lastX;
        y -= ws.lastY;
        dz -= ws.lastZ;
    }
    PowerCommand(kind, out, force);
    const int mode = kind == Cut ? 1 : 0;
    if (!compactMotionWords || ws.motionMode != mode)
        out += mode == 1 ? "G1 " : "G0 ";
    ws.motionMode = mode;

    const bool xChanged = std::fabs(ws.relative ? x : x - ws.lastX) >= Unchanged;
    const bool xWritten = force || xChanged;
    x = xWritten ? AppendFirstAxis(x, out) : (ws.relative ? 0.0 : ws.lastX);
    const bool yWritten = force || std::fabs(ws.relative ? y : y - ws.lastY) >= Unchanged;
    y = yWritten ? AppendSecondAxis(y, out) : (ws.relative ? 0.0 : ws.lastY);
    if (withZ) {
        if (force || std::fabs(ws.relative ? dz : dz - ws.lastZ) >= Unchanged) {
            out += 'Z';
            dz = AppendNumber(float(dz * ws.distanceFactor), coordinateDecimals, out) / ws.distanceFactor;
        } else {
            dz = ws.relative ? 0.0 : ws.lastZ;
        }
    }
    if (kind == Cut) {
        if (std::fabs(ws.currentPower - ws.lastS) >= Unchanged || force || forceSValue) {
            out += 'S';
            AppendPower(ws.currentPower, out);
        }
        ws.lastS = ws.currentPower;
        float feed = ws.currentSpeed;
        if (rotaryOn && rotaryLetter == 'A') {
            double dx = 0.0;
            if (xWritten)
                dx = ws.relative ? x : std::round((x - ws.lastX) * 100.0) / 100.0;
            const double dy = ws.relative ? y : y - ws.lastY;
            feed = float(rotaryFeed(dx, dy, feed));
        }
        if (std::fabs(ws.lastF - feed) > FeedUnchanged || force) {
            out += 'F';
            AppendNumber(FeedPerMinute(feed), coordinateDecimals - 1, out);
        }
        ws.lastF = feed;
    } else if (takeRapidPowerOff()) {
        out += "S0";
    }
    out += '\n';
    if (ws.relative) {
        ws.lastX += x;
        ws.lastY += y;
        if (withZ)
            ws.lastZ += dz;
    } else {
        ws.lastX = x;
        ws.lastY = y;
        if (withZ)
            ws.lastZ = dz;
    }
    return ws.lastX;
}

double Protocol_GCode::rotaryFeed(double dx, double dy, double speed) const
{
    // The rotary axis takes degrees: the feed is what moves the surface at speed.
    const double a = dy * rotaryScale;
    if (a == 0.0)
        return speed;
    const double surface = a * rotaryCircumference / 360.0;
    const double length = std::sqrt(surface * surface + dx * dx);
    const double time = std::max(length / speed, 0.000001);
    return dx != 0.0 ? std::fabs(dx) / time : std::fabs(a) / time;
}

double Protocol_GCode::OutputRasterMove(MoveKind kind, const Point2& point, QByteArray& out, bool rapid)
{
    const double dx = double(point.x) - ws.originX - ws.lastX;
    const double dy = double(point.y) - ws.originY - ws.lastY;
    if (std::fabs(dx) < Unchanged && std::fabs(dy) < Unchanged)
        return ws.lastX;
    const bool g1 = kind == Cut || !rapid;
    const int mode = g1 ? 1 : 0;
    if (variablePower.load() != 1 && ws.motionMode != mode && !compactMotionWords)
        out += LaserOnOffCommand(g1, true);
    if (!compactMotionWords || ws.motionMode != mode)
        out += g1 ? "G1 " : "G0 ";
    ws.motionMode = mode;
    double ax = 0.0;
    double ay = 0.0;
    if (std::fabs(dx) >= Unchanged)
        ax = AppendFirstAxis(dx, out);
    if (std::fabs(dy) >= Unchanged)
        ay = AppendSecondAxis(dy, out);
    if (ws.motionMode == 1) {
        const bool fastWhite = kind == Travel && (std::fabs(dx) > 1.0 || std::fabs(dy) > 1.0) && skipWhite
            && skipWhiteSpeed > ws.currentSpeed;
        float feed = ws.currentSpeed;
        if (kind == Cut && rotaryOn && rotaryLetter == 'A')
            feed = float(rotaryFeed(ax, ay, feed));
        if (std::fabs(ws.lastF - feed) >= Unchanged && !fastWhite) {
            out += 'F';
            AppendNumber(FeedPerMinute(feed), coordinateDecimals - 1, out);
            ws.lastF = feed;
        }
        if (kind == Travel) {
            if (fastWhite && ws.lastF < skipWhiteSpeed) {
                out += 'F';
                AppendNumber(FeedPerMinute(skipWhiteSpeed), coordinateDecimals - 1, out);
                ws.lastF = skipWhiteSpeed;
            }
            if (std::fabs(ws.currentPower - ws.lastS) >= Unchanged) {
                out += "S0";
                ws.lastS = 0.0f;
            }
        } else if (std::fabs(ws.currentPower - ws.lastS) >= Unchanged) {
            out += 'S';
            AppendPower(ws.currentPower, out);
            ws.lastS = ws.currentPower;
        }
    } else if (takeRapidPowerOff()) {
        out += "S0";
    }
    out += '\n';
    ws.lastX += ax;
    ws.lastY += ay;
    return ws.lastX;
}

void Protocol_GCode::OutputZMove(float z, QByteArray& out)
{
    if (rotaryLetter == 'Z')
        return;
    double value = z;
    if (ws.relativeZOnly) {
        value = std::round((double(z) - ws.lastZ) * 100.0) / 100.0;
        if (value == 0.0)
            return;
        if (!ws.relative)
            out += "G91\n";
    } else if (absoluteZUnchanged(double(z) - ws.lastZ)) {
        return;
    }
    zMoveBeamOff(out);
    out += "G0 Z";
    AppendNumber(float(value * ws.distanceFactor), coordinateDecimals, out);
    if (takeRapidPowerOff())
        out += "S0";
    out += '\n';
    ws.motionMode = 0;
    if (ws.relativeZOnly) {
        ws.lastZ += value;
        if (!ws.relative)
            out += "G90\n";
    } else {
        ws.lastZ = z;
    }
}

void Protocol_GCode::zMoveBeamOff(QByteArray& out)
{
    if (variablePower.load() == 0 && ws.motionMode != 0)
        out += LaserOnOffCommand(false, true);
}

void Protocol_GCode::OutputDwellPulse(float power, float timeMs, QByteArray& out)
{
    out += "M3\n";
    ws.motionMode = 1;
    out += "G1 F100 S";
    AppendPower(power, out);
    out += '\n';
    ws.lastS = power;
    out += "G4 P";
    appendDwellTime(timeMs, out);
    out += "\nG1 S0\nG0\n";
    ws.motionMode = 0;
    ws.lastS = 0.0f;
    ws.lastF = -1.0f;
    out += variablePower.load() == 1 ? PowerModeWord() + '\n' : QByteArrayLiteral("M5\n");
}

void Protocol_GCode::appendDwellTime(float ms, QByteArray& out)
{
    if (DwellInMilliseconds())
        AppendNumber(ms, 0, out);
    else
        AppendNumber(ms / 1000.0f, 4, out);
}

bool Protocol_GCode::absoluteZUnchanged(double difference) const { return std::fabs(difference) < Unchanged; }

bool Protocol_GCode::moveTarget(const Point2& point, double tolerance, bool force, double& x, double& y) const
{
    x = double(point.x) - ws.originX;
    y = double(point.y) - ws.originY;
    if (std::fabs(x - ws.lastX) < tolerance && std::fabs(y - ws.lastY) < tolerance && !force)
        return false;
    if (ws.relative) {
        x -= ws.lastX;
        y -= ws.lastY;
    }
    return true;
}

double Protocol_GCode::advanceTo(double x, double y)
{
    if (ws.relative) {
        ws.lastX += x;
        ws.lastY += y;
    } else {
        ws.lastX = x;
        ws.lastY = y;
    }
    return ws.lastX;
}
