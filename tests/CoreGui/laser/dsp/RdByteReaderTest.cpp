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
        EXPECT_EQ(reader.readSigned14(), c.value) << int(c.high) << " " << int(c.low);
        EXPECT_EQ(reader.position(), 2);
        EXPECT_EQ(reader.readByte(), 0x88);
    }
}

TEST(RdByteReader, ShortReadsAtTheEndGiveZero)
{
    // Only the first byte lies inside the stream; the second would be past it.
    const std::vector<quint8> bytes{0x3F, 0x7F};
    RdByteReader oneLeft(bytes.data(), 1);
    EXPECT_EQ(oneLeft.readSigned14(), 0);
    EXPECT_EQ(oneLeft.position(), 1) << "moved to the end";
    EXPECT_TRUE(oneLeft.atEnd());
    EXPECT_EQ(oneLeft.readByte(), 0);
    EXPECT_EQ(oneLeft.position(), 1) << "stays at the end";

    RdByteReader empty(nullptr, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(empty.readByte(), 0);
        EXPECT_EQ(empty.readSigned14(), 0);
    }
    EXPECT_EQ(empty.position(), 0);

    RdByteReader whole(bytes.data(), 2);
    EXPECT_EQ(whole.readByte(), 0x3F);
    EXPECT_EQ(whole.readByte(), 0x7F);
    EXPECT_EQ(whole.readByte(), 0);
    EXPECT_EQ(whole.position(), 2);
}
