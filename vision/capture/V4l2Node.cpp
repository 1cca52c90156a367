#include "capture/V4l2Node.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

void throwErrno(const char* what)
{
    const int code = errno;
    throw CaptureError(code, QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(code))));
}

V4l2Node::V4l2Node(const QString& path)
{
    handle = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        throwErrno("open");
    struct stat info {};
    if (fstat(handle, &info) != 0 || !S_ISCHR(info.st_mode)) {
        ::close(std::exchange(handle, -1));
        throw CaptureError(ENODEV, QStringLiteral("not a device node: %1").arg(path));
    }
}

V4l2Node::~V4l2Node()
{
    if (handle >= 0)
        ::close(handle);
}

int V4l2Node::release()
{
    return std::exchange(handle, -1);
}

bool V4l2Node::tryControl(unsigned long request, void* argument) const
{
    int result;
    do {
        result = ioctl(handle, request, argument);
    } while (result < 0 && errno == EINTR);
    return result >= 0;
}

void V4l2Node::control(unsigned long request, void* argument, const char* what) const
{
    if (!tryControl(request, argument))
        throwErrno(what);
}

v4l2_capability V4l2Node::capabilities() const
{
    v4l2_capability caps {};
    control(VIDIOC_QUERYCAP, &caps, "VIDIOC_QUERYCAP");
    if (caps.capabilities & V4L2_CAP_DEVICE_CAPS)
        caps.capabilities = caps.device_caps;
    return caps;
}

bool V4l2Node::capturesVideo() const
{
    const quint32 caps = capabilities().capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

QString V4l2Node::cardName() const
{
    const v4l2_capability caps = capabilities();
    return QString::fromUtf8(reinterpret_cast<const char*>(caps.card),
                             int(strnlen(reinterpret_cast<const char*>(caps.card), sizeof(caps.card))));
}
