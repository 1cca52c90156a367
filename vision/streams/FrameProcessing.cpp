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
    if (picture.isNull() || isPlaceholder(frame) || !lens || !lens->isCalibrated)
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
    if (luma.empty() || isPlaceholder(frame) || !lens || !lens->isCalibrated)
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

QImage FrameProcessing::align(const VisionFrame& frame) const
{
    const QImage undistorted = undistort(frame);
    if (undistorted.isNull() || !aligns(frame))
        return undistorted;
    const QImage bgr = undistorted.convertToFormat(QImage::Format_BGR888);
    const cv::Mat matrix =
        cv::Mat(bgr.height(), bgr.width(), CV_8UC3, const_cast<uchar*>(bgr.constBits()), size_t(bgr.bytesPerLine()))
            .clone();
    CanvasProjection projection =
        computeCanvasProjection(matrix, *alignment, mountType, canvas.origin(mountType), true, canvas);
    if (!projection.valid)
        return undistorted;
    projectImageToCanvas(matrix, projection, mountType);
    cv::Mat& c = projection.canvas;
    cv::cvtColor(c, c, cv::COLOR_BGR2RGB);
    return QImage(c.data, c.cols, c.rows, int(c.step), QImage::Format_RGB888).copy();
}

cv::Mat FrameProcessing::alignLuma(const VisionFrame& frame) const
{
    const cv::Mat undistorted = undistortLuma(frame);
    if (undistorted.empty() || !aligns(frame) || undistorted.channels() != 1)
        return undistorted;
    CanvasProjection projection =
        computeCanvasProjection(undistorted, *alignment, mountType, canvas.origin(mountType), false, canvas);
    if (!projection.valid)
        return undistorted;
    projectImageToCanvas(undistorted, projection, mountType);
    return projection.canvas;
}

std::optional<QPointF> FrameProcessing::imageCentreOnCanvas() const
{
    return Vision::imageCentreOnCanvas(alignment.get(), mountType, canvas);
}

std::optional<QImage> FrameProcessing::preview(const VisionFrame& frame, QSize size)
{
    const QImage picture = frame.toImage();
    if (picture.isNull())
        return std::nullopt;
    if (size.isEmpty() || size == picture.size())
        return picture;
    return picture.scaled(size, Qt::KeepAspectRatio,
                          isPlaceholder(frame) ? Qt::SmoothTransformation : Qt::FastTransformation);
}

} // namespace Vision
