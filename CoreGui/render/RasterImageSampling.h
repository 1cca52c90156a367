#pragma once

#include "geometry/Rect2.h"
#include "image/ImageAllocationLimit.h"

#include <QImage>
#include <QList>

class BitmapShape;
class ProgressReporter;

// What the raster image samplers read of a raster scan run: the scan angle
// and line interval, the scan-space bounds of the run's shapes, the image
// threshold (0 to 255), whether only the processed image is wanted, and the
// progress lent to the run.
struct ImageSampleGrid {
    float angleRad = 0.0f;
    float interval = 0.1f;
    Rect2 scanBounds;
    int threshold = 128;
    bool imageOnly = false;
    ProgressReporter* progress = nullptr; // not owned
    int progressBase = 0;
    int progressSpan = 1;
};

// One crossing of a scan line, x in scan space (mm); pairs of crossings in
// increasing x bound the burn segments.
struct ImageCrossing {
    float x = 0.0f;
    int winding = 0;
    float power = 1.0f;
};

// What a sampler gives back: the crossings per sampled image row (row i feeds
// scan line i), the row offset the scan lines take, and with imageOnly the
// processed image as it would be engraved.
struct ImageSample {
    float imageRowOffset = 0.0f;
    QList<QList<ImageCrossing>> lines;
    QImage processedImage;
    // The sampled raster would have been too large to allocate: nothing was
    // sampled, and the caller must tell the user rather than engrave without it.
    bool oversized = false;
};

// The entry point of a raster scan for a bitmap: the grey sampler for the
// grayscale and dot modes, the dithered one otherwise.
ImageSample sampleBitmap(BitmapShape* bitmap, const ImageSampleGrid& grid);
// One-bit modes: each run of burned pixels becomes a crossing pair at the
// bitmap's power scale; a threshold layer with a ramp length fades its edges.
ImageSample sampleDitheredImage(BitmapShape* bitmap, const ImageSampleGrid& grid);
// Grayscale: each run of equal grey becomes a pair with power (254 - grey) /
// 254; dot mode: each non-white pixel one crossing with that power.
ImageSample sampleGrayscaleImage(BitmapShape* bitmap, const ImageSampleGrid& grid);
// Ramp mode: dark areas burn fully inside and fade to the lowest power over
// rampPixels towards white. p is the pixel size (mm), power the power scale.
ImageSample sampleRampImage(const QImage& oneBit, int rampPixels, float p, float power, const ImageSampleGrid& grid);
// Distance (pixels, rounded) from (x, y) to the nearest white pixel within
// radius; radius when there is none.
int nearestWhiteDistance(const QImage& oneBit, int x, int y, int radius);
