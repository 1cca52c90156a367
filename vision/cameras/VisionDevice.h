#pragma once

#include "cameras/VisionStreamer.h"
#include "values/StreamHealth.h"
#include "values/VisionCameraSettings.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ModeList;
class QThread;
class VisionWorker;

// One camera as the program sees it: it starts and stops its capture worker
// (which runs in the capture thread of the camera's source), keeps the
// worker's modes and hands each frame to the subscriptions of its mode. It
// lives on the GUI thread, held by shared pointer (its source, streams,
// pending callbacks), and reaches the worker only by queued invocations.
//
// States: idle → starting (start) → running (the worker's started) →
// stopping (stop) → idle (the worker's finished). A stop while starting
// cancels the start; the start callbacks that waited are dropped (the stop
// supersedes them), and one that came after the stop restarts the worker
// once it has finished. A worker that gives up a start by itself (finished
// without started) drops that start's callbacks too. "Now" is the injectable
// clock, milliseconds since the epoch. The worker's health (lost and retried,
// or why it stopped by itself) is kept and passed on; each start begins live.
class VisionDevice : public QObject, public std::enable_shared_from_this<VisionDevice>
{
    Q_OBJECT
public:
    enum class State { Idle = 0, Stopping = 1, Starting = 2, Running = 3 };
    using StartCallback = std::function<void(ModeList*)>;
    using StopCallback = std::function<void()>;
    using SettingsCallback = std::function<void(VisionCameraSettings)>;
    using FrameCallback = std::function<void(VisionFrame)>;
    using Clock = std::function<qint64()>;

    // Keeps the worker (deleted through its queued destroy) and the thread (not owned).
    VisionDevice(VisionWorker* worker, QThread* thread);
    ~VisionDevice() override;

    void start(StartCallback onStarted);
    void stop(StopCallback onStopped);
    // Subscribes to worker mode deviceMode. On an idle or stopping device
    // onFinished runs at once and the subscription is finished.
    std::shared_ptr<VisionStreamer> Stream(int deviceMode, int skipFrames, int frameCount, float maxRate,
                                           FrameCallback onFrame, StopCallback onFinished);
    // Subscribes to entry modeIndex of the modes at the worker mode nearest
    // fps; an empty subscription (callbacks dropped) without such an entry.
    std::shared_ptr<VisionStreamer> streamMode(int modeIndex, float fps, int skipFrames, int frameCount,
                                               float maxRate, FrameCallback onFrame, StopCallback onFinished);
    // Only while running; otherwise the callback is dropped uncalled.
    void RequestSettings(SettingsCallback onSettings);
    void applyCameraSettings(const VisionCameraSettings& settings, StopCallback onDone);
    static std::shared_ptr<VisionStreamer> emptyStreamer();
    // The source is going: the subscriptions end, waiting starts are dropped,
    // waiting stops run, and the worker is handed back to be destroyed in its
    // thread (null when it was handed back before). The device stays idle,
    // without a worker: a start does nothing from then on.
    VisionWorker* retireWorker();

    State state() const { return current; }
    StreamHealth health() const { return currentHealth; }
    static QString stateName(int state);
    ModeList* modes() const { return modeList; }
    // Some mode has a subscription.
    bool hasSubscriptions() const { return !subscribers.isEmpty(); }
    VisionWorker* worker() const { return captureWorker; }
    const QString& id() const { return deviceId; }
    const QString& name() const { return deviceName; }
    void setId(const QString& id) { deviceId = id; }
    void setName(const QString& name) { deviceName = name; }
    void setClock(Clock clock) { now = std::move(clock); }

signals:
    void availableChanged(bool available);
    void stateChanged(int status);
    void streamingChanged(bool streaming);
    void healthChanged(int health);

private slots:
    void workerStarted(ModeList* modes);
    void workerCameraSettings(VisionCameraSettings settings);
    void workerFrameReady(int deviceMode, VisionFrame frame);
    void workerFinished();
    void workerHealthChanged(int health);

private:
    void setState(State state);
    void invokeWorker(const char* slot);
    void unsubscribe(const std::shared_ptr<VisionStreamer>& streamer);
    void startFromIdle();

    QThread* thread;
    VisionWorker* captureWorker;
    State current = State::Idle;
    StreamHealth currentHealth = StreamHealth::Live;
    std::vector<StartCallback> startCallbacks;
    std::vector<SettingsCallback> settingsCallbacks;
    std::vector<StopCallback> stopCallbacks;
    QMap<int, QList<std::shared_ptr<VisionStreamer>>> subscribers;
    ModeList* modeList = nullptr;
    QString deviceId;
    QString deviceName;
    Clock now;
};
