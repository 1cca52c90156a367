#pragma once

#include "camera/overlay/OverlayProjection.h"

class CameraReproject;

// One capture's image work as one job, for the camera library's task queue:
// the frame undistorted by the lens model (borders in the background
// colour), then projected by the input (whose image it replaces). The lens
// model is used by one thread at a time: pass the job its own copy.

std::optional<ProjectedOverlay> undistortAndProject(CameraReproject& lens, const cv::Mat& frame,
                                                    OverlayProjectionInput input, const cv::Scalar& background);

// The same with the lens model's weight mask projected alongside.
std::optional<ProjectedOverlayLayer> undistortAndProjectLayer(CameraReproject& lens, const cv::Mat& frame,
                                                              OverlayProjectionInput input,
                                                              const cv::Scalar& background);
