#include "camera/overlay/StillCapture.h"

#include "camera/overlay/CaptureBitmap.h"
#include "context/AppContext.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"

#include "cameras/VisionStreamer.h"
#include "device/CameraReproject.h"
#include "device/UserDeviceCamera.h"
#include "frames/VisionFrame.h"
#include "image/ImageMatrix.h"
#include "player/StreamPlayer.h"
#include "streams/CalibratedStream.h"

#include <QDebug>
#include <QImage>
#include <QJsonValue>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int maxWarmUpFrames = 100;

struct UndistortedFrame {
    cv::Mat image;
    QSize size{0, 0};
};

struct OverlayLayer {
    CaptureProjection image;
    cv::Mat mask;
};

// The frame without lens distortion, as a copy of its own: colour pictures in
// four channels, else the luminance.
UndistortedFrame undistortFrame(const VisionFrame& frame, CameraReproject* lens, bool colour, const cv::Scalar& fill)
{
    UndistortedFrame result;
    if (!frame)
        return result;
    result.size = frame->size;
    cv::Mat out;
    if (colour) {
        const QImage picture = frame.toImage();
        if (picture.isNull())
            return result;
        if (lens)
            lens->UndistortImage(picture, out, fill, true, false);
        else
            out = imageToMatrix(picture, true);
    } else {
        const cv::Mat luma = frame.toLumaMat();
        if (luma.empty())
            return result;
        if (lens)
            lens->UndistortImage(luma, out, fill);
        else
            out = luma;
    }
    result.image = out.clone();
    return result;
}

// The layer of one frame: the projected picture and the projected weight
// mask, which share the picture's rectangle, DPM and offset. Nothing when a
// projection fails or the mask does not fit the picture.
std::optional<OverlayLayer> projectFrame(const UndistortedFrame& frame, CameraReproject* lens,
                                         const StillCapture::Projector& projector, const cv::Scalar& fill)
{
    if (frame.image.empty() || !lens)
        return std::nullopt;
    std::optional<CaptureProjection> picture = projector(frame.image, frame.size, fill);
    if (!picture)
        return std::nullopt;
    const cv::Mat weights = lens->ComputeUndistortMask();
    if (weights.size() != frame.image.size() || weights.type() != CV_8UC1) {
        qWarning().noquote() << "OVERLAY: weight mask" << weights.cols << "x" << weights.rows
                             << "does not fit the frame" << frame.image.cols << "x" << frame.image.rows;
        return std::nullopt;
    }
    std::optional<CaptureProjection> mask = projector(weights.clone(), frame.size, cv::Scalar(0, 0, 0, 0));
    if (!mask || mask->image.size() != picture->image.size())
        return std::nullopt;
    return OverlayLayer{std::move(*picture), std::move(mask->image)};
}

} // namespace

StillCapture::StillCapture(AppContext& context, std::shared_ptr<Vision::StreamPlayer> player, QObject* parent)
    : QObject(parent), context(context), stream(std::move(player))
{
    // A capture waiting for a frame of a stream that was lost ends at once:
    // the panel's "Updating overlay" would otherwise wait for the camera.
    if (stream)
        connect(stream.get(), &Vision::StreamPlayer::connectionStateChanged, this, [this] {
            if (subscription && stream->isStreamLost())
                std::shared_ptr<VisionStreamer>(subscription)->stop();
        });
}

StillCapture::~StillCapture() { disconnect(jobStreamGone); }

cv::Scalar StillCapture::backgroundColour(const Preferences* preferences)
{
    const double grey = preferences && preferences->DarkBackground ? 72.0 : 248.0;
    return cv::Scalar(grey, grey, grey, 255.0);
}

int StillCapture::warmUpFrames(const Vision::StreamPlayer& player)
{
    const auto& record = player.cameraRecord();
    if (!record)
        return 0;
    return std::clamp(record->json.value(QStringLiteral("CameraWarmUpFrames")).toInt(0), 0, maxWarmUpFrames);
}

void StillCapture::setUpdating(bool on)
{
    busy = on;
    if (updatingChanged)
        updatingChanged();
}

void StillCapture::captureImage(bool undistort, Done completion)
{
    qDebug().nospace() << "STREAM: CaptureImage begin this=" << static_cast<const void*>(this)
                       << " undistort=" << undistort;
    if (!stream || stream->state() != Vision::ConnectionState::Connected) {
        qDebug().noquote() << "STREAM: CaptureImage not connected - early exit";
        if (completion)
            completion();
        return;
    }
    if (stream->isStreamLost()) {
        qDebug().noquote() << "STREAM: CaptureImage stream lost - early exit";
        sayStreamLost();
        if (completion)
            completion();
        return;
    }
    if (busy) {
        qDebug().noquote() << "STREAM: CaptureImage already updating - skipping";
        if (completion)
            completion();
        return;
    }
    setUpdating(true);
    stream->setFullRate(true);
    qDebug().noquote() << "STREAM: CaptureImage requesting frame from running stream";
    QPointer<StillCapture> self(this);
    auto taken = std::make_shared<bool>(false);
    stream->requestFrame(
        [self, undistort, taken](VisionFrame frame) {
            *taken = true;
            if (self && frame)
                self->onStillFrame(frame, undistort);
        },
        [self, taken, completion = std::move(completion)] {
            if (self) {
                self->stream->setFullRate(false);
                self->setUpdating(false);
                // The stream was lost while the capture waited for its frame.
                if (!*taken && self->stream->isStreamLost())
                    self->sayStreamLost();
            }
            if (completion)
                completion();
        });
}

