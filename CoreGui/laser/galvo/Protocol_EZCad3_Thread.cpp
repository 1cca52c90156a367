#include "laser/galvo/Protocol_EZCad3_Thread.h"

#include "base/DebugLogFlag.h"
#include "laser/framework/Protocol.h"
#include "laser/galvo/GalvoBoardIo.h"
#include "laser/transport/Connection_LibUSB.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

constexpr int kEz3LinkTimeoutMs = 300;
constexpr int kEz3RetryOpenMs = 500;
constexpr int kEz3LaserPollReadyMs = 2000;
constexpr const char* kEz3Context = "ezc3_fiber_thread";

quint16 replyWord(const QByteArray& reply, int at)
{
    return quint16(quint8(reply[at]) | quint8(reply[at + 1]) << 8);
}

} // namespace

void Ez3AxisRequest::setRecord(const std::optional<MotorRecord>& record, bool softInvert)
{
    QMutexLocker lock(&mutex);
    bound = record;
    useInterSoftInvert = softInvert;
}

std::optional<MotorRecord> Ez3AxisRequest::record() const
{
    QMutexLocker lock(&mutex);
    return bound;
}

bool Ez3AxisRequest::softInvert() const
{
    QMutexLocker lock(&mutex);
    return useInterSoftInvert;
}

Protocol_EZCad3_Thread::Protocol_EZCad3_Thread(Protocol& owner)
    : statusLine(owner), driver(owner), transport(owner.transport())
{
    clock.start();
    list.ResetListState();
}

Protocol_EZCad3_Thread::~Protocol_EZCad3_Thread()
{
    requestStop();
    wait();
}

void Protocol_EZCad3_Thread::setSettings(const Ez3WorkerSettings& settings)
{
    {
        QMutexLocker lock(&settingsMutex);
        current = settings;
        redLightAlways = settings.device.redLightAlways;
    }
    markTrigger.setPulseMode(settings.device.startMarkPulseMode);
}

Ez3WorkerSettings Protocol_EZCad3_Thread::settings() const
{
    QMutexLocker lock(&settingsMutex);
    Ez3WorkerSettings copy = current;
    copy.device.redLightAlways = redLightAlways;
    return copy;
}

void Protocol_EZCad3_Thread::setRedLightAlways(bool on)
{
    QMutexLocker lock(&settingsMutex);
    redLightAlways = on;
}

bool Protocol_EZCad3_Thread::postIfIdle(Ez3Request value)
{
    Ez3Request idle = Ez3Request::None;
    return request.compare_exchange_strong(idle, value);
}

void Protocol_EZCad3_Thread::serve(Ez3Request served)
{
    request.compare_exchange_strong(served, Ez3Request::None);
}

QString Protocol_EZCad3_Thread::boardString() const
{
    QMutexLocker lock(&boardMutex);
    return board;
}

qint64 Protocol_EZCad3_Thread::jobElapsedMs() const
{
    return clock.elapsed() - jobStartedMs.load();
}

int Protocol_EZCad3_Thread::trackedPosition(int axis) const
{
    return axis >= 0 && axis <= ez3MotorOutputs ? trackedPositions[size_t(axis)].load() : 0;
}

QString Protocol_EZCad3_Thread::laserAlarmText(int code)
{
    switch (Ez3LaserAlarm(code)) {
    case Ez3LaserAlarm::Temperature:
        return QCoreApplication::translate(kEz3Context, "Temperature alarm");
    case Ez3LaserAlarm::None:
        return QCoreApplication::translate(kEz3Context, "No alarm");
    case Ez3LaserAlarm::BackReflection:
        return QCoreApplication::translate(kEz3Context, "Back reflection alarm");
    case Ez3LaserAlarm::System:
        return QCoreApplication::translate(kEz3Context, "System alarm");
    case Ez3LaserAlarm::PowerSupply:
        return QCoreApplication::translate(kEz3Context, "Power supply alarm");
    case Ez3LaserAlarm::NotReady:
        return QCoreApplication::translate(kEz3Context, "Laser not ready");
    }
    return QCoreApplication::translate(kEz3Context, "Unknown");
}

