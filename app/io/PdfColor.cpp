#include "io/PdfColor.h"

#include <algorithm>
#include <cmath>

namespace {

float clamp01(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

quint8 clampByte(qint64 value)
{
    return quint8(std::clamp<qint64>(value, 0, 255));
}

} // namespace

quint8 pdfComponentByte(float value)
{
    return quint8(std::lround(clamp01(value) * 255.0f));
}

QColor pdfRgbColor(float red, float green, float blue)
{
    return QColor(pdfComponentByte(red), pdfComponentByte(green), pdfComponentByte(blue), 255);
}

QColor pdfGrayColor(float value)
{
    const int v = pdfComponentByte(value);
    return QColor(v, v, v, 255);
}

QColor pdfCmykColor(float c, float m, float y, float k)
{
    const float black = clamp01(k);
    auto channel = [black](float ink) { return pdfComponentByte(1.0f - (clamp01(ink) * (1.0f - black) + black)); };
    return QColor(channel(c), channel(m), channel(y), 255);
}

quint8 rgbToGray(const uchar* rgb)
{
    const float grey = float(rgb[1]) * 0.59f + float(rgb[0]) * 0.3f + float(rgb[2]) * 0.11f;
    return clampByte(qint64(grey));
}

quint8 cmykToGray(const uchar* cmyk)
{
    const int inkLeft = 255 - cmyk[3];
    const int r = (255 - cmyk[0]) * inkLeft;
    const int g = (255 - cmyk[1]) * inkLeft;
    const int b = (255 - cmyk[2]) * inkLeft;
    const float grey = float(g) * 0.59f + float(r) * 0.3f + float(b) * 0.11f;
    return clampByte(qint64(grey) / 255);
}
