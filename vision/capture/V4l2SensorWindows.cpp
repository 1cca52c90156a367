#include "capture/V4l2SensorWindows.h"

#include <QDebug>

#include <linux/videodev2.h>

#include <cstring>

namespace {

// The active crop, in the sensor's grid; none when the driver gives none.
std::optional<QRect> activeCrop(const V4l2Call& call)
{
    v4l2_selection selection{};
    selection.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    selection.target = V4L2_SEL_TGT_CROP;
    if (call(VIDIOC_G_SELECTION, &selection))
        return QRect(selection.r.left, selection.r.top, int(selection.r.width), int(selection.r.height));
    v4l2_crop crop{};
    crop.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (call(VIDIOC_G_CROP, &crop))
        return QRect(crop.c.left, crop.c.top, int(crop.c.width), int(crop.c.height));
    return std::nullopt;
}

std::optional<SensorWindow> activeWindow(const V4l2Call& call)
{
    const std::optional<QRect> crop = activeCrop(call);
    v4l2_cropcap capabilities{};
    capabilities.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (!crop || crop->isEmpty() || !call(VIDIOC_CROPCAP, &capabilities))
        return std::nullopt;
    const QSize aspect(int(capabilities.pixelaspect.numerator), int(capabilities.pixelaspect.denominator));
    if (aspect.width() <= 0 || aspect.height() <= 0)
        return std::nullopt;
    return SensorWindow{*crop, aspect};
}

// Sets the format; false unless the driver took it as asked.
bool setFormat(const V4l2Call& call, const V4l2FormatSize& mode)
{
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.pixelformat = mode.fourcc;
    format.fmt.pix.width = quint32(mode.size.width());
    format.fmt.pix.height = quint32(mode.size.height());
    format.fmt.pix.field = V4L2_FIELD_ANY;
    return call(VIDIOC_S_FMT, &format) && format.fmt.pix.pixelformat == mode.fourcc
        && int(format.fmt.pix.width) == mode.size.width() && int(format.fmt.pix.height) == mode.size.height();
}

} // namespace

QList<std::optional<SensorWindow>> readSensorWindows(const V4l2Call& call, const QList<V4l2FormatSize>& modes)
{
    QList<std::optional<SensorWindow>> windows(modes.size());
    v4l2_format original{};
    original.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (modes.isEmpty() || !call(VIDIOC_G_FMT, &original) || !activeWindow(call))
        return windows;
    for (qsizetype i = 0; i < modes.size(); ++i) {
        const V4l2FormatSize& mode = modes[i];
        // Modes that differ only in their rate share the window of the first.
        for (qsizetype j = 0; j < i && !windows[i]; ++j)
            if (modes[j].fourcc == mode.fourcc && modes[j].size == mode.size)
                windows[i] = windows[j];
        if (!windows[i] && setFormat(call, mode))
            windows[i] = activeWindow(call);
    }
    if (!call(VIDIOC_S_FMT, &original))
        qDebug().noquote() << "VISION_WINRT: the camera's own format was not set again:" << strerror(errno);
    return windows;
}