void Protocol_EZCad3_Thread::reportText(const QString& text, int level) const
{
    if (ProtocolMsgCallback* callback = driver.messageCallback())
        callback->message(level, text);
}

void Protocol_EZCad3_Thread::report(const char* text, int level) const
{
    reportText(QCoreApplication::translate(kEz3Context, text), level);
}

// --- Run loop ---

void Protocol_EZCad3_Thread::run()
{
    started.store(false);
    transport = driver.transport();
    if (!transport)
        return;
    if (auto* usb = qobject_cast<Connection_LibUSB*>(transport)) {
        usb->setWriteTimeout(kEz3LinkTimeoutMs);
        usb->setReadTimeout(kEz3LinkTimeoutMs);
    }
    reportText(QCoreApplication::translate("gcode_thread", "Waiting for connection..."));
    while (!stopFlag.load()) {
        serveOwedAbort();
        switch (linkState.load()) {
        case Ez3LinkState::Disconnected:
            disconnectedPass();
            break;
        case Ez3LinkState::Connected:
            if (holdWhileBoardRuns())
                pause(20);
            else
                StartupSequence();
            break;
        case Ez3LinkState::Ready:
            readyPass();
            pause(1);
            break;
        case Ez3LinkState::Running:
            runningPass();
            break;
        }
        afterPass();
    }
    SendShutdownSequence();
    busy.store(false);
}

void Protocol_EZCad3_Thread::disconnectedPass()
{
    // Once per disconnection, not once per attempt: a board left unplugged
    // would fill the log twice a second.
    if (debugLogFlag() && !attemptLogged)
        qDebug() << "Attempting connection...";
    attemptLogged = true;
    transport->Open();
    if (!transport->IsConnected()) {
        for (int waited = 0; waited < kEz3RetryOpenMs && !stopFlag.load(); waited += 20)
            pause(20);
        return;
    }
    attemptLogged = false;
    if (debugLogFlag())
        qDebug() << "Connected";
    drainGalvoLink(*transport, [] {
        if (debugLogFlag())
            qDebug() << "-- read buffered data";
    });
    linkState.store(Ez3LinkState::Connected);
    pause(100);
}

void Protocol_EZCad3_Thread::StartupSequence()
{
    started.store(true);
    if (debugLogFlag())
        qDebug() << "Running startup sequence";
    if (boardString().isEmpty())
        ReadBoardInfo();
    if (debugLogFlag())
        qDebug() << "Running startup sequence STD";
    SendCommand(Ez3Command::Op82);
    SendStartupParamsStd();
    if (linkError.load())
        return; // the next pass resets the link and starts again
    ready.store(true);
    busy.store(false);
    request.store(Ez3Request::None); // a request made during start-up is dropped
    done.store(true);
    // The board's name is told before the link reads Ready, so whoever sees
    // Ready has the news too; Ready is stored last: a request made once the
    // link reads Ready is never dropped by the reset above.
    statusLine.boardNews(QCoreApplication::translate(kEz3Context, "Found DLC_2D"));
    linkState.store(Ez3LinkState::Ready);
}

void Protocol_EZCad3_Thread::readyPass()
{
    switch (request.load()) {
    case Ez3Request::SendCorrection:
        SendCorrectionTable();
        break;
    case Ez3Request::Stop:
        TerminateJob();
        break;
    case Ez3Request::MoveExternalAxis:
        DoExternalMove();
        break;
    case Ez3Request::HomeExternalAxis:
        DoExternalHome();
        break;
    case Ez3Request::SignalDone:
        SignalDone();
        break;
    default:
        break;
    }
    const bool always = settings().device.redLightAlways;
    if (always != appliedRedLight) {
        ApplyRedLight(false);
        appliedRedLight = always;
    }
    ReadInputs();
    if (!laserPollStarted || laserPoll.elapsed() >= kEz3LaserPollReadyMs) {
        CheckLaserError();
        laserPoll.start();
        laserPollStarted = true;
    }
    if (request.load() != Ez3Request::StartJob || !ready.load() || busy.load())
        return;
    if (marking.load() && laserStatusCode.load() != int(Ez3LaserAlarm::None)) {
        reportText(QCoreApplication::translate(kEz3Context, "Cannot start job - laser error: %1")
                       .arg(laserAlarmText(laserStatusCode.load())),
                   MsgControllerError);
        serve(Ez3Request::StartJob);
        done.store(true);
        return;
    }
    StartJob();
}

