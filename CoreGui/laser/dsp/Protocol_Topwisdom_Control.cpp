// Machine control: the small commands, positions, moves, home, user origin,
// pause, resume, stop, the press-and-hold jog and the traced frame.
#include "laser/dsp/Protocol_Topwisdom.h"

#include "laser/transport/Connection.h"

#include "device/UserDevice.h"
#include "geometry/Point2.h"
#include "job/JobSettings.h"
#include "laser/dsp/DspFrameTrace.h"
#include "laser/dsp/RuidaJobStream.h"
#include "laser/dsp/DspKeyedPacket.h"
#include "laser/dsp/DspValueEncoding.h"
#include "laser/transport/ConnectionLock.h"
#include "machinehead/ToolPosition.h"
#include "machinehead/ToolState.h"

#include <cmath>

namespace {

// A move is answered by its own 11 bytes: 85 and the two coordinates.
constexpr int kMoveReplyLength = 11;

// The speed of the following moves, with every power at 0.
QByteArray moveSpeedSetUp(float speed)
{
    QByteArray bytes("\xC5\x02", 2);
    appendPacked32Signed(bytes, ruida::micrometres(speed));
    bytes.append(QByteArray::fromHex("c0010000 c0020000 c0080000 c0030000"));
    return bytes;
}

QByteArray moveCommand(qint32 x, qint32 y)
{
    QByteArray bytes("\x85", 1);
    appendPacked32Signed(bytes, x);
    appendPacked32Signed(bytes, y);
    return bytes;
}

} // namespace

bool Protocol_Topwisdom::sendOpcode(quint8 opcode)
{
    QByteArray packet(2, '\0');
    packet.append(char(opcode));
    applyKey(packet);
    QByteArray reply;
    return exchange(packet, reply, 0);
}

bool Protocol_Topwisdom::sendCommandWord(quint16 command)
{
    QByteArray packet(2, '\0');
    appendBigEndian16(packet, command);
    applyKey(packet);
    QByteArray reply;
    return exchange(packet, reply, 0);
}

bool Protocol_Topwisdom::frameMoveTo(qint32 x, qint32 y)
{
    QByteArray packet = QByteArray(2, '\0') + moveCommand(x, y);
    applyKey(packet);
    QByteArray reply;
    longWait = true;
    const bool done = exchange(packet, reply, kMoveReplyLength);
    longWait = false;
    return done;
}

bool Protocol_Topwisdom::sendMoveSpeed(float speed)
{
    QByteArray packet = QByteArray(2, '\0') + moveSpeedSetUp(speed);
    applyKey(packet);
    QByteArray reply;
    return exchange(packet, reply, 0);
}

QMap<quint16, qint32> Protocol_Topwisdom::queryRegisters(const QList<quint16>& registers, bool& answered)
{
    QByteArray packet(2, '\0');
    for (const quint16 reg : registers) {
        packet.append(char(kRegisterOpcode)).append('\0');
        appendBigEndian16(packet, reg);
    }
    applyKey(packet);
    QByteArray reply;
    answered = exchange(packet, reply, int(registers.size()) * kRecordLength);
    return answered ? registerRecords(reply, registers) : QMap<quint16, qint32>{};
}

bool Protocol_Topwisdom::GetPositionXY(float* x, float* y)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    bool answered = false;
    const QMap<quint16, qint32> found = queryRegisters({kDspHeadXRegister, kDspHeadYRegister}, answered);
    if (!answered)
        return false;
    ToolPosition head;
    if (found.contains(kDspHeadXRegister))
        head.set(ToolPosition::X, float(found.value(kDspHeadXRegister)) / 1000.0f);
    if (found.contains(kDspHeadYRegister))
        head.set(ToolPosition::Y, float(found.value(kDspHeadYRegister)) / 1000.0f);
    headState().updateFromStatus(head, this);
    if (x && head.has(ToolPosition::X))
        *x = head.value(ToolPosition::X);
    if (y && head.has(ToolPosition::Y))
        *y = head.value(ToolPosition::Y);
    return true;
}

bool Protocol_Topwisdom::GetPosition(float* x, float* y, float* z, float* a)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    bool answered = false;
    const QMap<quint16, qint32> found =
        queryRegisters({kDspHeadXRegister, kDspHeadYRegister, kDspHeadZRegister, kDspHeadURegister}, answered);
    if (!answered)
        return false;
    ToolPosition head;
    const std::pair<quint16, int> axes[] = {{kDspHeadXRegister, ToolPosition::X},
                                            {kDspHeadYRegister, ToolPosition::Y},
                                            {kDspHeadZRegister, ToolPosition::Z},
                                            {kDspHeadURegister, ToolPosition::A}};
    float* outputs[] = {x, y, z, a};
    for (int i = 0; i < 4; ++i) {
        if (!found.contains(axes[i].first))
            continue;
        head.set(axes[i].second, float(found.value(axes[i].first)) / 1000.0f);
        if (outputs[i])
            *outputs[i] = head.value(axes[i].second);
    }
    headState().updateFromStatus(head, this);
    return true;
}

