#include "camera/dock/CameraPreviewQueue.h"

bool CameraPreviewQueue::offer(const VisionFrame& frame)
{
    if (!busy)
        return true;
    pending = frame;
    return false;
}

void CameraPreviewQueue::started(Cancellable renderWord)
{
    busy = true;
    job = std::move(renderWord);
}

VisionFrame CameraPreviewQueue::finished()
{
    busy = false;
    VisionFrame next = std::move(pending);
    pending = VisionFrame();
    return next;
}

void CameraPreviewQueue::cancelAll()
{
    job.cancel();
    busy = false;
    pending = VisionFrame();
}

void CameraPreviewQueue::restart()
{
    job = Cancellable();
    busy = false;
    pending = VisionFrame();
}
