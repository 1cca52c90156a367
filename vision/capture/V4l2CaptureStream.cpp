#include "capture/V4l2CaptureStream.h"

#include "capture/CaptureBufferPool.h"
#include "capture/CapturePlanes.h"
#include "capture/V4l2Controls.h"
#include "capture/V4l2Node.h"

#include <QDebug>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/mman.h>

namespace {

v4l2_buffer mmapBuffer(quint32 index)
{
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return buffer;
}

void unmapAll(const QList<CaptureBufferPool::Buffer>& buffers)
{
    for (const CaptureBufferPool::Buffer& buffer : buffers)
        munmap(buffer.data, buffer.length);
}

} // namespace

V4l2CaptureStream::V4l2CaptureStream(std::shared_ptr<V4l2Node> node_, quint32 fourcc, const CaptureMode& mode,
                                     CaptureFrameSink sink_, CaptureEndSink ended_)
    : node(std::move(node_)), sink(std::move(sink_)), ended(std::move(ended_)), mediaType(captureMediaType(fourcc))
{
    setFormat(fourcc, mode);
    mapBuffers();
    for (int i = 0; i < pool->buffers().size(); ++i) {
        v4l2_buffer buffer = mmapBuffer(quint32(i));
        node->control(VIDIOC_QBUF, &buffer, "VIDIOC_QBUF");
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    node->control(VIDIOC_STREAMON, &type, "VIDIOC_STREAMON");
    thread = std::thread([this] { run(); });
}

V4l2CaptureStream::~V4l2CaptureStream()
{
    stop();
}

void V4l2CaptureStream::setFormat(quint32 fourcc, const CaptureMode& mode)
{
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.pixelformat = fourcc;
    format.fmt.pix.width = quint32(mode.size.width());
    format.fmt.pix.height = quint32(mode.size.height());
    format.fmt.pix.field = V4L2_FIELD_ANY;
    node->control(VIDIOC_S_FMT, &format, "VIDIOC_S_FMT");
    if (format.fmt.pix.pixelformat != fourcc)
        throw CaptureError(EINVAL, QStringLiteral("the camera did not take the format %1").arg(mediaType));
    size = QSize(int(format.fmt.pix.width), int(format.fmt.pix.height));
    stride = format.fmt.pix.bytesperline;
    v4l2_streamparm rate{};
    rate.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    rate.parm.capture.timeperframe = {mode.intervalNumerator, mode.intervalDenominator};
    // Cameras without rate control keep their own rate.
    if (mode.intervalNumerator != 0 && !node->tryControl(VIDIOC_S_PARM, &rate))
        qDebug().noquote() << "VISION_WINRT: the camera keeps its own frame rate:" << strerror(errno);
}

void V4l2CaptureStream::mapBuffers()
{
    v4l2_requestbuffers request{};
    request.count = bufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    node->control(VIDIOC_REQBUFS, &request, "VIDIOC_REQBUFS");
    if (request.count < bufferCount)
        throw CaptureError(ENOMEM, QStringLiteral("the camera gave %1 of %2 buffers").arg(request.count).arg(bufferCount));
    QList<CaptureBufferPool::Buffer> buffers;
    try {
        for (quint32 i = 0; i < request.count; ++i) {
            v4l2_buffer buffer = mmapBuffer(i);
            node->control(VIDIOC_QUERYBUF, &buffer, "VIDIOC_QUERYBUF");
            void* data = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, node->fd(), buffer.m.offset);
            if (data == MAP_FAILED)
                throwErrno("mmap");
            buffers.append({static_cast<uchar*>(data), buffer.length});
        }
    } catch (...) {
        unmapAll(buffers);
        throw;
    }
    // The pool holds the node too: the descriptor closes after the last unmap.
    auto owner = node;
    pool = std::make_shared<CaptureBufferPool>(
        buffers,
        [owner](int index) {
            v4l2_buffer buffer = mmapBuffer(quint32(index));
            if (!owner->tryControl(VIDIOC_QBUF, &buffer))
                qDebug().noquote() << "VISION_WINRT: buffer not queued again:" << strerror(errno);
        },
        [owner](const QList<CaptureBufferPool::Buffer>& mapped) { unmapAll(mapped); });
}

void V4l2CaptureStream::run()
{
    QString why;
    while (!stopping.load() && takeFrame(why)) {
    }
    if (!stopping.load() && ended)
        ended(why);
}

bool V4l2CaptureStream::takeFrame(QString& why)
{
    if (pool->heldCount() >= pool->buffers().size()) {
        // Every buffer is with a holder: V4L2 has none to fill, and poll would not wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    }
    pollfd waiting{node->fd(), POLLIN, 0};
    const int ready = poll(&waiting, 1, pollMs);
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return true;
    if (ready < 0) {
        why = QString::fromUtf8(strerror(errno));
        qDebug().noquote() << "VISION_WINRT: capture ended:" << why;
        return false;
    }
    v4l2_buffer buffer = mmapBuffer(0);
    if (!node->tryControl(VIDIOC_DQBUF, &buffer)) {
        if (errno == EAGAIN)
            return true;
        why = QString::fromUtf8(strerror(errno));
        qDebug().noquote() << "VISION_WINRT: capture ended:" << why;
        return false;
    }
    CaptureFrame* holder = pool->hold(int(buffer.index));
    if (!holder)
        return true;
    const CaptureBufferPool::Buffer& mapped = pool->buffers()[int(buffer.index)];
    const VisionPlaneList planes =
        capturePlanes(mediaType, size, stride, mapped.data, buffer.bytesused, quint32(mapped.length));
    sink(mediaType, size, planes, holder);
    return true;
}

void V4l2CaptureStream::stop()
{
    if (stopped)
        return;
    stopped = true;
    stopping.store(true);
    if (thread.joinable())
        thread.join();
    pool->endStreaming();
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    node->tryControl(VIDIOC_STREAMOFF, &type);
}

ControlState V4l2CaptureStream::readControl(CameraControl control)
{
    return readV4l2Control(*node, control);
}

void V4l2CaptureStream::setControlAuto(CameraControl control, bool on)
{
    setV4l2ControlAuto(*node, control, on);
}

void V4l2CaptureStream::setControlValue(CameraControl control, double value)
{
    setV4l2ControlValue(*node, control, value);
}
