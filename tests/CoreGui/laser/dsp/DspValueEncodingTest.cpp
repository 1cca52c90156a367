#include "laser/dsp/DspValueEncoding.h"
#include "laser/dsp/RuidaCodec.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

QByteArray encoded(const std::function<void(QByteArray&)>& append)
{
    QByteArray out;
    append(out);
    return out;
}

QByteArray scrambledPacket(const QByteArray& command, quint8 magic)
{
    QByteArray packet(2, '\0');
    packet.append(command);
    RuidaCodec(magic).scramblePacket(packet);
    return packet;
}

} // namespace

// The encodings the controllers read, as worked out by hand from their rules.
TEST(DspValueEncoding, CasesOfTheWireFormat)
{
    struct Case {
        const char* what;
        QByteArray actual;
        QByteArray expected;
    };
    const Case cases[] = {
        {"D8 with magic 0x88: checksum 00 D2, then D2", scrambledPacket(bytes({0xD8}), 0x88),
         bytes({0x00, 0xD2, 0xD2})},
        {"a packet of only the checksum field has checksum 0", scrambledPacket({}, 0x88), bytes({0x00, 0x00})},
        {"the checksum sums the scrambled bytes, high byte first",
         scrambledPacket(bytes({0xDA, 0x00, 0x05, 0x7E}), 0x88),
         [] {
             const RuidaCodec c(0x88);
             const int s[] = {c.encodeByte(0xDA), c.encodeByte(0x00), c.encodeByte(0x05), c.encodeByte(0x7E)};
             const int sum = s[0] + s[1] + s[2] + s[3];
             return bytes({sum >> 8, sum & 0xFF, s[0], s[1], s[2], s[3]});
         }()},
        {"C6 unscrambles to the acknowledgement CC", QByteArray(1, char(RuidaCodec(0x88).decodeByte(0xC6))),
         bytes({0xCC})},
        {"the acknowledgement under 0x88 arrives as C6", QByteArray(1, char(RuidaCodec(0x88).ackByte())),
         bytes({0xC6})},
        {"a plain 0x00 scrambles to magic + 1", QByteArray(1, char(RuidaCodec(0x11).encodeByte(0x00))),
         bytes({0x12})},
        {"appendPacked32(-1)", encoded([](QByteArray& b) { appendPacked32(b, -1); }),
         bytes({0x0F, 0x7F, 0x7F, 0x7F, 0x7F})},
        {"appendPacked32Signed(-1)", encoded([](QByteArray& b) { appendPacked32Signed(b, -1); }),
         bytes({0x7F, 0x7F, 0x7F, 0x7F, 0x7F})},
        {"appendPacked32(600000)", encoded([](QByteArray& b) { appendPacked32(b, 600000); }),
         bytes({0x00, 0x00, 0x24, 0x4F, 0x40})},
        {"appendPacked14(16383), full power", encoded([](QByteArray& b) { appendPacked14(b, 16383); }),
         bytes({0x7F, 0x7F})},
        {"appendPacked14Pair(1, 128)", encoded([](QByteArray& b) { appendPacked14Pair(b, 1, 128); }),
         bytes({0x00, 0x01, 0x01, 0x00})},
        {"appendBigEndian16(0x057E)", encoded([](QByteArray& b) { appendBigEndian16(b, 0x057E); }),
         bytes({0x05, 0x7E})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual.toHex(' '), c.expected.toHex(' ')) << c.what;
}

TEST(DspValueEncoding, BothPackedFormsReadBackAsWritten)
{
    for (const qint32 v : {-1, 0, 1, -600000, 600000, INT32_MIN, INT32_MAX}) {
        QByteArray plain, signedForm;
        appendPacked32(plain, v);
        appendPacked32Signed(signedForm, v);
        EXPECT_EQ(decodePacked32(plain, 0), v);
        EXPECT_EQ(decodePacked32(signedForm, 0), v);
        for (const char b : plain + signedForm)
            EXPECT_EQ(quint8(b) & 0x80, 0) << "a parameter byte would start a command";
    }
    EXPECT_EQ(decodePacked32(QByteArray(4, '\x7F'), 0), 0) << "too short: nothing to read";
}

TEST(RuidaCodec, ScramblingAndUnscramblingUndoEachOther)
{
    for (const int magic : {0x88, 0x11, 0x22, 0x60}) {
        const RuidaCodec codec{quint8(magic)};
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QByteArray packet = QByteArray(2, '\0') + all;
        codec.scramblePacket(packet);
        QByteArray back = packet.mid(2);
        codec.unscramble(back);
        EXPECT_EQ(back, all) << magic;
        EXPECT_EQ(RuidaCodec::magicFor(codec.ackByte(), RuidaCodec::plainAck), magic);
    }
}
