#pragma once

#include <QByteArray>
#include <QtGlobal>

// The EXIF block of a JPEG file (APP1 "Exif\0\0", a TIFF 6.0 structure):
// the resolution unit and the X and Y resolution of its first image
// directory, the fields the bitmap loader takes its density from. The
// toolkit's JPEG reader gives only the JFIF density, hence this reader.
// Every offset the file states is checked in 64 bits against the segment
// before anything is read, so 32-bit offsets and counts cannot wrap.
class ExifData
{
public:
    enum Result : int {
        Success = 0,
        NotJpeg = 1,          // not a JPEG, or a segment unreadable before any EXIF data
        UnknownByteOrder = 2, // neither "II" nor "MM"
        NoExif = 3,           // no EXIF segment
        Corrupt = 4,          // an EXIF segment whose structure does not hold
    };

    static constexpr quint16 unitInch = 2;
    static constexpr quint16 unitCentimetre = 3;

    // Walks the JPEG markers and decodes the EXIF segments. Fields decoded
    // before a failure keep their values.
    Result parse(const QByteArray& jpeg);
    // One APP1 segment's payload (from "Exif\0\0" on).
    Result parseExifSegment(const uchar* segment, qint64 length);
    void reset();

    bool present = false; // an EXIF segment was decoded
    quint16 resolutionUnit = 0;
    double xResolution = 0.0; // pixels per unit
    double yResolution = 0.0;

private:
    void readDirectory(const uchar* segment, qint64 length, qint64 directory, bool little, int depth);
};
