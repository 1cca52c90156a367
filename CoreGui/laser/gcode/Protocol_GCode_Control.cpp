// Machine control of the G-code family: jogs and moves as one-part jobs of
// the stream thread, continuous jogs, position queries, origins, overrides
// and tracing a job's frame.
#include "laser/gcode/Protocol_GCode.h"
#include "base/DisplayUnits.h"

#include "laser/transport/Connection.h"
#include "base/DebugLogFlag.h"
#include "laser/framework/DeviceSettingReads.h"
#include "job/JobSettings.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "machinehead/ToolPosition.h"
#include "machinehead/ToolState.h"
#include "device/UserDevice.h"
#include "base/UserQuestions.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {
constexpr quint8 JogCancel = 0x85;
constexpr int SpindleStopToggle = 0x9E;
constexpr int FloodToggle = 0xA0;
constexpr int MistToggle = 0xA1;
// GRBL's "$110" to "$112": the axes' maximum rates.
constexpr int MaxRateX = 110;
constexpr int MaxRateY = 111;
constexpr int MaxRateZ = 112;
constexpr float SecondsPerMinute = 60.0f;
} // namespace

float Protocol_GCode::jogFeed(float speed) const { return FeedPerMinute(speed); }

void Protocol_GCode::appendJogXY(float x, float y, QByteArray& t)
{
    t += ' ';
    t += xLetter;
    AppendNumber(x * ws.distanceFactor * axisSign, coordinateDecimals, t);
    t += ' ';
    t += yLetter;
    AppendNumber(y * ws.distanceFactor * axisSign, coordinateDecimals, t);
}

QByteArray Protocol_GCode::jogStart(int origin, bool machineFrame)
{
    QByteArray t = "$J=";
    if (origin == OriginRelative)
        return t + "G91";
    if (machineFrame)
        t += "G53";
    return t + "G90";
}

void Protocol_GCode::appendJogXYWords(float x, float y, float speed, QByteArray& t)
{
    t += unitsWord();
    appendJogXY(x, y, t);
    t += " F";
    // Speed 0 is the controller's own maximum rate, which it keeps in mm/min.
    const float feed = speed == 0.0f ? controllerSetting(MaxRateX) / SecondsPerMinute : speed;
    AppendNumber(jogFeed(feed), coordinateDecimals - 1, t);
}

void Protocol_GCode::appendJogAxisWords(char axis, float value, float speed, QByteArray& t)
{
    t += unitsWord();
    t += ' ';
    t += axis;
    AppendNumber(value * ws.distanceFactor, coordinateDecimals, t);
    t += " F";
    const float feed = speed == 0.0f ? controllerSetting(MaxRateZ) / SecondsPerMinute : speed;
    AppendNumber(jogFeed(feed), coordinateDecimals - 1, t);
}

std::pair<int, float> Protocol_GCode::nearestFramePoint(const QList<Point2>& points, int count, const Point2& head)
{
    int nearest = -1;
    float best = -1.0f;
    for (int i = 0; i < std::min(count, int(points.size())); ++i) {
        const float d = std::hypot(points[i].x - head.x, points[i].y - head.y);
        if (best < 0.0f || d < best) {
            best = d;
            nearest = i;
        }
    }
    return {nearest, best};
}

float Protocol_GCode::controllerSetting(int id) const
{
    const Protocol_GCode_Thread* t = streamThread();
    return t ? t->controllerSettings().value(id, 0.0f) : 0.0f;
}

bool Protocol_GCode::sendMoveText(QByteArray text, float powerPercent)
{
    if (AppendsProgramEnd())
        text += "M2\n";
    if (powerPercent != 0.0f)
        text += LaserOnCommand(powerPercent); // a laser that was firing fires again
    if (debugLogFlag())
        qDebug().noquote() << text;
    return SendJob(text, 0, true) == TransferOk;
}

