// The EZCad 3 personality of the fake galvo board.
#include "FakeGalvoBoard.h"

#include <mutex>

namespace {

enum : quint16 {
    Ez3StartList = 0x03,
    Ez3StopList = 0x04,
    Ez3PauseList = 0x05,
    Ez3ResumeList = 0x06,
    Ez3ListSent = 0x19,
    Ez3ReadStatus = 0x51,
    Ez3ReadLaserStatus = 0x52,
    Ez3ReadInputs = 0x5A,
    Ez3ReadBoardString = 0x64,
    Ez3ReadBoardInfo = 0x65,
    Ez3ReadBoardInfo2 = 0x66,
    Ez3ReadAxisStatus = 0x68,
    Ez3ReadAxisPosition = 0x69,
    Ez3Op70 = 0x70,
    Ez3AxisMoveTo = 0x1B2,
    Ez3AxisHome = 0x1B4,
    Ez3AxisReset = 0x1B6,
};

QByteArray ez3Data(quint8 b2, quint8 b3, quint8 b4 = 0, quint8 b5 = 0)
{
    return QByteArray{} + char(b2) + char(b3) + char(b4) + char(b5);
}

QByteArray ez3Word32(qint32 value)
{
    const auto v = quint32(value);
    return ez3Data(quint8(v), quint8(v >> 8), quint8(v >> 16), quint8(v >> 24));
}

} // namespace

void FakeGalvoBoard::setBoardString(const QByteArray& text)
{
    const std::lock_guard guard(record.lock);
    boardText = text;
}

void FakeGalvoBoard::setLaserAlarm(int code)
{
    const std::lock_guard guard(record.lock);
    // Code bit 0 is status bit 1, code bit 1 status bit 0, code bit 2 status bit 2.
    laserWord = quint16((code >> 0 & 1) << 1 | (code >> 1 & 1) | (code >> 2 & 1) << 2);
}

void FakeGalvoBoard::setFullForMs(int ms)
{
    const std::lock_guard guard(record.lock);
    fullUntil = clock.elapsed() + ms;
}

void FakeGalvoBoard::setMotorPosition(int axis, int steps)
{
    const std::lock_guard guard(record.lock);
    motorPositions[axis] = steps;
}

int FakeGalvoBoard::motorPosition(int axis) const
{
    const std::lock_guard guard(record.lock);
    return motorPositions.value(axis);
}

bool FakeGalvoBoard::ez3Running(qint64 now)
{
    if (running && !paused && now >= busyUntil)
        running = false;
    return running;
}

// Lists before the start wait for it; lists while running extend the run.
void FakeGalvoBoard::listReceivedEz3()
{
    if (running)
        busyUntil = std::max(busyUntil, clock.elapsed()) + listRunMs;
    else
        ++listsSinceExecute;
}

void FakeGalvoBoard::queueEz3Reply(quint16 tag, const QByteArray& data)
{
    QByteArray reply(8, '\0');
    reply[0] = char(tag & 0xFF);
    reply[1] = char(tag >> 8);
    reply.replace(2, 4, data);
    deliver(received.last().op, reply);
}

void FakeGalvoBoard::answerEz3(const GalvoBoardRecord& r)
{
    const qint64 now = clock.elapsed();
    const int axis = r.p[0];
    switch (r.op) {
    case Ez3StartList:
        // Lists started while one runs queue behind it.
        busyUntil = std::max(ez3Running(now) ? busyUntil : 0, now) + qint64(listRunMs) * std::max(1, listsSinceExecute);
        running = true;
        paused = false;
        listsSinceExecute = 0;
        return;
    case Ez3StopList:
        running = paused = false;
        listsSinceExecute = 0;
        return;
    case Ez3PauseList:
        if (ez3Running(now) && !paused) {
            paused = true;
            pausedAt = now;
        }
        return;
    case Ez3ResumeList:
        if (paused) {
            paused = false;
            busyUntil += now - pausedAt;
        }
        return;
    case Ez3AxisMoveTo:
        motorUntil[axis] = now + axisRunMs;
        motorPositions[axis] = qint32(quint32(r.p[1]) | quint32(r.p[2]) << 16);
        return;
    case Ez3AxisHome:
        motorUntil[axis] = now + axisRunMs;
        motorPositions[axis] = 0;
        return;
    case Ez3AxisReset:
        motorUntil[axis] = 0;
        return;
    case Ez3ListSent:
        return queueEz3Reply(0, ez3Data(0, 0));
    case Ez3ReadStatus:
        return queueEz3Reply(r.p[0], ez3Data(0, 0, now < fullUntil ? 6 : 0, ez3Running(now) ? 1 : 2));
    case Ez3ReadLaserStatus:
        return queueEz3Reply(r.p[0], ez3Data(quint8(laserWord), quint8(laserWord >> 8)));
    case Ez3ReadInputs:
        return queueEz3Reply(r.p[0], ez3Data(quint8(~inputs), quint8(~inputs >> 8)));
    case Ez3ReadBoardString: {
        const int at = (r.p[0] & 0xFF) * 4;
        auto ch = [this, at](int i) { return quint8(at + i < boardText.size() ? boardText[at + i] : 0); };
        return queueEz3Reply(r.p[0] & 0xFF00, ez3Data(ch(1), ch(0), ch(3), ch(2)));
    }
    case Ez3ReadBoardInfo:
    case Ez3ReadBoardInfo2:
    case Ez3Op70:
        return queueEz3Reply(r.p[0], ez3Data(0x01, 0x00));
    case Ez3ReadAxisStatus:
        return queueEz3Reply(r.p[1], ez3Data(now < motorUntil.value(axis) ? 1 : 0, 0));
    case Ez3ReadAxisPosition:
        return queueEz3Reply(r.p[1], ez3Word32(motorPositions.value(axis)));
    default:
        return; // commands are not answered
    }
}
