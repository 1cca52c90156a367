#include "cameras/VisionDevice.h"

#include "cameras/VisionMetaTypes.h"
#include "modes/ModeList.h"
#include "workers/VisionWorker.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QThread>

#include <cmath>
#include <exception>
#include <utility>

namespace {
void runFinished(const std::function<void()>& onFinished, const char* failureText)
{
    if (!onFinished)
        return;
    try {
        onFinished();
    } catch (...) {
        if (failureText)
            qWarning() << failureText;
    }
}
} // namespace

VisionDevice::VisionDevice(VisionWorker* worker, QThread* thread_)
    : thread(thread_), captureWorker(worker), now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    registerVisionMetaTypes();
}

VisionDevice::~VisionDevice()
{
    qDebug().noquote() << "VISION: device destroyed — id=" + deviceId << "name=" + deviceName << this;
    if (captureWorker)
        QMetaObject::invokeMethod(captureWorker, "destroy", Qt::QueuedConnection);
}

QString VisionDevice::stateName(int state)
{
    switch (State(state)) {
    case State::Idle: return QStringLiteral("idle");
    case State::Stopping: return QStringLiteral("stopping");
    case State::Starting: return QStringLiteral("starting");
    case State::Running: return QStringLiteral("running");
    }
    return QStringLiteral("unknown");
}

void VisionDevice::setState(State state)
{
    current = state;
    emit stateChanged(int(state));
}

void VisionDevice::invokeWorker(const char* slot)
{
    if (!captureWorker)
        return;
    QMetaObject::invokeMethod(captureWorker, slot, Qt::QueuedConnection);
}

void VisionDevice::start(StartCallback onStarted)
{
    if (current == State::Running) {
        if (onStarted)
            onStarted(modeList);
        return;
    }
    startCallbacks.push_back(std::move(onStarted));
    if (current == State::Idle)
        startFromIdle();
}

void VisionDevice::startFromIdle()
{
    if (!captureWorker) {
        qDebug().noquote() << "VISION: no worker to start — id=" + deviceId;
        startCallbacks.clear();
        return;
    }
    current = State::Starting;
    currentHealth = StreamHealth::Live;
    if (captureWorker->thread() != thread)
        captureWorker->moveToThread(thread);
    const auto unique = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
    connect(captureWorker, &VisionWorker::started, this, &VisionDevice::workerStarted, unique);
    connect(captureWorker, &VisionWorker::finished, this, &VisionDevice::workerFinished, unique);
    connect(captureWorker, &VisionWorker::frameReady, this, &VisionDevice::workerFrameReady, unique);
    connect(captureWorker, &VisionWorker::cameraSettings, this, &VisionDevice::workerCameraSettings, unique);
    connect(captureWorker, &VisionWorker::healthChanged, this, &VisionDevice::workerHealthChanged, unique);
    invokeWorker("start");
    emit stateChanged(int(State::Starting));
}

void VisionDevice::stop(StopCallback onStopped)
{
    switch (current) {
    case State::Idle:
        if (onStopped)
            onStopped();
        return;
    case State::Stopping: stopCallbacks.push_back(std::move(onStopped)); return;
    case State::Starting:
        // The stop supersedes the starts that waited for it.
        startCallbacks.clear();
        stopCallbacks.push_back(std::move(onStopped));
        invokeWorker("cancelStart");
        return;
    case State::Running: break;
    }
    qDebug() << "VISION: full stop";
    for (const auto& list : QMap(subscribers))
        for (const auto& streamer : list)
            streamer->stop();
    if (!subscribers.isEmpty())
        qDebug() << "VISION: streams are still active after Stop";
    current = State::Stopping;
    stopCallbacks.push_back(std::move(onStopped));
    invokeWorker("stop");
    emit stateChanged(int(State::Stopping));
}

std::shared_ptr<VisionStreamer> VisionDevice::emptyStreamer()
{
    return std::make_shared<VisionStreamer>();
}

std::shared_ptr<VisionStreamer> VisionDevice::streamMode(int modeIndex, float fps, int skipFrames, int frameCount,
                                                         float maxRate, FrameCallback onFrame,
                                                         StopCallback onFinished)
{
    const ModeEntry* entry = modeList ? modeList->at(modeIndex) : nullptr;
    if (!entry)
        return emptyStreamer();
    return Stream(entry->deviceModeFor(fps), skipFrames, frameCount, maxRate, std::move(onFrame),
                  std::move(onFinished));
}

std::shared_ptr<VisionStreamer> VisionDevice::Stream(int deviceMode, int skipFrames, int frameCount, float maxRate,
                                                     FrameCallback onFrame, StopCallback onFinished)
{
    auto streamer = std::make_shared<VisionStreamer>();
    streamer->onFrame = std::move(onFrame);
    streamer->onFinished = std::move(onFinished);
    streamer->skipFrames = skipFrames;
    streamer->frameCount = frameCount;
    streamer->deviceMode = deviceMode;
    streamer->intervalMs = maxRate > 0.1f ? qint64(std::trunc(1000.0 / maxRate)) : 0;
    streamer->nextDueMs = now();
    if (current == State::Idle || current == State::Stopping) {
        runFinished(streamer->onFinished, nullptr);
        streamer->finished = 1;
        return streamer;
    }
    auto list = subscribers.find(deviceMode);
    if (list == subscribers.end()) {
        subscribers.insert(deviceMode, {streamer});
        QMetaObject::invokeMethod(captureWorker, "startMode", Qt::QueuedConnection, Q_ARG(int, deviceMode));
        qDebug() << "VISION: stream start";
        emit streamingChanged(true);
    } else {
        list->append(streamer);
    }
    // Guarded: a subscription stopped after its device is gone only ends.
    streamer->stopFunction = [device = QPointer<VisionDevice>(this), weak = std::weak_ptr(streamer)] {
        const auto self = weak.lock();
        if (!self)
            return;
        if (device) {
            device->unsubscribe(self);
            return;
        }
        runFinished(self->onFinished, "VISION: exception in stream stop");
        self->finished = 1;
    };
    return streamer;
}

