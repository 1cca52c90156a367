#include "image/MonochromeBmp.h"

#include "image/ImageAllocationLimit.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 minBmpBytes = 50;
constexpr qint64 fileHeaderBytes = 14;

template <typename T>
T field(const QByteArray& data, qint64 at)
{
    return qFromLittleEndian<T>(data.constData() + at);
}

// The file's two colours when its table lies inside the data before the pixels.
QList<QRgb> colourTable(const QByteArray& data, qint64 pixelOffset)
{
    const qint64 table = fileHeaderBytes + qint64(field<quint32>(data, fileHeaderBytes));
    if (table + 8 > pixelOffset || table + 8 > data.size())
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    const auto* d = reinterpret_cast<const uchar*>(data.constData() + table);
    return {qRgb(d[2], d[1], d[0]), qRgb(d[6], d[5], d[4])};
}

} // namespace

int readMonochromeBmp(const QByteArray& data, QImage& image)
{
    if (data.size() < minBmpBytes || !data.startsWith("BM"))
        return 4;
    if (field<quint32>(data, 30) != 0 || field<quint16>(data, 28) != 1)
        return 3;
    const qint64 pixelOffset = field<quint32>(data, 10);
    const qint32 width = field<qint32>(data, 18);
    const qint32 height = field<qint32>(data, 22);
    if (width <= 0 || height <= 0) {
        image = QImage();
        return 0;
    }
    // A header states any size in a few bytes: allocate only for pixels the
    // file can hold (one bit each) and the image limit allows.
    const qint64 pixelBytes = data.size() - std::min(pixelOffset, qint64(data.size()));
    if ((qint64(width) * height + 7) / 8 > pixelBytes || !imageAllocationAllowed(width, height, 1)) {
        image = QImage();
        return 4;
    }
    image = QImage(width, height, QImage::Format_Mono);
    if (image.isNull()) // more pixels than the toolkit allocates
        return 4;
    image.setDotsPerMeterX(field<qint32>(data, 38));
    image.setDotsPerMeterY(field<qint32>(data, 42));
    image.setColorTable(colourTable(data, pixelOffset));
    image.fill(0);
    const qint64 stride = (qint64(width) + 31) / 32 * 4;
    const qint64 rowBytes = (qint64(width) + 7) / 8;
    for (qint32 r = 0; r < height; ++r) {
        const qint64 at = pixelOffset + r * stride;
        if (at + rowBytes > data.size())
            return 4;
        std::memcpy(image.scanLine(height - 1 - r), data.constData() + at, size_t(rowBytes));
    }
    return 0;
}
