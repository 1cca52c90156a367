#pragma once

#include "capture/CaptureBackend.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class CaptureBufferPool;
class V4l2Node;

// One V4L2 camera mode streaming into memory-mapped buffers (at least
// four). A thread of the stream's own waits for filled buffers with a short
// poll and a stop flag and hands each to the sink with a holder; the holder
// queues its buffer again when freed. A dequeue or poll error other than
// "try again" ends the thread and is told to the end sink. stop joins the
// thread and ends streaming; the mapping and the node stay until the last
// holder is freed.
class V4l2CaptureStream : public CaptureStream
{
public:
    static constexpr int bufferCount = 4;
    static constexpr int pollMs = 100;

    // Sets the format, size and interval on the node and starts streaming;
    // throws CaptureError when the camera refuses any of it.
    V4l2CaptureStream(std::shared_ptr<V4l2Node> node, quint32 fourcc, const CaptureMode& mode,
                      CaptureFrameSink sink, CaptureEndSink ended = {});
    ~V4l2CaptureStream() override;

    void stop() override;
    ControlState readControl(CameraControl control) override;
    void setControlAuto(CameraControl control, bool on) override;
    void setControlValue(CameraControl control, double value) override;

private:
    void setFormat(quint32 fourcc, const CaptureMode& mode);
    void mapBuffers();
    void run();
    // One filled buffer to the sink; false, with why, when streaming has ended.
    bool takeFrame(QString& why);

    std::shared_ptr<V4l2Node> node;
    std::shared_ptr<CaptureBufferPool> pool;
    CaptureFrameSink sink;
    CaptureEndSink ended;
    QString mediaType;
    QSize size;
    quint32 stride = 0;
    std::atomic<bool> stopping{false};
    bool stopped = false;
    std::thread thread;
};
