#include "image/ExifData.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr qint64 tiffStart = 6; // TIFF offsets count from the header after "Exif\0\0"
constexpr qint64 entryBytes = 12;
constexpr int maxDirectoryDepth = 4; // the sub-directories nest once; more is a loop

enum Tag : quint16 {
    XResolution = 282,
    YResolution = 283,
    ResolutionUnit = 296,
    ExifDirectory = 34665,
    GpsDirectory = 34853,
};

enum Type : quint16 {
    Short = 3,
    Long = 4,
    Rational = 5,
    SignedRational = 10,
};

// Big- or little-endian reads at offsets already checked against the segment.
struct Reader {
    const uchar* d;
    bool little;
    quint16 u16(qint64 at) const { return little ? qFromLittleEndian<quint16>(d + at) : qFromBigEndian<quint16>(d + at); }
    quint32 u32(qint64 at) const { return little ? qFromLittleEndian<quint32>(d + at) : qFromBigEndian<quint32>(d + at); }
};

// The rational of an entry (unsigned or signed by its type); 0 for a zero denominator.
double rationalAt(const Reader& r, qint64 at, bool isSigned)
{
    const quint32 num = r.u32(at);
    const quint32 den = r.u32(at + 4);
    if (den == 0)
        return 0.0;
    return isSigned ? double(qint32(num)) / double(qint32(den)) : double(num) / double(den);
}

} // namespace

void ExifData::reset()
{
    present = false;
    resolutionUnit = 0;
    xResolution = 0.0;
    yResolution = 0.0;
}

ExifData::Result ExifData::parse(const QByteArray& jpeg)
{
    reset();
    const auto* d = reinterpret_cast<const uchar*>(jpeg.constData());
    const qint64 n = jpeg.size();
    if (n < 2 || d[0] != 0xFF || d[1] != 0xD8)
        return NotJpeg;
    const auto ended = [this](Result otherwise) { return present ? Success : otherwise; };
    qint64 at = 2;
    while (at + 2 <= n && d[at] == 0xFF) {
        uchar marker = d[at + 1];
        at += 2;
        while (marker == 0xFF) { // fill bytes
            if (at >= n)
                return ended(NotJpeg);
            marker = d[at++];
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (marker == 0xD9 || marker == 0xDA)
            return ended(NoExif);
        if (at + 2 > n)
            return ended(NotJpeg);
        const qint64 length = qFromBigEndian<quint16>(d + at);
        // A segment must fit; any other one must also leave bytes after it.
        if (length <= 2 || at + length > n || (marker != 0xE1 && at + length >= n))
            return ended(NotJpeg);
        if (marker == 0xE1) {
            const Result segment = parseExifSegment(d + at + 2, length - 2);
            if (segment == Success)
                present = true;
            else if (segment != NoExif)
                return ended(segment);
        }
        at += length;
    }
    return ended(NoExif);
}

ExifData::Result ExifData::parseExifSegment(const uchar* segment, qint64 length)
{
    if (length < tiffStart || memcmp(segment, "Exif\0\0", 6) != 0)
        return NoExif;
    if (length <= 13)
        return Corrupt;
    bool little = true;
    if (segment[6] == 'I' && segment[7] == 'I')
        little = true;
    else if (segment[6] == 'M' && segment[7] == 'M')
        little = false;
    else
        return UnknownByteOrder;
    const Reader r{segment, little};
    if (r.u16(8) != 42)
        return Corrupt;
    const qint64 directory = qint64(r.u32(10)) + tiffStart;
    if (directory >= length || length < directory + 2)
        return Corrupt;
    const qint64 count = r.u16(directory);
    if (length < directory + 2 + entryBytes * count + 4)
        return Corrupt;
    readDirectory(segment, length, directory, little, 0);
    return Success;
}

// The entries of one directory at an offset (from the segment's start) whose
// count and entries the caller checked; sub-directories are checked here.
void ExifData::readDirectory(const uchar* segment, qint64 length, qint64 directory, bool little, int depth)
{
    const Reader r{segment, little};
    const qint64 count = r.u16(directory);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 entry = directory + 2 + i * entryBytes;
        const quint16 tag = r.u16(entry);
        const quint16 type = r.u16(entry + 2);
        const quint32 values = r.u32(entry + 4);
        if (values < 1)
            continue;
        const bool rational = type == Rational || type == SignedRational;
        const qint64 valueAt = qint64(r.u32(entry + 8)) + tiffStart;
        if (depth == 0 && tag == ResolutionUnit && type == Short) {
            resolutionUnit = r.u16(entry + 8);
        } else if (depth == 0 && (tag == XResolution || tag == YResolution) && rational) {
            if (valueAt + 8 > length)
                continue; // outside the segment: not read
            (tag == XResolution ? xResolution : yResolution) = rationalAt(r, valueAt, type == SignedRational);
        } else if ((tag == ExifDirectory || tag == GpsDirectory) && type == Long && depth + 1 < maxDirectoryDepth) {
            // Nothing of these is used; only their structure is walked, and a
            // broken one changes nothing above.
            if (valueAt + 2 > length)
                continue;
            const qint64 subCount = r.u16(valueAt);
            if (valueAt + 2 + entryBytes * subCount <= length)
                readDirectory(segment, length, valueAt, little, depth + 1);
        }
    }
}
