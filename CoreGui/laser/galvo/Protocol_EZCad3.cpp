#include "laser/galvo/Protocol_EZCad3.h"

#include "base/JsonValueHelpers.h"
#include "base/TimerResolution.h"
#include "device/UserDevice.h"
#include "laser/framework/GalvoBoardUsbIds.h"
#include "laser/galvo/GalvoFieldTransform.h"
#include "laser/transport/Connection_LibUSB.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

constexpr int kEz3FramePathWaitMs = 4999;
constexpr unsigned char kEz3BulkOut = 0x02;
constexpr unsigned char kEz3BulkIn = 0x88;

} // namespace

Protocol_EZCad3::Protocol_EZCad3() : Protocol_Galvo(GalvoKind::EzCad3)
{
    requestHighTimerResolution(true);
}

Protocol_EZCad3::~Protocol_EZCad3()
{
    stopThreads();
    requestHighTimerResolution(false);
}

// Every loop of the worker watches the stop flag and the shutdown is bounded,
// so the worker ends on its own; it is joined, never terminated.
void Protocol_EZCad3::stopThreads()
{
    if (!worker)
        return;
    worker->requestStop();
    worker->wait();
    worker.reset();
}

void Protocol_EZCad3::runToolFlagChanged()
{
    if (worker)
        worker->setRunToolFlag(runToolFlag);
}

QString Protocol_EZCad3::boardName() const
{
    return worker ? worker->boardString() : QString();
}

void Protocol_EZCad3::LoadConnectionSettings(Connection* transport)
{
    connection.store(transport);
    auto* usb = qobject_cast<Connection_LibUSB*>(transport);
    if (!usb)
        return;
    usb->setEndpoints(kEz3BulkOut, kEz3BulkIn);
    usb->setAllowedIds({ezCad3BoardUsbId.packed()});
}