bool Protocol_Topwisdom::GetUserOrigin(float xy[2])
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    bool answered = false;
    const QMap<quint16, qint32> found = queryRegisters({kDspUserOriginXRegister, kDspUserOriginYRegister}, answered);
    if (!answered)
        return false;
    if (found.contains(kDspUserOriginXRegister))
        xy[0] = float(found.value(kDspUserOriginXRegister)) / 1000.0f;
    if (found.contains(kDspUserOriginYRegister))
        xy[1] = float(found.value(kDspUserOriginYRegister)) / 1000.0f;
    return true;
}

bool Protocol_Topwisdom::JogXY(float x, float y, float speed, float, int coordinateMode)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    if (coordinateMode == OriginRelative) {
        float px = 0.0f, py = 0.0f;
        if (!GetPositionXY(&px, &py))
            return false;
        x += px;
        y += py;
    }
    QByteArray packet =
        QByteArray(2, '\0') + moveSpeedSetUp(speed) + moveCommand(ruida::micrometres(x), ruida::micrometres(y));
    applyKey(packet);
    QByteArray reply;
    return exchange(packet, reply, kMoveReplyLength);
}

bool Protocol_Topwisdom::Home(float speed)
{
    return JogXY(0.0f, 0.0f, speed, 0.0f, OriginMachine);
}

bool Protocol_Topwisdom::SetUserOrigin(int)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    return sendCommandWord(0xD112);
}

bool Protocol_Topwisdom::ClearUserOrigin()
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    return JogXY(0.0f, 0.0f, 0.0f, 0.0f, OriginMachine) && SetUserOrigin(1);
}

// The controller toggles between pause and resume with one opcode.
bool Protocol_Topwisdom::Pause()
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    return sendOpcode(0xCE);
}

bool Protocol_Topwisdom::Resume()
{
    return Pause();
}

// In every state, repeated until the controller acknowledges it: no status
// register of these controllers is known, so the acknowledgement (on a
// datagram link) is all that says the stop arrived.
bool Protocol_Topwisdom::Stop()
{
    Connection* transport = connection.load();
    if (!transport)
        return false;
    ConnectionLock lock(transport, connectTimeoutMs, kSettleMs); // opens a datagram link
    if (!transport->IsConnected())
        return false;
    abortUntilAtRest([this] { writeStopWord(); }, [this] { return sendCommandWord(kStopWord); });
    return true;
}

void Protocol_Topwisdom::writeStopWord()
{
    QByteArray packet(2, '\0');
    appendBigEndian16(packet, kStopWord);
    applyKey(packet);
    writeUnacknowledged(packet);
}

// X and Y follow the device's mirroring; Y runs the other way round from X.
// A zero distance counts as positive.
bool Protocol_Topwisdom::StartContinuousJog(char axis, float direction, float)
{
    const UserDevice* record = device.load();
    float signedDirection = direction;
    if (record && ((axis == 'X' && record->MirrorX) || (axis == 'Y' && record->MirrorY)))
        signedDirection = -direction;
    const bool positive = signedDirection >= 0.0f;
    quint8 start = 0, stop = 0;
    switch (axis) {
    case 'X': start = positive ? 0x41 : 0x40, stop = 0x60; break;
    case 'Y': start = positive ? 0x42 : 0x43, stop = 0x61; break;
    case 'Z': start = positive ? 0x45 : 0x44, stop = 0x62; break;
    case 'A': start = positive ? 0x47 : 0x46, stop = 0x63; break;
    default: return false;
    }
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    QByteArray packet = QByteArray::fromHex("0000d1");
    packet.append(char(start)).append('\0');
    applyKey(packet);
    QByteArray reply;
    if (!exchange(packet, reply, 0))
        return false;
    continuousJogStopWord = char(stop);
    continuousJogActive = true;
    return true;
}

bool Protocol_Topwisdom::StopContinuousJog()
{
    if (!continuousJogStopWord)
        return false;
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    QByteArray packet = QByteArray::fromHex("0000d1");
    packet.append(continuousJogStopWord);
    applyKey(packet);
    QByteArray reply;
    continuousJogActive = false;
    return exchange(packet, reply, 0);
}

bool Protocol_Topwisdom::ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed, float, bool,
                                        bool)
{
    ConnectionLock lock(connection.load(), connectTimeoutMs, kSettleMs);
    float px = 0.0f, py = 0.0f;
    if (!GetPositionXY(&px, &py))
        return false;
    const qint32 startX = ruida::micrometres(px), startY = ruida::micrometres(py);
    const Point2 origin(job.originX, job.originY);
    Point2 offset;
    if (job.originMode == JobSettings::CurrentPosition) {
        offset = Point2(px, py) - origin;
    } else if (job.originMode == JobSettings::UserOrigin) {
        float user[2] = {0.0f, 0.0f};
        if (!GetUserOrigin(user))
            return false;
        offset = Point2(user[0], user[1]) - origin;
    }
    if (!sendMoveSpeed(speed))
        return false;
    for (const Point2& point : frameTrace(outline, offset, Point2(px, py))) {
        if (!frameMoveTo(ruida::micrometres(point.x), ruida::micrometres(point.y)))
            return false;
    }
    return frameMoveTo(startX, startY);
}
