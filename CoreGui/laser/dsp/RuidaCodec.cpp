#include "laser/dsp/RuidaCodec.h"

namespace {

quint8 swapBits0And7(quint8 value)
{
    return quint8((value & 0x7E) | ((value & 0x80) >> 7) | ((value & 0x01) << 7));
}

} // namespace

quint8 RuidaCodec::decodeByte(quint8 scrambled) const
{
    return swapBits0And7(quint8(quint8(scrambled - 1) ^ magicByte));
}

void RuidaCodec::detectMagic(quint8 scrambled, quint8 expected)
{
    for (int candidate = 0; candidate <= 255; ++candidate) {
        magicByte = quint8(candidate);
        if (decodeByte(scrambled) == expected)
            return;
    }
    magicByte = 255;
}
