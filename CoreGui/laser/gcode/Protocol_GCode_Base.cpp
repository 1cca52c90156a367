#include "laser/gcode/Protocol_GCode_Base.h"

#include "base/DebugLogFlag.h"
#include "machinehead/ToolModel.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
void debugLog(const QByteArray& line)
{
    if (debugLogFlag())
        qDebug().noquote() << QString::fromLatin1(line);
}

qint64 powerOfTen(int decimals)
{
    qint64 p = 1;
    for (int i = 0; i < decimals; ++i)
        p *= 10;
    return p;
}
} // namespace

Protocol_GCode_Base::Protocol_GCode_Base() = default;

Protocol_GCode_Base::~Protocol_GCode_Base() { stopStreamThread(); }

// --- Settings and set-up ---

void Protocol_GCode_Base::ApplySettings(UserDevice* record)
{
    Protocol::ApplySettings(record);
    if (record)
        statusPolling.store(record->PositionTimerEnable);
}

const QJsonObject* Protocol_GCode_Base::deviceSettings() const
{
    const UserDevice* record = device.load();
    return record ? &record->Settings : nullptr;
}

void Protocol_GCode_Base::LoadDeviceSettings()
{
    const UserDevice* record = device.load();
    if (!record)
        return;
    const QJsonObject& s = record->Settings;
    userOrigin[0] = readSettingFloat(s, QStringLiteral("UserOriginX"), userOrigin[0]);
    userOrigin[1] = readSettingFloat(s, QStringLiteral("UserOriginY"), userOrigin[1]);
    enableUserFinish = readSettingBool(s, QStringLiteral("EnableUserFinish"), enableUserFinish);
    userFinish[0] = readSettingFloat(s, QStringLiteral("UserFinishX"), userFinish[0]);
    userFinish[1] = readSettingFloat(s, QStringLiteral("UserFinishY"), userFinish[1]);
    if (SupportsSScale())
        sScale = readSettingFloat(s, QStringLiteral("S_Scale"), sScale);
    skipWhite = readSettingBool(s, QStringLiteral("SkipWhiteFlag"), false);
    skipWhiteSpeed = readSettingFloat(s, QStringLiteral("SkipWhiteSpeed"), 0.0f);
    skipWhiteAsRapid = skipWhite && skipWhiteSpeed == 0.0f;
    g0ForOverscan = readSettingBool(s, QStringLiteral("UseG0ForOverscan"), false);
    useJogCommand = readSettingBool(s, QStringLiteral("EnableGrblJCommand"), useJogCommand);
    clustering = readSettingBool(s, QStringLiteral("SmoothieClustering"), clustering);
    clustering = readSettingBool(s, QStringLiteral("GCodeClustering"), clustering);
    forceSValue = readSettingBool(s, QStringLiteral("ForceSValueOutput"), forceSValue);
    optimizeZ = readSettingBool(s, QStringLiteral("OptimizeZ"), false);
    negativeZ = readSettingBool(s, QStringLiteral("NegativeZ"), negativeZ);
    homeOnConnect.store(record->HomeOnStartup);
    synchronousTransfer.store(readSettingInt(s, QStringLiteral("TransferMode"), 0) != 0 ? 1 : 0);
    if (record->AsyncSerial) {
        const bool negative = readSettingBool(s, QStringLiteral("NegativeWorkspace"), false);
        const bool swap = readSettingBool(s, QStringLiteral("SwapXYOutput"), false);
        SetAxisMapping(swap ? 1 : 0, negative);
    } else {
        SetAxisMapping(0, false);
    }
}

bool Protocol_GCode_Base::IsTextProtocol() { return true; }

int Protocol_GCode_Base::SetAxisMapping(int swap, bool negative)
{
    QMutexLocker lock(&sharedMutex); // the stream thread maps reports with these
    swapXY = swap != 0;
    xLetter = char('X' + (swapXY ? 1 : 0));
    yLetter = char('X' + (swapXY ? 0 : 1));
    negativeWorkspace = negative;
    axisSign = negative ? -1.0f : 1.0f;
    return xLetter;
}

bool Protocol_GCode_Base::GetTCPPort(quint16& port)
{
    const QJsonObject* s = deviceSettings();
    port = quint16(s ? readSettingInt(*s, QStringLiteral("NetworkPort"), 23) : 23);
    return true;
}

bool Protocol_GCode_Base::GetUserOrigin(float xy[2])
{
    xy[0] = userOrigin[0];
    xy[1] = userOrigin[1];
    return true;
}

