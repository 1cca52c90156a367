#include "job/ImageScanner.h"

#include "shapes/BitmapShape.h"
#include "base/ProgressReporter.h"
#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "image/DitherTables.h"
#include "image/Halftone.h"
#include "image/ImageDither.h"
#include "shapes/path/PathShape.h"
#include "job/SpanSet.h"
#include "render/TargetImage.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

bool isGreyMode(int mode)
{
    return mode == Dither_Grayscale || mode == Dither_3DSlice;
}

// Whether pixel x of a row of the target image is left unburned.
bool targetWhite(const QImage& image, const uchar* row, int x)
{
    return image.depth() == 1 ? oneBitWhite(row, x) : row[x] == 255;
}

PathVert scanVertex(float x, float y, float power, bool lineStart)
{
    return PathVert({x, y}, {power, 0.0f}, {power, 0.0f}, lineStart);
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
        const CutSetting* layer = shape->cutSetting;
        const bool negative = layer && layer->negative;
        const bool passThrough = layer && layer->passThrough;
        const int mode = layer ? layer->ditherMode : int(Dither_Threshold);

        const QTransform m = targetImageTransform(world, source.size(), w, h);
        const QImage canvas =
            paintTargetCanvas(source, m, QSize(int(wholePixels(w)), int(wholePixels(h))), QImage::Format_ARGB32,
                              negative, !passThrough);
        if (canvas.isNull())
            return false;

        DitherTables tables;
        buildDitherTables(tables, 1.0f);
        QImage result;
        if (mode == Dither_Halftone) {
            const float cellsPerInch = layer ? layer->cellsPerInch : 50.0f;
            const float angle = layer ? layer->halftoneAngle : 0.0f;
            result = runHalftone(tables, canvas, float(canvas.width()) / box.w * 25.4f / cellsPerInch, angle);
        } else if (isGreyMode(mode)) {
            result = canvas.convertToFormat(QImage::Format_Grayscale8);
        } else {
            result = ditherImage(tables, canvas, mode, 128);
        }
        if (result.isNull())
            return false;
        if (negative)
            result.invertPixels();

        QImage mask = newOneBitImage(result.width(), result.height());
        if (mask.isNull())
            return false;
        const int white = layer ? greyWhiteLevel(*layer) : 254;
        for (int y = 0; y < result.height(); ++y) {
            const QRgb* argb = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
            uchar* out = result.scanLine(y);
            uchar* covered = mask.scanLine(y);
            for (int x = 0; x < result.width(); ++x) {
                if (isGreyMode(mode)) {
                    if (argb[x] > 0x7F000000u) {
                        if (out[x] == 255)
                            out[x] = uchar(white);
                        setOneBitWhite(covered, x);
                    } else {
                        out[x] = 255;
                    }
                } else if (qAlpha(argb[x]) >= 128) {
                    setOneBitWhite(covered, x);
                } else {
                    setOneBitWhite(out, x); // transparent never burns
                }
            }
        }
        images.insert(shape, ScanImage{shape, result, mask, box});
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
        scanRows(bitmaps, angle, mirrorY, pixel);
        emitPaths(0.0f, bidirectional, overscan);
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

void ImageScanner::scanRows(const QList<BitmapShape*>& bitmaps, float angle, bool mirrorY, float d)
{
    QList<const ScanImage*> topFirst;
    Rect2 united;
    for (auto it = bitmaps.crbegin(); it != bitmaps.crend(); ++it) {
        auto found = images.constFind(*it);
        if (found == images.cend())
            continue;
        if (topFirst.isEmpty())
            united = found->bounds;
        else
            united.unite(found->bounds);
        topFirst.append(&*found);
    }
    rows.clear();
    rowY.clear();
    if (topFirst.isEmpty() || !(d > 0.0f))
        return;
    const float gridTop = std::floor(united.y / d);
    const int n = int(std::ceil((united.y + united.h + d) / d)) - int(gridTop) + 1;
    rows.resize(n);
    rowY.resize(n);
    for (int j = 0; j < n; ++j) {
        // Just below the grid line, so a row on an image's edge falls inside.
        const float y = float(j) * d + gridTop * d - 0.0009765625f;
        rowY[j] = y;
        SpanSet claimed;
        for (const ScanImage* scan : topFirst)
            if (scan->bounds.y <= y && y < scan->bounds.y + scan->bounds.h)
                scanBitmapRow(*scan, y, d, claimed, rows[j]);
        std::stable_sort(rows[j].begin(), rows[j].end(),
                         [](const ScanSegment& a, const ScanSegment& b) { return a.x0 < b.x0; });
        if ((j & 127) == 127)
            showProgress(j * progressSpan / 2 / n + progressBase);
    }
    const bool near180 = std::abs(angle - 180.0f) <= 0.001f;
    if (n >= 2 && near180 != mirrorY) {
        std::reverse(rows.begin(), rows.end());
        std::reverse(rowY.begin(), rowY.end());
    }
}

void ImageScanner::scanBitmapRow(const ScanImage& scan, float y, float d, SpanSet& claimed, QList<ScanSegment>& row)
{
    const int r = int((y - scan.bounds.y) / d);
    if (r < 0 || r >= scan.image.height() || r >= scan.mask.height())
        return;
    const int width = std::min(scan.image.width(), scan.mask.width());
    const uchar* mask = scan.mask.constScanLine(r);
    const uchar* pixels = scan.image.constScanLine(r);
    const float x0 = scan.bounds.x;
    const float power = scan.shape ? scan.shape->powerScale : 1.0f;
    int g = 0;
    while (g < width) {
        // Runs of covered pixels, a byte at a time where the byte is uniform.
        if ((g & 7) == 0 && mask[g >> 3] == 0) {
            g += 8;
            continue;
        }
        if (!oneBitWhite(mask, g)) {
            ++g;
            continue;
        }
        int h = g + 1;
        while (h < width) {
            if ((h & 7) == 0 && mask[h >> 3] == 0xFF && h + 8 <= width)
                h += 8;
            else if (oneBitWhite(mask, h))
                ++h;
            else
                break;
        }
        const float spanStart = float(g) * d + x0;
        const float spanEnd = float(h) * d + x0;
        for (const SpanSet::Span& part : claimed.subtract(spanStart, spanEnd)) {
            int i = int((part.start - x0) / d);
            const float e = (part.end - x0) / d;
            const int last = std::min(int(e), width);
            while (i < e && i < width) {
                while (i < e && i < width && targetWhite(scan.image, pixels, i))
                    ++i;
                if (!(i < e) || i >= width)
                    break;
                int k = i + 1;
                while (k < e && k < width && !targetWhite(scan.image, pixels, k))
                    ++k;
                k = std::min(k, last);
                if (i < k)
                    row.append({float(i) * d + x0, float(k) * d + x0, power});
                i = k + 1;
            }
        }
        claimed.insert(spanStart, spanEnd);
        g = h;
    }
}

void ImageScanner::emitPaths(float yOffset, bool bidirectional, float overscan)
{
    try {
        emitRows(yOffset, bidirectional, overscan);
    } catch (const std::exception& e) {
        qDebug("%s: ran out of memory allocating output data", e.what());
        throw;
    } catch (...) {
        qDebug("Unknown exception: ran out of memory allocating output data");
        throw;
    }
}

void ImageScanner::emitRows(float yOffset, bool bidirectional, float overscan)
{
    PathGeometry g;
    qsizetype segments = 0;
    for (const auto& row : rows)
        segments += row.size();
    g.verts.reserve(segments * 2 + rows.size() * 2);
    g.prims.reserve(segments + rows.size() * 2);
    auto point = [&g](float x, float y, float power, bool lineStart) {
        g.verts.append(scanVertex(x, y, power, lineStart));
        const qint32 k = qint32(g.verts.size() - 1);
        g.prims.append(PathPrim(PathPrim::Line, k, k));
    };
    auto segment = [&g](float a, float b, float y, float power, bool lineStart) {
        g.verts.append(scanVertex(a, y, power, lineStart));
        g.verts.append(scanVertex(b, y, power, false));
        const qint32 k = qint32(g.verts.size() - 2);
        g.prims.append(PathPrim(PathPrim::Line, k, k + 1));
    };
    const int n = int(rows.size());
    bool backward = false;
    float shiftSign = 1.0f;
    for (int i = 0; i < n; ++i) {
        const QList<ScanSegment>& row = rows.at(i);
        if (!row.isEmpty()) {
            const float s = startAdjust + (bidirectional ? shiftSign * lineShift : 0.0f);
            const float y = rowY.at(i) + yOffset;
            const bool hasLeadIn = overscan > 0.0f;
            bool marked = hasLeadIn;
            const float leadIn = backward ? s + row.last().x1 + overscan : s + row.first().x0 - overscan;
            if (hasLeadIn) {
                if (axisAlignedStep && !g.verts.isEmpty())
                    point(leadIn, g.verts.last().vy, 1.0f, false);
                point(leadIn, y, 1.0f, true);
            }
            for (qsizetype k = 0; k < row.size(); ++k) {
                const ScanSegment& seg = row.at(backward ? row.size() - 1 - k : k);
                const float start = s + seg.x0 + dotCorrection;
                const float end = s + seg.x1 - dotCorrection;
                if (!(start < end))
                    continue;
                if (backward)
                    segment(end, start, y, seg.power, !marked);
                else
                    segment(start, end, y, seg.power, !marked);
                marked = true;
            }
            if (hasLeadIn)
                point(backward ? s + row.first().x0 - overscan : s + row.last().x1 + overscan, y, 1.0f, false);
            if (bidirectional) {
                backward = !backward;
                shiftSign = -shiftSign;
            }
        }
        if ((i & 127) == 127)
            showProgress(i * progressSpan / 2 / n + progressSpan / 2 + progressBase);
    }
    output->setGeometry(std::move(g), true);
}
