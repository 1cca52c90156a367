#pragma once

#include <QString>
#include <QtGlobal>

// The pixel formats a USB camera's frames arrive in, as 32-bit codes whose
// bytes, from the most significant down, spell four characters.
enum class MediaPixelFormat : quint32 {
    Unknown = 0,
    Jpeg = 0x6A706567, // "jpeg": JPEG and MJPG
    Nv12 = 0x34323076, // "420v": two planes, luma then interleaved U, V
    Uyvy = 0x32767579, // "2vuy": packed 4:2:2, U Y0 V Y1
    Yuy2 = 0x79757673, // "yuvs": packed 4:2:2, Y0 U Y1 V
    L8 = 0x4C382020,   // "L8  ": 8-bit luma
    Bgra = 0x42475241, // "BGRA": 32 bits, bytes B G R A
};

// The format of a capture's media subtype text ("NV12", "YUY2", "MJPG", ...),
// matched exactly and case-sensitively; Unknown for any other text.
MediaPixelFormat mediaPixelFormat(const QString& subtype);
