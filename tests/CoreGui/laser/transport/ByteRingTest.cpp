#include "laser/transport/ByteRing.h"

#include <gtest/gtest.h>

#include <string>

namespace {
void put(ByteRing& ring, const std::string& bytes)
{
    ASSERT_EQ(ring.write(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
}

std::string takeLine(ByteRing& ring)
{
    char buffer[64] = {};
    const int n = ring.readLine(buffer, ring.count());
    return std::string(buffer, static_cast<size_t>(n));
}
} // namespace

TEST(ByteRing, LineNeedsTerminatorAndTakesTheWholeTerminatorRun)
{
    ByteRing ring(16);
    put(ring, "ok");
    EXPECT_EQ(takeLine(ring), "");
    EXPECT_EQ(ring.count(), 2);
    put(ring, "\r\n");
    EXPECT_EQ(takeLine(ring), "ok\r\n");

    put(ring, "a\r\n\r\nb");
    EXPECT_EQ(takeLine(ring), "a\r\n\r\n");
    EXPECT_EQ(takeLine(ring), "");
    EXPECT_EQ(ring.count(), 1);
}

TEST(ByteRing, LateLineFeedComesAsItsOwnLine)
{
    ByteRing ring(16);
    put(ring, "ok\r");
    EXPECT_EQ(takeLine(ring), "ok\r");
    put(ring, "\n");
    EXPECT_EQ(takeLine(ring), "\n");
    EXPECT_EQ(ring.count(), 0);
}

TEST(ByteRing, LineLimitedToMaxIsNotTaken)
{
    ByteRing ring(16);
    put(ring, "abcd\n");
    char buffer[8] = {};
    EXPECT_EQ(ring.readLine(buffer, 4), 0);
    EXPECT_EQ(ring.count(), 5);
}

TEST(ByteRing, DataWrappingTheStorageEndKeepsItsOrder)
{
    ByteRing ring(8);
    put(ring, "xxxxxx");
    char sink[8];
    ASSERT_EQ(ring.read(sink, 6), 6);
    put(ring, "G1X5\n"); // indices 6, 7, 0, 1, 2
    EXPECT_EQ(takeLine(ring), "G1X5\n");

    put(ring, "abcdef");
    char out[8] = {};
    EXPECT_EQ(ring.peek(out, 8), 6);
    EXPECT_EQ(std::string(out, 6), "abcdef");
    EXPECT_EQ(ring.discard(2), 2);
    QByteArray all("<");
    EXPECT_EQ(ring.appendTo(all), 4);
    EXPECT_EQ(all, QByteArray("<cdef"));
}

TEST(ByteRing, WriteStoresOnlyTheFreeSpace)
{
    ByteRing ring(8);
    EXPECT_EQ(ring.write("0123456789", 10), 8);
    EXPECT_EQ(ring.write("x", 1), 0);
    EXPECT_EQ(ring.freeSpace(), 0);
    char out[16] = {};
    EXPECT_EQ(ring.read(out, 16), 8);
    EXPECT_EQ(std::string(out, 8), "01234567");
    ring.write("ab", 2);
    ring.clear();
    EXPECT_EQ(ring.count(), 0);
    EXPECT_EQ(ring.read(out, 4), 0);
}