bool Protocol_GCode_Base::LoadRotarySettings(bool* enabled, int* axis, float* stepsPerRotation, float* diameter)
{
    const QJsonObject* s = deviceSettings();
    if (!s)
        return false;
    if (enabled)
        *enabled = readSettingBool(*s, QStringLiteral("rotaryMode"), false);
    if (axis)
        *axis = readSettingInt(*s, QStringLiteral("rotaryAxis"), 1);
    if (stepsPerRotation)
        *stepsPerRotation = readSettingFloat(*s, QStringLiteral("rotarySteps"), 360.0f);
    if (diameter)
        *diameter = readSettingFloat(*s, QStringLiteral("rotaryDiameter"), 50.0f);
    return true;
}

bool Protocol_GCode_Base::SaveRotarySettings(bool enabled, int axis, float stepsPerRotation, float diameter)
{
    UserDevice* record = device.load();
    if (!record)
        return false;
    record->Settings.insert(QStringLiteral("rotaryMode"), enabled);
    record->Settings.insert(QStringLiteral("rotaryAxis"), axis);
    record->Settings.insert(QStringLiteral("rotarySteps"), double(stepsPerRotation));
    record->Settings.insert(QStringLiteral("rotaryDiameter"), double(diameter));
    return true;
}

bool Protocol_GCode_Base::GetRotaryEnabled(bool* enabled)
{
    const QJsonObject* s = deviceSettings();
    if (!s)
        return false;
    if (enabled)
        *enabled = readSettingBool(*s, QStringLiteral("rotaryMode"), false);
    return true;
}

bool Protocol_GCode_Base::SetRotaryEnabled(bool enabled)
{
    UserDevice* record = device.load();
    if (!record)
        return false;
    record->Settings.insert(QStringLiteral("rotaryMode"), enabled);
    return true;
}

void Protocol_GCode_Base::SetEstimatedTime(float seconds) { estimatedTime.store(seconds); }

QString Protocol_GCode_Base::GetFileTypeName() { return QStringLiteral("GCode"); }

QStringList Protocol_GCode_Base::GetJobFileExtensions()
{
    return {QStringLiteral("gc"), QStringLiteral("g"), QStringLiteral("gcode"),
            QStringLiteral("txt"), QStringLiteral("nc"), QStringLiteral("ngc")};
}

// --- State ---

bool Protocol_GCode_Base::IsConnected() { return thread && thread->connected.load(); }
bool Protocol_GCode_Base::IsBusy() { return thread && (thread->busy.load() || thread->resetRequired.load()); }
bool Protocol_GCode_Base::IsPaused() { return thread && thread->paused.load(); }
bool Protocol_GCode_Base::StopPending() { return thread && thread->userAbort.load(); }

bool Protocol_GCode_Base::HasAbortByte() { return IsRealtimeCommand(thread.get(), AbortCommand()); }

void Protocol_GCode_Base::SetWayOut(bool on)
{
    if (thread)
        thread->wayOut.store(on);
}

void Protocol_GCode_Base::HoldStatusPolls(bool hold)
{
    if (thread)
        thread->statusPollHolds.fetch_add(hold ? 1 : -1);
}

bool Protocol_GCode_Base::AbortAtOnce()
{
    if (!IsConnected() || !HasAbortByte())
        return false;
    // The thread writes its realtime queue while it waits for an answer and
    // between the lines of a stream.
    thread->queueAbort(quint8(AbortCommand().at(0)));
    return true;
}

bool Protocol_GCode_Base::IsIdle()
{
    // Idle once every start-up query and the homing have gone out (the
    // offsets query's step is numbered above the last ones before it), and
    // not while a command or job handed over waits for the thread to take it:
    // until then the thread is neither busy nor out of its ready state.
    return thread && thread->connected.load() && !thread->busy.load() && !commandPending.load() &&
           thread->state() == Ready && thread->startupDone();
}

float Protocol_GCode_Base::GetJobProgress() { return thread ? thread->progress.load() : -1.0f; }
float Protocol_GCode_Base::GetJobElapsedTime() { return thread ? thread->elapsedTime.load() : -1.0f; }
float Protocol_GCode_Base::GetJobRemainingTime() { return thread ? thread->remainingTime.load() : -1.0f; }
bool Protocol_GCode_Base::HasWorkOffset() { return workOffsetKnown.load(); }

ProtocolPositionReport Protocol_GCode_Base::GetPositionReport()
{
    QMutexLocker lock(&sharedMutex);
    return positions;
}

