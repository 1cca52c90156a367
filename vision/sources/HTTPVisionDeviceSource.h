#pragma once

#include "workers/HTTPVisionWorker.h"

#include <QByteArray>
#include <QSize>
#include <QString>

// The network camera source's request generators. A camera is probed once
// (the start-up request: its address, taking one part of a stream); the
// first image gives mode 0 its size, and mode 0 then fetches the address at
// the camera's frame interval (a snapshot) or reads it as a stream.
class HTTPVisionDeviceSource
{
public:
    // The start-up request's generator for a camera at address, whose frames
    // come at rate per second and carry the format text ("JPG").
    static HTTPVisionWorker::Generator CreateProbeGenerator(const QString& address, const QString& format, float rate);
    // Mode requests: (interval, address, a handler that keeps the bytes as the
    // last frame and hands them on as a frame of size, mode, parts).
    static HTTPVisionWorker::Generator CreateFrameGenerator(QSize size, int interval, const QString& address, int mode,
                                                            int parts);
    // The start-up request's data handler: a decoded image becomes the last
    // frame, mode 0 and its generator; the start ends with `started` either way.
    static void startupHandler(HTTPVisionWorker* worker, const QByteArray& bytes, const QString& address,
                               const QString& format, float rate);
    // 1000 / rate ms, truncated; 0 for rates of 0 or below.
    static int frameIntervalMs(float rate);
};
