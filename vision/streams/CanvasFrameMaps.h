#pragma once

#include "streams/CanvasProjection.h"

#include <opencv2/core/mat.hpp>

#include <memory>

class CameraReproject;

namespace Vision {

// The one remap that takes a camera frame straight onto the workspace canvas:
// the lens's undistortion and the alignment's warp composed into a single
// table, built once for a frame size, lens and placement and reused for every
// frame. One resampling instead of two (undistort, then warp) halves the work
// of a live aligned picture and skips the full-size undistorted picture.
//
// The picture matches the two-step one: canvas pixels whose undistorted
// point the lens cannot see get the lens's border colour, those off the
// undistorted picture stay white, and the frame line is drawn as before.
// The two differ by the second resampling's blur and along the undistorted
// picture's edge (at most a pixel).
//
// Used by one job at a time (the stream's queue thread), like the lens copy.
class CanvasFrameMaps
{
public:
    // Readies the tables for frames of size through lens (none or an
    // uncalibrated one: the warp alone) onto projection's canvas; kept when
    // nothing they depend on changed.
    void prepare(const std::shared_ptr<CameraReproject>& lens, cv::Size size, const CanvasProjection& projection);
    // Projects the frame (8-bit, 1 or 4 channels, of the prepared size) into
    // canvas (the projection's size and frame's type): white around the seen
    // part, lensBorder where the lens sees nothing, and the frame line.
    void project(const cv::Mat& frame, cv::Mat& canvas, const cv::Scalar& lensBorder) const;

private:
    struct Key {
        std::weak_ptr<CameraReproject> lens;
        bool calibrated = false;
        cv::Size size;
        cv::Mat warp;
        CanvasGeometry geometry;
        int interpolation = 0;
    };
    bool matches(const std::shared_ptr<CameraReproject>& lens, cv::Size size, const CanvasProjection& projection) const;
    void build(const std::shared_ptr<CameraReproject>& lens, cv::Size size, const CanvasProjection& projection);

    Key key;
    bool built = false;
    cv::Rect seen;       // the part of the canvas the frame reaches
    cv::Mat map1, map2;  // frame pixels of each canvas pixel in seen (fixed point)
    cv::Mat offPicture;  // in seen: 255 where the undistorted picture ends (white there); empty for none
    bool lensBorderUsed = false; // a lens draws its border colour; without one the border is white
};

} // namespace Vision
