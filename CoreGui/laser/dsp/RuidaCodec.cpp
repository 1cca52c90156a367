#include "laser/dsp/RuidaCodec.h"

namespace {

quint8 swapBits0And7(quint8 value)
{
    return quint8((value & 0x7E) | ((value & 0x80) >> 7) | ((value & 0x01) << 7));
}

} // namespace

quint8 RuidaCodec::encodeByte(quint8 plain) const
{
    return quint8((swapBits0And7(plain) ^ magicByte) + 1);
}

quint8 RuidaCodec::decodeByte(quint8 scrambled) const
{
    return swapBits0And7(quint8(quint8(scrambled - 1) ^ magicByte));
}

int RuidaCodec::magicFor(quint8 scrambled, quint8 expected)
{
    for (int candidate = 0; candidate <= 255; ++candidate) {
        if (RuidaCodec(quint8(candidate)).decodeByte(scrambled) == expected)
            return candidate;
    }
    return -1;
}

void RuidaCodec::detectMagic(quint8 scrambled, quint8 expected)
{
    const int found = magicFor(scrambled, expected);
    magicByte = found < 0 ? 255 : quint8(found);
}

void RuidaCodec::scramblePacket(QByteArray& packet) const
{
    if (packet.size() < 2)
        packet.resize(2);
    quint16 sum = 0;
    for (qsizetype i = 2; i < packet.size(); ++i) {
        const quint8 scrambled = encodeByte(quint8(packet[i]));
        packet[i] = char(scrambled);
        sum = quint16(sum + scrambled);
    }
    packet[0] = char(sum >> 8);
    packet[1] = char(sum & 0xFF);
}

void RuidaCodec::unscramble(QByteArray& bytes) const
{
    for (char& byte : bytes)
        byte = char(decodeByte(quint8(byte)));
}
