#pragma once

#include <QtGlobal>

// A read cursor over the descrambled command bytes of a DSP job file. In the
// stream a byte with its top bit set starts a command; bytes below 0x80 carry
// the command's parameters, seven bits each. The reader never changes the
// bytes and never reads past the end: the caller's buffer outlives it.
class RdByteReader
{
public:
    RdByteReader(const quint8* data, int length);

    // The next byte, or 0 at the end (the position then stays).
    quint8 readByte();
    // A signed 14-bit number from two parameter bytes, high seven bits first
    // (-8192 to 8191). With fewer than two bytes left it reads nothing,
    // returns 0 and moves to the end, so a truncated command cannot be
    // mistaken for a step of a real size.
    qint16 readSigned14();

    int position() const { return pos; }
    int length() const { return size; }
    bool atEnd() const { return pos >= size; }

private:
    const quint8* bytes;
    int size;
    int pos = 0;
};