void Protocol_GCode_Base::setPositionReport(const ProtocolPositionReport& report)
{
    QMutexLocker lock(&sharedMutex);
    positions = report;
}

ReportAxisMapping Protocol_GCode_Base::reportMapping() const
{
    QMutexLocker lock(&sharedMutex);
    return {axisSign, swapXY};
}

ToolState* Protocol_GCode_Base::toolState() const
{
    return positionState ? positionState : &toolModel().state();
}

void Protocol_GCode_Base::handOverPending(bool job)
{
    {
        QMutexLocker lock(&handOverMutex);
        pendingIsJob.store(job);
        done.store(false);
        commandPending.store(true);
    }
    if (thread)
        thread->wakeUp();
}

void Protocol_GCode_Base::finishCommand()
{
    QMutexLocker lock(&handOverMutex);
    if (!commandPending.load())
        done.store(true);
}

void Protocol_GCode_Base::jobStreamEnded()
{
    QMutexLocker lock(&handOverMutex);
    if (!commandPending.load())
        pendingIsJob.store(false);
}

QByteArray Protocol_GCode_Base::pendingText() const
{
    QMutexLocker lock(&sharedMutex);
    return pending;
}

void Protocol_GCode_Base::setPendingText(const QByteArray& text)
{
    QMutexLocker lock(&sharedMutex);
    pending = text;
    pendingEcho.clear();
}

QByteArray Protocol_GCode_Base::takePendingEcho(const QByteArray& sent)
{
    QMutexLocker lock(&sharedMutex);
    QByteArray shown = std::exchange(pendingEcho, QByteArray());
    return shown.isEmpty() ? sent : shown;
}

void Protocol_GCode_Base::setJobParts(const QList<QByteArray>& parts)
{
    QMutexLocker lock(&sharedMutex);
    jobParts = parts;
}

QList<QByteArray> Protocol_GCode_Base::takeJobParts()
{
    QMutexLocker lock(&sharedMutex);
    return std::exchange(jobParts, {});
}

QByteArray Protocol_GCode_Base::firmwareName() const
{
    QMutexLocker lock(&sharedMutex);
    return firmware;
}

void Protocol_GCode_Base::setFirmwareName(const QByteArray& name)
{
    QMutexLocker lock(&sharedMutex);
    firmware = name;
}

// --- Commands ---

bool Protocol_GCode_Base::SendCommand(const QByteArray& text, bool wait)
{
    if (!IsConnected())
        return false;
    QByteArray rest = text;
    if (ExtractRealtimeCommands(rest) && (rest.isEmpty() || rest == "\n"))
        return true;
    return !refusesCommands() && SendCommandLine(rest, wait);
}

bool Protocol_GCode_Base::refusesCommands()
{
    // A single command awaiting its answer holds the next one only until that
    // answer (waitForPreviousCommand), whether or not the thread has taken it
    // yet; a job or a command sequence under way, or a reset owed, refuses it.
    const bool commandAwaitsItsAnswer =
        thread && thread->busy.load() && !thread->resetRequired.load() && !pendingIsJob.load() && !done.load();
    return IsBusy() && !commandAwaitsItsAnswer;
}

RealtimeFamily Protocol_GCode_Base::realtimeFamily() const { return RealtimeFamily::None; }

bool Protocol_GCode_Base::SendSecretCommand(const QByteArray& text, const QByteArray& echoText)
{
    return IsConnected() && !IsBusy() && SendCommandLine(text, false, echoText);
}

bool Protocol_GCode_Base::Home(float)
{
    if (IsBusy() || !IsConnected())
        return false;
    return SendCommandLine(HomeCommand(), false);
}

// --- Capability answers ---

bool Protocol_GCode_Base::SupportsUserOrigin() { return true; }
bool Protocol_GCode_Base::SupportsUserFinish() { return true; }
bool Protocol_GCode_Base::HasUserOrigin() { return true; }
bool Protocol_GCode_Base::HasZAxis() { return true; }
bool Protocol_GCode_Base::SupportsSkipWhite() { return true; }
bool Protocol_GCode_Base::SupportsConsole() { return true; }
bool Protocol_GCode_Base::HasAAxis() { return true; }
bool Protocol_GCode_Base::SupportsMaterialHeight() { return true; }
bool Protocol_GCode_Base::SupportsStartEndPause() { return true; }
bool Protocol_GCode_Base::SupportsOverscanPercent() { return true; }
bool Protocol_GCode_Base::SupportsMachineCoordinates() { return true; }
bool Protocol_GCode_Base::SupportsOutlineFrame() { return true; }
bool Protocol_GCode_Base::SupportsContinuousFrame() { return true; }
bool Protocol_GCode_Base::SupportsDTR() { return true; }
bool Protocol_GCode_Base::SupportsFocus() { return HasZAxis(); }
bool Protocol_GCode_Base::SupportsG0Overscan() { return true; }
bool Protocol_GCode_Base::SupportsOverrides() { return SupportsSettingsFetch(); }
bool Protocol_GCode_Base::RotaryAxisAllowed(int axis) { return axis >= 1 && axis <= 3; }
int Protocol_GCode_Base::RotaryAxisUnits(int axis) { return axis == 3 ? 1 : 0; }

