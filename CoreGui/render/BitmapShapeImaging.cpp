// The derived images of an image shape: tone curve, contrast enhancement,
// masking by the crop outline, previews and the ink extent mask. They live
// with the renderers because the mask draws the crop outline through them.
#include "shapes/BitmapShape.h"

#include "image/ImageMatrix.h"
#include "render/MaskedImageRenderer.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>

namespace {

// The forms the adjustments work on: 8-bit grey, or four 8-bit channels.
// Everything else the program loads (16-bit grey, 16-bit grey with alpha,
// colour of other layouts) is converted first, so that settings the user sees
// are also what is engraved.
QImage adjustableForm(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
        return image;
    case QImage::Format_Grayscale16:
        return image.convertToFormat(QImage::Format_Grayscale8);
    default:
        return image.convertToFormat(QImage::Format_ARGB32);
    }
}

qint32 to16(qint32 v)
{
    return qint16(v);
}

std::array<uchar, 256> toneTable(float brightness, float contrast, float gamma)
{
    std::array<uchar, 256> table{};
    const qint32 c = to16(qint32(contrast * 255.0f));
    const qint32 f = qint32(float(259 * (c + 255)) / float(255 * (259 - c)) * 256.0f);
    const qint32 b = to16(qint32(brightness * 4095.0f));
    for (int i = 0; i < 256; ++i) {
        const qint32 level = to16(qint32(powf(float(i) * 0.003921569f, 0.45454544f) * 4095.0f));
        qint32 v = b + 2048 + ((level - 2048) * f) / 256;
        v = std::clamp(v, 0, 4095);
        float e = powf(powf(float(v) / 4095.0f, 2.2f), gamma) * 255.0f;
        e = std::clamp(e, 0.0f, 255.0f);
        table[i] = uchar(qint32(e));
    }
    return table;
}

} // namespace

QImage BitmapShape::ProcessedImage()
{
    if ((adjustStale || maskStale) && !sourceImage.isNull()) {
        if (brightness != 0.0f || contrast != 0.0f || gamma != 1.0f) {
            ApplyToneCurve();
        } else {
            adjustedImage = sourceImage;
            lastGamma = gamma;
            lastBrightness = brightness;
            lastContrast = contrast;
            lastAmount = -1.0f;
        }
        ApplyEnhancement();
        adjustStale = false;
        if (cropShape) {
            MaskRenderContext context;
            context.image = adjustedImage;
            context.cropShape = cropShape;
            context.dotsPerInch = 254;
            context.bitmap = this;
            processedImage = renderMaskedImage(context, false);
        } else {
            processedImage = adjustedImage;
        }
        maskStale = false;
    }
    return processedImage;
}

void BitmapShape::ApplyToneCurve()
{
    if (lastBrightness == brightness && lastContrast == contrast && lastGamma == gamma
        && lastAmount == enhanceAmount && lastRadius == enhanceRadius && lastDenoise == enhanceDenoise)
        return;
    const std::array<uchar, 256> table = toneTable(brightness, contrast, gamma);
    lastBrightness = brightness;
    lastContrast = contrast;
    lastGamma = gamma;
    lastAmount = -1.0f;

    adjustedImage = adjustableForm(sourceImage);
    const bool grey = adjustedImage.format() == QImage::Format_Grayscale8;
    const int rowBytes = adjustedImage.width() * (grey ? 1 : 4);
    for (int y = 0; y < adjustedImage.height(); ++y) {
        uchar* row = adjustedImage.scanLine(y);
        if (grey) {
            for (int x = 0; x < rowBytes; ++x)
                row[x] = table[row[x]];
            continue;
        }
        // Blue, green and red each through the curve, alpha kept: grey stored
        // with transparency keeps equal channels, colour keeps its hue.
        for (int x = 0; x < rowBytes; x += 4) {
            row[x] = table[row[x]];
            row[x + 1] = table[row[x + 1]];
            row[x + 2] = table[row[x + 2]];
        }
    }
}

