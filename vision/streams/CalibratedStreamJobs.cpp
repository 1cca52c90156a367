// The frame processing of Vision::CalibratedStream: its synchronous forms and
// the jobs that run them on the stream's queue.

#include "streams/CalibratedStream.h"

#include "device/CameraReproject.h"
#include "device/UserDeviceCameraAlignment.h"

#include <opencv2/core.hpp>

namespace Vision {

namespace {

bool sameMatrix(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return false;
    return a.empty() || cv::norm(a, b, cv::NORM_INF) == 0;
}

// The parts of a lens model its undistortion depends on.
bool sameLensModel(const CameraReproject& a, const CameraReproject& b)
{
    return a.isCalibrated == b.isCalibrated && a.isFisheye == b.isFisheye && a.distortionFov == b.distortionFov &&
           a.calibrationSize == b.calibrationSize && a.sensorModes == b.sensorModes &&
           sameMatrix(a.cameraMatrix, b.cameraMatrix) &&
           sameMatrix(a.distCoeffs, b.distCoeffs);
}

std::shared_ptr<CameraReproject> freshCopy(const CameraReproject& model)
{
    auto copy = std::make_shared<CameraReproject>(model);
    copy->outputImage = cv::Mat();
    copy->mapsStale = true;
    copy->maskStale = true;
    return copy;
}

} // namespace

std::shared_ptr<CameraReproject> CalibratedStream::jobLens()
{
    if (!lens)
        return {};
    if (!jobLensCopy || !jobLensSource || !sameLensModel(*lens, *jobLensSource)) {
        // Jobs already posted keep the copy they hold.
        jobLensSource = std::make_unique<CameraReproject>(*lens);
        jobLensCopy = freshCopy(*lens);
    }
    return jobLensCopy;
}

FrameProcessing CalibratedStream::processing(bool ownLens)
{
    FrameProcessing p;
    p.lens = !lens ? nullptr : ownLens ? freshCopy(*lens) : jobLens();
    p.canvas = CanvasSettings::from(canvas, fillColour, outputScale);
    p.alignment = alignmentRecord;
    p.mountType = mountKind;
    if (!ownLens)
        p.maps = jobMaps;
    return p;
}

QImage CalibratedStream::undistort(const VisionFrame& frame)
{
    return processing(true).undistort(frame);
}

cv::Mat CalibratedStream::undistortLuma(const VisionFrame& frame)
{
    return processing(true).undistortLuma(frame);
}

QImage CalibratedStream::align(const VisionFrame& frame)
{
    return processing(true).align(frame);
}

cv::Mat CalibratedStream::alignLuma(const VisionFrame& frame)
{
    return processing(true).alignLuma(frame);
}

std::optional<QPointF> CalibratedStream::imageCentreOnCanvas() const
{
    return Vision::imageCentreOnCanvas(alignmentRecord.get(), mountKind,
                                       CanvasSettings::from(canvas, fillColour, outputScale));
}

template <typename Result, typename Work>
Cancellable CalibratedStream::post(Work work, std::function<void(Result)> callback)
{
    Cancellable cancel;
    if (!callback)
        return cancel;
    queue.enqueue(
        [work = std::move(work), cancel]() -> std::any {
            if (cancel.isCancelled())
                return {};
            std::optional<Result> result = work();
            if (!result)
                return {};
            return std::move(*result);
        },
        [callback = std::move(callback), cancel](std::any result, bool error, quint32) {
            if (error || !result.has_value() || cancel.isCancelled())
                return;
            callback(std::any_cast<Result>(std::move(result)));
        });
    return cancel;
}

void CalibratedStream::processAsync(ProcessingWork work, std::function<void(std::any)> callback)
{
    if (!work || !callback)
        return;
    queue.enqueue([work = std::move(work), p = processing(false)]() -> std::any { return work(p); },
                  [callback = std::move(callback)](std::any result, bool error, quint32) {
                      callback(error ? std::any() : std::move(result));
                  });
}

Cancellable CalibratedStream::undistortAsync(const VisionFrame& frame, ImageCallback callback)
{
    if (!callback)
        return {};
    return post<QImage>([p = processing(false), frame] { return std::optional(p.undistort(frame)); },
                        std::move(callback));
}

Cancellable CalibratedStream::undistortLumaAsync(const VisionFrame& frame, MatrixCallback callback)
{
    if (!callback)
        return {};
    return post<cv::Mat>([p = processing(false), frame] { return std::optional(p.undistortLuma(frame)); },
                         std::move(callback));
}

Cancellable CalibratedStream::alignAsync(const VisionFrame& frame, ImageCallback callback)
{
    if (!callback)
        return {};
    return post<QImage>([p = processing(false), frame] { return std::optional(p.align(frame)); },
                        std::move(callback));
}

Cancellable CalibratedStream::alignLumaAsync(const VisionFrame& frame, MatrixCallback callback)
{
    if (!callback)
        return {};
    return post<cv::Mat>([p = processing(false), frame] { return std::optional(p.alignLuma(frame)); },
                         std::move(callback));
}

Cancellable CalibratedStream::previewImageAsync(const VisionFrame& frame, QSize size, ImageCallback callback,
                                                Qt::TransformationMode mode)
{
    return post<QImage>([frame, size, mode] { return FrameProcessing::preview(frame, size, mode); },
                        std::move(callback));
}

} // namespace Vision
