#pragma once

#include <QImage>
#include <QTransform>

class CutSetting;

// A bitmap on the target raster of an image scan: the image its layer's mode
// engraves (one-bit; 8-bit grey in the grey modes) and a one-bit mask of the
// pixels the bitmap covers. Pixels it does not cover never burn.
struct ScanTarget {
    QImage image;
    QImage mask;
};

// Paints the processed source through the transform (see targetImageTransform)
// onto a raster of the size and converts it in the layer's mode; widthMm is
// the bitmap's world width, which sizes halftone cells. An opaque grey or RGB
// source that lands on whole pixels is dithered straight from its pixels in
// the one-bit modes that read grey alone; the outcome is the same. Null
// images when something cannot be made.
ScanTarget paintScanTarget(const QImage& source, const QTransform& transform, const QSize& size,
                           const CutSetting* layer, float widthMm);
