#include "job/ImageScanner.h"

#include "shapes/BitmapShape.h"
#include "base/ProgressReporter.h"
#include "image/OneBitRow.h"
#include "job/ScanTarget.h"
#include "job/SpanSet.h"
#include "render/TargetImage.h"
#include "shapes/path/PathShape.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Calls run(start, end) for each run of burned pixels within [from, limit)
// of a row of an 8-bit grey target, where only 255 is white.
template <typename Run>
void forEachGreyBurnRun(const uchar* row, int from, int limit, Run run)
{
    for (int x = std::max(from, 0); x < limit;) {
        while (x < limit && row[x] == 255)
            ++x;
        const int start = x;
        while (x < limit && row[x] != 255)
            ++x;
        if (start < x)
            run(start, x);
    }
}

// The runs of burned pixels of a one-bit target within its mask: the image's
// segments when no other image overlaps it (none counted for grey targets).
qsizetype burnRunCount(const ScanImage& scan)
{
    if (scan.image.depth() != 1)
        return 0;
    const int width = std::min(scan.image.width(), scan.mask.width());
    const int height = std::min(scan.image.height(), scan.mask.height());
    qsizetype runs = 0;
    for (int y = 0; y < height; ++y)
        runs += countBurnRuns(scan.image.constScanLine(y), scan.mask.constScanLine(y), width);
    return runs;
}

} // namespace

ImageScanner::~ImageScanner()
{
    delete output;
}

PathShape* ImageScanner::takeOutput()
{
    PathShape* out = output;
    output = nullptr;
    return out;
}

bool ImageScanner::GenerateTargetImage(BitmapShape* shape, float pixel)
{
    try {
        if (!(pixel > 0.0f)) {
            qWarning("Image '%s' has no pixel size to engrave at", qPrintable(shape->fileName));
            return false;
        }
        const XForm world = shape->GetWorldTransform();
        const Rect2 box = outlineBoundsIn(shape, world);
        const float w = box.w / pixel;
        const float h = box.h / pixel;
        if (!(w <= maxTargetSide && h <= maxTargetSide)) {
            qWarning("Image '%s' is too large to engrave at %g mm per pixel (%g x %g pixels)",
                     qPrintable(shape->fileName), double(pixel), double(w), double(h));
            if (!oversized.contains(shape))
                oversized.append(shape);
            return false;
        }
        const QImage source = shape->ProcessedImage();
        if (source.isNull())
            return false;
        const ScanTarget target = paintScanTarget(source, targetImageTransform(world, source.size(), w, h),
                                                  QSize(int(wholePixels(w)), int(wholePixels(h))), shape->cutSetting,
                                                  box.w);
        if (target.image.isNull() || target.mask.isNull())
            return false;
        images.insert(shape, ScanImage{shape, target.image, target.mask, box});
        return true;
    } catch (const std::bad_alloc&) {
        qDebug("Bad alloc in ImageScanner::GenerateTargetImage");
    } catch (...) {
        qDebug("Unhandled exception in ImageScanner::GenerateTargetImage");
    }
    return false;
}

void ImageScanner::Scan(const QList<BitmapShape*>& bitmaps, float angle, bool mirrorY, float pixel, float overscan,
                        bool bidirectional)
{
    if (bitmaps.isEmpty())
        return;
    try {
        for (BitmapShape* shape : bitmaps)
            GenerateTargetImage(shape, pixel);
        delete output;
        output = new PathShape;
        output->cutSetting = bitmaps.first()->cutSetting;
        output->outputFlags |= PathShape::ScanOutput;
        output->scanAngle = angle;
        output->powerScale = 1.0f;
        scanLines(bitmaps, angle, mirrorY, pixel, bidirectional, overscan);
    } catch (const std::bad_alloc&) {
        delete output;
        output = nullptr;
        qDebug("Bad alloc in ImageScanner::Scan");
    } catch (...) {
        delete output;
        output = nullptr;
        qDebug("Unhandled exception in ImageScanner::Scan");
    }
}

void ImageScanner::showProgress(int value)
{
    if (progress)
        progress->report(value);
}

