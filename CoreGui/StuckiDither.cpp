#include "StuckiDither.h"

#include "DitherNoise.h"

#include <array>
#include <vector>

namespace {

constexpr int Guard = 2; // cells on each side of an error row
constexpr int Full = 2047;

// 0..255 onto 0..2047, the same mapping as the threshold.
int toneOf(int v) { return (v << 3) | (v >> 5); }

} // namespace

QImage stuckiDither(const QImage& source, int threshold)
{
    const QImage grey = source.format() == QImage::Format_Grayscale8
        ? source
        : source.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width();
    const int h = grey.height();
    QImage out(w, h, QImage::Format_Mono);
    if (out.isNull())
        return out;
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    out.fill(0);

    const int t = (threshold >> 5) | (threshold * 8);
    const int stride = w + 2 * Guard;
    std::array<std::vector<qint16>, 3> rows;
    for (auto& r : rows)
        r.assign(size_t(stride), 0);
    fillDitherNoise(rows[0].data() + Guard, w);
    fillDitherNoise(rows[1].data() + Guard, w);

    for (int y = 0; y < h; ++y) {
        qint16* cur = rows[size_t(y % 3)].data() + Guard;
        qint16* next = rows[size_t((y + 1) % 3)].data() + Guard;
        qint16* after = rows[size_t((y + 2) % 3)].data() + Guard;
        if (y >= 1) // rows 0 and 1 keep their noise; later ones start clear
            std::fill(after - Guard, after - Guard + stride, qint16(0));
        const uchar* in = grey.constScanLine(y);
        uchar* bits = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            int value = toneOf(in[x]) + cur[x];
            if (value >= t) {
                bits[x >> 3] |= uchar(0x80 >> (x & 7));
                value -= Full;
            }
            const int s8 = value * 8 / 42;
            const int s4 = s8 >> 1;
            const int s2 = s8 >> 2;
            const int s1 = s8 >> 3;
            cur[x + 1] = qint16(cur[x + 1] + s8);
            cur[x + 2] = qint16(cur[x + 2] + s4);
            const int spreadNext[5] = {s2, s4, s8, s4, s2};
            const int spreadAfter[5] = {s1, s2, s4, s2, s1};
            for (int k = 0; k < 5; ++k) {
                next[x - 2 + k] = qint16(next[x - 2 + k] + spreadNext[k]);
                after[x - 2 + k] = qint16(after[x - 2 + k] + spreadAfter[k]);
            }
        }
    }
    return out;
}
