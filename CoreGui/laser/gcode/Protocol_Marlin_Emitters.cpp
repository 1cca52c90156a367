// The Marlin family's forms of the job writer's preamble, job end and
// emitters: blanks between words, the beam switched by M106/M03/M05 lines
// (or inline "I S" words), no Z word in moves.
#include "laser/gcode/Protocol_Marlin.h"

#include <cmath>

namespace {
constexpr double Unchanged = 0.0025;
constexpr double RelativeUnchanged = 0.005;
constexpr double FeedUnchanged = 0.01;
} // namespace

void Protocol_Marlin::PreambleCommands(CutBuilder&, JobSettings::OriginMode originMode, QByteArray& out)
{
    out += unitsWord().trimmed() + '\n';
    if (originMode == JobSettings::UserOrigin) {
        out += "G90\nG0 X";
        AppendNumber(userOrigin[0] * ws.distanceFactor, coordinateDecimals, out);
        out += " Y";
        AppendNumber(userOrigin[1] * ws.distanceFactor, coordinateDecimals, out);
        appendSkipWhiteFeed(out);
        out += "\nG91\n";
        ws.relative = true;
    } else if (originMode == JobSettings::CurrentPosition) {
        out += "G91\n";
        ws.relative = true;
    } else if (originMode == JobSettings::AbsoluteCoords) {
        out += "G90\n";
        ws.relative = false;
    }
}

void Protocol_Marlin::appendSkipWhiteFeed(QByteArray& out)
{
    out += " F";
    AppendNumber(FeedPerMinute(skipWhiteSpeed), coordinateDecimals - 1, out);
    ws.lastF = skipWhiteSpeed;
}

QByteArray Protocol_Marlin::JobEndCommands(JobSettings::OriginMode originMode)
{
    QByteArray out = LaserOnOffCommand(false, true);
    if (originMode == JobSettings::CurrentPosition) {
        out += "; return to starting pos\nG0 X";
        AppendNumber(float(-ws.lastX * ws.distanceFactor), coordinateDecimals, out);
        out += " Y";
        AppendNumber(float(-ws.lastY * ws.distanceFactor), coordinateDecimals, out);
        appendSkipWhiteFeed(out);
        out += '\n';
    } else if (originMode == JobSettings::UserOrigin || originMode == JobSettings::AbsoluteCoords) {
        out += "G90\n";
        if (enableUserFinish) {
            out += "; return to user-defined finish pos\nG0 X";
            AppendNumber(userFinish[0] * ws.distanceFactor, coordinateDecimals, out);
            out += " Y";
            AppendNumber(userFinish[1] * ws.distanceFactor, coordinateDecimals, out);
            appendSkipWhiteFeed(out);
            out += '\n';
        }
    }
    return out;
}

double Protocol_Marlin::appendMarlinSecondAxis(double y, QByteArray& out) const
{
    out += rotaryLetter;
    if (rotaryLetter == 'A')
        return double(AppendNumber(float(y * rotaryScale), 3, out)) / rotaryScale;
    return double(AppendNumber(float(y * rotaryScale * ws.distanceFactor), coordinateDecimals, out))
        / ws.distanceFactor / rotaryScale;
}

double Protocol_Marlin::OutputMove(MoveKind kind, const Point2& point, QByteArray& out, bool, float, bool force)
{
    double x = 0.0;
    double y = 0.0;
    if (!moveTarget(point, Unchanged, force, x, y))
        return ws.lastX;
    PowerCommand(kind, out, force);
    const int mode = kind == Cut ? 1 : 0;
    const bool becameCut = mode == 1 && ws.motionMode != 1;
    if (!compactMotionWords || ws.motionMode != mode)
        out += mode == 1 ? "G1 " : "G0 ";
    ws.motionMode = mode;

    const double tolerance = ws.relative ? RelativeUnchanged : Unchanged;
    const bool xWritten = force || std::fabs(ws.relative ? x : x - ws.lastX) >= tolerance;
    const bool yWritten = force || std::fabs(ws.relative ? y : y - ws.lastY) >= tolerance;
    const double keepX = ws.relative ? 0.0 : ws.lastX;
    const double keepY = ws.relative ? 0.0 : ws.lastY;
    const float df = ws.distanceFactor;
    if (snapMakerDialect && rotaryOn) {
        // The design's X direction turns the rotary axis.
        if (xWritten) {
            out += rotaryLetter;
            x = double(AppendNumber(float(x * rotaryScale * df), coordinateDecimals, out)) / df / rotaryScale;
        }
        if (yWritten) {
            out += " Y";
            y = double(AppendNumber(float(y * df), coordinateDecimals, out)) / df;
        }
    } else {
        if (xWritten) {
            out += 'X';
            x = double(AppendNumber(float(x * df), coordinateDecimals, out)) / df;
        }
        if (yWritten) {
            out += ' ';
            y = appendMarlinSecondAxis(y, out);
        }
    }
    if (!xWritten)
        x = keepX;
    if (!yWritten)
        y = keepY;

    if (kind == Cut) {
        float feed = ws.currentSpeed;
        if (snapMakerDialect && rotaryOn && rotaryLetter == 'B')
            feed = float(rotaryFeed(ws.relative ? y : y - ws.lastY, ws.relative ? x : x - ws.lastX, feed));
        if (std::fabs(ws.lastF - feed) > FeedUnchanged || force || becameCut) {
            out += 'F';
            AppendNumber(FeedPerMinute(feed), coordinateDecimals - 1, out);
        }
        ws.lastF = feed;
        if (inlinePower) {
            if (std::fabs(ws.currentPower - ws.lastS) >= Unchanged || force || forceSValue) {
                out += " I S";
                AppendNumber(ws.currentPower / 100.0f * sScale, 1, out);
            }
            ws.lastS = ws.currentPower;
        }
    } else if ((skipWhiteSpeed != 0.0f && skipWhiteSpeed != ws.lastF) || force) {
        appendSkipWhiteFeed(out);
    }
    out += '\n';
    return advanceTo(x, y);
}

