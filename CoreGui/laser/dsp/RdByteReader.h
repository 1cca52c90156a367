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
    // The byte offset bytes ahead, or 0 at or beyond the end; does not advance.
    quint8 peek(int offset) const;
    // A signed 14-bit number from two parameter bytes, high seven bits first
    // (-8192 to 8191), as relative moves carry it.
    qint16 readRelative();
    // A signed 32-bit number from five parameter bytes, high seven bits first
    // (of the 35 bits only the low 32 count), as absolute coordinates carry it.
    qint32 readAbsolute();
    // Both: with fewer bytes left than the number needs, they read nothing,
    // return 0 and move to the end, so a truncated command cannot be mistaken
    // for a step or a position of a real size.

    int position() const { return pos; }
    int length() const { return size; }
    bool atEnd() const { return pos >= size; }

private:
    // The next count bytes as one big-endian base-128 number, low 32 bits.
    quint32 readBase128(int count);

    const quint8* bytes;
    int size;
    int pos = 0;
};
