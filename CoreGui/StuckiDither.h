#pragma once

#include <QImage>

// Stucki error diffusion of an 8-bit grey image into a one-bit image (a set
// bit is white, not burned) at a threshold level 0 to 255. Errors are 16-bit
// integers; the first two error rows start with the fixed dither noise, so the
// result is the same in every run.
QImage stuckiDither(const QImage& grey, int threshold);
