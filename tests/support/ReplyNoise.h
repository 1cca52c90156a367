#pragma once

#include <QByteArray>

// `size` bytes of every value but the line ends: what a controller at the
// wrong baud rate, or one dumping binary, sends a reader of lines.
inline QByteArray noiseWithoutLineEnds(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        const char c = char(i * 37 % 256);
        bytes[i] = (c == '\r' || c == '\n') ? 'N' : c;
    }
    return bytes;
}
