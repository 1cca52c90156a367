#include "image/ImageDither.h"

#include "image/DitherNoise.h"
#include "image/DitherTables.h"
#include "image/DitherMode.h"
#include "image/ImageMatrix.h"

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace {

// The routines read the first byte of each pixel: fine for grey and for
// 32-bit canvases with equal channels. Anything else (16-bit grey, 64-bit
// colour whose first byte is a low-order byte, indexed colour) becomes 8-bit
// grey first.
QImage byteReadable(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return image.convertToFormat(QImage::Format_Grayscale8);
    }
}

int bytesPerPixel(const QImage& image)
{
    return image.depth() / 8;
}

// 0..255 onto 0..2047 the way the tone ramp runs.
int diffusionLevel(int threshold)
{
    return (threshold >> 5) | (threshold * 8);
}

// One error row with guard cells; the buffers rotate from row to row.
class ErrorRows
{
public:
    ErrorRows(int count, int width, int left, int right)
        : stride(width + left + right), guard(left), cells(size_t(count) * size_t(stride), 0), rows(count)
    {
    }
    // Row k ahead of the current one (0 current) while handling image row y.
    qint16* row(int y, int k) { return cells.data() + size_t((y + k) % rows) * size_t(stride) + guard; }
    void clear(int y, int k) { std::memset(row(y, k) - guard, 0, size_t(stride) * sizeof(qint16)); }
    void seed(int y, int k) { fillDitherNoise(row(y, k) - guard, stride); }

private:
    int stride;
    int guard;
    std::vector<qint16> cells;
    int rows;
};

void add(qint16& cell, int share)
{
    cell = qint16(cell + share);
}

// The common frame of the error-diffusion routines: top to bottom, left to
// right; spread(errors, y, x, e) hands the error on.
template <typename Spread>
QImage diffuse(const DitherTables& tables, const QImage& input, int threshold, ErrorRows& errors, int farthest,
               Spread spread)
{
    const QImage image = byteReadable(input);
    QImage out = newOneBitImage(image.width(), image.height());
    if (out.isNull())
        return out;
    const int bpp = bytesPerPixel(image);
    const int level = diffusionLevel(threshold);
    for (int y = 0; y < image.height(); ++y) {
        errors.clear(y, farthest);
        const uchar* src = image.constScanLine(y);
        uchar* dst = out.scanLine(y);
        qint16* current = errors.row(y, 0);
        for (int x = 0; x < image.width(); ++x) {
            int value = tables.tone[src[x * bpp]] + current[x];
            if (value >= level) {
                setOneBitWhite(dst, x);
                value -= 2047;
            }
            spread(errors, y, x, qint16(value));
        }
    }
    return out;
}

} // namespace

QImage newOneBitImage(int width, int height)
{
    QImage out(width, height, QImage::Format_MonoLSB);
    if (out.isNull())
        return out;
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    out.fill(0);
    return out;
}

QImage ditherImage(const DitherTables& tables, const QImage& grey, int mode, int threshold)
{
    switch (mode) {
    case Dither_Threshold:
    case Dither_3DSlice:
        return thresholdImage(tables, grey.format() == QImage::Format_Grayscale16
                                          ? grey.convertToFormat(QImage::Format_Grayscale8)
                                          : grey,
                              threshold, 255);
    case Dither_Ordered:
        return orderedDither(tables, grey, tables.bayer, threshold);
    case Dither_Newsprint:
        return orderedDither(tables, grey, tables.newsprint, threshold);
    case Dither_Atkinson:
        return atkinsonDither(tables, grey, threshold);
    case Dither_Dithered:
        return floydSteinbergDither(tables, grey, threshold);
    case Dither_Stucki:
        return stuckiDither(tables, grey, threshold);
    case Dither_Jarvis:
        return jarvisDither(tables, grey, threshold);
    case Dither_Sketch:
        return sketchThreshold(tables, grey, 64);
    case Dither_Grayscale:
    case Dither_DotMode:
        return grey.copy();
    default:
        return QImage();
    }
}

QImage thresholdImage(const DitherTables&, const QImage& input, int low, int high)
{
    const int depth = input.depth();
    const QImage image = (depth == 16 && input.format() == QImage::Format_Grayscale16)
                             || input.format() == QImage::Format_RGBA64 || input.format() == QImage::Format_RGBX64
                             || input.format() == QImage::Format_RGBA64_Premultiplied
                         ? input
                         : byteReadable(input);
    QImage out = newOneBitImage(image.width(), image.height());
    if (out.isNull())
        return out;
    const int bpp = bytesPerPixel(image);
    const int low16 = low * 257;
    const int high16 = high * 257;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* src = image.constScanLine(y);
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            bool white = false;
            if (bpp == 1) {
                white = src[x] >= low && src[x] <= high;
            } else if (bpp == 2 || bpp == 8) {
                const int v = reinterpret_cast<const quint16*>(src)[x * (bpp / 2)];
                white = v >= low16 && v <= high16;
            } else {
                const uchar* p = src + x * 4;
                white = p[3] < 128 || (p[0] >= low && p[0] <= high);
            }
            if (white)
                setOneBitWhite(dst, x);
        }
    }
    return out;
}

