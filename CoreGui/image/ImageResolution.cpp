#include "image/ImageResolution.h"

#include "image/ExifData.h"

#include <QtEndian>

#include <cstring>

bool readImageResolution(const QByteArray& data, float& dotsPerInchX, float& dotsPerInchY)
{
    ExifData exif;
    exif.parse(data);
    if (exif.resolutionUnit != ExifData::unitInch && exif.resolutionUnit != ExifData::unitCentimetre)
        return false;
    if (!(exif.xResolution > 0.0) || !(exif.yResolution > 0.0))
        return false;
    const double factor = exif.resolutionUnit == ExifData::unitCentimetre ? 2.54 : 1.0;
    dotsPerInchX = float(exif.xResolution * factor);
    dotsPerInchY = float(exif.yResolution * factor);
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