bool Protocol_GCode::JogXY(float x, float y, float speed, float powerPercent, int origin)
{
    if (IsBusy() || !IsConnected())
        return false;
    QByteArray t = unitsWord() + '\n';
    if (origin == OriginWork) {
        t += "G54\nG90\n";
    } else if (origin == OriginMachine) {
        t += "G90\n";
        if (g53)
            t += dialect().spacedG53 ? "G53 " : "G53";
    } else {
        t += "G91\n";
    }
    t += speed == 0.0f ? "G0 " : "G1 ";
    appendJogXY(x, y, t);
    if (speed != 0.0f) {
        t += " F";
        AppendNumber(jogFeed(speed), coordinateDecimals - 1, t);
        t += " S";
        AppendPower(powerPercent, t);
    }
    t += '\n';
    if (origin == OriginMachine)
        t += "G90\n";
    return sendMoveText(t, powerPercent);
}

bool Protocol_GCode::JogZ(float z, float speed, float powerPercent, int origin)
{
    if (IsBusy() || !IsConnected())
        return false;
    if (const QJsonObject* s = deviceSettings())
        negativeZ = readSettingBool(*s, QStringLiteral("NegativeZ"), false);
    QByteArray t = unitsWord() + '\n';
    if (origin == OriginMachine || origin == OriginWork) {
        t += "G90\n";
        if (origin == OriginWork)
            t += "G54";
        else if (g53)
            t += "G53";
    } else {
        t += "G91\n";
    }
    t += speed == 0.0f ? "G0 " : "G1 ";
    t += "Z ";
    AppendNumber((negativeZ ? -z : z) * ws.distanceFactor, coordinateDecimals, t);
    return endOneAxisMove(t, speed, powerPercent);
}

bool Protocol_GCode::endOneAxisMove(QByteArray& t, float speed, float powerPercent)
{
    if (speed != 0.0f) {
        t += 'F';
        AppendNumber(jogFeed(speed), coordinateDecimals - 1, t);
        t += " S";
        AppendPower(powerPercent, t);
    }
    t += "\nG90\n";
    return sendMoveText(t, powerPercent);
}

bool Protocol_GCode::MoveA(float a, float speed, float powerPercent, int origin)
{
    if (IsBusy() || !IsConnected())
        return false;
    QByteArray t = unitsWord();
    if (origin == OriginWork)
        t += "G54\nG90 ";
    else if (origin == OriginMachine)
        t += g53 ? "G53G90 " : "G90 ";
    else
        t += "G91 ";
    t += speed == 0.0f ? "G0 " : "G1 ";
    t += " A";
    AppendNumber(a * ws.distanceFactor, coordinateDecimals, t);
    return endOneAxisMove(t, speed, powerPercent);
}

bool Protocol_GCode::JogXYZ(float x, float y, float z, float speedXY, float speedZ, float powerPercent, int origin)
{
    if (IsBusy() || !IsConnected())
        return false;
    QByteArray t = unitsWord();
    const bool machine = origin == OriginMachine && g53;
    if (origin == OriginWork)
        t += "G54\n";
    if (origin == OriginMachine || origin == OriginWork)
        t += "G90\n";
    else
        t += "G91\n";
    if (machine)
        t += "G53";
    t += speedXY == 0.0f ? "G0 " : "G1 ";
    appendJogXY(x, y, t);
    if (speedXY != 0.0f) {
        t += " F";
        AppendNumber(jogFeed(speedXY), coordinateDecimals - 1, t);
    }
    if (powerPercent != 0.0f) {
        t += " S";
        AppendPower(powerPercent, t);
    }
    t += '\n';
    if (machine)
        t += "G53";
    t += speedZ == 0.0f ? "G0 " : "G1 ";
    t += " Z";
    AppendNumber(z * ws.distanceFactor, coordinateDecimals, t);
    if (speedZ != 0.0f) {
        t += " F";
        AppendNumber(jogFeed(speedZ), coordinateDecimals - 1, t);
    }
    t += "\nG90\n";
    return sendMoveText(t, powerPercent);
}

