#include "camera/overlay/CompositeOverlayPlacement.h"

#include <QJsonArray>

#include <cstring>

namespace {
constexpr double mmPerMetre = 1000.0;
}

QImage compositeOverlayImage(const cv::Mat& composite, int width, int height, int dpm)
{
    const int channels = composite.channels();
    if (dpm < 1 || composite.depth() != CV_8U || (channels != 1 && channels != 4) || width < 1 || height < 1
        || composite.cols < width || composite.rows < height)
        return {};
    QImage image(width, height, channels == 4 ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    const size_t rowBytes = size_t(width) * size_t(channels);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), composite.ptr(y), rowBytes);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
}

std::optional<QPointF> compositeOverlayCentre(QSizeF bed, bool mirrorX, bool mirrorY, Point2 position, int dpm)
{
    if (dpm < 1)
        return std::nullopt;
    const double dx = position.x * mmPerMetre / dpm;
    const double dy = position.y * mmPerMetre / dpm;
    return QPointF(bed.width() / 2.0 + (mirrorX ? -dx : dx), bed.height() / 2.0 + (mirrorY ? dy : -dy));
}

std::array<double, 4> compositeOverlayAdjust(const QJsonObject& device)
{
    std::array<double, 4> adjust{0.0, 0.0, 0.0, 0.0};
    const QJsonArray values = device.value(QLatin1String("backgroundAdjust")).toArray();
    if (values.size() != qsizetype(adjust.size()))
        return adjust;
    for (const QJsonValue& value : values) {
        if (!value.isDouble())
            return {0.0, 0.0, 0.0, 0.0};
    }
    for (size_t i = 0; i < adjust.size(); ++i)
        adjust[i] = values[qsizetype(i)].toDouble();
    return adjust;
}
