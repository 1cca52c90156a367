#include "laser/dsp/RdByteReader.h"

RdByteReader::RdByteReader(const quint8* data, int length) : bytes(data), size(data ? qMax(length, 0) : 0) {}

quint8 RdByteReader::readByte()
{
    if (pos >= size)
        return 0;
    return bytes[pos++];
}

qint16 RdByteReader::readSigned14()
{
    if (size - pos < 2) {
        pos = size;
        return 0;
    }
    const quint16 high = bytes[pos];
    const quint16 low = bytes[pos + 1];
    pos += 2;
    quint16 value = quint16((high << 7) | low);
    constexpr quint16 signBit = 1u << 13;
    if (value & signBit)
        value |= 0xE000; // bits 13 to 15
    return qint16(value);
}
