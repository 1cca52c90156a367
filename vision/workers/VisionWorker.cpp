#include "workers/VisionWorker.h"

#include <QMutexLocker>

void VisionWorker::FrameReturn::accepted(void* token)
{
    QMutexLocker lock(&mutex);
    if (worker)
        QMetaObject::invokeMethod(worker, "accepted", Qt::QueuedConnection, Q_ARG(void*, token));
}

void VisionWorker::FrameReturn::detach()
{
    QMutexLocker lock(&mutex);
    worker = nullptr;
}

VisionWorker::VisionWorker(QObject* parent) : QObject(parent), returner(std::make_shared<FrameReturn>(this)) {}

VisionWorker::~VisionWorker()
{
    detachFrameReturn();
}

VisionCameraSettings VisionWorker::modeSettings(int) const
{
    return {};
}

void VisionWorker::accepted(void*)
{
    if (outstanding > 0)
        --outstanding;
}

void VisionWorker::updateSettings(VisionCameraSettings) {}

void VisionWorker::setPollingInterval(int) {}

void VisionWorker::destroy()
{
    deleteLater();
}

bool VisionWorker::emitFrame(int mode, const VisionFrame& frame)
{
    if (outstanding >= frameLimit) {
        ++dropped;
        return false;
    }
    ++outstanding;
    emit frameReady(mode, frame);
    return true;
}

void VisionWorker::reportHealth(StreamHealth health)
{
    if (health == currentHealth)
        return;
    currentHealth = health;
    emit healthChanged(int(health));
}
