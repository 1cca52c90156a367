#include "job/ScanTarget.h"

#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "image/DitherTables.h"
#include "image/Halftone.h"
#include "image/ImageDither.h"
#include "render/TargetImage.h"

#include <algorithm>

namespace {

bool isGreyMode(int mode)
{
    return mode == Dither_Grayscale || mode == Dither_3DSlice;
}

// Modes that read only the grey (first) byte and the coverage of the canvas:
// all one-bit modes but sketch, whose grey conversion weighs every channel.
bool readsGreyAlone(int mode)
{
    return mode >= Dither_Threshold && mode <= Dither_Halftone;
}

// The pixels of 8 or fewer from x on whose alpha is 128 or more, as mask bits.
uchar coveredBits(const QRgb* argb, int x, int count)
{
    uchar bits = 0;
    for (int k = 0; k < count; ++k)
        bits |= uchar((qAlpha(argb[x + k]) >= 128 ? 1u : 0u) << k);
    return bits;
}

class TargetPainter
{
public:
    TargetPainter(const QImage& source, const QTransform& transform, const QSize& size, const CutSetting* layer,
                  float widthMm)
        : source(source), transform(transform), size(size), layer(layer), widthMm(widthMm)
    {
        buildDitherTables(tables, 1.0f);
    }

    ScanTarget paint()
    {
        const int mode = layer ? layer->ditherMode : int(Dither_Threshold);
        const bool done = readsGreyAlone(mode) && paintsAsCopy(source, transform) ? fromCopy(mode) : fromCanvas(mode);
        return done ? target : ScanTarget();
    }

private:
    bool negative() const { return layer && layer->negative; }
    bool smooth() const { return !(layer && layer->passThrough); }

    // Halftone cells are sized in the world: cellsPerInch over the bitmap's width.
    QImage halftone(const QImage& canvas) const
    {
        const float cellsPerInch = layer ? layer->cellsPerInch : 50.0f;
        const float angle = layer ? layer->halftoneAngle : 0.0f;
        return runHalftone(tables, canvas, float(canvas.width()) / widthMm * 25.4f / cellsPerInch, angle);
    }

    // The grey and coverage of a canvas that is a copy of the source.
    bool fromCopy(int mode)
    {
        const GreyCanvas canvas = copyGreyCanvas(source, transform, size, negative());
        if (canvas.isNull())
            return false;
        target.image = mode == Dither_Halftone ? halftone(canvas.grey) : ditherImage(tables, canvas.grey, mode, 128);
        if (target.image.isNull())
            return false;
        if (negative())
            target.image.invertPixels();
        target.mask = canvas.mask;
        whitenUncovered();
        return true;
    }

    // The painted 32-bit canvas, for every mode and source.
    bool fromCanvas(int mode)
    {
        const QImage canvas = paintTargetCanvas(source, transform, size, QImage::Format_ARGB32, negative(), smooth());
        if (canvas.isNull())
            return false;
        if (mode == Dither_Halftone)
            target.image = halftone(canvas);
        else if (isGreyMode(mode))
            target.image = canvas.convertToFormat(QImage::Format_Grayscale8);
        else
            target.image = ditherImage(tables, canvas, mode, 128);
        if (target.image.isNull())
            return false;
        if (negative())
            target.image.invertPixels();
        target.mask = newOneBitImage(target.image.width(), target.image.height());
        if (target.mask.isNull())
            return false;
        if (isGreyMode(mode))
            maskGrey(canvas);
        else
            maskOneBit(canvas);
        return true;
    }

    // Every pixel the mask leaves clear becomes white (bits past the width stay).
    void whitenUncovered()
    {
        const int width = target.image.width();
        const int wholeBytes = width / 8;
        const uchar lastBits = uchar((1u << (width % 8)) - 1);
        for (int y = 0; y < target.image.height(); ++y) {
            uchar* out = target.image.scanLine(y);
            const uchar* covered = target.mask.constScanLine(y);
            for (int b = 0; b < wholeBytes; ++b)
                out[b] |= uchar(~covered[b]);
            if (lastBits)
                out[wholeBytes] |= uchar(~covered[wholeBytes] & lastBits);
        }
    }

    // Covered where the alpha is 128 or more; the rest never burns.
    void maskOneBit(const QImage& canvas)
    {
        const int width = target.image.width();
        for (int y = 0; y < target.image.height(); ++y) {
            const QRgb* argb = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
            uchar* out = target.image.scanLine(y);
            uchar* covered = target.mask.scanLine(y);
            for (int x = 0; x < width; x += 8) {
                const int count = std::min(8, width - x);
                const uchar bits = coveredBits(argb, x, count);
                covered[x >> 3] = bits;
                out[x >> 3] |= uchar(~bits & ((1u << count) - 1));
            }
        }
    }

    // Uncovered pixels are never burned; covered white burns at the lowest power.
    void maskGrey(const QImage& canvas)
    {
        const int white = layer ? greyWhiteLevel(*layer) : 254;
        for (int y = 0; y < target.image.height(); ++y) {
            const QRgb* argb = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
            uchar* out = target.image.scanLine(y);
            uchar* covered = target.mask.scanLine(y);
            for (int x = 0; x < target.image.width(); ++x) {
                if (argb[x] > 0x7F000000u) {
                    if (out[x] == 255)
                        out[x] = uchar(white);
                    setOneBitWhite(covered, x);
                } else {
                    out[x] = 255;
                }
            }
        }
    }

    const QImage& source;
    QTransform transform;
    QSize size;
    const CutSetting* layer;
    float widthMm;
    DitherTables tables;
    ScanTarget target;
};

} // namespace

ScanTarget paintScanTarget(const QImage& source, const QTransform& transform, const QSize& size,
                           const CutSetting* layer, float widthMm)
{
    return TargetPainter(source, transform, size, layer, widthMm).paint();
}
