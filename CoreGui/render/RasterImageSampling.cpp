#include "render/RasterImageSampling.h"

#include "base/ProgressReporter.h"
#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "image/DitherTables.h"
#include "image/Halftone.h"
#include "image/ImageDither.h"
#include "render/TargetImage.h"

#include <QCoreApplication>

#include <cmath>
#include <numbers>

namespace {

// The bitmap's world transform turned into scan space, and the size of the
// raster that covers it at the line interval.
struct ScanRaster {
    XForm map;
    Rect2 box;
    qint64 columns = 0;
    qint64 rows = 0;
};

ScanRaster scanRasterOf(BitmapShape* bitmap, const ImageSampleGrid& grid)
{
    ScanRaster r;
    r.map = bitmap->GetWorldTransform();
    r.map.rotate(grid.angleRad);
    r.box = outlineBoundsIn(bitmap, r.map);
    if (grid.interval > 0.0f) {
        // Anything beyond the limit is refused below; keep the numbers sane.
        r.columns = wholePixels(std::min(double(r.box.w) / grid.interval, 1e12));
        r.rows = wholePixels(std::min(double(r.box.h) / grid.interval, 1e12));
    }
    return r;
}

bool refuseOversized(BitmapShape* bitmap, const ScanRaster& r, ImageSample& sample)
{
    if (r.columns > 0 && r.rows > 0 && r.columns * r.rows < maxSampledPixels)
        return false;
    sample.oversized = true;
    qWarning("Image '%s' cannot be engraved: its raster of %lld x %lld pixels is %s", qPrintable(bitmap->fileName),
             r.columns, r.rows, r.columns > 0 && r.rows > 0 ? "too large" : "empty");
    return true;
}

float pixelSize(const CutSetting* layer, const ImageSampleGrid& grid)
{
    if (!layer || layer->passThrough || !(layer->dpi > 0.0f))
        return grid.interval;
    return 25.4f / layer->dpi;
}

float rowOffset(const ScanRaster& r, const ImageSampleGrid& grid)
{
    return (r.box.h - grid.scanBounds.h) * 0.5f;
}

bool nearMultipleOf90(float degrees)
{
    for (float a : {-180.0f, -90.0f, 0.0f, 90.0f, 180.0f})
        if (std::abs(degrees - a) < 1e-4f)
            return true;
    return false;
}

// A pass-through bitmap that lies square to the lines is used pixel for pixel.
QImage squarePassThrough(BitmapShape* bitmap, const QImage& source, const ScanRaster& r)
{
    float angle = 0.0f, shear = 0.0f;
    Point2 translation, scale;
    r.map.decompose(angle, translation, scale, shear);
    const float degrees = angle * 180.0f / std::numbers::pi_v<float>;
    if (!bitmap->cutSetting || !bitmap->cutSetting->passThrough || !nearMultipleOf90(degrees)
        || std::abs(std::abs(scale.x) - std::abs(scale.y)) > 2e-4f || std::abs(shear) >= 1e-4f)
        return QImage();
    const QImage turned = source.transformed(QTransform().rotate(-std::round(degrees)));
    return turned.mirrored(scale.x < 0.0f, scale.y < 0.0f).convertToFormat(QImage::Format_ARGB32);
}

void setProgress(const ImageSampleGrid& grid, int value)
{
    if (grid.progress)
        grid.progress->report(value);
}

// Pairs of crossings for the runs of equal grey (grayscale and ramp) or one
// crossing per non-white pixel (dots).
void greyCrossings(const QImage& grey, float p, float power, bool dots, ImageSample& sample)
{
    const float m = float(grey.width()) * p * 0.5f;
    sample.lines.resize(grey.height());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        QList<ImageCrossing>& line = sample.lines[y];
        line.reserve(qsizetype(grey.width()) * 2);
        for (int j = 0; j < grey.width();) {
            const int v = row[j];
            if (v == 255) {
                ++j;
                continue;
            }
            const float level = float(254 - v) * 0.003937008f * power;
            if (dots) {
                line.append({float(j) * p - m, 1, level});
                ++j;
                continue;
            }
            int k = j + 1;
            while (k < grey.width() && row[k] == v)
                ++k;
            line.append({float(j) * p - m, 1, level});
            line.append({float(k) * p - m, -1, level});
            j = k;
        }
        line.squeeze();
    }
}

// Transparent pixels never burn: whatever the mode made of them, they are white.
void clearTransparent(const QImage& canvas, QImage& oneBit)
{
    const bool deep = canvas.depth() == 64;
    for (int y = 0; y < oneBit.height() && y < canvas.height(); ++y) {
        const uchar* src = canvas.constScanLine(y);
        uchar* dst = oneBit.scanLine(y);
        for (int x = 0; x < oneBit.width() && x < canvas.width(); ++x) {
            const bool transparent = deep ? reinterpret_cast<const quint16*>(src)[x * 4 + 3] < 32768
                                          : qAlpha(reinterpret_cast<const QRgb*>(src)[x]) < 128;
            if (transparent)
                setOneBitWhite(dst, x);
        }
    }
}

} // namespace

