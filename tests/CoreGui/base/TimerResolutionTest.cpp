#include "base/TimerResolution.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(TimerResolution, CountsPairedRequestsFromAnyThread)
{
    ASSERT_EQ(highTimerResolutionRequests(), 0);
    requestHighTimerResolution(true);
    requestHighTimerResolution(true);
    requestHighTimerResolution(false);
    EXPECT_EQ(highTimerResolutionRequests(), 1) << "one connection still open";
    requestHighTimerResolution(false);
    EXPECT_EQ(highTimerResolutionRequests(), 0);
    requestHighTimerResolution(false);
    EXPECT_EQ(highTimerResolutionRequests(), 0) << "a release without request is ignored";

    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                requestHighTimerResolution(true);
                requestHighTimerResolution(false);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(highTimerResolutionRequests(), 0);
}
