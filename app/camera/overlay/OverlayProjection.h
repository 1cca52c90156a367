#pragma once

#include "geometry/Point2.h"

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <optional>

// A camera image projected onto the overlay raster: the raster covers the
// whole bed at DPM / 1000 pixels per millimetre, y downwards; row 0 is the
// bed's far edge (y = H) unless the device mirrors Y, column 0 its left edge
// (x = 0) unless it mirrors X. Everything here is a function of its inputs,
// so it runs on any thread.

enum class OverlayAlignmentKind {
    None,      // no alignment: the image is delivered as it is
    Aligned,   // a workspace alignment
    LegacyMap, // an older overhead map
    Refused,   // an alignment that does not describe the frames: nothing is delivered
};

// What maps a camera frame onto the bed.
struct OverlayAlignment {
    OverlayAlignmentKind kind = OverlayAlignmentKind::None;
    // Aligned: camera pixels of the frame to bed millimetres (3 x 3 doubles),
    // and the frame's natural DPM.
    cv::Mat projection;
    double dpm = 0.0;
    // LegacyMap: camera pixels of the frame to the older map's pixel space
    // (the raster's orientation, bed centre at the frame centre), and its
    // scale relative to 5800 dots per metre on a 2592-pixel-wide frame.
    cv::Mat legacyPerspective;
    double mapScale = 1.0;
    // Refused: why (alignmentModeText).
    QString refusal;
};

struct OverlayProjectionInput {
    cv::Mat image;         // undistorted frame (8-bit, 1 or 4 channels) or a weight mask
    QSize frameSize;       // the frame's size (the rectangle when nothing is projected)
    OverlayAlignment alignment;
    QSizeF bed;            // work area, mm
    bool mirrorX = false;
    bool mirrorY = false;
    std::optional<double> dpm; // the caller's resolution; else the alignment's, capped
    bool crop = false;         // deliver only the part of the raster the frame covers
    int maxSize = 8;           // "CameraOverlayMaxSize": 1024-pixel units along the longer side
};

// How one frame lands on the raster; shared by an image and its mask.
struct OverlayProjectionPlan {
    bool projected = false;
    cv::Mat transform;  // frame pixels to pixels of the delivered rectangle
    QSize raster;       // the whole bed raster
    QRect rect;         // the delivered part, raster pixels
    int dpm = 1000;
    Point2 centreOffset; // raster pixels from the raster's centre to the rectangle's, y down
};

struct ProjectedOverlay {
    cv::Mat image;
    QRect rect;
    int dpm = 1000;
    Point2 centreOffset;
};

// An overlay layer: the projected image and its projected weight mask.
struct ProjectedOverlayLayer {
    ProjectedOverlay image;
    cv::Mat mask;
};

// The border fill of remaps and warps: grey 72 on a dark background, else 248.
cv::Scalar overlayBackgroundColour(bool darkBackground);

// The automatic DPM's cap: the longer bed side at maxSize x 1024 pixels,
// rounded up to a multiple of 10; 0 (no cap) for maxSize 0 or no bed.
int overlayDpmCap(int maxSize, QSizeF bed);

// The projection of the input's frame; none when the raster would pass the
// program's image allocation limit, or the alignment was refused (the reason
// is logged).
std::optional<OverlayProjectionPlan> planOverlayProjection(const OverlayProjectionInput& input);

// The image through the plan, its borders filled with fill. An empty
// rectangle gives an empty image; a warp that fails gives a copy of the
// image (logged).
cv::Mat warpOverlay(const OverlayProjectionPlan& plan, const cv::Mat& image, const cv::Scalar& fill);

// planOverlayProjection and warpOverlay of the input's image.
std::optional<ProjectedOverlay> projectOverlayImage(const OverlayProjectionInput& input, const cv::Scalar& background);

// The same, with the undistorted weight mask warped by the same plan (fill 0).
std::optional<ProjectedOverlayLayer> projectOverlayLayer(const OverlayProjectionInput& input,
                                                         const cv::Scalar& background, const cv::Mat& weightMask);