ImageSample sampleBitmap(BitmapShape* bitmap, const ImageSampleGrid& grid)
{
    const int mode = bitmap->cutSetting ? bitmap->cutSetting->ditherMode : int(Dither_Threshold);
    if (mode == Dither_Grayscale || mode == Dither_DotMode)
        return sampleGrayscaleImage(bitmap, grid);
    return sampleDitheredImage(bitmap, grid);
}

ImageSample sampleDitheredImage(BitmapShape* bitmap, const ImageSampleGrid& grid)
{
    ImageSample sample;
    const CutSetting* layer = bitmap->cutSetting;
    const bool negative = layer && layer->negative;
    const bool passThrough = layer && layer->passThrough;
    const int mode = layer ? layer->ditherMode : int(Dither_Threshold);
    const ScanRaster r = scanRasterOf(bitmap, grid);
    sample.imageRowOffset = rowOffset(r, grid);
    const QImage source = bitmap->ProcessedImage();
    if (source.isNull())
        return sample;

    QImage canvas = squarePassThrough(bitmap, source, r);
    if (canvas.isNull()) {
        if (refuseOversized(bitmap, r, sample))
            return sample;
        const bool deep =
            source.format() == QImage::Format_Grayscale16 || source.format() == QImage::Format_RGBA64;
        const QSize size(int(r.columns), int(r.rows));
        canvas = paintTargetCanvas(source, targetImageTransform(r.map, source.size(), size.width(), size.height()),
                                   size, deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32, negative, !passThrough);
        if (canvas.isNull())
            throw std::bad_alloc();
    }

    DitherTables tables;
    buildDitherTables(tables, 1.0f);
    QImage oneBit;
    if (passThrough)
        oneBit = ditherImage(tables, canvas, Dither_Threshold, 128);
    else if (mode == Dither_Halftone)
        oneBit = runHalftone(tables, canvas, float(canvas.width()) / r.box.w * 25.4f / layer->cellsPerInch,
                             layer->halftoneAngle);
    else
        oneBit = ditherImage(tables, canvas, mode, grid.threshold);
    if (oneBit.isNull() || oneBit.depth() != 1)
        return sample;
    if (negative)
        oneBit.invertPixels();
    clearTransparent(canvas, oneBit);

    if (grid.imageOnly) {
        oneBit.setDotsPerMeterX(int(float(oneBit.width()) / r.box.w * 1000.0f));
        oneBit.setDotsPerMeterY(int(float(oneBit.height()) / r.box.h * 1000.0f));
        sample.processedImage = oneBit;
        return sample;
    }
    const float p = pixelSize(layer, grid);
    const float power = bitmap->powerScale;
    const SubLayer& sub = layer ? layer->ConstParams() : SubLayer();
    if (layer && sub.rampLength > 0.0f && mode == Dither_Threshold && !passThrough) {
        if (grid.progress)
            grid.progress->setLabel(QCoreApplication::translate("CutBuilder", "Rasterizing 'ramp mode' output..."));
        ImageSample ramp = sampleRampImage(oneBit, int(sub.rampLength / p), p, power, grid);
        ramp.imageRowOffset = sample.imageRowOffset;
        return ramp;
    }

    const float k = float(oneBit.width() + 1) * p * 0.5f;
    sample.lines.resize(oneBit.height());
    for (int y = 0; y < oneBit.height(); ++y) {
        const uchar* row = oneBit.constScanLine(y);
        QList<ImageCrossing>& line = sample.lines[y];
        line.reserve(qsizetype(oneBit.width()) * 2);
        for (int j = 0; j < oneBit.width();) {
            if (oneBitWhite(row, j)) {
                ++j;
                continue;
            }
            int end = j + 1;
            while (end < oneBit.width() && !oneBitWhite(row, end))
                ++end;
            line.append({float(j) * p - k, 1, power});
            line.append({float(end) * p - k, -1, power});
            j = end;
        }
        line.squeeze();
    }
    return sample;
}

