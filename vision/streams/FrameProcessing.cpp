#include "streams/FrameProcessing.h"

#include "device/CameraReproject.h"
#include "device/UserDeviceCameraAlignment.h"
#include "image/ImageMatrix.h"

#include <opencv2/imgproc.hpp>

namespace Vision {

namespace {

bool isPlaceholder(const VisionFrame& frame)
{
    return frame && frame->placeholder;
}

cv::Scalar border(const CanvasSettings& canvas)
{
    const auto& b = canvas.background;
    return cv::Scalar(b[0], b[1], b[2], b[3]);
}

} // namespace

void FrameProcessing::prepareLens(cv::Size size) const
{
    if (lens->imageSize != size) {
        lens->imageSize = size;
        lens->mapsStale = true;
        lens->maskStale = true;
    }
}

QImage FrameProcessing::undistort(const VisionFrame& frame) const
{
    const QImage picture = frame.toImage();
    if (picture.isNull() || isPlaceholder(frame) || !lens || !lens->undistorts(cv::Size(picture.width(), picture.height())))
        return picture;
    const cv::Mat matrix = imageToMatrix(picture, true);
    prepareLens(matrix.size());
    QImage result;
    lens->UndistortImage(matrix, result, border(canvas), true);
    return result;
}

cv::Mat FrameProcessing::undistortLuma(const VisionFrame& frame) const
{
    const cv::Mat luma = frame.toLumaMat();
    if (luma.empty() || isPlaceholder(frame) || !lens || !lens->undistorts(luma.size()))
        return luma;
    prepareLens(luma.size());
    cv::Mat result;
    lens->UndistortImage(luma, result, border(canvas));
    // The lens model writes its next result elsewhere, but a copy keeps the
    // receiver independent of how it manages its buffer.
    return result.data == luma.data ? result : result.clone();
}

bool FrameProcessing::aligns(const VisionFrame& frame) const
{
    return !isPlaceholder(frame) && alignment && alignment->valid;
}

std::optional<CanvasProjection> FrameProcessing::prepareAlignment(cv::Size size) const
{
    CanvasProjection projection = canvasPlacement(size, *alignment, lens ? lens->sensorModes : SensorModes(),
                                                  mountType, canvas.origin(mountType), canvas);
    if (!projection.valid)
        return std::nullopt;
    if (lens && lens->undistorts(size))
        prepareLens(size);
    maps->prepare(lens, size, projection);
    return projection;
}

QImage FrameProcessing::align(const VisionFrame& frame) const
{
    if (!aligns(frame))
        return undistort(frame);
    QImage picture = frame.toImage();
    if (picture.isNull())
        return picture;
    if (picture.format() != QImage::Format_RGB32)
        picture.convertTo(QImage::Format_RGB32);
    const std::optional<CanvasProjection> projection = prepareAlignment({picture.width(), picture.height()});
    if (!projection)
        return undistort(frame);
    const cv::Mat source(picture.height(), picture.width(), CV_8UC4, const_cast<uchar*>(picture.constBits()),
                         size_t(picture.bytesPerLine()));
    const CanvasGeometry& g = projection->geometry;
    QImage result(g.innerWidth + 2 * g.margin, g.innerHeight + 2 * g.margin, QImage::Format_RGB32);
    if (result.isNull())
        return result;
    cv::Mat target(result.height(), result.width(), CV_8UC4, result.bits(), size_t(result.bytesPerLine()));
    maps->project(source, target, border(canvas));
    return result;
}

cv::Mat FrameProcessing::alignLuma(const VisionFrame& frame) const
{
    const cv::Mat luma = aligns(frame) ? frame.toLumaMat() : cv::Mat();
    if (luma.empty() || luma.channels() != 1)
        return undistortLuma(frame);
    const std::optional<CanvasProjection> projection = prepareAlignment(luma.size());
    if (!projection)
        return undistortLuma(frame);
    const CanvasGeometry& g = projection->geometry;
    cv::Mat result(g.innerHeight + 2 * g.margin, g.innerWidth + 2 * g.margin, CV_8UC1);
    maps->project(luma, result, border(canvas));
    return result;
}

std::optional<QPointF> FrameProcessing::imageCentreOnCanvas() const
{
    return Vision::imageCentreOnCanvas(alignment.get(), mountType, canvas);
}

std::optional<QImage> FrameProcessing::preview(const VisionFrame& frame, QSize size, Qt::TransformationMode mode)
{
    const QImage picture = frame.toImage();
    if (picture.isNull())
        return std::nullopt;
    if (size.isEmpty() || size == picture.size())
        return picture;
    // Smoothed, a line one pixel wide (a grid's, a target's) survives; a
    // fast scaling samples pixels and may lose it.
    return picture.scaled(size, Qt::KeepAspectRatio, mode);
}

} // namespace Vision