// --- Operations of the family ---

bool Protocol_GCode_Base::ExtractRealtimeCommands(QByteArray& text)
{
    Protocol_GCode_Thread* t = thread.get();
    if (!t)
        return false;
    bool moved = false;
    for (qsizetype i = 0; i < text.size();) {
        const quint8 byte = quint8(text.at(i));
        if (t->isRealtimeByte(byte)) {
            t->QueueRealtimeByte(byte);
            text.remove(i, 1);
            moved = true;
        } else {
            ++i;
        }
    }
    return moved;
}

GCodeDialectFlags Protocol_GCode_Base::dialect()
{
    const ProtocolDescriptor* kind = findProtocolDescriptor(GetDeviceName());
    return kind ? kind->gcodeDialect : GCodeDialectFlags();
}

bool Protocol_GCode_Base::CanUseG53() { return true; }
QByteArray Protocol_GCode_Base::PowerModeWord() { return {}; }
QByteArray Protocol_GCode_Base::AirAssistCommand(bool) { return {}; }
QByteArray Protocol_GCode_Base::FocusCommand() { return {}; }
QByteArray Protocol_GCode_Base::PositionQueryCommand() { return {}; }
QByteArray Protocol_GCode_Base::StatusQueryCommand() { return {}; }
QByteArray Protocol_GCode_Base::PauseCommand() { return {}; }
QByteArray Protocol_GCode_Base::ResumeCommand() { return {}; }
QByteArray Protocol_GCode_Base::JobEndCommands(JobSettings::OriginMode) { return {}; }
QByteArray Protocol_GCode_Base::ImperialModeCommand() { return QByteArrayLiteral("G20"); }
QByteArray Protocol_GCode_Base::MetricModeCommand() { return QByteArrayLiteral("G21"); }
bool Protocol_GCode_Base::SupportsJogCommand() { return false; }
void Protocol_GCode_Base::ApplyControllerSettings() {}
void Protocol_GCode_Base::OnConnectCommands() {}

// --- Command channel ---

bool Protocol_GCode_Base::IsRealtimeCommand(const Protocol_GCode_Thread* t, const QByteArray& text)
{
    if (!t || text.isEmpty() || text.size() > 2 || (text.size() == 2 && text.at(1) != '\n'))
        return false;
    return t->isRealtimeByte(quint8(text.at(0)));
}

QByteArray Protocol_GCode_Base::abortLine()
{
    QByteArray abort = AbortCommand();
    if (abort.isEmpty() || abort.endsWith('\n') || abort == "\x18" || IsRealtimeCommand(thread.get(), abort))
        return abort;
    return abort + '\n';
}

void Protocol_GCode_Base::waitWhileBusy()
{
    for (int poll = 0; poll < 10 && IsBusy(); ++poll)
        QThread::msleep(50);
}

bool Protocol_GCode_Base::waitForPreviousCommand()
{
    for (int poll = 0; poll < timing.commandPolls; ++poll) {
        if (!IsConnected())
            return true; // nothing will finish it; hand over at once
        QThread::msleep(timing.commandPollMs);
        if (done.load())
            return true;
    }
    return false;
}

bool Protocol_GCode_Base::waitWithWatchdog(int idleSteps, bool processEvents)
{
    int idle = 0;
    float lastProgress = -1.0f;
    while (!done.load() && IsConnected()) {
        QThread::msleep(timing.commandPollMs);
        if (processEvents)
            QCoreApplication::processEvents();
        const float now = thread ? thread->progress.load() : 1.0f;
        if (now != lastProgress) {
            lastProgress = now;
            idle = 0;
        } else {
            ++idle;
        }
        if (!done.load() && idle >= idleSteps)
            return false;
    }
    return true;
}

