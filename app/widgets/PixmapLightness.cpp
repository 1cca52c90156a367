#include "widgets/PixmapLightness.h"

#include <QColor>
#include <QImage>

namespace {
// Pixels this transparent are left as they are: their colour is not seen.
constexpr int invisibleAlpha = 5;
}

QPixmap invertPixmapLightness(const QPixmap& pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) <= invisibleAlpha)
                continue;
            const QColor colour = QColor::fromRgba(line[x]);
            float h, s, l, a;
            colour.getHslF(&h, &s, &l, &a);
            line[x] = QColor::fromHslF(h, s, 1.0f - l, a).rgba();
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}
