#include "capture/CapturePlanes.h"

#include <linux/videodev2.h>

#include <algorithm>

QString captureMediaType(quint32 fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_NV12:
        return QStringLiteral("NV12");
    case V4L2_PIX_FMT_YUYV:
        return QStringLiteral("YUY2");
    case V4L2_PIX_FMT_UYVY:
        return QStringLiteral("UYVY");
    case V4L2_PIX_FMT_GREY:
        return QStringLiteral("L8");
    case V4L2_PIX_FMT_ABGR32: // bytes B, G, R, A
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_BGR32:
        return QStringLiteral("BGRA");
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
        return QStringLiteral("MJPG");
    default:
        break;
    }
    QString text;
    for (int shift = 0; shift < 32; shift += 8)
        text.append(QChar(char((fourcc >> shift) & 0xff)));
    return text;
}

VisionPlaneList capturePlanes(const QString& mediaType, QSize size, quint32 stride, uchar* data, quint32 bytesUsed,
                              quint32 length)
{
    const int w = size.width();
    const int h = size.height();
    if (mediaType == QLatin1String("NV12")) {
        const quint64 lumaBytes = quint64(stride) * quint64(h);
        const quint64 chromaBytes = quint64(stride) * quint64((h + 1) / 2);
        if (lumaBytes + chromaBytes > length)
            return {};
        return {VisionPlane{w, h, data, stride, int(lumaBytes)},
                VisionPlane{(w + 1) / 2, (h + 1) / 2, data + lumaBytes, stride, int(chromaBytes)}};
    }
    return {VisionPlane{w, h, data, stride, int(std::min(bytesUsed, length))}};
}