void StillCapture::sayStreamLost()
{
    showWarningMessage(tr("Cannot Capture"),
                       tr("The camera's stream is lost, so there is no picture to capture. Corvane keeps trying "
                          "to reach the camera: capture again once its picture is back."),
                       false, false, context.dialogParent());
}

void StillCapture::onStillFrame(const VisionFrame& frame, bool undistort)
{
    qDebug().noquote() << "STREAM: CaptureImage processing frame";
    const cv::Mat luma = frame.toLumaMat();
    if (luma.empty())
        return;
    cv::Mat picture = luma;
    if (undistort)
        stream->lensModel().UndistortImage(luma, picture, backgroundColour(context.preferences()));
    QImage image;
    matToQImage(picture, image, false);
    addCaptureAsBitmap(context, image);
}

void StillCapture::requestUndistortedCameraImage(bool warmUp, ImageFunction image, Done completion)
{
    if (!stream || !stream->device())
        return;
    if (stream->isStreamLost()) {
        if (completion)
            completion();
        return;
    }
    const int skip = warmUp ? warmUpFrames(*stream) : 0;
    if (busy) {
        if (completion)
            completion();
        return;
    }
    setUpdating(true);
    const cv::Scalar fill = backgroundColour(context.preferences());
    const bool colour = context.preferences() && context.preferences()->ColorCameraView;
    Work work = [colour, fill](const VisionFrame& frame, CameraReproject* lens) -> std::any {
        return undistortFrame(frame, lens, colour, fill);
    };
    Delivery deliver = [image = std::move(image)](std::any result) {
        if (!image || !result.has_value())
            return;
        const auto frame = std::any_cast<UndistortedFrame>(std::move(result));
        image(frame.image, frame.size);
    };
    streamOneFrame(skip, std::move(work), std::move(deliver), std::move(completion));
}

void StillCapture::requestOverlayLayers(const Cancellable& cancel, bool warmUp, Projector projector,
                                        LayerFunction layer, Done completion)
{
    if (!stream || stream->isStreamLost()
        || (stream->state() != Vision::ConnectionState::Connected && !stream->isDeviceStreaming())) {
        if (completion)
            completion();
        return;
    }
    Done wrapped = [cancel, completion = std::move(completion)] {
        if (!cancel.isCancelled() && completion)
            completion();
    };
    if (!stream->device())
        return;
    const int skip = warmUp ? warmUpFrames(*stream) : 0;
    if (busy) {
        wrapped();
        return;
    }
    setUpdating(true);
    const cv::Scalar fill = backgroundColour(context.preferences());
    const bool colour = context.preferences() && context.preferences()->ColorCameraView;
    Work work = [colour, fill, cancel, projector = std::move(projector)](const VisionFrame& frame,
                                                                         CameraReproject* lens) -> std::any {
        const UndistortedFrame undistorted = undistortFrame(frame, lens, colour, fill);
        if (cancel.isCancelled() || !projector)
            return {};
        std::optional<OverlayLayer> result = projectFrame(undistorted, lens, projector, fill);
        if (!result)
            return {};
        return std::move(*result);
    };
    Delivery deliver = [cancel, layer = std::move(layer)](std::any result) {
        if (cancel.isCancelled() || !layer || !result.has_value())
            return;
        const auto made = std::any_cast<OverlayLayer>(std::move(result));
        layer(made.image.image, made.mask, made.image.rect, made.image.dpm, made.image.offset);
    };
    streamOneFrame(skip, std::move(work), std::move(deliver), std::move(wrapped));
}

void StillCapture::streamOneFrame(int skipFrames, Work work, Delivery deliver, Done completion)
{
    QPointer<StillCapture> self(this);
    stream->deviceStream(
        skipFrames, 1, 0.0f,
        [self](std::shared_ptr<VisionStreamer> subscribed) {
            if (self)
                self->subscription = std::move(subscribed);
        },
        [self, work = std::move(work), deliver = std::move(deliver)](VisionFrame frame) {
            if (self)
                self->postFrameJob(frame, work, deliver);
        },
        [self, completion = std::move(completion)] {
            if (self)
                self->captureEnded(completion);
        });
}

void StillCapture::postFrameJob(const VisionFrame& frame, Work work, Delivery deliver)
{
    Vision::CalibratedStream* target = stream->stream();
    if (!target)
        return;
    jobPending = true;
    disconnect(jobStreamGone);
    // A stream deleted with the job still queued drops it: the capture ends all the same.
    jobStreamGone = connect(target, &QObject::destroyed, this, [this] { jobFinished(); });
    QPointer<StillCapture> self(this);
    target->processAsync(
        [frame, work = std::move(work)](const Vision::FrameProcessing& processing) {
            return work(frame, processing.lens.get());
        },
        [self, deliver = std::move(deliver)](std::any result) {
            if (!self)
                return;
            deliver(std::move(result));
            if (self)
                self->jobFinished();
        });
}

void StillCapture::jobFinished()
{
    disconnect(jobStreamGone);
    jobPending = false;
    if (endAfterJob) {
        Done end = std::move(endAfterJob);
        endAfterJob = {};
        end();
    }
}

void StillCapture::captureEnded(Done completion)
{
    if (jobPending) {
        endAfterJob = [this, completion = std::move(completion)] { captureEnded(completion); };
        return;
    }
    setUpdating(false);
    subscription.reset();
    if (completion)
        completion();
}
