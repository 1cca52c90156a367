#include "capture/V4l2CaptureBackend.h"

#include "capture/CapturePlanes.h"
#include "capture/UdevDeviceObserver.h"
#include "capture/V4l2CaptureStream.h"
#include "capture/V4l2Node.h"
#include "capture/V4l2SensorWindows.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

// The discrete intervals of one size; the shortest of a stepwise or continuous range.
QList<std::pair<quint32, quint32>> intervalsOf(const V4l2Node& node, quint32 fourcc, QSize size)
{
    QList<std::pair<quint32, quint32>> intervals;
    v4l2_frmivalenum interval{};
    interval.pixel_format = fourcc;
    interval.width = quint32(size.width());
    interval.height = quint32(size.height());
    for (interval.index = 0; node.tryControl(VIDIOC_ENUM_FRAMEINTERVALS, &interval); ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            intervals.append({interval.discrete.numerator, interval.discrete.denominator});
        } else {
            intervals.append({interval.stepwise.min.numerator, interval.stepwise.min.denominator});
            break;
        }
    }
    if (intervals.isEmpty())
        intervals.append({0, 0}); // a camera that names no interval: rate unknown
    return intervals;
}

// The discrete sizes of one format; the largest of a stepwise or continuous range.
QList<QSize> sizesOf(const V4l2Node& node, quint32 fourcc)
{
    QList<QSize> sizes;
    v4l2_frmsizeenum frameSize{};
    frameSize.pixel_format = fourcc;
    for (frameSize.index = 0; node.tryControl(VIDIOC_ENUM_FRAMESIZES, &frameSize); ++frameSize.index) {
        if (frameSize.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.append(QSize(int(frameSize.discrete.width), int(frameSize.discrete.height)));
        } else {
            sizes.append(QSize(int(frameSize.stepwise.max_width), int(frameSize.stepwise.max_height)));
            break;
        }
    }
    return sizes;
}

} // namespace

V4l2CaptureBackend::V4l2CaptureBackend(QString deviceFolder) : folder(std::move(deviceFolder)) {}

QList<V4l2CaptureBackend::NodeMode> V4l2CaptureBackend::walkModes(const V4l2Node& node)
{
    QList<NodeMode> modes;
    v4l2_fmtdesc format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (format.index = 0; node.tryControl(VIDIOC_ENUM_FMT, &format); ++format.index) {
        CaptureFormatSizes sizes{captureMediaType(format.pixelformat), {}};
        for (const QSize& size : sizesOf(node, format.pixelformat))
            sizes.sizes.append({size, intervalsOf(node, format.pixelformat, size)});
        for (const CaptureMode& mode : flattenModes({sizes}))
            modes.append({format.pixelformat, mode});
    }
    return modes;
}

QString V4l2CaptureBackend::stableId(const QString& nodePath) const
{
    const QString target = QFileInfo(nodePath).canonicalFilePath();
    for (const char* links : {"v4l/by-id", "v4l/by-path"}) {
        const QDir dir(folder + QLatin1Char('/') + QLatin1String(links));
        const QFileInfoList entries = dir.entryInfoList(QDir::System | QDir::Files, QDir::Name);
        for (const QFileInfo& link : entries)
            if (link.isSymLink() && link.canonicalFilePath() == target)
                return link.absoluteFilePath();
    }
    return nodePath;
}

QList<CaptureDevice> V4l2CaptureBackend::devices()
{
    QList<CaptureDevice> found;
    const QDir dir(folder);
    const QStringList nodes =
        dir.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : nodes) {
        const QString path = dir.absoluteFilePath(name);
        try {
            const V4l2Node node(path);
            if (node.capturesVideo())
                found.append({stableId(path), node.cardName()});
        } catch (const CaptureError&) {
            // Not a camera this program can stream from (busy, gone, not a device node).
        }
    }
    return found;
}

QList<CaptureMode> V4l2CaptureBackend::modes(const QString& id)
{
    const V4l2Node node(id);
    const QList<NodeMode> walked = walkModes(node);
    QList<V4l2FormatSize> formats;
    for (const NodeMode& mode : walked)
        formats.append({mode.fourcc, mode.mode.size});
    const QList<std::optional<SensorWindow>> windows =
        readSensorWindows([&node](unsigned long request, void* argument) { return node.tryControl(request, argument); },
                          formats);
    QList<CaptureMode> modes;
    for (qsizetype i = 0; i < walked.size(); ++i) {
        modes.append(walked[i].mode);
        modes.last().window = windows[i];
    }
    return modes;
}

std::unique_ptr<CaptureObserver> V4l2CaptureBackend::watchDevices(DeviceEvent onEvent)
{
    return std::make_unique<UdevDeviceObserver>(std::move(onEvent));
}

std::shared_ptr<CaptureStream> V4l2CaptureBackend::open(const QString& id, int modeIndex, CaptureFrameSink sink,
                                                        CaptureEndSink ended)
{
    auto node = std::make_shared<V4l2Node>(id);
    const QList<NodeMode> modes = walkModes(*node);
    if (modeIndex < 0 || modeIndex >= modes.size())
        throw CaptureError(EINVAL, QStringLiteral("no mode %1 of %2").arg(modeIndex).arg(id));
    const NodeMode& chosen = modes[modeIndex];
    return std::make_shared<V4l2CaptureStream>(std::move(node), chosen.fourcc, chosen.mode, std::move(sink),
                                               std::move(ended));
}
