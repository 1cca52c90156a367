#pragma once

#include "base/Cancellable.h"
#include "geometry/Point2.h"

#include <QObject>
#include <QRect>
#include <QSize>

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <any>
#include <functional>
#include <memory>
#include <optional>

class AppContext;
class CameraReproject;
class VisionFrame;
class Preferences;
class VisionStreamer;

namespace Vision {
class StreamPlayer;
}

// One camera image on the bed raster: the picture (or weight mask), its crop
// rectangle in raster pixels, the raster's dots per metre and the offset of
// its centre from the raster's centre (raster pixels, y downwards).
struct CaptureProjection {
    cv::Mat image;
    QRect rect;
    int dpm = 1000;
    Point2 offset{0.0f, 0.0f};
};

// The single captures of one camera panel: a still picture from the running
// stream into the document, one undistorted frame after the camera's warm-up
// frames, and the overlay layers (picture and weight mask on the bed raster)
// that the cameras dock composes. One capture at a time (updating()); the
// panel owns one and the callbacks that outlive a call look for it through a
// guarded pointer, so a panel deleted mid-capture is never touched.
//
// The remap, weight mask and warp of one undistorted or overlay capture run
// as one job on the stream's task queue, so a large warp never stops the
// window; the image or layer function and then the completion come back on
// the GUI thread, in that order.
class StillCapture : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void()>;
    using ImageFunction = std::function<void(cv::Mat image, QSize frameSize)>;
    using LayerFunction = std::function<void(cv::Mat image, cv::Mat mask, QRect rect, int dpm, Point2 offset)>;
    // Puts an undistorted picture (or mask, with its own fill) on the bed
    // raster; nothing when it cannot. It runs on the queue's thread, so it
    // must hold copies of everything it reads (alignment, bed, mirroring).
    using Projector =
        std::function<std::optional<CaptureProjection>(const cv::Mat& image, QSize frameSize, const cv::Scalar& fill)>;

    StillCapture(AppContext& context, std::shared_ptr<Vision::StreamPlayer> player, QObject* parent = nullptr);
    ~StillCapture() override;

    // The next frame of the running stream, at full rate, as a grey bitmap
    // "Camera Capture" at the bed centre (undistorted when asked). A lost
    // stream has no frame to give: the user is told, and nothing waits.
    void captureImage(bool undistort, Done completion);
    // One frame after the record's "CameraWarmUpFrames" (0 … 100, warmUp
    // only), undistorted; without a stream device nothing is called.
    void requestUndistortedCameraImage(bool warmUp, ImageFunction image, Done completion);
    // The picture and its weight mask through the projector. A cancel seen
    // before the layer is handed over calls neither function; the capture
    // itself runs to its end.
    void requestOverlayLayers(const Cancellable& cancel, bool warmUp, Projector projector, LayerFunction layer,
                              Done completion);

    bool updating() const { return busy; }
    // The stream dot follows updating().
    void setUpdatingChanged(std::function<void()> changed) { updatingChanged = std::move(changed); }
    const std::shared_ptr<Vision::StreamPlayer>& player() const { return stream; }

    // The border fill of remaps and warps (blue, green, red, alpha).
    static cv::Scalar backgroundColour(const Preferences* preferences);
    // The record's warm-up frame count, limited to 0 … 100.
    static int warmUpFrames(const Vision::StreamPlayer& player);

private:
    // The job's work on the queue's thread, with the frame and the stream's
    // lens copy (null without one); its result goes to the delivery.
    using Work = std::function<std::any(const VisionFrame& frame, CameraReproject* lens)>;
    using Delivery = std::function<void(std::any result)>;

    void setUpdating(bool on);
    void sayStreamLost();
    void onStillFrame(const VisionFrame& frame, bool undistort);
    void streamOneFrame(int skipFrames, Work work, Delivery deliver, Done completion);
    void postFrameJob(const VisionFrame& frame, Work work, Delivery deliver);
    void jobFinished();
    // Clears updating and the subscription, then the completion; waits for a
    // job still on the queue.
    void captureEnded(Done completion);

    AppContext& context;
    std::shared_ptr<Vision::StreamPlayer> stream;
    std::function<void()> updatingChanged; // hook-default: no stream dot to update
    bool busy = false;
    std::shared_ptr<VisionStreamer> subscription;
    bool jobPending = false;
    // hook-default: none (the capture's end, held while its job is still on the queue)
    Done endAfterJob;
    QMetaObject::Connection jobStreamGone;
};
