#include "image/ImageResolution.h"

#include <QtEndian>

#include <cstring>
#include <optional>

namespace {

// A bounds-checked view of the TIFF block inside the EXIF segment. Every
// offset is checked in 64 bits against the block before it is read.
class TiffReader
{
public:
    TiffReader(const uchar* data, qint64 size) : d(data), n(size) {}

    bool readHeader()
    {
        if (n < 8)
            return false;
        if (d[0] == 'I' && d[1] == 'I')
            little = true;
        else if (d[0] == 'M' && d[1] == 'M')
            little = false;
        else
            return false;
        return u16(2) == 42;
    }
    std::optional<quint32> firstDirectory() const { return u32(4); }

    std::optional<quint16> u16(qint64 at) const
    {
        if (at < 0 || at + 2 > n)
            return std::nullopt;
        return little ? qFromLittleEndian<quint16>(d + at) : qFromBigEndian<quint16>(d + at);
    }
    std::optional<quint32> u32(qint64 at) const
    {
        if (at < 0 || at + 4 > n)
            return std::nullopt;
        return little ? qFromLittleEndian<quint32>(d + at) : qFromBigEndian<quint32>(d + at);
    }
    // An unsigned rational (type 5) of one entry whose value lies at an offset.
    std::optional<double> rational(qint64 entry) const
    {
        const auto type = u16(entry + 2);
        const auto offset = u32(entry + 8);
        if (!type || *type != 5 || !offset)
            return std::nullopt;
        const auto num = u32(*offset);
        const auto den = u32(qint64(*offset) + 4);
        if (!num || !den || *den == 0)
            return std::nullopt;
        return double(*num) / double(*den);
    }

private:
    const uchar* d;
    qint64 n;
    bool little = true;
};

// The TIFF block of the first APP1 segment that starts with "Exif\0\0".
bool findExifBlock(const QByteArray& data, qint64& start, qint64& size)
{
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    const qint64 n = data.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    qint64 at = 2;
    while (at + 4 <= n) {
        if (d[at] != 0xFF)
            return false;
        const uchar marker = d[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // image data or end: no metadata follows
            return false;
        const qint64 length = qFromBigEndian<quint16>(d + at + 2);
        if (length < 2 || at + 2 + length > n)
            return false;
        if (marker == 0xE1 && length >= 8 && memcmp(d + at + 4, "Exif\0\0", 6) == 0) {
            start = at + 10;
            size = length - 8;
            return true;
        }
        at += 2 + length;
    }
    return false;
}

} // namespace

bool readImageResolution(const QByteArray& data, float& dotsPerInchX, float& dotsPerInchY)
{
    qint64 start = 0;
    qint64 size = 0;
    if (!findExifBlock(data, start, size))
        return false;
    TiffReader tiff(reinterpret_cast<const uchar*>(data.constData()) + start, size);
    if (!tiff.readHeader())
        return false;
    const auto ifd = tiff.firstDirectory();
    const auto count = ifd ? tiff.u16(*ifd) : std::nullopt;
    if (!count)
        return false;
    std::optional<double> x, y;
    std::optional<quint16> unit;
    for (int i = 0; i < *count; ++i) {
        const qint64 entry = qint64(*ifd) + 2 + qint64(i) * 12;
        const auto tag = tiff.u16(entry);
        if (!tag)
            return false; // truncated directory
        if (*tag == 0x011A)
            x = tiff.rational(entry);
        else if (*tag == 0x011B)
            y = tiff.rational(entry);
        else if (*tag == 0x0128 && tiff.u16(entry + 2) == quint16(3))
            unit = tiff.u16(entry + 8);
    }
    if (!x || !y || !unit || (*unit != 2 && *unit != 3))
        return false;
    const double factor = *unit == 3 ? 2.54 : 1.0;
    dotsPerInchX = float(*x * factor);
    dotsPerInchY = float(*y * factor);
    return true;
}

namespace {

bool pngHasResolution(const uchar* d, qint64 n)
{
    qint64 at = 8;
    while (at + 8 <= n) {
        const qint64 length = qFromBigEndian<quint32>(d + at);
        const char* type = reinterpret_cast<const char*>(d + at + 4);
        if (memcmp(type, "pHYs", 4) == 0)
            return length == 9 && at + 8 + 9 <= n && d[at + 8 + 8] == 1;
        if (memcmp(type, "IDAT", 4) == 0 || memcmp(type, "IEND", 4) == 0)
            return false; // pHYs must come before the image data
        at += 12 + length;
    }
    return false;
}

bool jpegHasResolution(const uchar* d, qint64 n)
{
    qint64 at = 2;
    while (at + 4 <= n && d[at] == 0xFF) {
        const uchar marker = d[at + 1];
        if (marker == 0xDA || marker == 0xD9)
            return false;
        const qint64 length = qFromBigEndian<quint16>(d + at + 2);
        if (marker == 0xE0 && length >= 14 && at + 2 + length <= n && memcmp(d + at + 4, "JFIF\0", 5) == 0) {
            const uchar units = d[at + 11];
            return (units == 1 || units == 2) && qFromBigEndian<quint16>(d + at + 12) != 0
                && qFromBigEndian<quint16>(d + at + 14) != 0;
        }
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

} // namespace

bool imageDataHasResolution(const QByteArray& data)
{
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    const qint64 n = data.size();
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return pngHasResolution(d, n);
    if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8)
        return jpegHasResolution(d, n);
    if (data.startsWith("BM") && n >= 46)
        return qFromLittleEndian<qint32>(d + 38) > 0 && qFromLittleEndian<qint32>(d + 42) > 0;
    return true;
}
