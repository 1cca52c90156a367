#pragma once

#include "geometry/Rect2.h"
#include "job/ScanPathWriter.h"

#include <QImage>
#include <QList>
#include <QMap>

#include <vector>

class BitmapShape;
class PathShape;
class ProgressReporter;
class SpanSet;

// One bitmap rendered for scanning: the one-bit target image (8-bit grey in
// the grey modes), the mask of the pixels the bitmap covers, and its world
// bounds in mm.
struct ScanImage {
    BitmapShape* shape = nullptr;
    QImage image;
    QImage mask;
    Rect2 bounds;
};

// Scans the bitmaps of one image layer, unrotated, into one raster path:
// horizontal lines one interval apart, cut into segments where the target
// images are black. Where bitmaps overlap only the topmost (latest in the
// list) is engraved. The job builder's merged image scans use Scan; the image
// adjustment preview uses GenerateTargetImage alone. GUI thread.
//
// The output path carries the first bitmap's layer, the scan output flag and
// the scan angle; each vertex holds its power factor in c0x and c1x, smooth
// marks the first vertex of every row, and a primitive from a vertex to itself
// is a lead-in or lead-out point.
class ImageScanner
{
public:
    ImageScanner() = default;
    ~ImageScanner();
    ImageScanner(const ImageScanner&) = delete;
    ImageScanner& operator=(const ImageScanner&) = delete;

    // The bitmaps in drawing order; angle in degrees (0 or 180); pixel is the
    // pixel size and line interval in mm; overscan in mm, 0 for none.
    void Scan(const QList<BitmapShape*>& bitmaps, float angle, bool mirrorY, float pixel, float overscan,
              bool bidirectional);
    // Renders and stores the ScanImage of the shape at the pixel size (mm).
    // False when nothing could be rendered; a bitmap too large for the pixel
    // size is also listed in oversized.
    bool GenerateTargetImage(BitmapShape* shape, float pixel);
    // Takes the output over (the scanner no longer owns it).
    PathShape* takeOutput();

    float lineShift = 0.0f;
    float startAdjust = 0.0f;
    float dotCorrection = 0.0f;
    bool axisAlignedStep = false;
    PathShape* output = nullptr; // owned
    QMap<BitmapShape*, ScanImage> images;
    QList<float> rowY; // the y of every scan line in output order, mm
    ProgressReporter* progress = nullptr; // not owned
    int progressBase = 0;
    int progressSpan = 1;
    // Bitmaps left out because their target image would be larger than the
    // renderer allows; the caller tells the user.
    QList<BitmapShape*> oversized;

    // Largest target image side, pixels.
    static constexpr float maxTargetSide = 32767.0f;

private:
    // Scans the lines in output order, each written into the output path
    // as soon as it is known.
    void scanLines(const QList<BitmapShape*>& bitmaps, float angle, bool mirrorY, float d, bool bidirectional,
                   float overscan);
    void scanBitmapRow(const ScanImage& scan, float y, float d, SpanSet& claimed, std::vector<ScanSegment>& row);
    void showProgress(int value);
};
