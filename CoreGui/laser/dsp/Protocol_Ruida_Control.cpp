// Machine control: homing, moves, the press-and-hold jog, positions, pause,
// resume and stop of a running job, the focus routine, the user origin and
// the traced frame.
#include "laser/dsp/Protocol_Ruida.h"

#include "device/UserDevice.h"
#include "geometry/Point2.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/dsp/RuidaJobStream.h"
#include "laser/framework/DriverUtilities.h"
#include "laser/transport/Connection.h"
#include "laser/transport/ConnectionLock.h"
#include "machinehead/HeadPosition.h"
#include "machinehead/ToolModel.h"
#include "machinehead/ToolState.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kSettleMs = 150;
constexpr quint16 kPositionX = 0x0421;
constexpr quint16 kPositionY = 0x0431;
constexpr quint16 kPositionZ = 0x0441;
constexpr quint16 kPositionU = 0x0451;
constexpr quint16 kUserOriginX = 0x0424;
constexpr quint16 kUserOriginY = 0x0434;
constexpr quint16 kRotaryFlags = 0x0226;

constexpr qint32 kRunning = 0x1;
constexpr qint32 kPaused = 0x2;
constexpr qint32 kFraming = 0x20000;

// The axis byte of the D9 moves.
enum MoveAxis : int { AxisX = 0x00, AxisY = 0x01, AxisZ = 0x02, AxisU = 0x03, AxisXY = 0x10 };
// D9 flag: 02 relative to the head, 00 absolute.
quint8 moveFlag(int coordinateMode)
{
    return coordinateMode == OriginRelative ? 0x02 : 0x00;
}

QByteArray bytes(std::initializer_list<quint8> list)
{
    QByteArray out;
    for (const quint8 b : list)
        out.append(char(b));
    return out;
}

QByteArray speedCommand(float speed)
{
    QByteArray out = bytes({0xC9, 0x02});
    appendPacked32(out, ruida::thousandths(speed));
    return out;
}

QByteArray powerCommand(quint8 which, float percent)
{
    QByteArray out = bytes({0xC6, which});
    appendPacked14(out, ruida::powerValue(percent));
    return out;
}

QByteArray moveCommand(int axis, quint8 flag, qint32 a, std::optional<qint32> b = {})
{
    QByteArray out = bytes({0xD9, quint8(axis), flag});
    appendPacked32(out, a);
    if (b)
        appendPacked32(out, *b);
    return out;
}

} // namespace

void Protocol_Ruida::recordHead(const ToolPosition& target, int coordinateMode)
{
    setHeadPosition(headState(), target, coordinateMode);
}

bool Protocol_Ruida::sendSpeedAndPower(float speed, float powerPercent)
{
    return sendPacket(makePacket(speedCommand(speed))) && sendPacket(makePacket(powerCommand(0x01, powerPercent)))
        && sendPacket(makePacket(powerCommand(0x21, powerPercent)));
}

bool Protocol_Ruida::Home(float speed)
{
    if (speed == 0.0f)
        return false;
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!checkIdle())
        return false;
    if (!sendPacket(makePacket(speedCommand(speed))) || !sendPacket(makePacket(bytes({0xC6, 0x01, 0x00, 0x00})))
        || !sendPacket(makePacket(bytes({0xC6, 0x21, 0x00, 0x00})))
        || !sendPacket(makePacket(moveCommand(AxisXY, 0x00, 0, 0))))
        return false;
    recordHead(ToolPosition(0.0f, 0.0f), OriginMachine);
    return true;
}

bool Protocol_Ruida::JogXY(float x, float y, float speed, float powerPercent, int coordinateMode)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!checkIdle() || !sendSpeedAndPower(speed, powerPercent))
        return false;
    const quint8 f = moveFlag(coordinateMode);
    const qint32 ux = ruida::micrometres(x);
    const qint32 uy = ruida::micrometres(y);
    if (combinedXYMove) {
        if (!sendPacket(makePacket(moveCommand(AxisXY, f, ux, uy))))
            return false;
        recordHead(ToolPosition(x, y), coordinateMode);
        return true;
    }
    if (!sendPacket(makePacket(moveCommand(AxisX, f, ux))))
        return false;
    ToolPosition tx;
    tx.set(ToolPosition::X, x);
    recordHead(tx, coordinateMode);
    if (!sendPacket(makePacket(moveCommand(AxisY, f, uy))))
        return false;
    ToolPosition ty;
    ty.set(ToolPosition::Y, y);
    recordHead(ty, coordinateMode);
    return true;
}

