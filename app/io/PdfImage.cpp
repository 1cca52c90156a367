#include "io/PdfImage.h"

#include "io/ImportLimits.h"
#include "io/PdfColor.h"
#include "io/PdfObject.h"

#include "base/DebugLogFlag.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Which row layout the raw samples of an image use.
struct RawLayout {
    qint64 width;
    qint64 height;
    qint64 length;
};

QImage grayImage(qint64 width, qint64 height)
{
    return QImage(int(width), int(height), QImage::Format_Grayscale8);
}

// An image read by the toolkit (JPEG, TIFF) when its size is within the
// limits; colours become grey by the same weights as raw samples.
QImage readWithToolkit(const QByteArray& bytes, const ImportLimits& limits)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || !limits.allowsImage(size.width(), size.height()))
        return {};
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return {};
    if (decoded.isGrayscale())
        return decoded.convertToFormat(QImage::Format_Grayscale8);
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB888);
    QImage out = grayImage(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* in = rgb.constScanLine(y);
        uchar* row = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            row[x] = rgbToGray(in + 3 * x);
    }
    return out;
}

// Rows of packed bits, most significant first; a set bit is white.
QImage oneBitImage(const QByteArray& data, qint64 width, qint64 height)
{
    const qint64 rowBytes = (width + 7) / 8;
    if (qint64(data.size()) < rowBytes * height)
        return {};
    QImage out = grayImage(width, height);
    const auto* bits = reinterpret_cast<const uchar*>(data.constData());
    for (qint64 y = 0; y < height; ++y) {
        uchar* row = out.scanLine(int(y));
        const uchar* in = bits + y * rowBytes;
        for (qint64 x = 0; x < width; ++x)
            row[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
    return out;
}

// Pixels of `channels` bytes each, turned grey one by one.
template <typename ToGray>
QImage colourImage(const uchar* samples, qint64 width, qint64 height, int channels, ToGray toGray)
{
    QImage out = grayImage(width, height);
    for (qint64 y = 0; y < height; ++y) {
        uchar* row = out.scanLine(int(y));
        const uchar* in = samples + y * width * channels;
        for (qint64 x = 0; x < width; ++x)
            row[x] = toGray(in + x * channels);
    }
    return out;
}

QImage grayRows(const QByteArray& data, qint64 width, qint64 height, qint64 stride)
{
    QImage out = grayImage(width, height);
    for (qint64 y = 0; y < height; ++y)
        memcpy(out.scanLine(int(y)), data.constData() + y * stride, size_t(width));
    return out;
}

QImage decodeGray(const PdfImageInfo& info, const QByteArray& data, qint64 width, qint64 height)
{
    const qint64 length = data.size();
    const qint64 plain = width * height;
    if (length < plain)
        return {};
    // PNG rows first: a predicted image's filter bytes must never show as pixels.
    if (info.predictor >= 10 && length == (width + 1) * height)
        return grayRows(pngUnfilter(data, width, height, 1), width, height, width);
    if (length == plain)
        return grayRows(data, width, height, width);
    const qint64 padded = width % 4 ? width - width % 4 + 4 : width;
    if (width % 4 && length >= padded * height)
        return grayRows(data, width, height, padded);
    if (length == (width + 1) * height)
        return grayRows(data, width, height, width + 1);
    return grayRows(data, width, height, width);
}

QImage decodeIndexed(const PdfImageInfo& info, const QByteArray& data, qint64 width, qint64 height)
{
    if (qint64(data.size()) < width * height)
        return {};
    const bool cmyk = info.paletteBase == "CMYK";
    const int entrySize = cmyk ? 4 : 3;
    const QByteArray& table = info.palette;
    const qint64 entries = table.size() / entrySize;
    const auto* lookup = reinterpret_cast<const uchar*>(table.constData());
    static const uchar black[4] = {0, 0, 0, 0};
    int maxIndex = 0;
    QImage out = grayImage(width, height);
    for (qint64 y = 0; y < height; ++y) {
        uchar* row = out.scanLine(int(y));
        for (qint64 x = 0; x < width; ++x) {
            int index = uchar(data.at(y * width + x));
            maxIndex = std::max(maxIndex, index);
            // An index past the table reads as entry 0 (black without one).
            if (index >= entries)
                index = 0;
            const uchar* entry = entries > 0 ? lookup + index * entrySize : black;
            row[x] = cmyk ? cmykToGray(entry) : (entries > 0 ? rgbToGray(entry) : 0);
        }
    }
    if (debugLogFlag())
        qDebug().noquote() << QStringLiteral("maxIndex %1").arg(maxIndex);
    return out;
}

QImage decodeRaw(const PdfImageInfo& info, const QByteArray& data, qint64 width, qint64 height)
{
    const auto* samples = reinterpret_cast<const uchar*>(data.constData());
    const qint64 length = data.size();
    if (info.bitsPerComponent == 1) {
        const qint64 rowBytes = (width + 7) / 8;
        if (info.predictor >= 10 && length == (rowBytes + 1) * height)
            return oneBitImage(pngUnfilter(data, rowBytes, height, 1), width, height);
        return oneBitImage(data, width, height);
    }
    if (info.bitsPerComponent != 8)
        return {};
    if (info.colorSpace == "DeviceRGB") {
        if (info.predictor >= 10 && length == (3 * width + 1) * height) {
            const QByteArray rows = pngUnfilter(data, 3 * width, height, 3);
            return colourImage(reinterpret_cast<const uchar*>(rows.constData()), width, height, 3, rgbToGray);
        }
        if (length < 3 * width * height)
            return {};
        return colourImage(samples, width, height, 3, rgbToGray);
    }
    if (info.colorSpace == "DeviceGray")
        return decodeGray(info, data, width, height);
    if (info.colorSpace == "DeviceCMYK") {
        if (length == 4 * width * height)
            return colourImage(samples, width, height, 4, cmykToGray);
        if (info.predictor >= 10 && length == (4 * width + 1) * height) {
            const QByteArray rows = pngUnfilter(data, 4 * width, height, 4);
            return colourImage(reinterpret_cast<const uchar*>(rows.constData()), width, height, 4, cmykToGray);
        }
        return {};
    }
    if (info.colorSpace == "Indexed" && info.hasPalette)
        return decodeIndexed(info, data, width, height);
    return {};
}

} // namespace

QImage decodePdfImage(const PdfImageInfo& info, const QByteArray& data, const ImportLimits& limits)
{
    const qint64 width = info.width;
    const qint64 height = info.height;
    QImage image;
    if (info.filter == "DCTDecode" || info.filter == "DCT") {
        image = readWithToolkit(data, limits);
    } else if (info.filter == "CCITTFaxDecode" || info.filter == "CCF") {
        if (limits.allowsImage(width, height))
            image = readWithToolkit(faxTiff(info, data), limits);
    } else if (info.filter == "JPXDecode" || info.filter == "JBIG2Decode") {
        return {};
    } else if (limits.allowsImage(width, height)) {
        image = decodeRaw(info, data, width, height);
    }
    if (!image.isNull() && info.invert)
        image.invertPixels();
    return image;
}

bool isSeparationBlack(const PDFObject_Array* colorSpace)
{
    if (!colorSpace)
        return false;
    bool separation = false, cmyk = false, black = false;
    for (const auto& item : colorSpace->items) {
        if (!item || item->type != PDFObject::Name)
            continue;
        const QByteArray& name = static_cast<const PDFObject_Name*>(item.get())->value;
        separation = separation || name == "Separation";
        cmyk = cmyk || name == "DeviceCMYK";
        black = black || name == "Black";
    }
    return separation && cmyk && black;
}

quint8 pngPredict(int type, quint8 raw, quint8 left, quint8 up, quint8 upLeft)
{
    switch (type) {
    case 1:
        return quint8(raw + left);
    case 2:
        return quint8(raw + up);
    case 3:
        return quint8(raw + (int(left) + int(up)) / 2);
    case 4: {
        const int estimate = int(left) + int(up) - int(upLeft);
        const int toLeft = std::abs(estimate - left);
        const int toUp = std::abs(estimate - up);
        const int toUpLeft = std::abs(estimate - upLeft);
        if (toLeft <= toUp && toLeft <= toUpLeft)
            return quint8(raw + left);
        return quint8(raw + (toUp <= toUpLeft ? up : upLeft));
    }
    default:
        return raw;
    }
}

QByteArray pngUnfilter(const QByteArray& data, qint64 rowBytes, qint64 rows, int bytesPerPixel)
{
    QByteArray out(rowBytes * rows, Qt::Uninitialized);
    // Each row buffer has one pixel of zeros before its first byte.
    QByteArray previous(rowBytes + bytesPerPixel, '\0');
    QByteArray current(rowBytes + bytesPerPixel, '\0');
    const auto* in = reinterpret_cast<const uchar*>(data.constData());
    for (qint64 y = 0; y < rows; ++y) {
        const uchar* row = in + y * (rowBytes + 1);
        const int type = row[0];
        auto* cur = reinterpret_cast<uchar*>(current.data());
        const auto* prev = reinterpret_cast<const uchar*>(previous.constData());
        for (qint64 i = 0; i < rowBytes; ++i) {
            const qint64 at = i + bytesPerPixel;
            cur[at] = pngPredict(type, row[1 + i], cur[at - bytesPerPixel], prev[at], prev[at - bytesPerPixel]);
        }
        memcpy(out.data() + y * rowBytes, cur + bytesPerPixel, size_t(rowBytes));
        std::swap(previous, current);
    }
    return out;
}

void appendTiffShortEntry(QByteArray& out, quint16 tag, quint16 value)
{
    const char entry[12] = {char(tag), char(tag >> 8), 3, 0, 1, 0, 0, 0, char(value), char(value >> 8), 0, 0};
    out.append(entry, 12);
}

void appendTiffLongEntry(QByteArray& out, quint16 tag, quint32 value)
{
    const char entry[12] = {char(tag),        char(tag >> 8),         4, 0, 1, 0, 0, 0,
                            char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    out.append(entry, 12);
}

QByteArray faxTiff(const PdfImageInfo& info, const QByteArray& data)
{
    constexpr quint32 stripOffset = 8 + 2 + 9 * 12 + 4; // header, count, entries, next directory
    QByteArray tiff("II\x2A\x00\x08\x00\x00\x00", 8);
    tiff.append("\x09\x00", 2);
    appendTiffLongEntry(tiff, 256, quint32(info.width));
    appendTiffLongEntry(tiff, 257, quint32(info.height));
    appendTiffShortEntry(tiff, 258, 1);
    appendTiffShortEntry(tiff, 259, info.k < 0 ? 4 : 3);
    appendTiffShortEntry(tiff, 262, info.blackIs1 ? 1 : 0);
    appendTiffLongEntry(tiff, 273, stripOffset);
    appendTiffShortEntry(tiff, 277, 1);
    appendTiffLongEntry(tiff, 278, quint32(info.height));
    appendTiffLongEntry(tiff, 279, quint32(data.size()));
    tiff.append(4, '\0');
    tiff.append(data);
    return tiff;
}
