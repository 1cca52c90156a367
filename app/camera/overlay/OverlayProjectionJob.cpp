#include "camera/overlay/OverlayProjectionJob.h"

#include "device/CameraReproject.h"

namespace {
cv::Mat undistorted(CameraReproject& lens, const cv::Mat& frame, const cv::Scalar& background)
{
    // Tables and mask of another frame size are rebuilt (the remap alone would reuse them).
    if (lens.imageSize != frame.size()) {
        lens.imageSize = frame.size();
        lens.mapsStale = true;
        lens.maskStale = true;
    }
    cv::Mat image;
    lens.UndistortImage(frame, image, background);
    return image;
}
} // namespace

std::optional<ProjectedOverlay> undistortAndProject(CameraReproject& lens, const cv::Mat& frame,
                                                    OverlayProjectionInput input, const cv::Scalar& background)
{
    input.image = undistorted(lens, frame, background);
    return projectOverlayImage(input, background);
}

std::optional<ProjectedOverlayLayer> undistortAndProjectLayer(CameraReproject& lens, const cv::Mat& frame,
                                                              OverlayProjectionInput input,
                                                              const cv::Scalar& background)
{
    input.image = undistorted(lens, frame, background);
    // The mask after the remap: it is made for the size the remap tables were built for.
    const cv::Mat mask = lens.ComputeUndistortMask();
    return projectOverlayLayer(input, background, mask);
}
