#include "laser/dsp/RdByteReader.h"

RdByteReader::RdByteReader(const quint8* data, int length) : bytes(data), size(data ? qMax(length, 0) : 0) {}

quint8 RdByteReader::readByte()
{
    if (pos >= size)
        return 0;
    return bytes[pos++];
}

quint8 RdByteReader::peek(int offset) const
{
    const qint64 at = qint64(pos) + offset;
    return at >= 0 && at < size ? bytes[at] : 0;
}

quint32 RdByteReader::readBase128(int count)
{
    if (size - pos < count) {
        pos = size;
        return 0;
    }
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 7) | bytes[pos++];
    return value;
}

qint16 RdByteReader::readRelative()
{
    quint16 value = quint16(readBase128(2) & 0x3FFF);
    constexpr quint16 signBit = 1u << 13;
    if (value & signBit)
        value |= 0xC000; // bits 14 and 15
    return qint16(value);
}

qint32 RdByteReader::readAbsolute()
{
    return qint32(readBase128(5));
}
