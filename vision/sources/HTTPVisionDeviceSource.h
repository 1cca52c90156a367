#pragma once

#include "sources/VisionDeviceSource.h"
#include "workers/HTTPVisionWorker.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <memory>

namespace statistics {
class TimeStatistics;
}

// The network camera source: its devices are made on request from an
// address (CreateHTTPCamera) and removed on request (DestroyCamera); a
// second request for an id revives the device it has. Its published names
// are the display names of all its devices.
//
// A camera is probed once (the start-up request: its address, taking one
// part of a stream); the first image gives mode 0 its size, and mode 0 then
// fetches the address at the camera's frame interval (a snapshot) or reads it
// as a stream.
class HTTPVisionDeviceSource : public VisionDeviceSource
{
    Q_OBJECT
public:
    using Statistics = std::shared_ptr<statistics::TimeStatistics>;

    // Starts the capture thread and publishes the (empty) list.
    HTTPVisionDeviceSource();
    ~HTTPVisionDeviceSource() override;

    QString sourceName() const override { return QStringLiteral("HTTP"); }
    void refreshDevices() override;

    // The camera at url, whose frames carry the format text ("JPG") at fps
    // per second; the device of that id when there is one already.
    std::shared_ptr<VisionDevice> CreateHTTPCamera(const QString& id, const QString& name, const QString& url,
                                                   const QString& format, float fps, int downloadLimitMb,
                                                   Statistics statistics);
    // The same with the start-up request's generator given. A device of that
    // id that is unavailable is made available again (availableChanged(true)
    // and a new list); the generator and name given are not applied to it.
    std::shared_ptr<VisionDevice> CreateHTTPCamera(const QString& id, const QString& name, int downloadLimitMb,
                                                   HTTPVisionWorker::Generator generator, Statistics statistics);
    // The device whose id is id exactly; empty when none.
    std::shared_ptr<VisionDevice> FindDevice(const QString& id) const;
    // Takes the device out of the list (publishing it again when the id is
    // not empty) and stops it; the stop's callback keeps the device alive
    // until the stop has finished.
    void DestroyCamera(const std::shared_ptr<VisionDevice>& device);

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

private:
    std::shared_ptr<VisionDevice> createCamera(const QString& id, const QString& name, int downloadLimitMb,
                                               HTTPVisionWorker::Generator generator, Statistics statistics,
                                               int startRetryMs);
};
