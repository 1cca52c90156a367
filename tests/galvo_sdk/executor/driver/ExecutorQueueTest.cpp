#include "executor/driver/DriverOnFakeCard.h"

#include <gtest/gtest.h>

using kittest::DriverOnFakeCard;
using kittest::SleepRecorder;

namespace {

// n records of 12 bytes each (pre-ionisation of a fibre source carries no parameters).
void queueTwelves(executor::Executor7& driver, int n)
{
    param::LaserParam fibre;
    fibre.laserType = param::LaserType::Fiber;
    for (int i = 0; i < n; ++i)
        driver.sendPreionFPS(fibre);
}

size_t countOf(const std::vector<uint16_t>& codes, uint16_t code)
{
    return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
}

} // namespace

TEST(ExecutorQueueTest, FullBufferFlushesOnePacket)
{
    DriverOnFakeCard d;
    d.startJob();
    queueTwelves(*d.driver, 120);
    EXPECT_TRUE(d.board.packetLengths().empty());
    queueTwelves(*d.driver, 1);
    EXPECT_EQ(d.board.packetLengths(), (std::vector<size_t>{1452}));
    const auto records = d.board.records();
    ASSERT_EQ(records.size(), 121u);
    EXPECT_TRUE(std::all_of(records.begin(), records.end(), [](const auto& r) { return r.code == 0x021B && r.bytes.size() == 12; }));
}

TEST(ExecutorQueueTest, RecordThatWouldOverfillFlushesFirst)
{
    DriverOnFakeCard d;
    d.startJob();
    d.driver->setBufferSize(100);
    queueTwelves(*d.driver, 8);
    EXPECT_TRUE(d.board.packetLengths().empty());
    queueTwelves(*d.driver, 1);
    EXPECT_EQ(d.board.packetLengths(), (std::vector<size_t>{96}));
    EXPECT_TRUE(d.driver->exeCurCmd(false));
    EXPECT_EQ(d.board.packetLengths(), (std::vector<size_t>{96, 12}));
}

TEST(ExecutorQueueTest, PacketWaitsForRoomInTheCache)
{
    DriverOnFakeCard d;
    d.startJob();
    d.driver->setBufferSize(4000);
    queueTwelves(*d.driver, 122);  // 1464 bytes: room for 2 x 1464 + 10000 is 13 KiB
    d.board.setFreeCacheKB({12, 12, 13});
    EXPECT_TRUE(d.driver->exeCurCmd(false));
    EXPECT_EQ(d.board.packetLengths(), (std::vector<size_t>{1464}));
    EXPECT_EQ(d.board.commandsBeforeFirstPacket(), 3u);
    EXPECT_EQ(countOf(d.board.commands(), 0xAA05), 3u);
    EXPECT_EQ(SleepRecorder::countOf(10), 2u);
}

TEST(ExecutorQueueTest, NothingLeavesWhileStoppedOrOffline)
{
    DriverOnFakeCard d;
    d.startJob();
    d.driver->setReset();
    d.driver->sendDelayTime(5);
    d.driver->sendDelayTime(6);
    EXPECT_TRUE(d.driver->exeCurCmd(false));
    EXPECT_TRUE(d.board.packetLengths().empty());
    d.driver->setRun();
    EXPECT_TRUE(d.driver->exeCurCmd(false));
    ASSERT_EQ(d.board.records().size(), 2u) << "the queue stayed while stopped";

    d.driver->setOfflineMode(true);
    d.driver->sendDelayTime(7);
    EXPECT_TRUE(d.driver->exeCurCmd(false));
    EXPECT_EQ(d.board.records().size(), 2u);
}