void VisionDevice::unsubscribe(const std::shared_ptr<VisionStreamer>& streamer)
{
    const int mode = streamer->deviceMode;
    auto list = subscribers.find(mode);
    if (list == subscribers.end())
        return;
    std::function<void()> onFinished;
    if (list->removeOne(streamer))
        onFinished = streamer->onFinished;
    const bool modeEnded = list->isEmpty();
    if (modeEnded) {
        subscribers.erase(list);
        if (current == State::Starting || current == State::Running) {
            QMetaObject::invokeMethod(captureWorker, "stopMode", Qt::QueuedConnection, Q_ARG(int, mode));
            qDebug() << "VISION: stream stop";
        } else {
            qDebug() << "VISION: stream unexpected state" << int(current);
        }
    }
    runFinished(onFinished, "VISION: exception in stream stop");
    if (modeEnded)
        emit streamingChanged(false);
    streamer->finished = 1;
}

void VisionDevice::RequestSettings(SettingsCallback onSettings)
{
    if (current != State::Running)
        return;
    settingsCallbacks.push_back(std::move(onSettings));
    invokeWorker("requestSettings");
}

void VisionDevice::applyCameraSettings(const VisionCameraSettings& settings, StopCallback onDone)
{
    if (current != State::Running)
        return;
    QMetaObject::invokeMethod(captureWorker, "updateSettings", Qt::QueuedConnection,
                              Q_ARG(VisionCameraSettings, settings));
    if (onDone)
        onDone();
}

void VisionDevice::workerStarted(ModeList* modes)
{
    if (!captureWorker)
        return; // an answer already on its way when the worker was retired
    modeList = modes;
    qDebug().noquote() << "VISION: device started — id=" + deviceId << "name=" + deviceName << this;
    current = State::Running;
    for (const auto& callback : std::exchange(startCallbacks, {}))
        if (callback)
            callback(modes);
    emit stateChanged(int(State::Running));
    if (!stopCallbacks.empty() && current == State::Running)
        stop({});
}

void VisionDevice::workerCameraSettings(VisionCameraSettings settings)
{
    for (const auto& callback : std::exchange(settingsCallbacks, {}))
        if (callback)
            callback(settings);
}

void VisionDevice::workerFrameReady(int deviceMode, VisionFrame frame)
{
    const qint64 time = now();
    if (!frame || !captureWorker)
        return;
    const auto list = subscribers.constFind(deviceMode);
    const std::shared_ptr<VisionWorker::FrameReturn> frameReturn = captureWorker->frameReturn();
    if (list == subscribers.constEnd()) {
        frameReturn->accepted(frame->acceptToken);
        return;
    }
    frame->setReleaseFunction([frameReturn](VisionFrameData& data) { frameReturn->accepted(data.acceptToken); });
    const QList<std::shared_ptr<VisionStreamer>> streamers = *list; // callbacks may unsubscribe
    for (const auto& streamer : streamers) {
        const qint64 interval = streamer->intervalMs;
        if (streamer->skipFrames > 0 || (interval > 0 && time <= streamer->nextDueMs))
            continue;
        if (streamer->onFrame)
            streamer->onFrame(frame);
        if (interval > 0)
            streamer->nextDueMs = time + interval;
    }
    for (const auto& streamer : streamers) {
        if (streamer->skipFrames != 0)
            --streamer->skipFrames;
        else if (streamer->frameCount > 0 && --streamer->frameCount == 0)
            streamer->stop();
    }
}

void VisionDevice::workerFinished()
{
    // A stop callback may hold the last reference (a camera removed while it
    // stopped): the device stays alive until this slot returns.
    const std::shared_ptr<VisionDevice> keep = weak_from_this().lock();
    if (!captureWorker)
        return;
    // A worker that gives up its start by itself (it stopped at the download
    // limit) ends that start: restarting would only repeat it.
    if (current == State::Starting && stopCallbacks.empty())
        startCallbacks.clear();
    current = State::Idle;
    disconnect(captureWorker, nullptr, this, nullptr);
    for (const auto& callback : std::exchange(stopCallbacks, {}))
        if (callback)
            callback();
    emit stateChanged(int(State::Idle));
    if (!startCallbacks.empty() && current == State::Idle && keep.use_count() > 1)
        startFromIdle();
}

void VisionDevice::workerHealthChanged(int health)
{
    currentHealth = StreamHealth(health);
    qDebug().noquote() << "VISION: device health" << health << "— name=" + deviceName;
    emit healthChanged(health);
}

VisionWorker* VisionDevice::retireWorker()
{
    if (!captureWorker)
        return nullptr;
    const std::shared_ptr<VisionDevice> keep = weak_from_this().lock();
    for (const auto& list : QMap(subscribers))
        for (const auto& streamer : list)
            streamer->stop();
    subscribers.clear();
    disconnect(captureWorker, nullptr, this, nullptr);
    VisionWorker* worker = std::exchange(captureWorker, nullptr);
    startCallbacks.clear();
    settingsCallbacks.clear();
    const bool wasIdle = current == State::Idle;
    current = State::Idle;
    for (const auto& callback : std::exchange(stopCallbacks, {}))
        if (callback)
            callback();
    if (!wasIdle)
        emit stateChanged(int(State::Idle));
    return worker;
}
