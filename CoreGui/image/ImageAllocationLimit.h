#pragma once

#include <QtGlobal>

// The one limit on the pixel memory of a decoded image, shared by every image
// reader of the program: the toolkit's readers (QImageReader's allocation
// limit) and our own, which check a size a file states against it before they
// allocate. A file may state any size in a few bytes; without the limit a
// small crafted image takes the whole memory or minutes of decoding.

// The limit the program sets at start-up, in megabytes: room for a 16k x 16k
// colour photograph, far more than an engraving of any bed needs.
constexpr int programImageAllocationLimitMb = 1024;

// The longest side an image may have, whatever its memory: the toolkit's
// smooth scaling (previews) crashes or runs for minutes on sides of a few
// hundred thousand pixels. 65535 is the limit of most formats anyway, and
// 1.6 m at 1000 dots per inch.
constexpr int maxImageSide = 65535;

// The largest raster a sampler or resampler makes of a bitmap, pixels: raster
// scans and the warp and deform resamplers refuse anything larger instead of
// asking for gigabytes.
constexpr qint64 maxSampledPixels = qint64(1) << 29;

// Sets the limit for every reader (the program: programImageAllocationLimitMb).
void setImageAllocationLimit(int megabytes);
// The limit in force, in megabytes; 0 means none.
int imageAllocationLimitMb();
// Whether an image of this size and depth fits the limit and maxImageSide;
// false for sizes below 1.
bool imageAllocationAllowed(qint64 width, qint64 height, int bitsPerPixel);
