#pragma once

#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QImage>
#include <QPointF>
#include <QSize>

#include <array>
#include <functional>
#include <optional>

class BitmapShape;

// What the warp and deform maps share when they resample a bitmap shape into
// a new one: where the image's corners lie in the world, how large the new
// image is and how the new shape is placed. The resamplers read the
// bitmap's processed image (adjustments and crop applied), else its source.

// The world positions of the image's top-left, top-right, bottom-right and
// bottom-left pixel corners (outline vertices 1, 0, 3 and 2 under the world
// transform); none when the outline is not four vertices.
std::optional<std::array<Point2, 4>> bitmapWorldCorners(BitmapShape& bitmap);

// The target of a resampling: the box of the target points (mm), the scale
// (pixels per mm) that gives the target about as many pixels as the source
// over the area it covers, and the target's size in pixels.
struct ResamplePlan {
    Rect2 box;
    double scale = 0.0;
    QSize size;

    // A world point in target pixels.
    QPointF toPixels(const Point2& p) const
    {
        return {(double(p.x) - box.x) * scale, (double(p.y) - box.y) * scale};
    }
};

// The plan for a source of sourceSize pixels covering doubleArea (twice the
// covered area, mm^2) inside box. None when the area is zero or not finite,
// or the target would exceed maxSampledPixels, a side of maxImageSide or a
// resolution an image can state: such a target asks for an image of
// unbounded size and is refused before anything is allocated.
std::optional<ResamplePlan> planResample(QSize sourceSize, double doubleArea, const Rect2& box);

// The bitmap resampled into a new bitmap shape: the target planned from the
// area its image covers (doubleArea, twice that area) and the box of its
// target points, the pixels made by resample (the bitmap's image and the
// plan in, the target image out), the new shape with the bitmap's layer,
// cut-order priority and power scale, the target's resolution set so that
// it covers the box, centred on the box with an identity linear part. None
// when the plan is refused or resample gives a null image. Logs the sizes and
// the resampling time while the debug log is on.
BitmapShape* resampleBitmap(BitmapShape& bitmap, double doubleArea, const Rect2& box,
                            const std::function<QImage(const QImage&, const ResamplePlan&)>& resample);
