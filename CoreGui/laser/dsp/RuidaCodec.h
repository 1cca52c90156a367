#pragma once

#include <QtGlobal>

// The byte scrambling of the DSP controllers' command stream and job files.
// Each byte is offset by one, XORed with the variant's magic byte and has its
// bits 0 and 7 exchanged; the magic byte selects the controller variant.
class RuidaCodec
{
public:
    // The variant most controllers of the family use.
    static constexpr quint8 defaultMagic = 0x88;

    RuidaCodec() = default;

    quint8 magic() const { return magicByte; }
    void setMagic(quint8 value) { magicByte = value; }

    // The plain byte of a scrambled one: ((b - 1) mod 256) XOR magic, with
    // bits 0 and 7 exchanged.
    quint8 decodeByte(quint8 scrambled) const;
    // Tries the magic values 0 to 255 in turn and keeps the first under which
    // the scrambled byte decodes to the expected one; 255 when none does. Job
    // files begin with a known command byte, which gives their variant.
    void detectMagic(quint8 scrambled, quint8 expected);

private:
    quint8 magicByte = defaultMagic;
};
