// The xTool driver's settings, command texts and machine control: jogs,
// frames, origin and finish positions. The job writer is in
// Protocol_XTool_JobWriter.cpp.
#include "laser/gcode/Protocol_XTool.h"

#include "base/DebugLogFlag.h"
#include "device/UserDevice.h"
#include "job/JobSettings.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/gcode/Protocol_GCode_Thread_XTool.h"
#include "laser/transport/Connection_Serial.h"
#include "machinehead/ToolPosition.h"
#include "machinehead/ToolState.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <cmath>

namespace {
constexpr int XToolBaudRate = 230400;
constexpr float FrameStartTolerance = 0.1f; // mm: the head already stands on the first point
constexpr qint64 FrameWaitMarginMs = 10000;
constexpr float FrameTravelSpeed = 10.0f; // mm/s assumed for a rapid frame (speed 0)
} // namespace

Protocol_XTool::Protocol_XTool()
{
    sScale = 1000.0f;
    baudRate = XToolBaudRate;
    enableDtr = false;
    powerDecimals = 1;
    coordinateDecimals = 3;
    omitLeadingZero = false;
    compactMotionWords = false;
    targetBufferSize.store(128);
    g53 = false;
}

void Protocol_XTool::LoadConnectionSettings(Connection* transport) { openTextSerial(transport); }

void Protocol_XTool::LoadDeviceSettings()
{
    Protocol_GCode::LoadDeviceSettings();
    clustering = false; // xTool controllers take no clustered moves
    sScale = 1000.0f;
}

QString Protocol_XTool::GetDeviceName() { return QStringLiteral("xTool"); }
bool Protocol_XTool::IsXToolDevice() { return true; }

std::unique_ptr<Protocol_GCode_Thread> Protocol_XTool::CreateStreamThread()
{
    return std::make_unique<Protocol_GCode_Thread_XTool>(this);
}

bool Protocol_XTool::HasAAxis() { return false; }
bool Protocol_XTool::SupportsFocus() { return true; }
bool Protocol_XTool::IsGrblDialect() { return true; }
bool Protocol_XTool::SupportsCutThrough() { return false; }
bool Protocol_XTool::SupportsSScale() { return false; }
float Protocol_XTool::GetSScale() { return sScale; }
void Protocol_XTool::SetSScale(float) {}
bool Protocol_XTool::SupportsLaserFire() { return true; }
bool Protocol_XTool::SupportsGCodeClustering() { return false; }
bool Protocol_XTool::CanUseG53() { return false; }
bool Protocol_XTool::AppendsProgramEnd() { return false; }

// --- Command texts ---

QByteArray Protocol_XTool::HomeCommand()
{
    return isS1Model() ? QByteArrayLiteral("M111 S3\n") : QByteArrayLiteral("M28\n");
}

QByteArray Protocol_XTool::AbortCommand() { return QByteArrayLiteral("M108\n"); }

QByteArray Protocol_XTool::LaserOnOffCommand(bool on, bool variablePowerWanted)
{
    if (!on)
        return QByteArrayLiteral("M5\nM9 S0 N0\n");
    return variablePowerWanted && !constantPowerLayer ? QByteArrayLiteral("M4\n") : QByteArrayLiteral("M3\n");
}

QByteArray Protocol_XTool::AirAssistCommand(bool on)
{
    if (!on)
        return QByteArrayLiteral("M15 S0\n");
    const QJsonObject* s = deviceSettings();
    if (s && readSettingBool(*s, QStringLiteral("AirAssistM7"), false))
        return QByteArrayLiteral("\n");
    return QByteArrayLiteral("M15 S4\n");
}

QByteArray Protocol_XTool::FocusCommand()
{
    return QByteArrayLiteral("G91\nG21\nG0 X-21.5 Y12.5\nG90\nM368\n");
}

QByteArray Protocol_XTool::LaserOnCommand(float powerPercent)
{
    QByteArray text = "M3\nG1 F100 S";
    AppendNumber(powerPercent * sScale * 0.01f, 1, text);
    return text + '\n';
}

QByteArray Protocol_XTool::LaserOffCommand() { return QByteArrayLiteral("S0\nG0\nM5\nM9 S0 N0\n"); }

