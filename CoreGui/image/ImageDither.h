#pragma once

#include <QImage>

struct DitherTables;

// Turning a grey image into the one-bit image an image layer engraves. The
// results are one-bit images (least significant bit first) of the input's
// size with a colour table of black (index 0) and white (index 1): a set bit
// is white and not burned, a clear bit is burned.
//
// Inputs are 8-bit grey, or 32-bit images whose first byte (blue) carries the
// grey level; other formats are converted to 8-bit grey first (16-bit and
// 64-bit ones are read whole by thresholdImage). Threshold levels are 0 to 255.

// The one-bit image of an image mode (DitherMode), 0 to 6, 8 and 10; a copy
// of the input for the grey modes 9 and 11; a null image for halftone (7,
// see runHalftone) and unknown modes. Sketch (8) always uses level 64.
QImage ditherImage(const DitherTables& tables, const QImage& grey, int mode, int threshold);

// White where low <= value <= high. 16-bit values are compared with the
// bounds widened to 16 bits; a 32-bit pixel with alpha below half is white.
QImage thresholdImage(const DitherTables& tables, const QImage& image, int low, int high);
// White where matrix entry + tone >= threshold * 8.
QImage orderedDither(const DitherTables& tables, const QImage& image, const qint16* matrix, int threshold);
QImage floydSteinbergDither(const DitherTables& tables, const QImage& image, int threshold);
QImage atkinsonDither(const DitherTables& tables, const QImage& image, int threshold);
QImage stuckiDither(const DitherTables& tables, const QImage& image, int threshold);
QImage jarvisDither(const DitherTables& tables, const QImage& image, int threshold);
// Gaussian adaptive threshold with constant level / 4; suits line drawings.
QImage sketchThreshold(const DitherTables& tables, const QImage& image, int level);

// An empty one-bit image (all black) of the given size with the colour table above.
QImage newOneBitImage(int width, int height);
inline bool oneBitWhite(const uchar* row, int x)
{
    return (row[x >> 3] >> (x & 7)) & 1;
}
inline void setOneBitWhite(uchar* row, int x)
{
    row[x >> 3] |= uchar(1u << (x & 7));
}
