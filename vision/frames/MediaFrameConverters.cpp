#include "frames/MediaFrameConverters.h"

#include "frames/PackedYuv.h"
#include "image/CameraPlanes.h"

#include <opencv2/core.hpp>

namespace {
// Whether the plane holds rows of rowBytes bytes, lineStep apart, for the rows.
bool planeHoldsRows(const VisionPlane& plane, int rowBytes, int rows)
{
    if (!plane.data || rowBytes <= 0 || rows <= 0 || plane.lineStep < quint32(rowBytes))
        return false;
    return qint64(plane.size) >= qint64(plane.lineStep) * (rows - 1) + rowBytes;
}

bool isPackedYuv(MediaPixelFormat format)
{
    return format == MediaPixelFormat::Uyvy || format == MediaPixelFormat::Yuy2;
}

// The plane count the format needs and whether the planes hold its pixels.
bool planesFit(MediaPixelFormat format, const VisionPlaneList& planes, QSize size)
{
    const int w = size.width();
    const int h = size.height();
    switch (format) {
    case MediaPixelFormat::Nv12:
        return planes.size() == 2 && planeHoldsRows(planes[0], w, h) && planeHoldsRows(planes[1], (w + 1) / 2 * 2, (h + 1) / 2);
    case MediaPixelFormat::Uyvy:
    case MediaPixelFormat::Yuy2:
        return planes.size() == 1 && planeHoldsRows(planes[0], packedYuvRowBytes(w), h);
    case MediaPixelFormat::L8:
        return planes.size() == 1 && planeHoldsRows(planes[0], w, h);
    case MediaPixelFormat::Bgra:
        return planes.size() == 1 && planeHoldsRows(planes[0], w * 4, h);
    case MediaPixelFormat::Jpeg:
        return planes.size() == 1 && planes[0].data && planes[0].size > 0;
    case MediaPixelFormat::Unknown:
        break;
    }
    return true;
}

// A picture over the plane's bytes of the frame size, without copying.
QImage planeView(const VisionPlane& plane, QSize size, QImage::Format format)
{
    return QImage(plane.data, size.width(), size.height(), qsizetype(plane.lineStep), format);
}

QImage argbImage(QSize size, const std::function<void(quint32*)>& fill)
{
    QImage image(size, QImage::Format_ARGB32);
    if (!image.isNull())
        fill(reinterpret_cast<quint32*>(image.bits()));
    return image;
}
} // namespace

QImage mediaFrameImage(MediaPixelFormat format, const VisionPlaneList& planes, QSize size)
{
    if (size.isEmpty() || !planesFit(format, planes, size))
        return {};
    switch (format) {
    case MediaPixelFormat::Uyvy:
    case MediaPixelFormat::Yuy2: {
        const PackedYuvOrder order = format == MediaPixelFormat::Uyvy ? PackedYuvOrder::Uyvy : PackedYuvOrder::Yuyv;
        const VisionPlane& plane = planes[0];
        return argbImage(size, [&](quint32* out) {
            packedYuvToArgb(plane.data, int(plane.lineStep), order, out, size.width(), size.height());
        });
    }
    case MediaPixelFormat::Nv12: {
        const CameraPlanes nv12{planes[0].data, int(planes[0].lineStep), planes[1].data, int(planes[1].lineStep)};
        return argbImage(size, [&](quint32* out) { nv12ToArgb(size, nv12, out); });
    }
    case MediaPixelFormat::Bgra:
        return planeView(planes[0], size, QImage::Format_ARGB32);
    case MediaPixelFormat::L8:
        return planeView(planes[0], size, QImage::Format_Grayscale8);
    case MediaPixelFormat::Jpeg:
        return QImage::fromData(planes[0].data, planes[0].size, "JPG");
    case MediaPixelFormat::Unknown:
        break;
    }
    // A format this program cannot read still shows as a frame of its size.
    QImage filler(size, QImage::Format_Grayscale8);
    filler.fill(Qt::blue);
    return filler;
}

cv::Mat mediaFrameLuma(MediaPixelFormat format, const VisionPlaneList& planes, QSize size)
{
    if (size.isEmpty() || format == MediaPixelFormat::Unknown || format == MediaPixelFormat::Jpeg
        || format == MediaPixelFormat::Bgra || !planesFit(format, planes, size))
        return {};
    if (!isPackedYuv(format))
        return planeToMat(size, planes); // NV12 and L8: the first plane is the luma
    const VisionPlane& plane = planes[0];
    const cv::Mat packed(size.height(), size.width(), CV_8UC2, plane.data, size_t(plane.lineStep));
    cv::Mat luma;
    cv::extractChannel(packed, luma, format == MediaPixelFormat::Uyvy ? 1 : 0);
    return luma;
}

VisionFrame mediaFrame(const QString& subtype, QSize size, VisionPlaneList planes, void* holder)
{
    const MediaPixelFormat format = mediaPixelFormat(subtype);
    auto data = std::make_shared<VisionFrameData>(size, planes, holder);
    data->setImageConverter(
        [format, planes, size](const VisionFrameData&) { return mediaFrameImage(format, planes, size); });
    // BGRA and JPEG frames have no luma plane: their matrix is the picture's grey.
    if (format != MediaPixelFormat::Bgra && format != MediaPixelFormat::Jpeg)
        data->setLumaConverter(
            [format, planes, size](const VisionFrameData&) { return mediaFrameLuma(format, planes, size); });
    return VisionFrame(std::move(data));
}