double Protocol_Marlin::OutputRasterMove(MoveKind kind, const Point2& point, QByteArray& out, bool)
{
    const double dx = double(point.x) - ws.originX - ws.lastX;
    const double dy = double(point.y) - ws.originY - ws.lastY;
    if (std::fabs(dx) < RelativeUnchanged && std::fabs(dy) < RelativeUnchanged)
        return ws.lastX;
    const bool powerChanged = std::fabs(ws.currentPower - ws.lastS) >= Unchanged;
    if (!inlinePower && (kind == Travel || powerChanged))
        PowerCommand(kind, out, false);
    const bool becameCut = ws.motionMode != 1;
    if (!compactMotionWords || becameCut)
        out += "G1 ";
    ws.motionMode = 1;
    double ax = 0.0;
    double ay = 0.0;
    const float df = ws.distanceFactor;
    if (snapMakerDialect && rotaryOn) {
        if (std::fabs(dx) >= RelativeUnchanged) {
            out += rotaryLetter;
            ax = double(AppendNumber(float(dx * rotaryScale * df), coordinateDecimals, out)) / df / rotaryScale;
        }
        if (std::fabs(dy) >= RelativeUnchanged) {
            out += " Y";
            ay = double(AppendNumber(float(dy * df), coordinateDecimals, out)) / df;
        }
    } else {
        if (std::fabs(dx) >= RelativeUnchanged)
            ax = AppendFirstAxis(dx, out);
        if (std::fabs(dy) >= RelativeUnchanged)
            ay = AppendSecondAxis(dy, out);
    }
    const bool fastWhite = kind == Travel && (std::fabs(dx) > 1.0 || std::fabs(dy) > 1.0) && skipWhite
        && skipWhiteSpeed > ws.lastF;
    if ((std::fabs(ws.currentSpeed - ws.lastF) >= Unchanged && !fastWhite) || becameCut) {
        out += " F";
        AppendNumber(FeedPerMinute(ws.currentSpeed), coordinateDecimals - 1, out);
        ws.lastF = ws.currentSpeed;
    }
    if (inlinePower) {
        if (kind == Travel) {
            out += " I S0";
            ws.lastS = 0.0f;
        } else if (powerChanged) {
            out += " I S";
            AppendNumber(ws.currentPower / 100.0f * sScale, 1, out);
            ws.lastS = ws.currentPower;
        }
    }
    if (fastWhite)
        appendSkipWhiteFeed(out);
    out += '\n';
    ws.lastX += ax;
    ws.lastY += ay;
    return ws.lastX;
}

void Protocol_Marlin::PowerCommand(MoveKind kind, QByteArray& out, bool force)
{
    const float p = ws.currentPower;
    if (kind == Cut) {
        if (inlinePower || (p == ws.lastS && !force))
            return;
        if (snapMakerDialect) {
            out += "M03 P";
            AppendNumber(p, 1, out);
            out += ' ';
        } else {
            out += useM3 ? "M03 " : "M106 ";
            if (toolIndex != 0)
                out += "P" + QByteArray(1, char('0' + toolIndex)) + ' ';
        }
        out += 'S';
        AppendNumber(p / 100.0f * sScale, 3, out);
        out += '\n';
        ws.lastS = p;
        return;
    }
    if (ws.lastS == 0.0f && !force)
        return;
    if (snapMakerDialect || inlinePower) {
        out += "M05";
    } else {
        out += useM3 ? "M05 " : "M106 S0 ";
        if (toolIndex != 0)
            out += "P" + QByteArray(1, char('0' + toolIndex));
    }
    out += '\n';
    ws.lastS = 0.0f;
}

void Protocol_Marlin::zMoveBeamOff(QByteArray& out) { PowerCommand(Travel, out, false); }
bool Protocol_Marlin::absoluteZUnchanged(double difference) const { return difference == 0.0; }

void Protocol_LinuxCNC::PowerCommand(MoveKind kind, QByteArray& out, bool force)
{
    const float p = ws.currentPower;
    if (kind == Cut) {
        if (p != ws.lastS || force) {
            out += "M67 E0 Q";
            AppendNumber(p / 100.0f * sScale, 1, out);
            out += '\n';
            ws.lastS = p;
        }
    } else if (ws.lastS != 0.0f || force) {
        out += "M67 E0 Q0\n";
        ws.lastS = 0.0f;
    }
}