void BitmapShape::ApplyEnhancement()
{
    if (enhanceRadius == lastRadius && enhanceAmount == lastAmount && enhanceDenoise == lastDenoise)
        return;
    const int radius = enhanceRadius;
    if (radius > 0)
        adjustedImage = adjustableForm(adjustedImage);
    if (blurStale) {
        if (radius > 0) {
            const cv::Mat grey = imageToMatrix(adjustedImage, false);
            cv::Mat blurred;
            const int k = 2 * radius - 1;
            cv::GaussianBlur(grey, blurred, cv::Size(k, k), 0.0, 0.0, cv::BORDER_REFLECT_101);
            matToQImage(blurred, blurredImage, false);
        }
        blurStale = false;
    }
    if (radius > 0 && blurredImage.size() == adjustedImage.size()) {
        const QImage grey = adjustedImage.format() == QImage::Format_Grayscale8
            ? adjustedImage
            : adjustedImage.convertToFormat(QImage::Format_Grayscale8);
        const bool oneByte = adjustedImage.format() == QImage::Format_Grayscale8;
        const int threshold = enhanceDenoise;
        const float amount = enhanceAmount;
        auto sharpen = [amount](float d, int value) {
            return uchar(std::clamp(std::round(d * amount + float(value)), 0.0f, 255.0f));
        };
        for (int y = 0; y < adjustedImage.height(); ++y) {
            const uchar* g = grey.constScanLine(y);
            const uchar* b = blurredImage.constScanLine(y);
            uchar* row = adjustedImage.scanLine(y);
            for (int x = 0; x < adjustedImage.width(); ++x) {
                const int d = int(g[x]) - int(b[x]);
                if (threshold > 0 && std::abs(d) <= threshold)
                    continue;
                if (oneByte) {
                    row[x] = sharpen(float(d), g[x]);
                } else {
                    // Each colour channel moves by the grey difference; alpha stays.
                    uchar* px = row + 4 * x;
                    for (int c = 0; c < 3; ++c)
                        px[c] = sharpen(float(d), px[c]);
                }
            }
        }
    }
    lastRadius = enhanceRadius;
    lastAmount = enhanceAmount;
    lastDenoise = enhanceDenoise;
}

void BitmapShape::RebuildPreview()
{
    lastBrightness = lastContrast = lastGamma = 1.0e26f;
    lastRadius = -1;
    adjustStale = maskStale = blurStale = true;
    previewFull = QPixmap::fromImage(ProcessedImage());
    previewsStale = false;
    const int w = processedImage.width();
    const int h = processedImage.height();
    // A zero size gives a null image, which falls back to the next larger preview.
    const auto smooth = [](const QImage& image, int sw, int sh) {
        return image.isNull() || sw <= 0 || sh <= 0
            ? QImage()
            : image.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    previewQuarter = QPixmap::fromImage(smooth(smooth(processedImage, w / 2, h / 2), w / 4, h / 4));
    previewEighth = QPixmap::fromImage(smooth(processedImage, w / 8, h / 8));
    if (previewQuarter.isNull())
        previewQuarter = previewFull;
    if (previewEighth.isNull())
        previewEighth = previewQuarter;
}

void BitmapShape::RebuildFullPreview()
{
    previewFull = QPixmap::fromImage(ProcessedImage());
    previewsStale = false;
}

void BitmapShape::RefreshMaskedPreview()
{
    if (maskStale)
        RebuildPreview();
}

const QPixmap& BitmapShape::PreviewForScale(float scale)
{
    if (previewsStale)
        RebuildPreview();
    if (scale < 0.125f)
        return previewEighth;
    if (scale < 0.25f)
        return previewQuarter;
    return previewFull;
}

const QPixmap& BitmapShape::Preview()
{
    if (previewsStale)
        RebuildPreview();
    return previewFull;
}

QImage BitmapShape::InkExtentMask(int threshold, bool invert)
{
    const int w = sourceImage.width();
    const int h = sourceImage.height();
    QImage image = ProcessedImage();
    // Two- and three-byte layouts too go to four bytes, so the pixel step never
    // leaves a row.
    if (image.format() != QImage::Format_Grayscale8)
        image = image.format() == QImage::Format_Grayscale16 ? image.convertToFormat(QImage::Format_Grayscale8)
                                                               : image.convertToFormat(QImage::Format_ARGB32);
    const int step = image.format() == QImage::Format_Grayscale8 ? 1 : 4;
    std::vector<int> firstRow(size_t(w), -1), lastRow(size_t(w), 0);
    std::vector<int> firstColumn(size_t(h), -1), lastColumn(size_t(h), 0);
    const int rows = std::min(h, image.height());
    const int columns = std::min(w, image.width());
    for (int y = 0; y < rows; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < columns; ++x) {
            uchar v = line[x * step];
            if (invert)
                v = uchar(~v);
            if (v >= threshold)
                continue;
            if (firstColumn[size_t(y)] < 0)
                firstColumn[size_t(y)] = x;
            lastColumn[size_t(y)] = x;
            if (firstRow[size_t(x)] < 0)
                firstRow[size_t(x)] = y;
            lastRow[size_t(x)] = y;
        }
    }
    // A row or column without content lies outside every extent (a first
    // index of 0 with a last of 0 would mark its first pixel as content).
    QImage mask(w, h, QImage::Format_Grayscale8);
    if (mask.isNull())
        return mask;
    mask.fill(0);
    for (int y = 0; y < h; ++y) {
        uchar* line = mask.scanLine(y);
        for (int x = 0; x < w; ++x) {
            if (firstRow[size_t(x)] < 0 || firstColumn[size_t(y)] < 0 || y < firstRow[size_t(x)]
                || y > lastRow[size_t(x)] || x < firstColumn[size_t(y)] || x > lastColumn[size_t(y)])
                line[x] = 255;
        }
    }
    return mask;
}
