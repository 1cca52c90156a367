#include "laser/dsp/RdByteReader.h"

#include <gtest/gtest.h>

#include <vector>

// The command-stream cursor never reads past its buffer.

TEST(RdByteReader, ReadsSigned14BitParameters)
{
    struct Case {
        quint8 high;
        quint8 low;
        qint16 value;
    };
    const Case cases[] = {
        {0x00, 0x01, 1},     {0x3F, 0x7F, 8191}, {0x40, 0x00, -8192},
        {0x7F, 0x7F, -1},    {0x7F, 0x7E, -2},   {0x00, 0x00, 0},
    };
    for (const Case& c : cases) {
        const quint8 bytes[] = {c.high, c.low, 0x88};
        RdByteReader reader(bytes, 3);
        EXPECT_EQ(reader.readRelative(), c.value) << int(c.high) << " " << int(c.low);
        EXPECT_EQ(reader.position(), 2);
        EXPECT_EQ(reader.readByte(), 0x88);
    }
}

TEST(RdByteReader, ShortReadsAtTheEndGiveZero)
{
    // Only the first byte lies inside the stream; the second would be past it.
    const std::vector<quint8> bytes{0x3F, 0x7F};
    RdByteReader oneLeft(bytes.data(), 1);
    EXPECT_EQ(oneLeft.readRelative(), 0);
    EXPECT_EQ(oneLeft.position(), 1) << "moved to the end";
    EXPECT_TRUE(oneLeft.atEnd());
    EXPECT_EQ(oneLeft.readByte(), 0);
    EXPECT_EQ(oneLeft.position(), 1) << "stays at the end";

    RdByteReader empty(nullptr, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(empty.readByte(), 0);
        EXPECT_EQ(empty.readRelative(), 0);
    }
    EXPECT_EQ(empty.position(), 0);

    RdByteReader whole(bytes.data(), 2);
    EXPECT_EQ(whole.readByte(), 0x3F);
    EXPECT_EQ(whole.readByte(), 0x7F);
    EXPECT_EQ(whole.readByte(), 0);
    EXPECT_EQ(whole.position(), 2);
}

TEST(RdByteReader, AbsoluteNumbersAndPeeking)
{
    struct Case {
        std::vector<quint8> bytes;
        qint32 value;
    };
    const Case cases[] = {
        {{0, 0, 7, 80, 32}, 124960},                 // 7 * 2^14 + 80 * 2^7 + 32 micrometres
        {{0, 0, 0, 0, 1}, 1},
        {{0x0F, 0x7F, 0x7F, 0x7F, 0x7F}, -1},        // the 35 bits keep their low 32
        {{0x07, 0x7F, 0x7F, 0x7F, 0x7F}, 0x7FFFFFFF},
        {{0x7F, 0x7F, 0x7F, 0x7F, 0x7F}, -1},
    };
    for (const Case& c : cases) {
        RdByteReader reader(c.bytes.data(), int(c.bytes.size()));
        EXPECT_EQ(reader.peek(2), c.bytes[2]);
        EXPECT_EQ(reader.readAbsolute(), c.value);
        EXPECT_EQ(reader.position(), 5);
        EXPECT_EQ(reader.peek(0), 0) << "at the end";
    }
    // Four bytes are no coordinate: nothing is read beyond them.
    const std::vector<quint8> four{1, 2, 3, 4};
    RdByteReader shortRead(four.data(), 4);
    EXPECT_EQ(shortRead.peek(-1), 0);
    EXPECT_EQ(shortRead.peek(3), 4);
    EXPECT_EQ(shortRead.readAbsolute(), 0);
    EXPECT_TRUE(shortRead.atEnd());
}