// The packet the card never got leaves a gap: what was queued after it never goes out, and nothing
// is queued or sent until the next run starts, even with the card answering again.
TEST(ExecutorQueueTest, FailedStateReadsEndTheFlush)
{
    DriverOnFakeCard d;
    d.startJob();
    d.driver->setBufferSize(4000);
    queueTwelves(*d.driver, 130);  // one packet of 122 records, 8 left
    d.board.setStatus(0xAA05, 1);
    EXPECT_FALSE(d.driver->exeCurCmd(false));
    EXPECT_EQ(countOf(d.board.commands(), 0xAA05), 3u);
    EXPECT_EQ(d.kit->count("Executor::waitForEnoughCache getDevState fail"), 3u);
    EXPECT_EQ(d.kit->count("Executor::exeCurCmd waitForEnoughCache fail"), 1u);
    EXPECT_TRUE(d.board.packetLengths().empty());
    EXPECT_EQ(d.driver->lostChunk(), SdkError::Timeout);
    d.board.setStatus(0xAA05, 0);
    queueTwelves(*d.driver, 1);
    EXPECT_FALSE(d.driver->exeCurCmd(false));
    EXPECT_TRUE(d.board.packetLengths().empty()) << "the rest went out after the gap";
    ASSERT_TRUE(d.driver->setStartMark());
    EXPECT_EQ(d.driver->lostChunk(), SdkError::Success);
    queueTwelves(*d.driver, 1);
    EXPECT_TRUE(d.driver->exeCurCmd(false));
    EXPECT_EQ(d.board.packetLengths(), (std::vector<size_t>{12})) << "only the new run's record";
}

TEST(ExecutorQueueTest, WaitForFinishEndsOnIdleStatesAndLostConnection)
{
    struct Case {
        int polls;
        uint8_t running;
        bool finishedBit;
        int expectedPolls;
        const char* line;
    };
    for (const Case& c : {Case{3, 2, true, 3, nullptr}, Case{1000, 0, false, 1, "m_devState.nBoardStat:0"},
                          Case{1000, 1, false, 1, "m_devState.nBoardStat:1"}}) {
        DriverOnFakeCard d;
        d.startJob();
        d.board.setRun(c.polls, c.running, 2, c.finishedBit);
        d.driver->sendDelayTime(5);
        EXPECT_TRUE(d.driver->exeCurCmd(true));
        // One poll for room before the packet, then the polls of the wait.
        EXPECT_EQ(d.board.statePolls(), 1 + c.expectedPolls) << c.polls;
        if (c.line) {
            EXPECT_EQ(d.kit->count(c.line), 1u);
        }
    }
    DriverOnFakeCard lost;
    lost.startJob();
    lost.board.setRun(1000, 2, 2, false);
    lost.board.setStatus(0xAA05, 3);
    EXPECT_TRUE(lost.driver->waitForFinish());
    EXPECT_EQ(lost.board.statePolls(), 1);
    EXPECT_EQ(lost.kit->count("Executor::waitForFinish !bConnected"), 1u);
}

TEST(ExecutorQueueTest, RecordLongerThanAPacketIsRefused)
{
    DriverOnFakeCard d(CommType_USB);
    d.startJob();
    auto* big = new executor::OrvCmd(0x0A00, false);
    big->setDataLength(600);
    EXPECT_FALSE(d.driver->addCmd(big));
    EXPECT_EQ(d.kit->count("Executor::addCmd record 0x0A00 of 604 bytes exceeds the packet size 500"), 1u);
    d.driver->sendDelayTime(5);
    EXPECT_TRUE(d.driver->exeCurCmd(false));
    ASSERT_EQ(d.board.records().size(), 1u);
    EXPECT_EQ(d.board.records()[0].code, 0x0A00);
}

TEST(ExecutorQueueTest, VirtualCardIsNeverAskedForRoom)
{
    DriverOnFakeCard d;
    d.startJob();
    d.link->setVirtual(true);
    EXPECT_TRUE(d.driver->waitForEnoughCache(1u << 30));
    EXPECT_TRUE(d.driver->waitForFinish());
    EXPECT_TRUE(d.board.commands().empty());
    EXPECT_EQ(SleepRecorder::countOf(5), 1u);
}
