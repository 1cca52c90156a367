#pragma once

#include "capture/CaptureFrame.h"

#include <QList>
#include <QMutex>
#include <QtGlobal>

#include <functional>
#include <memory>

// The streaming buffers of one capture, shared by its stream and every frame
// holder: a dequeued buffer stays with its holder until the holder is freed,
// which queues it again while the stream runs. The mapping is given back
// (unmap) only when the last of them lets go, so a holder may outlive its
// stream. Safe from any thread.
class CaptureBufferPool : public std::enable_shared_from_this<CaptureBufferPool>
{
public:
    struct Buffer {
        uchar* data = nullptr;
        size_t length = 0;
    };
    using Requeue = std::function<void(int index)>; // called with the pool's lock held
    using Unmap = std::function<void(const QList<Buffer>& buffers)>;

    CaptureBufferPool(QList<Buffer> buffers, Requeue requeue, Unmap unmap);
    ~CaptureBufferPool();
    CaptureBufferPool(const CaptureBufferPool&) = delete;
    CaptureBufferPool& operator=(const CaptureBufferPool&) = delete;

    const QList<Buffer>& buffers() const { return mapped; }
    // A holder of the dequeued buffer; null for an index that is not a
    // buffer of the pool or that a holder already has.
    CaptureFrame* hold(int index);
    // From here on freed buffers are not queued again.
    void endStreaming();
    int heldCount() const;
    // Holders freed for a buffer they did not hold (a fault; stays 0).
    int strayReleases() const;

private:
    class Holder;
    void release(int index);

    QList<Buffer> mapped;
    Requeue requeue;
    Unmap unmap;
    mutable QMutex mutex;
    QList<bool> held;
    bool streaming = true;
    int stray = 0;
};
