#include "laser/framework/StatusWaiter.h"

#include <gtest/gtest.h>

#include <thread>

TEST(StatusWaiter, CallersShareTheNextReportAndTimeOutWithoutOne)
{
    StatusWaiter waiter;
    EXPECT_FALSE(StatusWaiter::waitFor(waiter.arm(), 20)) << "no report comes";
    waiter.fulfil(true);
    const auto first = waiter.arm();
    const auto second = waiter.arm();
    std::thread reporter([&] { waiter.fulfil(true); });
    EXPECT_TRUE(StatusWaiter::waitFor(first, 2000));
    EXPECT_TRUE(StatusWaiter::waitFor(second, 2000));
    reporter.join();
    const auto last = waiter.arm();
    waiter.fulfil(false); // the thread ended
    EXPECT_FALSE(StatusWaiter::waitFor(last, 2000));
    waiter.fulfil(true); // nothing pending: no effect
}