bool Protocol_GCode::StartContinuousJog(char axis, float direction, float speed)
{
    unitsWord(); // the design units' factors
    const bool inches = ws.unitsMode >= 2 && ws.unitsMode <= 5;
    QByteArray t = "$J=";
    t += inches ? "G20 " : "G21 ";
    coordinateDecimals = inches ? 4 : 2;
    t += "G90 ";
    float d = direction * axisSign * 10000.0f;
    UserDevice* record = device.load();
    const float speedFactor = designUnits().speedFactor > 0.0f ? designUnits().speedFactor : 1.0f;
    auto clampToBed = [&](float limit) {
        bool negative = negativeWorkspace;
        if (const QJsonObject* s = deviceSettings())
            negative = readSettingBool(*s, QStringLiteral("NegativeWorkspace"), false);
        d = negative ? std::clamp(d, 1.0f - limit, 0.0f) : std::clamp(d, 0.0f, limit - 1.0f);
    };
    if (axis == 'X' || axis == 'Y') {
        const bool isX = axis == 'X';
        t += isX ? xLetter : yLetter;
        if (speed == 0.0f)
            speed = controllerSetting(isX ? MaxRateX : MaxRateY) / speedFactor;
        clampToBed(record ? (isX ? record->Width : record->Height) : 0.0f);
    } else {
        t += axis;
        if (axis == 'Z' && speed == 0.0f)
            speed = controllerSetting(MaxRateZ) / speedFactor;
    }
    AppendNumber(inches ? d / 25.4f : d, coordinateDecimals, t);
    t += " F";
    AppendNumber(jogFeed(speed), coordinateDecimals - 1, t);
    t += '\n';
    // A refused jog must not leave the flag set: its stop would cancel nothing.
    if (!SendCommandLine(t, true))
        return false;
    continuousJogActive.store(true);
    return true;
}

bool Protocol_GCode::StopContinuousJog()
{
    if (continuousJogActive.exchange(false))
        SendCommandLine(QByteArray(1, char(JogCancel)) + '\n', true);
    return true;
}

bool Protocol_GCode::FocusZ()
{
    const QByteArray text = FocusCommand();
    return !text.isEmpty() && SendCommandLine(text, false);
}

bool Protocol_GCode::GetPosition(float* x, float* y, float* z, float* a)
{
    if (!IsConnected())
        return false;
    const QByteArray query = PositionQueryCommand();
    Protocol_GCode_Thread* t = streamThread();
    if (IsRealtimeCommand(t, query)) {
        Connection* link = connection.load();
        const int interval = link ? std::max(1, link->PollInterval()) : 200;
        const int tries = std::max(1, link ? link->ReplyTimeout() / interval : 5);
        bool reported = false;
        for (int i = 0; i < tries && !reported; ++i) {
            auto future = t->statusWaiter().arm();
            t->QueueRealtimeByte(quint8(query.at(0)));
            reported = StatusWaiter::waitFor(future, interval);
        }
        if (!reported)
            return false;
    } else if (IsBusy() || !SendCommandLine(query, true)) {
        return false;
    }
    const ToolPosition machine = toolState()->position(1);
    if (x)
        *x = machine.has(0) ? machine.value(0) : 0.0f;
    if (y)
        *y = machine.has(1) ? machine.value(1) : 0.0f;
    if (z && machine.has(2))
        *z = machine.value(2);
    if (a && machine.has(3))
        *a = machine.value(3);
    return true;
}

bool Protocol_GCode::SetUserOrigin(int frame)
{
    if (IsBusy() || !IsConnected() || !QueryPosition())
        return false;
    const ToolPosition p = toolState()->position(frame);
    keepUserOrigin(p.has(0) ? p.value(0) : 0.0f, p.has(1) ? p.value(1) : 0.0f);
    return true;
}

