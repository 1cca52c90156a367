// The EZCad 3 worker's motor homing and moves and its axis position reads.
#include "laser/galvo/Protocol_EZCad3_Thread.h"

#include "base/DebugLogFlag.h"
#include "laser/framework/ProtocolMsgCallback.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

namespace {

constexpr int kEz3MoveLimitMs = 60000;
constexpr int kEz3AxisPollMs = 10;

int low16(qint64 v)
{
    return int(v & 0xFFFF);
}

int high16(qint64 v)
{
    return int((v >> 16) & 0xFFFF);
}

bool validOutput(int axis)
{
    return axis >= 1 && axis <= ez3MotorOutputs;
}

} // namespace

quint16 ez3MotorFlagsWord(const MotorRecord& r)
{
    quint16 word = 0;
    if (!r.homeActiveLow)
        word |= 0x0001;
    if (r.homeDirectionPositive != (r.softwareInvert && r.invert))
        word |= 0x0002;
    if (r.limitsEnabled && !r.limitActiveLow)
        word |= 0x0300;
    return word;
}

bool Protocol_EZCad3_Thread::QueryExternalAxisPosition(int axis, int& position)
{
    if (debugLogFlag())
        qDebug() << "Protocol_EZCad3_Thread::QueryExternalAxisPosition axis=" << axis;
    if (!validOutput(axis))
        return false;
    QByteArray reply;
    SendQuery(reply, Ez3Command::ReadAxisPosition, axis, nextTag());
    if (reply.size() >= 6) {
        position = qint32(quint32(quint8(reply[2])) | quint32(quint8(reply[3])) << 8 | quint32(quint8(reply[4])) << 16
                          | quint32(quint8(reply[5])) << 24);
        if (debugLogFlag())
            qDebug() << "  0x0069 hardware position:" << position << "steps";
    } else {
        position = trackedPositions[size_t(axis)].load();
        if (debugLogFlag())
            qDebug() << "  software-tracked position:" << position << "steps";
    }
    return true;
}

void Protocol_EZCad3_Thread::trackPosition(int axis)
{
    int position = 0;
    if (QueryExternalAxisPosition(axis, position))
        trackedPositions[size_t(axis)].store(position);
}

// False once the board reports the axis at rest.
bool Protocol_EZCad3_Thread::axisStillMoving(int axis)
{
    QByteArray reply;
    SendQuery(reply, Ez3Command::ReadAxisStatus, axis, nextTag());
    return !(reply.size() > 2 && !(quint8(reply[2]) & 1));
}

// After a stop: the motor is reset and its record's configuration restored.
void Protocol_EZCad3_Thread::restoreAxis(int axis, const std::optional<MotorRecord>& record)
{
    SendCommand(Ez3Command::AxisReset, axis);
    if (record) {
        SendCommand(Ez3Command::AxisSetSwitches, axis, record->homingUsed ? 1 : 0);
        SendCommand(Ez3Command::AxisSetSpeeds, axis, low16(record->minSpeed), high16(record->minSpeed),
                    low16(record->maxSpeed), high16(record->maxSpeed));
        SendCommand(Ez3Command::AxisSetAccel, axis, record->accelTimeMs, 0, ez3MotorFlagsWord(*record));
    }
    SendCommand(Ez3Command::AxisReset, axis);
    trackedPositions[size_t(axis)].store(0);
}

// A motor that runs past its time limit is stopped, never left running.
void Protocol_EZCad3_Thread::reportAxisTimeout(int axis, bool homing)
{
    SendCommand(Ez3Command::AxisReset, axis);
    const char* text = homing ? QT_TRANSLATE_NOOP("ezc3_fiber_thread",
                                                  "Homing of motor %1 did not finish in time; the motor was stopped.")
                              : QT_TRANSLATE_NOOP("ezc3_fiber_thread",
                                                  "Move of motor %1 did not finish within 60 s; the motor was stopped.");
    reportText(QCoreApplication::translate("ezc3_fiber_thread", text).arg(axis), MsgControllerError);
}

// Polls the moving axis, tracking its position, until the board reports it
// at rest (true), the time limit, a stop or a link error.
bool Protocol_EZCad3_Thread::waitForAxis(int axis, qint64 limitMs)
{
    axisMoving.store(true);
    QElapsedTimer timer;
    timer.start();
    do {
        if (!axisStillMoving(axis))
            return true;
        trackPosition(axis);
        pause(kEz3AxisPollMs);
    } while (!linkError.load() && !stopPending() && !stopFlag.load() && timer.elapsed() < limitMs);
    return false;
}