// One axis: D9 axis flag value, its position recorded on the head's toolAxis.
bool Protocol_Ruida::moveOneAxis(int axis, int toolAxis, float value, float speed, float powerPercent,
                                 int coordinateMode)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!checkIdle() || !sendSpeedAndPower(speed, powerPercent)
        || !sendPacket(makePacket(moveCommand(axis, moveFlag(coordinateMode), ruida::micrometres(value)))))
        return false;
    ToolPosition target;
    target.set(toolAxis, value);
    recordHead(target, coordinateMode);
    return true;
}

bool Protocol_Ruida::JogZ(float z, float speed, float powerPercent, int coordinateMode)
{
    const bool remap = remapsZToU();
    return moveOneAxis(remap ? AxisU : AxisZ, remap ? ToolPosition::A : ToolPosition::Z, z, speed, powerPercent,
                       coordinateMode);
}

bool Protocol_Ruida::MoveA(float a, float speed, float powerPercent, int coordinateMode)
{
    return moveOneAxis(AxisU, ToolPosition::A, a, speed, powerPercent, coordinateMode);
}

bool Protocol_Ruida::JogXYZ(float x, float y, float z, float speedXY, float speedZ, float powerPercent,
                            int coordinateMode)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!checkIdle() || !sendSpeedAndPower(speedXY, powerPercent))
        return false;
    const quint8 f = moveFlag(coordinateMode);
    const QByteArray both = moveCommand(AxisXY, f, ruida::micrometres(x), ruida::micrometres(y)) + speedCommand(speedZ);
    if (!sendPacket(makePacket(both)))
        return false;
    recordHead(ToolPosition(x, y), coordinateMode);
    const bool remap = remapsZToU();
    if (!sendPacket(makePacket(moveCommand(remap ? AxisU : AxisZ, f, ruida::micrometres(z)))))
        return false;
    ToolPosition target;
    target.set(remap ? ToolPosition::A : ToolPosition::Z, z);
    recordHead(target, coordinateMode);
    return true;
}

// D8 20 to 27 start a motion, D8 30 to 37 stop the same one.
bool Protocol_Ruida::StartContinuousJog(char axis, float direction, float speed)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!checkIdle() || !sendPacket(makePacket(speedCommand(speed))))
        return false;
    UserDevice* record = device.load();
    float sign = direction;
    if (axis == 'X' && record && record->MirrorX)
        sign = -sign;
    if (axis == 'Y' && record && record->MirrorY)
        sign = -sign;
    const bool positive = !(sign < 0.0f);
    quint8 start = 0;
    switch (axis) {
    case 'X': start = positive ? 0x21 : 0x20; break;
    case 'Y': start = positive ? 0x22 : 0x23; break;
    case 'Z':
        start = remapsZToU() ? (positive ? 0x26 : 0x27) : (positive ? 0x24 : 0x25);
        break;
    case 'A': start = positive ? 0x26 : 0x27; break;
    default: return false;
    }
    if (!probeMagic())
        return false;
    // Kept before sending: a start whose acknowledgement was lost may still
    // move the head, and the release must stop that motion.
    continuousJogStop = quint8(start + 0x10);
    continuousJogActive.store(true);
    return sendPacket(makePacket(bytes({0xD8, start})));
}

bool Protocol_Ruida::StopContinuousJog()
{
    const quint8 stop = continuousJogStop;
    if (stop == 0)
        return false;
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    if (!checkIdle() || !sendPacket(makePacket(bytes({0xD8, stop}))))
        return false;
    continuousJogStop = 0;
    continuousJogActive.store(false);
    return true;
}

bool Protocol_Ruida::readPositionRegisters(float& x, float& y)
{
    qint32 vx = 0, vy = 0;
    if (!readRegister(kPositionX, &vx) || !readRegister(kPositionY, &vy))
        return false;
    x = float(vx) / 1000.0f;
    y = float(vy) / 1000.0f;
    return true;
}