void Protocol_GCode::keepUserOrigin(float x, float y)
{
    userOrigin[0] = x;
    userOrigin[1] = y;
    if (UserDevice* record = device.load()) {
        record->Settings.insert(QStringLiteral("UserOriginX"), double(x));
        record->Settings.insert(QStringLiteral("UserOriginY"), double(y));
    }
    if (Protocol_GCode_Thread* t = streamThread())
        t->positionMayBeLost.store(false);
}

bool Protocol_GCode::ClearUserOrigin()
{
    userOrigin[0] = userOrigin[1] = 0.0f;
    if (UserDevice* record = device.load()) {
        record->Settings.insert(QStringLiteral("UserOriginX"), 0.0);
        record->Settings.insert(QStringLiteral("UserOriginY"), 0.0);
    }
    return true;
}

bool Protocol_GCode::SetUserFinish()
{
    float x = 0.0f, y = 0.0f;
    if (IsBusy() || !IsConnected() || !GetPositionXY(&x, &y))
        return false;
    return confirmUserFinish(x, y);
}

bool Protocol_GCode::confirmUserFinish(float x, float y)
{
    UserDevice* record = device.load();
    const float w = record ? record->Width : 0.0f;
    const float h = record ? record->Height : 0.0f;
    if (x < 0.0f || x > w || y < 0.0f || y > h) {
        const QString text = QCoreApplication::translate("Protocol_GCode",
                                                         "The current position (%1 x, %2 y) is outside the "
                                                         "workspace.  Are you sure?")
                                 .arg(x)
                                 .arg(y);
        if (!showWarningMessage(QCoreApplication::translate("Protocol_GCode", "Coordinate out of bounds"), text,
                                true, false))
            return false;
    }
    userFinish[0] = x;
    userFinish[1] = y;
    enableUserFinish = true;
    if (record) {
        record->Settings.insert(QStringLiteral("EnableUserFinish"), true);
        record->Settings.insert(QStringLiteral("UserFinishX"), double(x));
        record->Settings.insert(QStringLiteral("UserFinishY"), double(y));
    }
    return true;
}

bool Protocol_GCode::ZeroWorkOffset(int axis)
{
    if (axis < 0 || axis > 2 || !CanZeroAxis(axis) || IsBusy() || !IsConnected())
        return false;
    char letter = char('X' + axis);
    if (swapXY && axis < 2)
        letter = axis == 0 ? 'Y' : 'X';
    return SendJob(QByteArray("G10 L20 P1 ") + letter + '0', 0, true) == TransferOk;
}

bool Protocol_GCode::SetSpeedOverride(int step)
{
    static const QMap<int, quint8> bytes{{0, 0x90}, {2, 0x91}, {-2, 0x92}, {1, 0x93}, {-1, 0x94}};
    Protocol_GCode_Thread* t = streamThread();
    if (!SupportsSettingsFetch() || !bytes.contains(step) || !t)
        return false;
    t->QueueRealtimeByte(bytes.value(step));
    return true;
}

bool Protocol_GCode::SetPowerOverride(int step)
{
    static const QMap<int, quint8> bytes{{0, 0x99}, {2, 0x9A}, {-2, 0x9B}, {1, 0x9C}, {-1, 0x9D}};
    Protocol_GCode_Thread* t = streamThread();
    if (!SupportsSettingsFetch() || !bytes.contains(step) || !t)
        return false;
    t->QueueRealtimeByte(bytes.value(step));
    return true;
}

bool Protocol_GCode::ToggleSpindleOverride() { return queueToggle(SpindleStopToggle); }
bool Protocol_GCode::ToggleCoolantOverride() { return queueToggle(FloodToggle); }
bool Protocol_GCode::ToggleVacuumOverride() { return queueToggle(MistToggle); }

bool Protocol_GCode::queueToggle(int byte)
{
    Protocol_GCode_Thread* t = streamThread();
    if (!t)
        return false;
    t->QueueRealtimeByte(quint8(byte));
    return true;
}

