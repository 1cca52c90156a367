#pragma once

#include "base/Cancellable.h"
#include "frames/VisionFrame.h"

// The camera panel's preview pacing: at most one render in flight and at
// most one frame waiting, the newest, so a slow machine shows fewer frames
// instead of falling behind.
class CameraPreviewQueue
{
public:
    bool isBusy() const { return busy; }
    bool hasPending() const { return static_cast<bool>(pending); }
    const VisionFrame& pendingFrame() const { return pending; }
    const Cancellable& renderJob() const { return job; }

    // A frame arrived: true when it may be rendered now; otherwise it
    // replaces the waiting frame.
    bool offer(const VisionFrame& frame);
    // A render started with this cancellation word.
    void started(Cancellable renderWord);
    // The render ended: the waiting frame (taken), empty when none.
    VisionFrame finished();
    // A status picture replaces the preview: the render in flight is
    // cancelled and the waiting frame dropped.
    void cancelAll();
    // A new connection begins: a fresh word, the render in flight still
    // completes, the waiting frame is dropped.
    void restart();

private:
    bool busy = false;
    VisionFrame pending;
    Cancellable job;
};
