#include "laser/galvo/Protocol_JCZFiber.h"

#include "base/JsonValueHelpers.h"
#include "base/TimerResolution.h"
#include "device/UserDevice.h"
#include "laser/framework/GalvoBoardUsbIds.h"
#include "laser/transport/Connection_LibUSB.h"

#include <QGuiApplication>
#include <QThread>
#include <QElapsedTimer>

namespace {

constexpr int kSignalDoneWaitMs = 2000;
constexpr int kFramePathWaitMs = 4999;
constexpr unsigned char kJczBulkOut = 0x02;
constexpr unsigned char kJczBulkIn = 0x88;

} // namespace

Protocol_JCZFiber::Protocol_JCZFiber()
    : Protocol_Galvo(GalvoKind::Jcz), modifiers([] { return QGuiApplication::keyboardModifiers(); })
{
    requestHighTimerResolution(true);
}

Protocol_JCZFiber::~Protocol_JCZFiber()
{
    stopThreads();
    requestHighTimerResolution(false);
}

// Every loop of the worker watches the stop flag, so it ends after its
// shutdown sequence; it is joined, never terminated.
void Protocol_JCZFiber::stopThreads()
{
    if (!worker)
        return;
    worker->requestStop();
    worker->wait();
    worker.reset();
}

void Protocol_JCZFiber::runToolFlagChanged()
{
    if (worker)
        worker->setRunToolFlag(runToolFlag);
}

void Protocol_JCZFiber::LoadConnectionSettings(Connection* transport)
{
    connection.store(transport);
    auto* usb = qobject_cast<Connection_LibUSB*>(transport);
    if (!usb)
        return;
    usb->setEndpoints(kJczBulkOut, kJczBulkIn);
    QList<quint32> ids;
    for (const GalvoUsbId& id : jczBoardUsbIds)
        ids << id.packed();
    usb->setAllowedIds(ids);
}

bool Protocol_JCZFiber::Connect()
{
    if (!transport())
        return false;
    stopThreads();
    worker = std::make_unique<Protocol_JCZFiber_Thread>(*this);
    worker->setRunToolFlag(runToolFlag);
    worker->setSleep(workerSleep);
    LoadDeviceSettings();
    handOverSettings();
    if (workerInPlace)
        worker->runInPlace();
    else
        worker->start(QThread::HighPriority);
    return true;
}

int Protocol_JCZFiber::boardType() const
{
    return worker ? worker->boardType.load() : 0;
}

const QJsonObject* Protocol_JCZFiber::keys() const
{
    const UserDevice* record = attachedDevice();
    return record ? &record->Settings : nullptr;
}

void Protocol_JCZFiber::handOverSettings()
{
    if (!worker)
        return;
    JczWorkerSettings s;
    s.ready = galvo.ready;
    s.busy = galvo.busy;
    s.redLight = galvo.redLight;
    s.doneMark = galvo.doneMark;
    s.startFrame = galvo.startFrame;
    s.startMark = galvo.startMark;
    s.stopMark = galvo.stopMark;
    s.doorProtect = galvo.doorProtect;
    s.startMarkPulseMode = galvo.startMarkPulseMode;
    s.doneMarkDuration = galvo.doneMarkDuration;
    s.laserType = galvo.laserType;
    s.fiberType = galvo.fiberType;
    s.maxFreq = galvo.maxFreq;
    s.ticklePulse = galvo.ticklePulse;
    s.tickleFreq = galvo.tickleFreq;
    s.tickleEnable = galvo.tickleEnable;
    s.pwmEnabled = galvo.pwmEnabled;
    s.oscillatorOnDemand = galvo.oscillatorOnDemand;
    s.uvMinPulse = int(galvo.uvMinPulse);
    s.uvMaxPulse = int(galvo.uvMaxPulse);
    s.spiSimmer = galvo.spiSimmer;
    s.redLightAlways = galvo.redLightAlways;
    const Point2 rest = fieldTransform.map({galvo.redDotRestX, galvo.redDotRestY});
    s.restX = rest.x;
    s.restY = rest.y;
    s.fieldSize = galvo.fieldSize;
    if (const QJsonObject* settings = keys())
        readJsonString(*settings, QLatin1StringView("JczFirmwareFile"), s.firmwareFile);
    worker->setSettings(s);
}

void Protocol_JCZFiber::correctionRebuilt()
{
    if (!worker)
        return;
    worker->setCorrection(correction.jczTables);
    correction.changed = false;
    if (worker->linkState.load() == JczLinkState::Ready && worker->postIfIdle(JczRequest::ResendParams))
        worker->done.store(false);
}

// --- State ---