bool Protocol_GCode::ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed,
                                    float powerPercent, bool laserStaysOn, bool wait)
{
    if (IsBusy() || !IsConnected() || outline.size() < 2)
        return false;
    QList<Point2> points = outline;
    if (points.first() == points.last())
        points.removeLast();
    const int n = int(points.size());
    setUpRotary(job);
    QByteArray t = "G00 G17 G40 " + unitsWord() + "G54\n";
    const auto mode = JobSettings::OriginMode(job.originMode);
    t += mode == JobSettings::AbsoluteCoords ? "G90\n" : "G91\n";
    ws.relative = mode != JobSettings::AbsoluteCoords;
    ws.motionMode = 0;
    ws.originX = ws.originY = 0.0f;
    ws.lastX = ws.lastY = 0.0;
    ws.lastF = ws.lastS = -1.0f;
    ws.currentSpeed = speed;
    ws.currentPower = powerPercent;

    float px = 0.0f, py = 0.0f;
    if (!GetPositionXY(&px, &py) || (mode == JobSettings::UserOrigin && !GetPositionXY(&px, &py)))
        return false;
    Point2 reference(job.originX, job.originY);
    Point2 offset = reference;
    if (mode == JobSettings::UserOrigin)
        offset = reference = Point2(px + job.originX - userOrigin[0], py + job.originY - userOrigin[1]);
    else if (mode == JobSettings::AbsoluteCoords) {
        offset = Point2(0.0f, 0.0f);
        reference = Point2(px, py);
    }
    const auto [nearest, best] = nearestFramePoint(points, n, reference);
    const Point2 approach = points[nearest] - offset;
    const bool approached = best > 0.001f;
    if (approached)
        OutputMove(Travel, approach, t, false, 0.0f, true);
    if (powerPercent > 0.0f)
        t += LaserOnOffCommand(true, false);
    Point2 last = approach;
    for (int i = 1; i <= n; ++i) {
        last = points[(nearest + i) % n] - offset;
        OutputMove(Cut, last, t, false, 0.0f, i == 1 && !approached);
    }
    if (powerPercent != 0.0f && !laserStaysOn)
        t += LaserOnOffCommand(false, true);
    if (mode == JobSettings::CurrentPosition || mode == JobSettings::UserOrigin)
        OutputMove(Travel, Point2(0.0f, 0.0f), t, false, 0.0f, false);
    if (powerPercent != 0.0f && !laserStaysOn) {
        t += "G0\n";
        ws.motionMode = 0;
    }
    t += "G90\n";
    const bool programEnd = wait && AppendsProgramEnd();
    if (programEnd)
        t += "M2\n";
    rotaryOn = false;
    rotaryLetter = 'Y';
    rotaryScale = 1.0f;
    const bool accepted = SendJob(t, 0, true) == TransferOk;
    if (!wait || !accepted)
        return accepted;
    if (programEnd) {
        QThread::msleep(500);
        while (IsBusy() && IsConnected())
            QThread::msleep(100);
        return accepted;
    }
    // Relative frames end where they began: wait in machine coordinates.
    const Point2 start = mode == JobSettings::AbsoluteCoords ? Point2(0.0f, 0.0f) : Point2(px, py);
    if (approached)
        WaitForPosition(approach + start, 0.1f, 30000);
    WaitForPosition((mode == JobSettings::AbsoluteCoords ? last : Point2(0.0f, 0.0f)) + start, 0.1f, 30000);
    return accepted;
}

bool Protocol_GCode::WaitForPosition(const Point2& point, float tolerance, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (!IsConnected() || timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
        float x = 0.0f, y = 0.0f;
        if (!IsBusy() && GetPositionXY(&x, &y) && std::fabs(x - point.x) < tolerance
            && std::fabs(y - point.y) < tolerance)
            break;
    }
    qDebug() << "Reached position!";
    return true;
}
