#include "laser/gcode/Protocol_CanCam.h"

#include "laser/transport/Connection_Serial.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"

#include <cmath>

Protocol_CanCam::Protocol_CanCam()
{
    sScale = 1.0f;
    baudRate = 115200;
    targetBufferSize.store(127);
    variablePower.store(0);
    g53 = false;
}

void Protocol_CanCam::LoadConnectionSettings(Connection* transport)
{
    Connection_Serial* serial = keepConnection(transport);
    if (!transport)
        return;
    if (const QJsonObject* s = deviceSettings())
        baudRate = readSettingInt(*s, QStringLiteral("BaudRate"), baudRate);
    if (serial) {
        serial->setBaudRate(baudRate);
        serial->setTextBased(true);
    }
    transport->Open();
}

QString Protocol_CanCam::GetDeviceName() { return QStringLiteral("CanCam"); }

std::unique_ptr<Protocol_GCode_Thread> Protocol_CanCam::CreateStreamThread()
{
    return std::make_unique<Protocol_GCode_Thread_Grbl>(this);
}

QByteArray Protocol_CanCam::HomeCommand() { return {}; }
QByteArray Protocol_CanCam::AbortCommand() { return {}; }

QByteArray Protocol_CanCam::LaserOnOffCommand(bool on, bool)
{
    return on ? QByteArrayLiteral("M03\n") : QByteArrayLiteral("M05\n");
}

bool Protocol_CanCam::SupportsBaudRate() { return true; }
bool Protocol_CanCam::SupportsFocus() { return false; }

RealtimeFamily Protocol_CanCam::realtimeFamily() const { return RealtimeFamily::Grbl; }

namespace {
constexpr double CanCamUnchanged = 0.01;
constexpr double CanCamRelative = 0.005;
} // namespace

double Protocol_CanCam::OutputMove(MoveKind kind, const Point2& point, QByteArray& out, bool, float, bool force)
{
    double x = 0.0;
    double y = 0.0;
    if (!moveTarget(point, CanCamUnchanged, force, x, y))
        return ws.lastX;
    const int mode = kind == Cut ? 1 : 0;
    if (ws.motionMode != mode)
        out += LaserOnOffCommand(mode == 1, true);
    out += mode == 1 ? "G1" : "G0";
    ws.motionMode = mode;
    const double tolerance = ws.relative ? CanCamRelative : CanCamUnchanged;
    const bool xWritten = force || std::fabs(ws.relative ? x : x - ws.lastX) >= tolerance;
    const bool yWritten = force || std::fabs(ws.relative ? y : y - ws.lastY) >= tolerance;
    x = xWritten ? AppendFirstAxis(x, out) : (ws.relative ? 0.0 : ws.lastX);
    if (!yWritten) {
        y = ws.relative ? 0.0 : ws.lastY;
    } else if (rotaryLetter == 'A') {
        out += 'A';
        y = double(AppendNumber(float(y * rotaryScale * ws.distanceFactor), 3, out)) / ws.distanceFactor / rotaryScale;
    } else {
        y = AppendSecondAxis(y, out);
    }
    if (kind == Cut) {
        ws.lastS = ws.currentPower;
        if (std::fabs(ws.lastF - ws.currentSpeed) > CanCamUnchanged || force) {
            out += 'F';
            AppendNumber(FeedPerMinute(ws.currentSpeed), coordinateDecimals - 1, out);
        }
        ws.lastF = ws.currentSpeed;
    }
    out += '\n';
    return advanceTo(x, y);
}

double Protocol_CanCam::OutputRasterMove(MoveKind kind, const Point2& point, QByteArray& out, bool rapid)
{
    const double dx = double(point.x) - ws.originX - ws.lastX;
    const double dy = double(point.y) - ws.originY - ws.lastY;
    if (std::fabs(dx) < CanCamRelative && std::fabs(dy) < CanCamRelative)
        return ws.lastX;
    const bool g1 = kind == Cut || !rapid;
    const float power = kind == Cut ? ws.currentPower : 0.0f;
    if (g1) {
        if (std::fabs(ws.currentPower - ws.lastS) >= CanCamUnchanged)
            out += LaserOnOffCommand(ws.currentPower >= 0.01f, true);
        if (!compactMotionWords || ws.motionMode != 1)
            out += "G1";
        ws.motionMode = 1;
    } else {
        if (ws.motionMode != 0 && !compactMotionWords)
            out += LaserOnOffCommand(false, true);
        if (!compactMotionWords || ws.motionMode != 0)
            out += "G0";
        ws.motionMode = 0;
    }
    double ax = 0.0;
    double ay = 0.0;
    if (std::fabs(dx) >= CanCamRelative)
        ax = AppendFirstAxis(dx, out);
    if (std::fabs(dy) >= CanCamRelative) {
        out += SecondLetter();
        ay = double(AppendNumber(float(dy * rotaryScale * ws.distanceFactor * axisSign), coordinateDecimals, out))
            * axisSign / ws.distanceFactor / rotaryScale;
    }
    if (ws.motionMode == 1) {
        const bool fastWhite = kind == Travel && (std::fabs(dx) > 1.0 || std::fabs(dy) > 1.0) && skipWhite
            && skipWhiteSpeed > ws.lastF;
        if (std::fabs(ws.lastF - ws.currentSpeed) >= 0.0025 && !fastWhite) {
            out += 'F';
            AppendNumber(FeedPerMinute(ws.currentSpeed), coordinateDecimals - 1, out);
            ws.lastF = ws.currentSpeed;
        }
        if (fastWhite) {
            out += 'F';
            AppendNumber(FeedPerMinute(skipWhiteSpeed), coordinateDecimals - 1, out);
            ws.lastF = skipWhiteSpeed;
        }
    }
    ws.lastS = power;
    out += '\n';
    ws.lastX += ax;
    ws.lastY += ay;
    return ws.lastX;
}
