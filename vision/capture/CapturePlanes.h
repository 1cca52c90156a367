#pragma once

#include "image/VisionPlane.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

// The media type the capture reports for a four-character pixel format code:
// NV12 "NV12", YUYV "YUY2", UYVY "UYVY", GREY "L8", the 32-bit formats stored
// B, G, R, A "BGRA", MJPEG and JPEG "MJPG", any other its four characters.
QString captureMediaType(quint32 fourcc);

// The planes of one filled buffer of the mapped length: NV12 as two planes
// (luma, then the interleaved chroma at stride x height); every other type
// as one plane whose size is the bytes used (a JPEG's length), never more
// than the mapped length. Empty when NV12's planes do not fit the buffer.
VisionPlaneList capturePlanes(const QString& mediaType, QSize size, quint32 stride, uchar* data, quint32 bytesUsed,
                              quint32 length);
