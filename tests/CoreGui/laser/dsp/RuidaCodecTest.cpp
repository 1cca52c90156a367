#include "laser/dsp/RuidaCodec.h"

#include <gtest/gtest.h>

namespace {

// The controller's scrambling, written independently of the decoder.
quint8 scramble(quint8 plain, quint8 magic)
{
    const quint8 swapped = quint8((plain & 0x7E) | (plain >> 7) | ((plain & 1) << 7));
    return quint8((swapped ^ magic) + 1);
}

} // namespace

TEST(RuidaCodec, DecodesEveryByteOfEveryVariant)
{
    RuidaCodec codec;
    EXPECT_EQ(codec.magic(), RuidaCodec::defaultMagic);
    for (int magic : {0x00, 0x11, 0x38, 0x88, 0xFF}) {
        codec.setMagic(quint8(magic));
        for (int plain = 0; plain < 256; ++plain)
            ASSERT_EQ(codec.decodeByte(scramble(quint8(plain), quint8(magic))), plain) << magic;
    }
    // A worked byte: 0x00 - 1 = 0xFF, XOR 0x88 = 0x77, bits 0 and 7 exchanged: 0xF6.
    codec.setMagic(0x88);
    EXPECT_EQ(codec.decodeByte(0x00), 0xF6);
}

TEST(RuidaCodec, DetectsTheVariantFromTheFirstByte)
{
    RuidaCodec codec;
    for (int magic : {0x00, 0x38, 0x88, 0xFE}) {
        codec.detectMagic(scramble(0xD8, quint8(magic)), 0xD8);
        EXPECT_EQ(codec.magic(), magic); // each magic gives a different first byte
    }
    // Every scrambled byte decodes to any expected byte under exactly one magic,
    // so detection always succeeds; an unmatched search would leave 255.
    codec.detectMagic(0x00, 0xF6);
    EXPECT_EQ(codec.magic(), 0x88);
}
