#pragma once

#include <QByteArray>
#include <QtGlobal>

// The byte scrambling of the DSP controllers' command stream and job files.
// Each byte has its bits 0 and 7 exchanged, is XORed with the variant's magic
// byte and offset by one; the magic byte selects the controller variant.
class RuidaCodec
{
public:
    // The variant most controllers of the family use.
    static constexpr quint8 defaultMagic = 0x88;
    // The plain byte with which a controller acknowledges a packet.
    static constexpr quint8 plainAck = 0xCC;

    RuidaCodec() = default;
    explicit RuidaCodec(quint8 magic) : magicByte(magic) {}

    quint8 magic() const { return magicByte; }
    void setMagic(quint8 value) { magicByte = value; }
    // How the acknowledgement arrives under this magic (0xC6 for 0x88).
    quint8 ackByte() const { return encodeByte(plainAck); }

    quint8 encodeByte(quint8 plain) const;
    // The plain byte of a scrambled one: ((b - 1) mod 256) XOR magic, with
    // bits 0 and 7 exchanged.
    quint8 decodeByte(quint8 scrambled) const;
    // The magic under which `scrambled` decodes to the expected byte, or none
    // (-1). Several may: the search runs upwards from 0 and takes the first.
    static int magicFor(quint8 scrambled, quint8 expected);
    // Keeps magicFor's answer; 255 when none does. Job files begin with a
    // known command byte, which gives their variant.
    void detectMagic(quint8 scrambled, quint8 expected);

    // A command packet: two checksum bytes, then the command bytes. Scrambles
    // the command bytes in place and stores their sum (mod 65536) high byte
    // first in front; a packet of two bytes or fewer gets the checksum 0.
    void scramblePacket(QByteArray& packet) const;
    void unscramble(QByteArray& bytes) const;

private:
    quint8 magicByte = defaultMagic;
};