// --- Positions ---

bool Protocol_XTool::machinePosition(float& x, float& y)
{
    const ToolPosition machine = toolState()->position(OriginMachine);
    if (!machine.has(0) || !machine.has(1))
        return false;
    x = machine.value(0);
    y = machine.value(1);
    return true;
}

bool Protocol_XTool::SetUserOrigin(int)
{
    float x = 0.0f, y = 0.0f;
    if (IsBusy() || !IsConnected() || !SendCommandLine(PositionQueryCommand(), true) || !machinePosition(x, y))
        return false;
    keepUserOrigin(x, y);
    return true;
}

bool Protocol_XTool::SetUserFinish()
{
    float x = 0.0f, y = 0.0f;
    if (IsBusy() || !IsConnected() || !SendCommandLine(QByteArrayLiteral("?\n"), true) || !machinePosition(x, y))
        return false;
    return confirmUserFinish(x, y);
}

// --- Jogs and moves ---

QByteArray Protocol_XTool::frameWord(int coordinateMode)
{
    return coordinateMode == 0 ? QByteArrayLiteral("G91\n") : QByteArrayLiteral("G90\n");
}

void Protocol_XTool::appendJogFeedAndPower(float speed, float powerPercent, QByteArray& t, bool blankBeforeF)
{
    if (speed == 0.0f)
        return;
    t += blankBeforeF ? " F" : "F";
    AppendNumber(speed * 60.0f, 2, t);
    t += " S";
    AppendNumber(powerPercent / 100.0f * sScale, 1, t);
}

bool Protocol_XTool::sendPlain(const QByteArray& text)
{
    if (debugLogFlag())
        qDebug().noquote() << text;
    return SendJob(text, 0, true) == TransferOk;
}

bool Protocol_XTool::JogXY(float x, float y, float speed, float powerPercent, int coordinateMode)
{
    if (IsBusy() || !IsConnected())
        return false;
    coordinateDecimals = 3;
    QByteArray t = "M17 S1\nM106 S1\nG21\n" + frameWord(coordinateMode);
    appendJogXYLine(x, y, speed, powerPercent, t);
    t += "G90\nM18\n";
    return sendPlain(t);
}

void Protocol_XTool::appendJogXYLine(float x, float y, float speed, float powerPercent, QByteArray& t)
{
    t += speed == 0.0f ? "G0 " : "G1 ";
    t += " X";
    AppendNumber(x, coordinateDecimals, t);
    t += " Y";
    AppendNumber(y, coordinateDecimals, t);
    appendJogFeedAndPower(speed, powerPercent, t, true);
    t += '\n';
}

bool Protocol_XTool::JogXYZ(float x, float y, float z, float speedXY, float speedZ, float powerPercent,
                           int coordinateMode)
{
    if (IsBusy() || !IsConnected())
        return false;
    coordinateDecimals = 3;
    QByteArray t = "M17 S1\nM106 S1\nG21\nG54\n" + frameWord(coordinateMode);
    appendJogXYLine(x, y, speedXY, powerPercent, t);
    t += speedZ == 0.0f ? "G0 " : "G1 ";
    t += " Z";
    AppendNumber(z, coordinateDecimals, t);
    if (speedZ != 0.0f) {
        t += " F";
        AppendNumber(speedZ * 60.0f, 2, t);
    }
    t += "\nG90\nM2\n";
    return sendPlain(t);
}

bool Protocol_XTool::JogZ(float z, float speed, float powerPercent, int coordinateMode)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (const QJsonObject* s = deviceSettings())
        negativeZ = readSettingBool(*s, QStringLiteral("NegativeZ"), negativeZ);
    coordinateDecimals = 3;
    QByteArray t = "G21\nG54\n" + frameWord(coordinateMode);
    t += speed == 0.0f ? "G0 Z " : "G1 Z ";
    AppendNumber(negativeZ ? -z : z, coordinateDecimals, t);
    appendJogFeedAndPower(speed, powerPercent, t, false);
    t += "\nG90\n";
    if (powerPercent != 0.0f)
        t += LaserOnCommand(powerPercent);
    return sendPlain(t);
}