void Protocol_GCode_Base::commandHandedOver(const QByteArray&) {}

bool Protocol_GCode_Base::SendCommandLine(const QByteArray& text, bool wait, const QByteArray& echoText)
{
    if (refusesCommands() || !IsConnected() || text.isEmpty())
        return false;
    if (IsRealtimeCommand(thread.get(), text)) {
        thread->QueueRealtimeByte(quint8(text.at(0)));
        debugLog("Immediate Command sent");
        return true;
    }
    if (!done.load() && !waitForPreviousCommand())
        return false;
    setPendingText(text);
    if (!echoText.isEmpty()) {
        QMutexLocker lock(&sharedMutex);
        pendingEcho = echoText;
    }
    commandHandedOver(text);
    isUserJob.store(false);
    handOverPending(false);
    if (!wait)
        return true;
    debugLog("Command sending with timeout");
    if (!waitWithWatchdog(timing.commandPolls, false)) {
        debugLog("Command " + text.trimmed() + " timed out.");
        return false;
    }
    return lastReplyOk.load();
}

bool Protocol_GCode_Base::SendCommandAndWait(const QByteArray& text, int idleSteps)
{
    if (!thread)
        return false;
    thread->progress.store(0.0f);
    if (!SendCommandLine(text, false))
        return false;
    if (!waitWithWatchdog(idleSteps, true)) {
        debugLog("Command " + text.left(1024) + "... (" + QByteArray::number(text.size()) + ")timed out.");
        return false;
    }
    return done.load() && lastReplyOk.load();
}

bool Protocol_GCode_Base::QueryReply(const QByteArray& text, QByteArray& reply, int timeoutMs)
{
    reply.clear();
    Protocol_GCode_Thread* t = thread.get();
    if (!t)
        return false;
    t->startCapture();
    if (!SendCommand(text, false)) {
        t->stopCapture();
        t->takeCapture();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    bool ended = !t->capturing();
    while (!ended && clock.elapsed() < timeoutMs) {
        QThread::msleep(timing.queryPollMs);
        ended = !t->capturing();
    }
    t->stopCapture();
    QThread::msleep(timing.querySettleMs);
    reply = t->takeCapture();
    return ended;
}

float Protocol_GCode_Base::AppendNumber(float value, int decimals, QByteArray& out) const
{
    decimals = std::min(std::abs(decimals), 9);
    // Keeps the integer part in range; no machine coordinate comes near this.
    if (!std::isfinite(value))
        value = 0.0f;
    value = std::clamp(value, -1.0e9f, 1.0e9f);
    const qint64 p = powerOfTen(decimals);
    const qint64 whole = qint64(std::trunc(double(value)));
    qint64 fraction = std::llround(std::fabs(double(value) - double(whole)) * double(p));
    qint64 magnitude = std::llabs(whole);
    if (fraction == p) {
        fraction = 0;
        ++magnitude;
    }
    // Built backwards in a small buffer: this runs for every word of a job.
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* at = end;
    if (decimals != 0 && fraction != 0) {
        int digits = decimals;
        while (fraction % 10 == 0) { // trailing zeros are never written
            fraction /= 10;
            --digits;
        }
        for (; digits > 0; --digits) {
            *--at = char('0' + fraction % 10);
            fraction /= 10;
        }
        *--at = '.';
    }
    const bool fractional = at != end;
    if (!(omitLeadingZero && fractional && magnitude == 0)) {
        do {
            *--at = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
    }
    if (value < 0.0f)
        *--at = '-';
    out.append(at, end - at);
    const float scale = float(p);
    return std::round(value * scale) / scale;
}

// --- Stream thread ---

void Protocol_GCode_Base::startStreamThread(std::unique_ptr<Protocol_GCode_Thread> newThread)
{
    stopStreamThread();
    thread = std::move(newThread);
    thread->start(QThread::HighPriority);
}

void Protocol_GCode_Base::stopStreamThread()
{
    if (!thread)
        return;
    thread->requestStop();
    // Every wait of the loop is bounded and tests the stop request, so the
    // thread ends; it is joined rather than terminated, which could leave the
    // transport's locks held.
    if (!thread->wait(1000)) {
        debugLog("Stream thread slow to stop; waiting");
        thread->wait();
    }
    thread.reset();
}

ControllerTextRule userTextRule(Protocol* driver)
{
    const auto* gcode = qobject_cast<Protocol_GCode_Base*>(driver);
    return gcode ? gcode->textRule() : ControllerTextRule();
}