void Protocol_EZCad3_Thread::finishAxisRequest(Ez3Request served)
{
    axisMoving.store(false);
    done.store(true);
    serve(served);
}

void Protocol_EZCad3_Thread::DoExternalHome()
{
    if (debugLogFlag())
        qDebug() << "Protocol_EZCad3_Thread::DoExternalHome";
    const int m = axisRequest.axis.load() & 0xFFFF;
    if (!validOutput(m)) {
        finishAxisRequest(Ez3Request::HomeExternalAxis);
        return;
    }
    const std::optional<MotorRecord> r = axisRequest.record();
    qint64 start = axisRequest.startSpeed.load();
    qint64 top = axisRequest.maxSpeed.load();
    if (r) {
        start = std::max<qint64>(std::min<qint64>(start, r->maxSpeed), r->minSpeed);
        top = std::max<qint64>(std::min<qint64>(top, r->maxSpeed), r->minSpeed);
    }
    const qint64 first = std::min(start, top);
    SendCommand(Ez3Command::AxisSetSwitches, m, r && r->homingUsed ? 1 : 0);
    SendCommand(Ez3Command::AxisSetSpeeds, m, low16(first), high16(first), low16(top), high16(top));
    SendCommand(Ez3Command::AxisSetAccel, m, axisRequest.accelTimeMs.load(), 0, r ? ez3MotorFlagsWord(*r) : 0);
    SendCommand(Ez3Command::AxisHome, m);
    const bool finished = waitForAxis(m, axisRequest.timeoutMs.load());
    if (stopPending()) {
        restoreAxis(m, r);
    } else if (finished && !linkError.load()) {
        SendCommand(Ez3Command::AxisReset, m);
        trackedPositions[size_t(m)].store(0);
        if (m == settings().zMotorIndex)
            zHomed.store(true);
    } else if (!linkError.load() && !stopFlag.load()) {
        reportAxisTimeout(m, true);
    }
    finishAxisRequest(Ez3Request::HomeExternalAxis);
}

void Protocol_EZCad3_Thread::DoExternalMove()
{
    if (debugLogFlag())
        qDebug() << "Protocol_EZCad3_Thread::DoExternalMove";
    const int m = axisRequest.axis.load() & 0xFFFF;
    if (!validOutput(m)) {
        if (debugLogFlag())
            qDebug() << "Invalid wire axis:" << m;
        finishAxisRequest(Ez3Request::MoveExternalAxis);
        return;
    }
    const std::optional<MotorRecord> r = axisRequest.record();
    qint64 target = axisRequest.target.load();
    if (r && axisRequest.softInvert() && !r->invert)
        target = -target;
    if (axisRequest.relative.load()) {
        int p = 0;
        if (!QueryExternalAxisPosition(m, p)) {
            if (debugLogFlag())
                qDebug() << "EzCad3: failed to query axis position for relative move";
            finishAxisRequest(Ez3Request::MoveExternalAxis);
            return;
        }
        target += p;
        if (debugLogFlag())
            qDebug() << "EzCad3: relative move, current=" << p << "target=" << target;
    }
    trackPosition(m);
    const qint64 start = axisRequest.startSpeed.load();
    const qint64 top = axisRequest.maxSpeed.load();
    SendCommand(Ez3Command::AxisSetSwitches, m, r && r->homingUsed ? 1 : 0);
    SendCommand(Ez3Command::AxisSetSpeeds, m, low16(start), high16(start), low16(top), high16(top));
    SendCommand(Ez3Command::AxisSetAccel, m, axisRequest.accelTimeMs.load(), 0, r ? ez3MotorFlagsWord(*r) : 0);
    SendCommand(Ez3Command::AxisMoveTo, m, low16(target), high16(target));
    const bool finished = waitForAxis(m, kEz3MoveLimitMs);
    if (stopPending())
        restoreAxis(m, r);
    else if (!finished && !linkError.load() && !stopFlag.load())
        reportAxisTimeout(m, false);
    axisMoving.store(false);
    trackPosition(m);
    finishAxisRequest(Ez3Request::MoveExternalAxis);
}