void ImageScanner::scanLines(const QList<BitmapShape*>& bitmaps, float angle, bool mirrorY, float d,
                             bool bidirectional, float overscan)
{
    QList<const ScanImage*> topFirst;
    Rect2 united;
    qsizetype expected = 0; // segments when nothing overlaps
    for (auto it = bitmaps.crbegin(); it != bitmaps.crend(); ++it) {
        auto found = images.constFind(*it);
        if (found == images.cend())
            continue;
        if (topFirst.isEmpty())
            united = found->bounds;
        else
            united.unite(found->bounds);
        topFirst.append(&*found);
        expected += burnRunCount(*found);
    }
    rowY.clear();
    if (topFirst.isEmpty() || !(d > 0.0f)) {
        output->setGeometry(PathGeometry(), true);
        return;
    }
    const float gridTop = std::floor(united.y / d);
    const int n = int(std::ceil((united.y + united.h + d) / d)) - int(gridTop) + 1;
    const bool near180 = std::abs(angle - 180.0f) <= 0.001f;
    const bool reversed = n >= 2 && near180 != mirrorY; // the lines run from the top down
    rowY.resize(n);
    ScanPathWriter writer({startAdjust, lineShift, dotCorrection, overscan, bidirectional, axisAlignedStep}, expected,
                          n);
    SpanSet claimed;
    std::vector<ScanSegment> line; // reused from line to line
    const auto byStart = [](const ScanSegment& a, const ScanSegment& b) { return a.x0 < b.x0; };
    try {
        for (int k = 0; k < n; ++k) {
            const int j = reversed ? n - 1 - k : k;
            // Just below the grid line, so a row on an image's edge falls inside.
            const float y = float(j) * d + gridTop * d - 0.0009765625f;
            rowY[k] = y;
            claimed.clear();
            line.clear();
            for (const ScanImage* scan : topFirst)
                if (scan->bounds.y <= y && y < scan->bounds.y + scan->bounds.h)
                    scanBitmapRow(*scan, y, d, claimed, line);
            if (!std::is_sorted(line.begin(), line.end(), byStart))
                std::stable_sort(line.begin(), line.end(), byStart);
            writer.write(line, y);
            if ((k & 127) == 127)
                showProgress(k * progressSpan / n + progressBase);
        }
        output->setGeometry(writer.take(), true);
    } catch (const std::exception& e) {
        qDebug("%s: ran out of memory allocating output data", e.what());
        throw;
    } catch (...) {
        qDebug("Unknown exception: ran out of memory allocating output data");
        throw;
    }
}

void ImageScanner::scanBitmapRow(const ScanImage& scan, float y, float d, SpanSet& claimed,
                                 std::vector<ScanSegment>& row)
{
    const int r = int((y - scan.bounds.y) / d);
    if (r < 0 || r >= scan.image.height() || r >= scan.mask.height())
        return;
    const int width = std::min(scan.image.width(), scan.mask.width());
    const uchar* mask = scan.mask.constScanLine(r);
    const uchar* pixels = scan.image.constScanLine(r);
    const bool oneBit = scan.image.depth() == 1;
    const float x0 = scan.bounds.x;
    const float power = scan.shape ? scan.shape->powerScale : 1.0f;
    // The burn runs of the pixels within [a, b] mm. A run is cut off at the
    // last whole pixel before b, and the pixel after a run is never burned.
    const auto burnRuns = [&](float a, float b) {
        const int i = int((a - x0) / d);
        const float e = (b - x0) / d;
        const int last = std::min(int(e), width);
        const int stop = e < float(width) ? int(std::ceil(e)) : width; // the pixels i < e and i < width
        const auto burn = [&](int from, int to) {
            to = std::min(to, last);
            if (from < to)
                row.push_back({float(from) * d + x0, float(to) * d + x0, power});
        };
        if (oneBit)
            forEachClearRun(pixels, i, stop, burn);
        else
            forEachGreyBurnRun(pixels, i, stop, burn);
    };
    // Runs of covered pixels, free where no higher bitmap claimed them.
    for (int g = findOneBit(mask, 0, width, true); g < width;) {
        const int h = findOneBit(mask, g + 1, width, false);
        const float spanStart = float(g) * d + x0;
        const float spanEnd = float(h) * d + x0;
        claimed.forEachFree(spanStart, spanEnd, burnRuns);
        claimed.insert(spanStart, spanEnd);
        g = h < width ? findOneBit(mask, h + 1, width, true) : width;
    }
}