void Protocol_EZCad3_Thread::runningPass()
{
    switch (request.load()) {
    case Ez3Request::Stop:
        TerminateJob();
        return;
    case Ez3Request::Pause:
        if (!paused.load()) {
            SendCommand(Ez3Command::PauseList);
            paused.store(true);
        }
        serve(Ez3Request::Pause);
        return;
    case Ez3Request::Resume:
        if (paused.load()) {
            SendCommand(Ez3Command::ResumeList);
            paused.store(false);
        }
        serve(Ez3Request::Resume);
        return;
    default:
        break;
    }
    if (marking.load() && watchMarkingInputs())
        return;
    DoExecute();
}

// The door pauses a marking job, the stop input ends it; true when either acted.
bool Protocol_EZCad3_Thread::watchMarkingInputs()
{
    if (doorTrigger.triggered() && !paused.load()) {
        post(Ez3Request::Pause);
        return true;
    }
    if (stopTrigger.triggered()) {
        post(Ez3Request::Stop);
        report(QT_TRANSLATE_NOOP("ezc3_fiber_thread", "External stop triggered"));
        return true;
    }
    return false;
}

void Protocol_EZCad3_Thread::afterPass()
{
    if (linkError.load()) {
        statusLine.linkLost(QCoreApplication::translate(kEz3Context, "Error encountered - Disconnected"));
        loseJob();
        transport->Reset();
        linkError.store(false);
    }
    if (!transport->IsConnected() && linkState.load() != Ez3LinkState::Disconnected) {
        linkState.store(Ez3LinkState::Disconnected);
        started.store(false);
        busy.store(false);
        pause(20);
    }
}

// --- Immediate channel ---

void Protocol_EZCad3_Thread::SendCommand(Ez3Command op, int p1, int p2, int p3, int p4, int p5)
{
    if (linkError.load() || !transport)
        return;
    if (!sendGalvoRecord(*transport, quint16(op), p1, p2, p3, p4, p5))
        linkError.store(true);
}

void Protocol_EZCad3_Thread::SendQuery(QByteArray& reply, Ez3Command op, int p1, int p2, int p3, int p4, int p5)
{
    reply.clear();
    if (linkError.load())
        return;
    SendCommand(op, p1, p2, p3, p4, p5);
    if (linkError.load())
        return;
    if (!readGalvoReply(*transport, reply))
        linkError.store(true);
    else if (reply.size() >= galvoReplyBytes)
        statusLine.boardAnswered();
}

quint16 Protocol_EZCad3_Thread::nextTag()
{
    tagIndex = (tagIndex + 1) % int(ez3TagWords.size());
    return ez3TagWords[size_t(tagIndex)];
}

void Protocol_EZCad3_Thread::ReadStatus()
{
    QByteArray reply;
    SendQuery(reply, Ez3Command::ReadStatus, nextTag());
    if (reply.size() <= 5)
        return;
    const bool full = quint8(reply[4]) == 6;
    busy.store(full);
    ready.store(!full);
    running.store((quint8(reply[5]) & 0x0F) != 2);
}

void Protocol_EZCad3_Thread::ReadInputs()
{
    QByteArray reply;
    SendQuery(reply, Ez3Command::ReadInputs, nextTag());
    if (reply.size() <= 5)
        return;
    decodeInputs(quint16(~replyWord(reply, 2) & settings().device.inputMask));
}