bool Protocol_Ruida::GetPositionXY(float* x, float* y)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    float px = 0.0f, py = 0.0f;
    if (!probeMagic() || !readPositionRegisters(px, py))
        return false;
    headState().updateFromStatus(ToolPosition(px, py), this);
    if (x)
        *x = px;
    if (y)
        *y = py;
    return true;
}

bool Protocol_Ruida::GetPosition(float* x, float* y, float* z, float* a)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    float px = 0.0f, py = 0.0f;
    qint32 vz = 0, vu = 0;
    if (!probeMagic() || !readPositionRegisters(px, py) || !readRegister(kPositionZ, &vz)
        || !readRegister(kPositionU, &vu))
        return false;
    float pz = float(vz) / 1000.0f;
    float pu = float(vu) / 1000.0f;
    if (remapsZToU()) {
        pz = pu;
        pu = 0.0f;
    }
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

bool Protocol_Ruida::IsPaused()
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    qint32 status = 0;
    if (!probeMagic() || !readStatus(status))
        return false;
    if (status & (kRunning | kPaused | kFraming)) {
        QStringList parts;
        if (status & kRunning)
            parts << QStringLiteral("running:");
        if (status & kPaused)
            parts << QStringLiteral("paused:");
        if (status & kFraming)
            parts << QStringLiteral("framing:");
        qDebug().noquote() << parts.join(QLatin1Char(' '));
    }
    return (status & kRunning) && (status & kPaused);
}

bool Protocol_Ruida::Pause()
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    qint32 status = 0;
    if (!probeMagic() || !readStatus(status) || !(status & kRunning) || (status & kPaused))
        return false;
    return probeMagic() && sendPacket(makePacket(bytes({0xD8, 0x02})));
}

bool Protocol_Ruida::Resume()
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    qint32 status = 0;
    if (!probeMagic() || !readStatus(status) || !(status & kRunning) || !(status & kPaused))
        return false;
    return probeMagic() && sendPacket(makePacket(bytes({0xD8, 0x03})));
}

// In every state: a lost status read or acknowledgement must not keep the
// abort from the controller, and a stop on an idle controller does no harm.
bool Protocol_Ruida::Stop()
{
    Connection* transport = connection.load();
    if (!transport)
        return false;
    ConnectionLock lock(transport, lockTimeout(), kSettleMs); // opens a datagram link
    if (!transport->IsConnected())
        return false;
    if (probeMagicPending)
        probeMagic(); // unknown, the abort goes scrambled with the default magic
    abortUntilAtRest([this] { sendStopPacket(); }, [this] { return controllerAtRest(); });
    return true;
}

void Protocol_Ruida::sendStopPacket()
{
    writePacketUnacknowledged(makePacket(bytes({0xD8, 0x01})));
}

bool Protocol_Ruida::controllerAtRest()
{
    qint32 status = 0;
    return readStatusWord(status) && !(status & kRunning);
}

bool Protocol_Ruida::FocusZ()
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    return checkIdle() && sendPacket(makePacket(bytes({0xD8, 0x2E})));
}

// The controller keeps its own user origin; the program only reads it.
bool Protocol_Ruida::SetUserOrigin(int)
{
    GetPositionXY(nullptr, nullptr);
    return false;
}

bool Protocol_Ruida::ClearUserOrigin()
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    return false;
}

bool Protocol_Ruida::GetUserOrigin(float xy[2])
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    qint32 vx = 0, vy = 0;
    if (!probeMagic() || !readRegister(kUserOriginX, &vx) || !readRegister(kUserOriginY, &vy))
        return false;
    xy[0] = float(vx) / 1000.0f;
    xy[1] = float(vy) / 1000.0f;
    return true;
}

// One position of the trace, leaving out the axes that do not move.
bool Protocol_Ruida::traceMove(qint32 x, qint32 y, qint32& currentX, qint32& currentY)
{
    bool sent = true;
    if (combinedXYMove) {
        if (x != currentX || y != currentY)
            sent = sendPacket(makePacket(moveCommand(AxisXY, 0x00, x, y)));
    } else {
        if (x != currentX)
            sent = sendPacket(makePacket(moveCommand(AxisX, 0x00, x)));
        if (sent && y != currentY)
            sent = sendPacket(makePacket(moveCommand(AxisY, 0x00, y)));
    }
    currentX = x;
    currentY = y;
    return sent;
}

