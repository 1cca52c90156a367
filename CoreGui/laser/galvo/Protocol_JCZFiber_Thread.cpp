#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include "base/DebugLogFlag.h"
#include "laser/framework/Protocol.h"
#include "laser/galvo/GalvoBoardIo.h"
#include "laser/transport/Connection_LibUSB.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

constexpr int kLinkTimeoutMs = 300;
constexpr int kRetryOpenMs = 500;

} // namespace

Protocol_JCZFiber_Thread::Protocol_JCZFiber_Thread(Protocol& owner)
    : statusLine(owner), driver(owner), transport(owner.transport())
{
    clock.start();
}

Protocol_JCZFiber_Thread::~Protocol_JCZFiber_Thread()
{
    requestStop();
    wait();
}

void Protocol_JCZFiber_Thread::setSettings(const JczWorkerSettings& settings)
{
    {
        QMutexLocker lock(&settingsMutex);
        current = settings;
    }
    markTrigger.setPulseMode(settings.startMarkPulseMode);
}

JczWorkerSettings Protocol_JCZFiber_Thread::settings() const
{
    QMutexLocker lock(&settingsMutex);
    return current;
}

void Protocol_JCZFiber_Thread::setCorrection(const std::optional<JczCorrectionTables>& tables)
{
    QMutexLocker lock(&settingsMutex);
    correction = tables;
}

bool Protocol_JCZFiber_Thread::postIfIdle(JczRequest value)
{
    JczRequest idle = JczRequest::Idle;
    return request.compare_exchange_strong(idle, value);
}

void Protocol_JCZFiber_Thread::serve(JczRequest served)
{
    request.compare_exchange_strong(served, JczRequest::Idle);
}

qint64 Protocol_JCZFiber_Thread::jobElapsedMs() const
{
    return clock.elapsed() - jobStartedMs.load();
}

bool Protocol_JCZFiber_Thread::stopping() const
{
    return stopFlag.load() || linkError.load();
}

Connection* Protocol_JCZFiber_Thread::link() const
{
    return transport;
}

void Protocol_JCZFiber_Thread::reportText(const QString& text, int level) const
{
    if (ProtocolMsgCallback* callback = driver.messageCallback())
        callback->message(level, text);
}

void Protocol_JCZFiber_Thread::report(const QString& context, const char* text, int level) const
{
    reportText(QCoreApplication::translate(context.toLatin1().constData(), text), level);
}

// --- Run loop ---

void Protocol_JCZFiber_Thread::run()
{
    boardPresent.store(false);
    transport = driver.transport();
    if (!transport)
        return;
    if (auto* usb = qobject_cast<Connection_LibUSB*>(transport)) {
        usb->setWriteTimeout(kLinkTimeoutMs);
        usb->setReadTimeout(kLinkTimeoutMs);
    }
    report(QStringLiteral("gcode_thread"), QT_TRANSLATE_NOOP("gcode_thread", "Waiting for connection..."));
    int pass = 0;
    while (!stopFlag.load()) {
        serveOwedAbort();
        switch (linkState.load()) {
        case JczLinkState::Disconnected:
            disconnectedPass();
            break;
        case JczLinkState::Connected:
            if (holdWhileBoardRuns()) {
                pause(20);
            } else {
                boardPresent.store(true);
                if (!IdentifyBoard())
                    pause(20); // tried again on the next pass, without spinning
            }
            break;
        case JczLinkState::Ready:
            readyPass(pass++);
            break;
        case JczLinkState::Running:
            runningPass();
            break;
        }
        afterPass();
    }
    SendShutdownSequence();
    busy.store(false);
}

void Protocol_JCZFiber_Thread::disconnectedPass()
{
    // Once per disconnection, not once per attempt: a board left unplugged
    // would fill the log twice a second.
    if (debugLogFlag() && !attemptLogged)
        qDebug() << "Attempting connection...";
    attemptLogged = true;
    transport->Open();
    if (!transport->IsConnected()) {
        firmwareWarned = false; // the next board plugged in is told again
        for (int waited = 0; waited < kRetryOpenMs && !stopFlag.load(); waited += 20)
            pause(20);
        return;
    }
    attemptLogged = false;
    if (debugLogFlag())
        qDebug() << "Connected";
    auto* usb = qobject_cast<Connection_LibUSB*>(transport);
    if (usb && usb->matchedProduct() == jczProductWithoutFirmware) {
        flashOrReject(*usb);
        return;
    }
    firmwareWarned = false;
    drainGalvoLink(*transport, [] {
        if (debugLogFlag())
            qDebug() << "-- read buffered data";
    });
    boardType.store(int(JczBoardType::Unknown));
    linkState.store(JczLinkState::Connected);
    pause(100);
}

