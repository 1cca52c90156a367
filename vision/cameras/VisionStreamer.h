#pragma once

#include "frames/VisionFrame.h"

#include <QtGlobal>

#include <atomic>
#include <functional>

// One subscription to a device's frames of one worker mode: frames come
// through onFrame on the GUI thread, at most one per interval, after
// skipFrames have passed; onFinished runs once when it ends. Held by shared
// pointer by its owner and by its device.
struct VisionStreamer {
    std::function<void(VisionFrame)> onFrame;
    std::function<void()> onFinished;
    std::atomic<int> finished{0}; // 1 once ended or never started
    int skipFrames = 0;           // frames to let pass before the first delivery
    int frameCount = 0;           // frames left before it ends by itself; 0 no limit
    std::atomic<qint64> intervalMs{0};
    qint64 nextDueMs = 0; // a frame is delivered only after this time
    int deviceMode = -1;  // -1: an empty subscription
    std::function<void()> stopFunction; // installed by the device

    // Ends the subscription: runs the stop function at most once, also when
    // called twice or from inside a callback.
    void stop();
};
