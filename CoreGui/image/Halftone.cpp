#include "image/Halftone.h"

#include "image/DitherTables.h"
#include "image/ImageDither.h"

#include <array>
#include <cmath>
#include <memory>

namespace {

float cellFraction(float t)
{
    return t >= 0.0f ? std::fmod(t, 1.0f) : std::fmod(t, 1.0f) + 1.0f;
}

} // namespace

HT_Worker::HT_Worker(const QImage& source, uchar* outputBits, qsizetype outputStride, float cellSize,
                     float angleDegrees, int band, int bandCount)
    : source(source), outputBits(outputBits), outputStride(outputStride), cellSize(cellSize), band(band), bandCount(bandCount)
{
    const float a = angleDegrees * 0.017453292f;
    cosA = std::cos(a);
    sinA = std::sin(a);
}

void HT_Worker::run()
{
    const int height = source.height();
    const int first = height * band / bandCount;
    const int end = height * (band + 1) / bandCount;
    const int bpp = source.depth() / 8;
    const float scale = 1.0f / cellSize;
    for (int y = first; y < end; ++y) {
        const uchar* src = source.constScanLine(y);
        uchar* dst = outputBits + qsizetype(y) * outputStride;
        for (int x = 0; x < source.width(); ++x) {
            const float u = (float(x) * cosA + float(y) * sinA) * scale;
            const float v = (-float(x) * sinA + float(y) * cosA) * scale;
            const float fu = 2.0f * cellFraction(u) - 1.0f;
            const float fv = 2.0f * cellFraction(v) - 1.0f;
            const float r = std::sqrt(fu * fu + fv * fv);
            const int d = dotThreshold(int(r * 723.37024f));
            const bool odd = ((qint64(std::floor(u)) + qint64(std::floor(v))) & 1) != 0;
            const int level = odd ? d : 254 - d;
            if (level < src[x * bpp])
                setOneBitWhite(dst, x);
        }
    }
}

QImage runHalftone(const DitherTables&, const QImage& grey, float cellSize, float angleDegrees)
{
    const QImage source = grey.format() == QImage::Format_Grayscale8 || grey.depth() == 32
                              ? grey
                              : grey.convertToFormat(QImage::Format_Grayscale8);
    QImage out = newOneBitImage(source.width(), source.height());
    if (out.isNull() || source.isNull())
        return out;
    // A cell must span something; a zero or broken size would give no pattern.
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize))
        cellSize = 1.0f;
    // The workers write through the raw rows: touching the QImage itself from
    // several threads would race on its detach bookkeeping.
    uchar* bits = out.bits();
    constexpr int bands = 3;
    std::array<std::unique_ptr<HT_Worker>, bands> workers;
    for (int k = 0; k < bands; ++k)
        workers[size_t(k)] = std::make_unique<HT_Worker>(source, bits, out.bytesPerLine(), cellSize, angleDegrees, k, bands);
    workers[0]->start(QThread::InheritPriority);
    workers[1]->start(QThread::InheritPriority);
    workers[2]->run();
    workers[0]->wait();
    workers[1]->wait();
    return out;
}