ImageSample sampleGrayscaleImage(BitmapShape* bitmap, const ImageSampleGrid& grid)
{
    ImageSample sample;
    const CutSetting* layer = bitmap->cutSetting;
    const bool negative = layer && layer->negative;
    const bool passThrough = layer && layer->passThrough;
    const QImage source = bitmap->ProcessedImage();
    ScanRaster r = scanRasterOf(bitmap, grid);
    sample.imageRowOffset = rowOffset(r, grid);
    if (source.isNull())
        return sample;
    if (passThrough) {
        const bool across = std::abs(std::abs(grid.angleRad) - std::numbers::pi_v<float> / 2) < 0.001f;
        r.columns = across ? source.height() : source.width();
        r.rows = across ? source.width() : source.height();
    }
    if (refuseOversized(bitmap, r, sample))
        return sample;
    const QSize size(int(r.columns), int(r.rows));
    const QImage canvas =
        paintTargetCanvas(source, targetImageTransform(r.map, source.size(), size.width(), size.height()), size,
                          QImage::Format_ARGB32, negative, !passThrough);
    if (canvas.isNull())
        throw std::bad_alloc();
    QImage grey = canvas.convertToFormat(QImage::Format_Grayscale8);
    if (negative)
        grey.invertPixels();
    const int white = layer ? greyWhiteLevel(*layer) : 254;
    for (int y = 0; y < grey.height(); ++y) {
        const QRgb* argb = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (argb[x] <= 0x7F000000u)
                row[x] = 255;
            else if (row[x] == 255)
                row[x] = uchar(white);
        }
    }
    if (grid.imageOnly) {
        sample.processedImage = grey;
        return sample;
    }
    const bool dots = layer && layer->ditherMode == Dither_DotMode;
    greyCrossings(grey, pixelSize(layer, grid), bitmap->powerScale, dots, sample);
    return sample;
}

int nearestWhiteDistance(const QImage& oneBit, int x, int y, int radius)
{
    if (radius <= 1)
        return radius;
    const int w = oneBit.width(), h = oneBit.height();
    auto white = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < w && py < h && oneBitWhite(oneBit.constScanLine(py), px);
    };
    int best = radius * radius;
    bool found = false;
    for (int i = 1; i * i <= best && i < radius; ++i) {
        for (int px = std::max(0, x - i); px <= std::min(w - 1, x + i); ++px) {
            const int t = px - x;
            for (int py : {y - i, y + i}) {
                if (white(px, py) && i * i + t * t < best) {
                    best = i * i + t * t;
                    found = true;
                }
            }
        }
        for (int py = std::max(0, y - i + 1); py <= std::min(h - 1, y + i - 1); ++py) {
            const int t = py - y;
            for (int px : {x - i, x + i}) {
                if (white(px, py) && i * i + t * t < best) {
                    best = i * i + t * t;
                    found = true;
                }
            }
        }
    }
    return found ? int(std::sqrt(double(best)) + 0.45) : radius;
}

ImageSample sampleRampImage(const QImage& oneBit, int a, float p, float power, const ImageSampleGrid& grid)
{
    ImageSample sample;
    const int w = oneBit.width(), h = oneBit.height();
    QImage grey(w, h, QImage::Format_Grayscale8);
    if (grey.isNull())
        throw std::bad_alloc();
    grey.fill(0);
    // Cells of 8 x 8 pixels that hold any white pixel, so that pixels far
    // from every edge are passed eight at a time.
    const int cellsX = (w + 7) / 8 + 2, cellsY = (h + 7) / 8;
    std::vector<uchar> marked(size_t(cellsX) * size_t(std::max(cellsY, 1)), 0);
    for (int y = 0; y < h; ++y) {
        const uchar* row = oneBit.constScanLine(y);
        for (int b = 0; b < (w + 7) / 8; ++b)
            if (row[b])
                marked[size_t(y / 8) * size_t(cellsX) + size_t(b)] = 1;
    }
    auto anyMarked = [&](int x0, int x1, int y0, int y1) {
        for (int cy = y0 / 8; cy <= std::min(cellsY - 1, y1 / 8); ++cy)
            for (int cx = x0 / 8; cx <= std::min(cellsX - 1, x1 / 8); ++cx)
                if (marked[size_t(cy) * size_t(cellsX) + size_t(cx)])
                    return true;
        return false;
    };
    for (int y = 0; y < h; ++y) {
        const uchar* row = oneBit.constScanLine(y);
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < w;) {
            if (oneBitWhite(row, x)) {
                out[x++] = 255;
                continue;
            }
            if (!anyMarked(std::max(0, x - a), std::min(w + 7, x + a + 15), std::max(0, y - a), std::min(h, y + a))) {
                // No white pixel near: this pixel and the next seven keep full power,
                // except for white ones among them, which the cells rule out.
                x += 8;
                continue;
            }
            const int d = nearestWhiteDistance(oneBit, x, y, a);
            if (d != a)
                out[x] = uchar(std::clamp(int(std::round(double(a - d) / a * 254.0)), 0, 254));
            ++x;
        }
        if (y % 64 == 63 && grid.progress)
            setProgress(grid, grid.progressBase + y * grid.progressSpan / h);
    }
    greyCrossings(grey, p, power, false, sample);
    return sample;
}