bool Protocol_JCZFiber::IsConnected()
{
    Connection* link = transport();
    return link && link->IsConnected();
}

// A job whose end the board has not confirmed, or an abort it has not
// obeyed, keeps the driver busy even while the board is out of reach.
bool Protocol_JCZFiber::IsBusy()
{
    if (!worker)
        return false;
    if (worker->stopLatch.holdsBusy())
        return true;
    // A board opened a moment ago is started up next: busy until it is.
    if (worker->linkState.load() == JczLinkState::Disconnected)
        return IsConnected();
    return worker->busy.load() || worker->paused.load() || worker->request.load() != JczRequest::Idle
        || worker->linkState.load() != JczLinkState::Ready || !worker->done.load();
}

// The job's end unseen and the worker no longer running it: the board lost
// it, or a Stop's abort was never confirmed.
bool Protocol_JCZFiber::LastJobStateUnknown()
{
    return worker && worker->stopLatch.jobUnresolved() && worker->linkState.load() != JczLinkState::Running;
}

bool Protocol_JCZFiber::IsPaused()
{
    return worker && worker->paused.load();
}

float Protocol_JCZFiber::GetJobProgress()
{
    if (!worker || !worker->busy.load())
        return -1.0f;
    const int queued = worker->list.queuedCount() + worker->list.listsSent.load();
    if (queued == 0)
        return -1.0f;
    return float(worker->list.listsSent.load()) / float(queued);
}

float Protocol_JCZFiber::GetJobElapsedTime()
{
    if (!worker || !worker->busy.load() || !worker->listExecutionStarted.load() || !worker->markingJob.load())
        return -1.0f;
    return float(worker->jobElapsedMs()) / 1000.0f;
}

// --- Job control ---

bool Protocol_JCZFiber::Pause()
{
    if (!worker || worker->paused.load())
        return false;
    if (worker->busy.load())
        worker->post(JczRequest::Pause);
    return true;
}

bool Protocol_JCZFiber::Resume()
{
    if (!worker || !worker->paused.load())
        return false;
    worker->post(JczRequest::Resume);
    return true;
}

// Accepted in every state of the worker: the abort is owed until the board
// reports idle, also across a reconnect.
bool Protocol_JCZFiber::Stop()
{
    if (!worker)
        return false;
    worker->stopLatch.requestAbort();
    worker->post(JczRequest::Stop);
    return true;
}

void Protocol_JCZFiber::StopMarking()
{
    if (!worker)
        return;
    worker->stopLatch.requestAbort();
    worker->post(JczRequest::Stop);
    Protocol_Galvo::StopMarking();
}

void Protocol_JCZFiber::SignalMarkDone()
{
    if (!worker)
        return;
    if (worker->request.load() == JczRequest::Idle) {
        worker->done.store(false);
        worker->postIfIdle(JczRequest::SignalDone);
    }
    QElapsedTimer waited;
    waited.start();
    while (IsBusy() && waited.elapsed() < kSignalDoneWaitMs)
        QThread::msleep(1);
}

void Protocol_JCZFiber::endRedLightLoop()
{
    redLightLoopActive = false;
    if (!worker)
        return;
    if (worker->request.load() == JczRequest::Idle) {
        worker->done.store(false);
        worker->postIfIdle(JczRequest::Stop);
    }
    QElapsedTimer waited;
    waited.start();
    while (worker->boardPresent.load() && worker->linkState.load() != JczLinkState::Ready
           && waited.elapsed() < kFramePathWaitMs)
        QThread::msleep(1);
}

// --- Inputs and outputs ---

bool Protocol_JCZFiber::IsExternalFrameTriggered()
{
    return worker && consumeGalvoThreadFlag(worker->frameTrigger);
}

bool Protocol_JCZFiber::IsExternalStartTriggered()
{
    return worker && consumeGalvoThreadFlag(worker->markTrigger);
}

bool Protocol_JCZFiber::IsExternalStopTriggered()
{
    return worker && consumeGalvoThreadFlag(worker->stopTrigger);
}

bool Protocol_JCZFiber::IsDoorOpen()
{
    return worker && galvo.doorProtect.bit != -1 && consumeGalvoThreadFlag(worker->doorTrigger);
}

int Protocol_JCZFiber::GetInputPortState()
{
    return worker ? worker->inputWord.load() : 0;
}

void Protocol_JCZFiber::SetRedLight(bool on)
{
    galvo.redLightAlways = on;
    if (UserDevice* record = attachedDevice())
        writeJsonBool(record->Settings, QLatin1StringView("RedLightAlways"), on);
    if (worker) {
        JczWorkerSettings s = worker->settings();
        s.redLightAlways = on;
        worker->setSettings(s);
    }
}