bool Protocol_EZCad3::Connect()
{
    if (!transport())
        return false;
    stopThreads();
    worker = std::make_unique<Protocol_EZCad3_Thread>(*this);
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

void Protocol_EZCad3::LoadDeviceSettings()
{
    Protocol_Galvo::LoadDeviceSettings();
    handOverSettings(); // the rest position through the rebuilt field transform
}

int Protocol_EZCad3::zMotorIndex(int fallback) const
{
    int index = fallback;
    if (const UserDevice* record = attachedDevice())
        readJsonInt(record->Settings, QLatin1StringView("ZMotorIndex"), index);
    return index;
}

void Protocol_EZCad3::handOverSettings()
{
    if (!worker)
        return;
    Ez3WorkerSettings s;
    s.device = galvo;
    s.correction = correction;
    const Point2 rest = fieldTransform.map({galvo.redDotRestX, galvo.redDotRestY});
    s.restX = rest.x;
    s.restY = rest.y;
    s.zMotorIndex = zMotorIndex(0);
    worker->setSettings(s);
    worker->list.setField(galvo.fieldSize, galvoSpeedFactor(galvo));
    worker->list.setListSize(galvo.cmdListSize);
}

void Protocol_EZCad3::correctionRebuilt()
{
    if (!worker)
        return;
    handOverSettings();
    correction.changed = false;
    if (worker->linkState.load() == Ez3LinkState::Ready && worker->postIfIdle(Ez3Request::SendCorrection))
        worker->done.store(false);
}

// --- State ---

bool Protocol_EZCad3::IsConnected()
{
    Connection* link = transport();
    return link && link->IsConnected();
}

// A job whose end the board has not confirmed, or an abort it has not
// obeyed, keeps the driver busy even while the board is out of reach;
// otherwise a board that is not connected runs nothing.
bool Protocol_EZCad3::IsBusy()
{
    if (!worker)
        return false;
    if (worker->stopLatch.holdsBusy())
        return true;
    // A board opened a moment ago is started up next: busy until it is.
    if (worker->linkState.load() == Ez3LinkState::Disconnected)
        return IsConnected();
    return worker->busy.load() || worker->paused.load() || worker->request.load() != Ez3Request::None
        || worker->linkState.load() != Ez3LinkState::Ready || !worker->done.load();
}

// The job's end unseen and the worker no longer running it: the board lost
// it, or a Stop's abort was never confirmed.
bool Protocol_EZCad3::LastJobStateUnknown()
{
    return worker && worker->stopLatch.jobUnresolved() && worker->linkState.load() != Ez3LinkState::Running;
}

bool Protocol_EZCad3::IsPaused()
{
    return worker && worker->paused.load();
}

QString Protocol_EZCad3::GetStatusText()
{
    if (!worker)
        return {};
    const int code = worker->laserStatusCode.load();
    if (code == int(Ez3LaserAlarm::None) || code < 0 || code > int(Ez3LaserAlarm::NotReady))
        return {};
    return Protocol_EZCad3_Thread::laserAlarmText(code);
}

float Protocol_EZCad3::GetJobProgress()
{
    if (!worker || !(worker->busy.load() || worker->linkState.load() == Ez3LinkState::Running))
        return -1.0f;
    const int queued = worker->list.queuedCount() + worker->list.listsSent.load();
    if (queued == 0)
        return -1.0f;
    return float(worker->list.listsSent.load()) / float(queued);
}

float Protocol_EZCad3::GetJobElapsedTime()
{
    if (!worker || !(worker->busy.load() || worker->linkState.load() == Ez3LinkState::Running)
        || !worker->listStarted.load() || !worker->marking.load())
        return -1.0f;
    return float(worker->jobElapsedMs()) / 1000.0f;
}

// --- Job control ---

bool Protocol_EZCad3::Pause()
{
    if (!worker || worker->paused.load())
        return false;
    if (worker->busy.load() || worker->linkState.load() == Ez3LinkState::Running)
        worker->post(Ez3Request::Pause);
    return true;
}

bool Protocol_EZCad3::Resume()
{
    if (!worker || !worker->paused.load())
        return false;
    worker->post(Ez3Request::Resume);
    return true;
}

// Accepted in every state of the worker (also while it starts the board up
// again): the abort is owed until the board reports no list running.
bool Protocol_EZCad3::Stop()
{
    if (!worker)
        return false;
    worker->stopLatch.requestAbort();
    worker->post(Ez3Request::Stop);
    return true;
}

void Protocol_EZCad3::StopMarking()
{
    if (!worker)
        return;
    worker->stopLatch.requestAbort();
    worker->post(Ez3Request::Stop);
    Protocol_Galvo::StopMarking();
}

void Protocol_EZCad3::SignalMarkDone()
{
    if (!worker || worker->request.load() != Ez3Request::None)
        return;
    worker->done.store(false);
    if (!worker->postIfIdle(Ez3Request::SignalDone))
        worker->done.store(true);
}

void Protocol_EZCad3::endRedLightLoop()
{
    redLightLoopActive = false;
    if (!worker)
        return;
    if (worker->request.load() == Ez3Request::None) {
        worker->done.store(false);
        worker->postIfIdle(Ez3Request::Stop);
    }
    QElapsedTimer waited;
    waited.start();
    while (worker->started.load() && worker->linkState.load() != Ez3LinkState::Ready
           && waited.elapsed() < kEz3FramePathWaitMs)
        QThread::msleep(1);
}

// --- Inputs and outputs ---

bool Protocol_EZCad3::IsExternalFrameTriggered()
{
    return worker && consumeGalvoThreadFlag(worker->frameTrigger);
}

bool Protocol_EZCad3::IsExternalStartTriggered()
{
    return worker && consumeGalvoThreadFlag(worker->markTrigger);
}

bool Protocol_EZCad3::IsExternalStopTriggered()
{
    return worker && consumeGalvoThreadFlag(worker->stopTrigger);
}

bool Protocol_EZCad3::IsDoorOpen()
{
    return worker && galvo.doorProtect.bit != -1 && consumeGalvoThreadFlag(worker->doorTrigger);
}

int Protocol_EZCad3::GetInputPortState()
{
    return worker ? worker->inputWord.load() : 0;
}

void Protocol_EZCad3::SetRedLight(bool on)
{
    galvo.redLightAlways = on;
    if (UserDevice* record = attachedDevice())
        writeJsonBool(record->Settings, QLatin1StringView("RedLightAlways"), on);
    if (worker)
        worker->setRedLightAlways(on);
}
