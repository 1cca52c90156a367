#pragma once

#include <QByteArray>

// One part of a "multipart/x-mixed-replace" stream as the fake camera writes
// it: the boundary, a content type, a stated length unless it is null, the
// body and the line break before the next boundary.
inline QByteArray mjpegPart(const QByteArray& boundary, const QByteArray& body, const QByteArray& length,
                                const QByteArray& lineBreak = "\r\n")
{
    QByteArray text = "--" + boundary + lineBreak + "Content-Type: image/jpeg" + lineBreak;
    if (!length.isNull())
        text += "Content-Length: " + length + lineBreak;
    return text + lineBreak + body + lineBreak;
}