QImage orderedDither(const DitherTables& tables, const QImage& input, const qint16* matrix, int threshold)
{
    const QImage image = byteReadable(input);
    QImage out = newOneBitImage(image.width(), image.height());
    if (out.isNull())
        return out;
    const int bpp = bytesPerPixel(image);
    const qint16 level = qint16(threshold * 8);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* src = image.constScanLine(y);
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (qint16(matrix[8 * (x & 7) + (y & 7)] + tables.tone[src[x * bpp]]) >= level)
                setOneBitWhite(dst, x);
        }
    }
    return out;
}

QImage floydSteinbergDither(const DitherTables& tables, const QImage& image, int threshold)
{
    ErrorRows errors(2, image.width(), 1, 1);
    errors.seed(0, 0);
    return diffuse(tables, image, threshold, errors, 1, [](ErrorRows& rows, int y, int x, qint16 e) {
        qint16* cur = rows.row(y, 0);
        qint16* next = rows.row(y, 1);
        add(cur[x + 1], e * 7 / 16);
        add(next[x - 1], e * 3 / 16);
        add(next[x], e * 5 / 16);
        add(next[x + 1], e / 16);
    });
}

QImage atkinsonDither(const DitherTables& tables, const QImage& image, int threshold)
{
    ErrorRows errors(3, image.width(), 1, 2);
    return diffuse(tables, image, threshold, errors, 2, [](ErrorRows& rows, int y, int x, qint16 e) {
        const int s = e / 8;
        qint16* cur = rows.row(y, 0);
        qint16* next = rows.row(y, 1);
        add(cur[x + 1], s);
        add(cur[x + 2], s);
        add(next[x - 1], s);
        add(next[x], s);
        add(next[x + 1], s);
        add(rows.row(y, 2)[x], s);
    });
}

QImage jarvisDither(const DitherTables& tables, const QImage& image, int threshold)
{
    ErrorRows errors(3, image.width(), 2, 2);
    errors.seed(0, 0);
    errors.seed(0, 1);
    return diffuse(tables, image, threshold, errors, 2, [](ErrorRows& rows, int y, int x, qint16 e) {
        const int s7 = e * 7 / 48, s5 = e * 5 / 48, s3 = e / 16, s1 = e / 48;
        qint16* cur = rows.row(y, 0);
        qint16* next = rows.row(y, 1);
        qint16* after = rows.row(y, 2);
        add(cur[x + 1], s7);
        add(cur[x + 2], s5);
        const int nextShares[5] = {s3, s5, s7, s5, s3};
        const int afterShares[5] = {s1, s3, s5, s3, s1};
        for (int k = 0; k < 5; ++k) {
            add(next[x - 2 + k], nextShares[k]);
            add(after[x - 2 + k], afterShares[k]);
        }
    });
}

QImage stuckiDither(const DitherTables& tables, const QImage& image, int threshold)
{
    ErrorRows errors(3, image.width(), 2, 2);
    errors.seed(0, 0);
    errors.seed(0, 1);
    return diffuse(tables, image, threshold, errors, 2, [](ErrorRows& rows, int y, int x, qint16 e) {
        const int s8 = e * 8 / 42, s4 = s8 >> 1, s2 = s8 >> 2, s1 = s8 >> 3;
        qint16* cur = rows.row(y, 0);
        qint16* next = rows.row(y, 1);
        qint16* after = rows.row(y, 2);
        add(cur[x + 1], s8);
        add(cur[x + 2], s4);
        const int nextShares[5] = {s2, s4, s8, s4, s2};
        const int afterShares[5] = {s1, s2, s4, s2, s1};
        for (int k = 0; k < 5; ++k) {
            add(next[x - 2 + k], nextShares[k]);
            add(after[x - 2 + k], afterShares[k]);
        }
    });
}

QImage sketchThreshold(const DitherTables&, const QImage& image, int level)
{
    QImage out = newOneBitImage(image.width(), image.height());
    if (out.isNull())
        return out;
    cv::Mat m = imageToMatrix(image, false);
    int block = (std::min(image.width(), image.height()) / 32) | 1;
    if (block == 1)
        block = 3;
    cv::adaptiveThreshold(m, m, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY, block, level * 0.25);
    for (int y = 0; y < m.rows; ++y) {
        const uchar* src = m.ptr<uchar>(y);
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < m.cols; ++x)
            if (src[x] >= 128)
                setOneBitWhite(dst, x);
    }
    return out;
}