void Protocol_JCZFiber_Thread::readyPass(int pass)
{
    switch (request.load()) {
    case JczRequest::ResendParams:
        sendBoardParams();
        break;
    case JczRequest::Stop:
        TerminateJob();
        break;
    case JczRequest::AxisMove:
        MoveExternalAxis();
        break;
    case JczRequest::AxisHome:
        HomeExternalAxis();
        break;
    case JczRequest::AxisReadPosition:
        ReadExternalAxisPosition();
        break;
    case JczRequest::SignalDone:
        SignalJobDone();
        break;
    default:
        break;
    }
    const bool always = settings().redLightAlways;
    if (linkState.load() == JczLinkState::Ready && always != appliedRedLight) {
        ApplyRedLight(false);
        appliedRedLight = always;
    }
    if (boardType.load() >= int(JczBoardType::Lmc2Lite)) {
        ReadStatus();
        if (pass % 2 == 1)
            ReadInputs();
        if (request.load() == JczRequest::JobQueued && ready.load() && !busy.load())
            StartJob();
    }
    pause(1);
}

void Protocol_JCZFiber_Thread::runningPass()
{
    switch (request.load()) {
    case JczRequest::Stop:
        TerminateJob();
        return;
    case JczRequest::Pause:
        PauseList();
        return;
    case JczRequest::Resume:
        ResumeList();
        return;
    default:
        break;
    }
    if (markingJob.load() && watchMarkingInputs())
        return;
    StreamJobStep();
}

// The door pauses a marking job, the stop input ends it; true when either acted.
bool Protocol_JCZFiber_Thread::watchMarkingInputs()
{
    if (consumeGalvoThreadFlag(doorTrigger) && !paused.load()) {
        post(JczRequest::Pause);
        return true;
    }
    if (consumeGalvoThreadFlag(stopTrigger)) {
        post(JczRequest::Stop);
        report(QStringLiteral("jcz_fiber_thread"), QT_TRANSLATE_NOOP("jcz_fiber_thread", "External stop triggered"));
        return true;
    }
    return false;
}

void Protocol_JCZFiber_Thread::afterPass()
{
    if (linkError.load()) {
        statusLine.linkLost(QCoreApplication::translate("jcz_fiber_thread", "Error encountered - Disconnected"));
        loseJob();
        transport->Reset();
        linkError.store(false);
    }
    if (!transport->IsConnected() && linkState.load() != JczLinkState::Disconnected) {
        linkState.store(JczLinkState::Disconnected);
        boardPresent.store(false);
        busy.store(false);
        pause(20);
    }
}

// --- Immediate channel ---

void Protocol_JCZFiber_Thread::SendCommand(JczCommand op, int p1, int p2, int p3, int p4, int p5)
{
    if (linkError.load() || !transport)
        return;
    if (!sendGalvoRecord(*transport, quint16(op), p1, p2, p3, p4, p5))
        linkError.store(true);
}

void Protocol_JCZFiber_Thread::ReadReply(QByteArray& reply)
{
    reply.clear();
    if (linkError.load() || !transport)
        return;
    if (!readGalvoReply(*transport, reply))
        linkError.store(true);
    else if (reply.size() >= galvoReplyBytes)
        statusLine.boardAnswered();
}

bool Protocol_JCZFiber_Thread::writeList(const QByteArray& bytes)
{
    if (linkError.load() || !transport)
        return false;
    QMutexLocker lock(&exchangeMutex);
    if (transport->Send(bytes) == bytes.size())
        return true;
    linkError.store(true);
    return false;
}

void Protocol_JCZFiber_Thread::applyStatus(const QByteArray& reply)
{
    if (reply.size() < 7)
        return;
    const auto bits = quint8(reply[6]);
    busy.store(bits & JczStatusBusy);
    paused.store(bits & JczStatusPaused);
    ready.store(bits & JczStatusReady);
    const bool axis = bits & JczStatusAxisBusy;
    if (axis != axisBusy.load()) {
        axisBusy.store(axis);
        if (!axis)
            done.store(true);
    }
}

