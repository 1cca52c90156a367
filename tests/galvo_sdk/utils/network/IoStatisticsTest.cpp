#include "utils/network/IoStatistics.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

using utils::IoStatistics;

std::pair<uint64_t, uint64_t> countsOf(const IoStatistics& stats)
{
    uint64_t sent = 0, received = 0;
    stats.getStatistics(sent, received);
    return {sent, received};
}

IoStatistics counted(uint64_t sent, uint64_t received)
{
    IoStatistics stats;
    stats.addSendBytesCount(sent);
    stats.addRecvBytesCount(received);
    return stats;
}

TEST(IoStatisticsTest, CopiesCountOnTheirOwnAndMovesHandTheCountersOver)
{
    IoStatistics original = counted(10, 3);
    IoStatistics copy(original);
    copy.addSendBytesCount(5);
    EXPECT_EQ(countsOf(copy), std::make_pair(uint64_t(15), uint64_t(3)));
    EXPECT_EQ(countsOf(original), std::make_pair(uint64_t(10), uint64_t(3)));

    IoStatistics assigned = counted(99, 99);
    assigned = original;
    original.addRecvBytesCount(1);
    EXPECT_EQ(countsOf(assigned), std::make_pair(uint64_t(10), uint64_t(3)));

    IoStatistics taker;
    taker = std::move(original);
    EXPECT_EQ(countsOf(taker), std::make_pair(uint64_t(10), uint64_t(4)));
    // The object moved from has no counters: it reads 0 and counts nothing, and may be assigned to.
    original.addSendBytesCount(7);
    original.resetStatistics();
    EXPECT_EQ(countsOf(original), std::make_pair(uint64_t(0), uint64_t(0)));
    original = assigned;
    EXPECT_EQ(countsOf(original), std::make_pair(uint64_t(10), uint64_t(3)));

    swap(taker, copy);
    EXPECT_EQ(countsOf(taker), std::make_pair(uint64_t(15), uint64_t(3)));
    EXPECT_EQ(countsOf(copy), std::make_pair(uint64_t(10), uint64_t(4)));
    copy.resetStatistics();
    EXPECT_EQ(countsOf(copy), std::make_pair(uint64_t(0), uint64_t(0)));
}

TEST(IoStatisticsTest, AddsFromManyThreadsAreNeverLost)
{
    IoStatistics stats;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&stats] {
            for (int i = 0; i < 20000; ++i) {
                stats.addSendBytesCount(2);
                stats.addRecvBytesCount(1);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(countsOf(stats), std::make_pair(uint64_t(160000), uint64_t(80000)));
}

} // namespace
