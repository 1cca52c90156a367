#include "streams/UvcStream.h"

#include "modes/ModeList.h"
#include "service/CameraCap.h"
#include "workers/VisionWorker.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace Vision {

UvcStream::UvcStream(CameraReproject* lensModel, CameraCap& service, QObject* parent)
    : CalibratedStream(lensModel, service, parent)
{
}

UvcStream::~UvcStream()
{
    stopStream();
}

void UvcStream::setTarget(const CameraTarget& target)
{
    wanted = target;
}

void UvcStream::startStream(const CameraTarget& target, float wantedRate, ModesCallback onModes, SizeCallback onSize)
{
    if (connecting)
        return;
    setTarget(target);
    connecting = true;
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &UvcStream::connectionTimedOut);
    }
    timer->start(startTimeoutMs);
    clearMode();
    if (target.id.isEmpty()) {
        endConnecting();
        setConnectionState("Select camera Source");
        return;
    }
    stopped->store(false);
    camera = service.sources().FindDeviceId(target.id, true);
    if (!camera) {
        endConnecting();
        setConnectionState("Disconnected");
        return;
    }
    connectDeviceSignals(camera);
    qDebug().noquote() << "UvcStream: Found UVC device" << camera->name();
    setConnectionState("Connecting");
    initVisionDevice(target, wantedRate, std::move(onModes), std::move(onSize));
}

void UvcStream::connectionTimedOut()
{
    if (!connecting)
        return;
    qWarning().noquote() << "UvcStream: Connection timeout, stopping device";
    connecting = false;
    if (camera)
        camera->stop({});
}

void UvcStream::endConnecting()
{
    connecting = false;
    if (timer)
        timer->stop();
}

void UvcStream::initVisionDevice(const CameraTarget& target, float wantedRate, ModesCallback onModes,
                                 SizeCallback onSize)
{
    if (!camera) {
        endConnecting();
        return;
    }
    qDebug().noquote() << "UvcStream: stream " << camera->name();
    token = Cancellable();
    QPointer<UvcStream> self(this);
    startDeviceMode(target, [self, start = token, target, wantedRate, onModes = std::move(onModes),
                             onSize = std::move(onSize)](ModeList* modes, ModeEntry* entry, float accepted) {
        if (self && !start.isCancelled())
            self->startAccepted(modes, entry, accepted, target, wantedRate, onModes, onSize);
    });
}

void UvcStream::startAccepted(ModeList* modes, ModeEntry* entry, float accepted, const CameraTarget& target,
                              float wantedRate, const ModesCallback& onModes, const SizeCallback& onSize)
{
    if (!modes || !entry)
        return;
    acceptMode(entry, accepted, target, wantedRate);
    const QList<ModeInfo> infos = modes->modeInfos();
    int chosen = -1;
    for (int i = 0; i < infos.size() && chosen < 0; ++i)
        if (infos[i].modeIndex == entry->position && infos[i].fps == accepted)
            chosen = i;
    if (onModes)
        onModes(infos, chosen);
    qDebug().noquote() << "UvcStream: capture settings initialized - mode:" << entry->name << "fps:" << accepted
                       << "device:" << camera->name();
    if (onSize)
        onSize(entry->size, modes->sensorModes());
    QPointer<UvcStream> self(this);
    subscription = subscribe(entry, accepted, token, [self] {
        if (self)
            self->setConnectionState("Disconnected");
    });
    endConnecting();
}

void UvcStream::stopStream()
{
    if (stopping)
        return;
    connecting = false;
    stopping = true;
    if (timer)
        timer->stop();
    token.cancel();
    dropSubscription(subscription);
    streaming = false;
    clearMode();
    setConnectionState("Disconnected");
    clearFrame();
    if (!camera) {
        stopping = false;
        stopped->store(true);
        if (onDisconnected)
            onDisconnected();
        return;
    }
    disconnectDeviceSignals();
    auto done = onDisconnected;
    auto dev = std::move(camera);
    camera.reset();
    stopping = false;
    // The completion keeps the device and the flag; the stream may be gone by then.
    dev->stop([dev, flag = stopped, done] {
        flag->store(true);
        if (done)
            done();
    });
}

void UvcStream::pauseStream()
{
    token.cancel();
    dropSubscription(subscription);
    streaming = false;
    setConnectionState("Paused");
    clearFrame();
    clearMode();
}

void UvcStream::resumeStream()
{
    if (!camera) {
        qDebug().noquote() << "UvcStream: Cannot resume - no device";
        return;
    }
    qDebug().noquote() << "UvcStream: Resuming stream on existing device";
    setConnectionState("Connecting");
    initVisionDevice(active, requestedRate, {}, {});
}

void UvcStream::setPollingInterval(float fps)
{
    if (subscription)
        subscription->intervalMs.store(pollingIntervalMs(fps));
}

} // namespace Vision
