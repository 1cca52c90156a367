#pragma once

#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <QImage>
#include <QTransform>

#include <cmath>

class BitmapShape;
class CutSetting;

// Steps shared by the renderers that put a bitmap onto a raster of scan
// pixels (the image scanner and the raster samplers).

// Bounds of the bitmap's outline mapped by the transform.
Rect2 outlineBoundsIn(BitmapShape* shape, const XForm& map);
// Whole pixels in a length of size pixels: truncated, but a size that
// misses a whole number only by float rounding (10 mm / 0.1 mm) counts it.
inline qint64 wholePixels(double size)
{
    return qint64(std::floor(size + 1e-3));
}
// The painter transform that maps the whole source image onto a raster of
// width x height pixels through map, moved onto whole pixels.
QTransform targetImageTransform(const XForm& map, const QSize& source, double width, double height);
// A canvas of the given size and format, transparent white (transparent
// black when negative), with the source painted through the transform;
// smooth unless the layer passes pixels through. Null when it cannot be made.
QImage paintTargetCanvas(const QImage& source, const QTransform& transform, const QSize& size, QImage::Format format,
                         bool negative, bool smooth);
// The grey level that still burns at the lowest power: 254, or 255 (never
// burned) when the active laser's minimum power is exactly 0.
int greyWhiteLevel(const CutSetting& layer);