void Protocol_JCZFiber_Thread::SendQuery(QByteArray& reply, JczCommand op, int p1, int p2, int p3, int p4, int p5)
{
    reply.clear();
    if (linkError.load())
        return;
    QMutexLocker lock(&exchangeMutex);
    SendCommand(op, p1, p2, p3, p4, p5);
    ReadReply(reply);
    applyStatus(reply);
}

void Protocol_JCZFiber_Thread::query(JczCommand op, int p1, int p2, int p3, int p4, int p5)
{
    QByteArray reply;
    SendQuery(reply, op, p1, p2, p3, p4, p5);
}

void Protocol_JCZFiber_Thread::ReadStatus()
{
    query(JczCommand::QueryStatus, 0);
}

void Protocol_JCZFiber_Thread::ReadInputs()
{
    QByteArray reply;
    {
        QMutexLocker lock(&exchangeMutex);
        SendCommand(JczCommand::ReadInputs);
        if (linkError.load())
            return;
        ReadReply(reply);
    }
    if (reply.size() < 7)
        return;
    applyStatus(reply);
    const auto word = quint16(~(quint8(reply[2]) | quint8(reply[3]) << 8));
    const JczWorkerSettings s = settings();
    auto on = [word](const GalvoPort& port) { return bool(word >> port.bit & 1) == port.activeHigh; };
    if (s.startFrame.bit >= 0 && !busy.load())
        frameTrigger.update(on(s.startFrame));
    if (s.startMark.bit >= 0 && (!busy.load() || !markingJob.load()))
        markTrigger.update(on(s.startMark));
    if (s.stopMark.bit >= 0)
        stopTrigger.update(on(s.stopMark));
    if (s.doorProtect.bit >= 0)
        doorTrigger.update(on(s.doorProtect));
    inputWord.store(word);
    if (debugLogFlag())
        qDebug().noquote() << "In:" << QString::number(word, 16) << QString::number(word, 2);
}

bool Protocol_JCZFiber_Thread::ReadPosition(quint16& x, quint16& y)
{
    QByteArray reply;
    SendQuery(reply, JczCommand::GetPosition);
    if (reply.size() < 8)
        return false;
    x = quint16(quint8(reply[2]) | quint8(reply[3]) << 8);
    y = quint16(quint8(reply[4]) | quint8(reply[5]) << 8);
    return true;
}

bool Protocol_JCZFiber_Thread::ReadAxisPosition(int& position)
{
    QByteArray reply;
    SendQuery(reply, JczCommand::GetAxisPosition);
    if (reply.size() < 8)
        return false;
    const int magnitude = quint8(reply[2]) | quint8(reply[3]) << 8 | quint8(reply[4]) << 16;
    position = (quint8(reply[5]) & 0x80) ? -magnitude : magnitude;
    return true;
}

void Protocol_JCZFiber_Thread::ParkAtRest()
{
    const JczWorkerSettings s = settings();
    query(JczCommand::GotoPosition, jczBoardCoordinate(s.restX), jczBoardCoordinate(s.restY));
}

void Protocol_JCZFiber_Thread::setOutput(const GalvoPort& port, bool active)
{
    setGalvoOutput(outputWord, port, active);
}

void Protocol_JCZFiber_Thread::writeOutputs()
{
    query(JczCommand::WriteOutputs, outputWord);
}

void Protocol_JCZFiber_Thread::ApplyRedLight(bool on)
{
    const JczWorkerSettings s = settings();
    if (s.redLight.bit < 0)
        return;
    setOutput(s.redLight, s.redLightAlways || on);
    writeOutputs();
}

void Protocol_JCZFiber_Thread::SetBusyOutput(bool active)
{
    const JczWorkerSettings s = settings();
    if (s.busy.bit < 0)
        return;
    setOutput(s.busy, active);
    writeOutputs();
}

void Protocol_JCZFiber_Thread::PulseDoneOutput()
{
    const JczWorkerSettings s = settings();
    pulseGalvoOutput(outputWord, s.doneMark, s.doneMarkDuration, sleep, [this] { writeOutputs(); });
}

void Protocol_JCZFiber_Thread::SendTickle(float frequencyKHz, int pulseNs, bool enable)
{
    const int period = frequencyKHz > 0.0f ? std::clamp(int(10000.0f / frequencyKHz), 1, 0x7FFF) : 0x7FFF;
    query(JczCommand::SetTickle, period, pulseNs / 50, enable ? 1 : 0);
}