bool Protocol_Ruida::ShowTightFrame(const QList<Point2>& outline, const JobSettings& jobSettings, float speed,
                                    float powerPercent, bool, bool wait)
{
    ConnectionLock lock(connection.load(), lockTimeout(), kSettleMs);
    qint32 status = 0;
    if (!probeMagic() || !readStatus(status))
        return false;
    qDebug().noquote() << "Pre-frame state:" << QString::number(quint32(status), 16);
    if (status & kRunning)
        return false;
    if ((model == int(RuidaModel::RDC644XG_LY) || model == int(RuidaModel::RDC644XG_LY_1Gb)
         || model == int(RuidaModel::RDC644XG_Korun))
        && !readRegister(kRotaryFlags))
        return false;
    qint32 headX = 0, headY = 0;
    if (!readRegister(kPositionX, &headX) || !readRegister(kPositionY, &headY))
        return false;

    Point2 shift;
    const Point2 start(jobSettings.originX, jobSettings.originY);
    if (jobSettings.originMode == JobSettings::UserOrigin) {
        qint32 ox = 0, oy = 0;
        if (!readRegister(kUserOriginX, &ox) || !readRegister(kUserOriginY, &oy))
            return false;
        shift = Point2(float(ox) / 1000.0f, float(oy) / 1000.0f) - start;
    } else if (jobSettings.originMode == JobSettings::CurrentPosition) {
        shift = Point2(float(headX) / 1000.0f, float(headY) / 1000.0f) - start;
    }
    QList<Point2> points;
    for (const Point2& p : outline)
        points << p + shift;
    if (points.isEmpty())
        return false;

    const Point2 head(float(headX) / 1000.0f, float(headY) / 1000.0f);
    int nearest = 0;
    for (int i = 1; i < points.size(); ++i) {
        if ((points[i] - head).length() < (points[nearest] - head).length())
            nearest = i;
    }
    QList<Point2> trace;
    for (int i = 0; i <= points.size(); ++i)
        trace << points[(nearest + i) % points.size()];

    UserDevice* record = device.load();
    if (FrameBoundsCheck && record) {
        const bool outside = std::any_of(trace.begin(), trace.end(), [record](const Point2& p) {
            return p.x < 0.0f || p.y < 0.0f || p.x > record->Width || p.y > record->Height;
        });
        if (outside
            && !showDriverMessage(this, QCoreApplication::translate("RuidaProtocol", "Out of bounds"),
                                  QCoreApplication::translate("RuidaProtocol", "Running this frame might exceed the "
                                                                               "bounds of your machine - are you sure?"),
                                  true, false))
            return true;
    }

    if (!sendPacket(makePacket(speedCommand(0.0f))))
        return false;
    for (const quint8 which : {0x01, 0x02, 0x21, 0x22}) {
        if (!sendPacket(makePacket(powerCommand(which, powerPercent))))
            return false;
    }
    qint32 currentX = headX, currentY = headY;
    for (int i = 0; i < trace.size(); ++i) {
        if (!traceMove(ruida::micrometres(trace[i].x), ruida::micrometres(trace[i].y), currentX, currentY))
            return false;
        if (i == 0 && !sendPacket(makePacket(speedCommand(speed))))
            return false;
    }
    if (!sendPacket(makePacket(speedCommand(0.0f))) || !traceMove(headX, headY, currentX, currentY))
        return false;
    return !wait || waitForFrameEnd();
}

bool Protocol_Ruida::waitForFrameEnd()
{
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(ulong(timing.frameFirstPollMs));
    qint32 status = 0;
    if (!readStatusWord(status))
        return false;
    Connection* transport = connection.load();
    while (transport && transport->IsConnected() && (status & (kRunning | kFraming))
           && clock.elapsed() < timing.frameEndMs) {
        QThread::msleep(ulong(timing.framePollMs));
        if (!readStatusWord(status))
            return false;
    }
    return true;
}
