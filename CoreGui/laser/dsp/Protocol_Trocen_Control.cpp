// Machine control: positions, moves, home, user origin, pause, resume, stop,
// the press-and-hold jog and the traced frame. Every operation needs the link
// up; moves wait for a status answer first.
#include "laser/dsp/Protocol_Trocen.h"
#include "laser/dsp/DspValueEncoding.h"

#include "geometry/Point2.h"
#include "job/JobSettings.h"
#include "laser/dsp/DspFrameTrace.h"
#include "laser/dsp/RuidaJobStream.h"
#include "laser/dsp/DspKeyedPacket.h"
#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionLock.h"
#include "machinehead/ToolPosition.h"
#include "machinehead/ToolState.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <cmath>

namespace {

constexpr int kFramePollMs = 200;

} // namespace

bool Protocol_Trocen::readPositions(float& x, float& y, float* z, float* u)
{
    QList<quint16> registers{kDspHeadXRegister, kDspHeadYRegister};
    if (z || u)
        registers << kDspHeadZRegister << kDspHeadURegister;
    QByteArray reply;
    if (!exchange(registerQuery(registers), reply, 4 + int(registers.size()) * kRecordLength))
        return false;
    const QMap<quint16, qint32> found = registerRecords(reply, registers);
    if (found.contains(kDspHeadXRegister))
        x = float(found.value(kDspHeadXRegister)) / 1000.0f;
    if (found.contains(kDspHeadYRegister))
        y = float(found.value(kDspHeadYRegister)) / 1000.0f;
    if (z && found.contains(kDspHeadZRegister))
        *z = float(found.value(kDspHeadZRegister)) / 1000.0f;
    if (u && found.contains(kDspHeadURegister))
        *u = float(found.value(kDspHeadURegister)) / 1000.0f;
    return found.contains(registers.last());
}

bool Protocol_Trocen::GetPositionXY(float* x, float* y)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    if (!connectedTransport())
        return false;
    float px = 0.0f, py = 0.0f;
    if (!readPositions(px, py, nullptr, nullptr))
        return false;
    headState().updateFromStatus(ToolPosition(px, py), this);
    if (x)
        *x = px;
    if (y)
        *y = py;
    return true;
}

bool Protocol_Trocen::GetPosition(float* x, float* y, float* z, float* a)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    if (!connectedTransport())
        return false;
    float px = 0.0f, py = 0.0f, pz = 0.0f, pu = 0.0f;
    if (!readPositions(px, py, &pz, &pu))
        return false;
    headState().updateFromStatus(ToolPosition(px, py, pz, pu), this);
    if (x)
        *x = px;
    if (y)
        *y = py;
    if (z)
        *z = pz;
    if (a)
        *a = pu;
    return true;
}

bool Protocol_Trocen::GetUserOrigin(float xy[2])
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    if (!connectedTransport())
        return false;
    QByteArray reply;
    if (!exchange(registerQuery({kDspUserOriginXRegister, kDspUserOriginYRegister}), reply, 4 + 2 * kRecordLength))
        return false;
    const QMap<quint16, qint32> found = registerRecords(reply, {kDspUserOriginXRegister, kDspUserOriginYRegister});
    if (found.contains(kDspUserOriginXRegister))
        xy[0] = float(found.value(kDspUserOriginXRegister)) / 1000.0f;
    if (!found.contains(kDspUserOriginYRegister))
        return false;
    xy[1] = float(found.value(kDspUserOriginYRegister)) / 1000.0f;
    return true;
}

bool Protocol_Trocen::JogXY(float x, float y, float, float, int coordinateMode)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    int status = 0;
    if (!connectedTransport() || !readMachineStatus(status))
        return false;
    if (coordinateMode == OriginRelative) {
        float px = 0.0f, py = 0.0f;
        if (!GetPositionXY(&px, &py))
            return false;
        x += px;
        y += py;
    }
    return moveTo(ruida::micrometres(x), ruida::micrometres(y));
}

