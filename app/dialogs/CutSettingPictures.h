#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>

// The pictures the layer editors draw: the scan pattern of the fill and
// image pages and the dither sample. The two editors differ only in the
// arguments.

struct ScanPatternStyle {
    bool offset = false;        // offset fill: rings instead of lines
    bool bidirectional = true;  // scan lines both ways
    bool crossHatch = false;    // a second pass turned 90 degrees
    int angle = 0;              // degrees, counter-clockwise on the work
    QSize size;                 // logical pixels
    qreal pixelRatio = 1.0;
    QColor background;
    bool darkTheme = false;     // lightness inverted
    // The device mirrors exactly one axis: the work appears flipped, so the
    // lines turn the other way (offset rings look the same either way).
    bool flipped = false;
};

QPixmap scanPatternPicture(const ScanPatternStyle& style);

// The source of the dither sample, scaled to the sample size in device pixels.
QImage ditherSampleSource(qreal pixelRatio);

struct DitherSampleStyle {
    int mode = 0;                 // DitherMode
    double halftoneCells = 50.0;  // cells per inch of the halftone mode
    double halftoneAngle = 0.0;
    // The galvo editor's 3D slice mode shows plain black: its result is
    // depth, not dots.
    bool sliceIsBlack = false;
};

// The source converted by the image mode, ready for a label.
QImage ditherSample(const QImage& source, const DitherSampleStyle& style);

// The sample's size in logical pixels.
inline constexpr QSize ditherSampleSize(384, 90);
