#include "laser/transport/ByteRing.h"

#include "TestWaits.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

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

// What the I/O thread's write of received bytes leaves for a line reader: a
// line the ring can never hold is dropped with the rest of it up to its line
// end, and counted; everything else waits, whole, for the reader to make room.
TEST(ByteRing, ReceivedLineTooLongForTheRingIsDroppedUpToItsLineEnd)
{
    const struct {
        const char* name;
        bool lineMode;
        std::string received;
        int taken;          // of the received bytes
        std::string lines;  // what the reader then takes, line by line
        int dropped;
        bool ongoing;
    } cases[] = {
        {"a line that fits", true, "ok\r\nok\r\n", 8, "ok\r\n|ok\r\n", 0, false},
        {"a line longer than the ring, then a reply", true, std::string(20, 'x') + "\r\nok\r\n", 26, "ok\r\n", 20, false},
        {"exactly the ring's size without its end", true, std::string(8, 'x') + "\nok\n", 12, "ok\n", 8, false},
        {"noise without a line end", true, std::string(30, '\x7f'), 30, "", 30, true},
        {"a full ring of lines waits for the reader", true, "ok\nok\nok\nok\n", 8, "ok\n|ok\n|ok\n|ok\n", 0, false},
        {"bytes for a byte reader wait", false, std::string(20, 'x'), 8, "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteRing ring(8);
        ring.setLineMode(c.lineMode);
        EXPECT_EQ(ring.writeReceived(c.received.data(), static_cast<int>(c.received.size())), c.taken);
        std::string lines;
        // The reader takes lines and the writer offers the rest, as the two threads do.
        int offered = c.taken;
        for (int round = 0; round < 8; ++round) {
            QByteArray line;
            while (ring.takeLine(line))
                lines += (lines.empty() ? "" : "|") + line.toStdString();
            if (offered < static_cast<int>(c.received.size()))
                offered += ring.writeReceived(c.received.data() + offered, static_cast<int>(c.received.size()) - offered);
        }
        EXPECT_EQ(lines, c.lines);
        const ByteRing::Dropped dropped = ring.takeDropped(true);
        EXPECT_EQ(dropped.bytes, c.dropped);
        EXPECT_EQ(dropped.ongoing, c.ongoing);
    }
}

TEST(ByteRing, AnOngoingDropIsCountedOnceAndKeptUntilItsLineEndOrAsked)
{
    ByteRing ring(4);
    ring.setLineMode(true);
    const std::string noise(10, 'z');
    ASSERT_EQ(ring.writeReceived(noise.data(), 10), 10);
    EXPECT_EQ(ring.takeDropped(false).bytes, 0) << "kept while the line goes on";
    EXPECT_TRUE(ring.takeDropped(false).ongoing);
    const ByteRing::Dropped sofar = ring.takeDropped(true);
    EXPECT_EQ(sofar.bytes, 10);
    // The rest of the same line, its CR and LF in two writes, then a reply.
    ASSERT_EQ(ring.writeReceived("zz\r", 3), 3);
    ASSERT_EQ(ring.writeReceived("\nok\n", 4), 4);
    const ByteRing::Dropped rest = ring.takeDropped(false);
    EXPECT_EQ(rest.bytes, 2);
    EXPECT_FALSE(rest.ongoing);
    EXPECT_EQ(takeLine(ring), "ok\n") << "the line end went with the dropped line";
    EXPECT_EQ(ring.takeDropped(true).bytes, 0);
}

// The line reader's wait: a line end another thread writes ends it, a part
// of a line does not, and a wake-up ends the current wait or the next one.
TEST(ByteRing, TheLineWaitEndsOnALineEndOrAWakeUpOnly)
{
    ByteRing ring(64);
    const std::string part = "<Idle|MPos:0";
    ring.writeReceived(part.data(), int(part.size()));
    EXPECT_FALSE(ring.waitForLine(20)) << "part of a line";

    std::thread writer([&] {
        const std::string rest = ",0,0>\r\n";
        ring.writeReceived(rest.data(), int(rest.size()));
    });
    EXPECT_TRUE(ring.waitForLine(kEventWaitMs)) << "the line's end";
    writer.join();
    EXPECT_EQ(takeLine(ring), part + ",0,0>\r\n");

    ring.wakeReader(); // before the wait: the wait ends at once
    EXPECT_TRUE(ring.waitForLine(kEventWaitMs));
    EXPECT_FALSE(ring.waitForLine(20)) << "a wake-up ends one wait";
    std::thread waker([&] { ring.wakeReader(); });
    EXPECT_TRUE(ring.waitForLine(kEventWaitMs));
    waker.join();
}