bool Protocol_Trocen::Home(float speed)
{
    if (speed == 0.0f || !connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    return connectedTransport() && sendCommandWord(0xD85E);
}

bool Protocol_Trocen::SetUserOrigin(int)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    return connectedTransport() && sendCommandWord(0xD855);
}

bool Protocol_Trocen::ClearUserOrigin()
{
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    return JogXY(0.0f, 0.0f, 0.0f, 0.0f, OriginMachine) && SetUserOrigin(1);
}

// The controller toggles between pause and resume with one command.
bool Protocol_Trocen::Pause()
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    int status = 0;
    return connectedTransport() && readMachineStatus(status) && sendCommandWord(0xD844);
}

bool Protocol_Trocen::Resume()
{
    return Pause();
}

// In every state, repeated until the machine status reads idle: a lost
// datagram must not keep the abort from the controller.
bool Protocol_Trocen::Stop()
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    if (!connectedTransport())
        return false;
    abortUntilAtRest([this] { writeStopWord(); }, [this] { return controllerAtRest(); });
    return true;
}

void Protocol_Trocen::writeStopWord()
{
    QByteArray packet = QByteArray::fromHex("00000001");
    appendBigEndian16(packet, kStopWord);
    applyKey(packet);
    writeUnacknowledged(packet);
}

bool Protocol_Trocen::controllerAtRest()
{
    int status = 0;
    return readMachineStatus(status) && status == 0;
}

// Z runs the other way round from X and Y; a zero distance counts as negative.
bool Protocol_Trocen::StartContinuousJog(char axis, float direction, float)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    int status = 0;
    if (!connectedTransport() || !readMachineStatus(status))
        return false;
    const bool positive = direction > 0.0f;
    quint16 word = 0;
    switch (axis) {
    case 'X': word = positive ? 0xD847 : 0xD846; break;
    case 'Y': word = positive ? 0xD849 : 0xD848; break;
    case 'Z': word = positive ? 0xD850 : 0xD851; break;
    default: return false;
    }
    QByteArray packet = QByteArray::fromHex("00000001");
    packet.append(char(word >> 8)).append(char(word & 0xFF));
    if (!exchangeAck(packet))
        return false;
    continuousJogActive = true;
    return true;
}

bool Protocol_Trocen::StopContinuousJog()
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    continuousJogActive = false;
    return connectedTransport() && sendCommandWord(0xD854);
}

bool Protocol_Trocen::ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float, float, bool, bool)
{
    if (!connection.load())
        return false;
    ConnectionLock lock(connection.load(), networkTimeout, kSettleMs);
    float px = 0.0f, py = 0.0f;
    if (!connectedTransport() || !GetPositionXY(&px, &py))
        return false;
    const qint32 startX = ruida::micrometres(px), startY = ruida::micrometres(py);
    int mode = job.originMode;
    if (mode == JobSettings::ControllerSetting)
        readOnOffRegister(mode);
    const Point2 origin(job.originX, job.originY);
    Point2 offset;
    if (mode == JobSettings::CurrentPosition) {
        offset = Point2(px, py) - origin;
    } else if (mode == JobSettings::UserOrigin) {
        float user[2] = {job.originX, job.originY};
        if (GetUserOrigin(user))
            qDebug() << "User origin" << user[0] << user[1];
        else
            user[0] = job.originX, user[1] = job.originY;
        offset = Point2(user[0], user[1]) - origin;
    }
    for (const Point2& point : frameTrace(outline, offset, Point2(px, py))) {
        if (!moveTo(ruida::micrometres(point.x), ruida::micrometres(point.y)) || !waitUntilIdle())
            return false;
    }
    return moveTo(startX, startY);
}

// Polls the status every 200 ms until the controller is idle or the corner's
// time is up; false when the status query fails.
bool Protocol_Trocen::waitUntilIdle()
{
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    do {
        QThread::msleep(kFramePollMs);
        if (!readMachineStatus(status))
            return false;
    } while (status != 0 && clock.elapsed() < frameCornerWaitMs);
    return true;
}
