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
// What the one-bit image modes (all but sketch) read of the canvas that
// paintTargetCanvas paints in 32-bit ARGB: the first byte of every pixel as
// 8-bit grey, and a one-bit mask (as newOneBitImage makes them) set where the
// pixel's alpha is 128 or more.
struct GreyCanvas {
    QImage grey;
    QImage mask;
    bool isNull() const { return grey.isNull() || mask.isNull(); }
};
// Whether painting the source with the transform puts its pixels on the
// canvas unchanged: an image without alpha, grey or RGB, moved by whole pixels.
bool paintsAsCopy(const QImage& source, const QTransform& transform);
// The grey canvas of such a source, copied rather than painted in 32 bits
// (the grey source itself when it fills the canvas). Null images when they
// cannot be made.
GreyCanvas copyGreyCanvas(const QImage& source, const QTransform& transform, const QSize& size, bool negative);
// The grey level that still burns at the lowest power: 254, or 255 (never
// burned) when the active laser's minimum power is exactly 0.
int greyWhiteLevel(const CutSetting& layer);