bool Protocol_XTool::MoveA(float a, float speed, float powerPercent, int coordinateMode)
{
    if (IsBusy() || !IsConnected())
        return false;
    coordinateDecimals = 3;
    QByteArray t = "G21\nG54\n" + frameWord(coordinateMode);
    t += speed == 0.0f ? "G0 " : "G1 ";
    t += " A";
    AppendNumber(a, coordinateDecimals, t);
    appendJogFeedAndPower(speed, powerPercent, t, false);
    t += "\nG90\n";
    if (powerPercent != 0.0f)
        t += LaserOnCommand(powerPercent);
    return sendPlain(t);
}

// --- Frame ---

bool Protocol_XTool::ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed,
                                    float powerPercent, bool laserStaysOn, bool wait)
{
    if (IsBusy() || !IsConnected() || outline.size() < 2)
        return false;
    const auto mode = JobSettings::OriginMode(job.originMode);
    float px = 0.0f, py = 0.0f;
    if (mode == JobSettings::UserOrigin && !GetPositionXY(&px, &py))
        return false;
    setUpXToolRotary(job);
    coordinateDecimals = 3;
    QByteArray t = "M17 S1\nM106 S1\nG0\nG21\nG54\n";
    ws.motionMode = 0;
    ws.relative = mode != JobSettings::AbsoluteCoords;
    t += ws.relative ? "G91\n" : "G90\n";
    ws.originX = ws.originY = 0.0f;
    ws.lastX = ws.lastY = 0.0;
    ws.lastF = ws.lastS = -1.0f;
    ws.currentPower = powerPercent;
    ws.currentSpeed = speed;

    Point2 origin(0.0f, 0.0f);
    if (mode == JobSettings::CurrentPosition)
        origin = Point2(job.originX, job.originY);
    else if (mode == JobSettings::UserOrigin)
        origin = Point2(px + job.originX - userOrigin[0], py + job.originY - userOrigin[1]);

    // A relative frame starts where the head stands (0, 0); an absolute one
    // at the machine position.
    float hx = 0.0f, hy = 0.0f;
    if (!ws.relative && !GetPositionXY(&hx, &hy))
        return false;
    const Point2 first = outline.first() - origin;
    const bool onFirst = std::fabs(first.x - hx) <= FrameStartTolerance && std::fabs(first.y - hy) <= FrameStartTolerance;
    double pathLength = onFirst ? 0.0 : std::hypot(first.x - hx, first.y - hy);
    if (!onFirst)
        OutputMove(Travel, first, t, false, 0.0f, true);
    if (powerPercent != 0.0f)
        t += LaserOnOffCommand(true, true);
    Point2 previous = first;
    bool forceCut = onFirst;
    for (qsizetype i = 1; i <= outline.size(); ++i) {
        const Point2 p = (i < outline.size() ? outline.at(i) : outline.first()) - origin;
        OutputMove(Cut, p, t, false, 0.0f, forceCut);
        forceCut = false;
        pathLength += std::hypot(p.x - previous.x, p.y - previous.y);
        previous = p;
    }
    if (powerPercent != 0.0f && !laserStaysOn)
        t += LaserOnOffCommand(false, true);
    if (mode != JobSettings::AbsoluteCoords)
        OutputMove(Travel, Point2(0.0f, 0.0f), t, false, 0.0f, false);
    if (powerPercent != 0.0f && !laserStaysOn) {
        t += "G0\n";
        ws.motionMode = 0;
    }
    t += "G90\nM18\n";
    resetRotary();
    if (!sendPlain(t))
        return false;
    if (!wait)
        return true;
    // The trace runs on the machine while this (GUI) thread waits: bounded by
    // its estimated time, so a controller that never reports idle cannot hang the program.
    const double seconds = pathLength / double(speed > 0.0f ? speed : FrameTravelSpeed);
    const qint64 limitMs = qint64(seconds * 1000.0) + FrameWaitMarginMs;
    QElapsedTimer timer;
    timer.start();
    QThread::msleep(500);
    while (IsBusy() && IsConnected()) {
        if (timer.elapsed() > limitMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}