void Protocol_EZCad3_Thread::decodeInputs(quint16 word)
{
    const GalvoDeviceSettings s = settings().device;
    auto on = [word](const GalvoPort& port) { return bool(word >> port.bit & 1) == port.activeHigh; };
    const bool idle = !busy.load() && linkState.load() != Ez3LinkState::Running;
    if (s.startFrame.bit >= 0 && idle)
        frameTrigger.update(on(s.startFrame));
    if (s.startMark.bit >= 0 && (idle || !marking.load()))
        markTrigger.update(on(s.startMark));
    if (s.stopMark.bit >= 0)
        stopTrigger.update(on(s.stopMark));
    if (s.doorProtect.bit >= 0)
        doorTrigger.update(on(s.doorProtect));
    inputWord.store(word);
    if (debugLogFlag())
        qDebug().noquote() << "In:" << QString::number(word, 16) << QString::number(word, 2);
}

void Protocol_EZCad3_Thread::ReadBoardInfo()
{
    QByteArray reply;
    SendQuery(reply, Ez3Command::ReadBoardInfo, nextTag());
    SendQuery(reply, Ez3Command::Op70, nextTag());
    SendQuery(reply, Ez3Command::ReadBoardInfo2, nextTag());
    QString text;
    bool ended = false;
    for (int chunk = 0; chunk < 64; ++chunk) {
        SendQuery(reply, Ez3Command::ReadBoardString, (nextTag() & 0xFF00) + chunk);
        if (ended)
            continue; // every chunk is asked for, as the board expects
        if (reply.size() < 6) {
            ended = true;
            continue;
        }
        for (int at : {3, 2, 5, 4}) {
            if (reply[at] == '\0') {
                ended = true;
                break;
            }
            text += QLatin1Char(reply[at]);
        }
    }
    QMutexLocker lock(&boardMutex);
    board = text;
}

void Protocol_EZCad3_Thread::CheckLaserError()
{
    QByteArray reply;
    SendQuery(reply, Ez3Command::ReadLaserStatus, nextTag());
    if (reply.size() <= 5)
        return;
    const quint16 word = replyWord(reply, 2);
    const int code = (word >> 1 & 1) | (word & 1) << 1 | (word >> 2 & 1) << 2;
    const int before = laserStatusCode.exchange(code);
    const int none = int(Ez3LaserAlarm::None);
    if (code == none && before != none) {
        if (debugLogFlag())
            qDebug() << "EZCad3: Laser error cleared";
        report(QT_TRANSLATE_NOOP("ezc3_fiber_thread", "Laser error cleared"));
    } else if (code != none && before == none) {
        if (debugLogFlag())
            qDebug().noquote() << "EZCad3: Laser error detected:" << laserAlarmText(code) << "(code" << code
                               << ", raw 0x" + QString::number(word, 16) + ")";
        reportText(QCoreApplication::translate(kEz3Context, "Laser error: %1").arg(laserAlarmText(code)),
                   MsgControllerError);
        if (linkState.load() == Ez3LinkState::Running && marking.load())
            post(Ez3Request::Stop);
    }
}

// --- Outputs ---

void Protocol_EZCad3_Thread::setOutput(const GalvoPort& port, bool active)
{
    setGalvoOutput(outputWord, port, active);
}

void Protocol_EZCad3_Thread::writeOutputs()
{
    SendCommand(Ez3Command::WriteOutputs, outputWord);
}

void Protocol_EZCad3_Thread::SetBusyOutput(bool active)
{
    const GalvoPort port = settings().device.busy;
    if (port.bit < 0)
        return;
    setOutput(port, active);
    writeOutputs();
}

void Protocol_EZCad3_Thread::ApplyRedLight(bool on)
{
    const GalvoDeviceSettings s = settings().device;
    on = on || s.redLightAlways;
    if (s.redLight.bit >= 0) {
        setOutput(s.redLight, on);
        writeOutputs();
    }
    SendCommand(Ez3Command::SetRedPointer, on ? 1 : 0);
}

void Protocol_EZCad3_Thread::PulseDoneOutput()
{
    const GalvoDeviceSettings s = settings().device;
    pulseGalvoOutput(outputWord, s.doneMark, s.doneMarkDuration, sleep, [this] { writeOutputs(); });
}

// Busy off, ready on, each written when it is wired.
void Protocol_EZCad3_Thread::showIdleOutputs()
{
    const GalvoDeviceSettings s = settings().device;
    showGalvoIdleOutputs(outputWord, s.busy, s.ready, [this] { writeOutputs(); });
}
