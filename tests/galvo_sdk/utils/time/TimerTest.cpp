#include "support/CapturingLogSvc.h"
#include "utils/thread/Thread.h"
#include "utils/time/FunctionTimeMeasure.h"
#include "utils/time/TimeMeasureType.h"
#include "utils/time/Timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using utils::Timer;
using utils::_impl::TestAccess;

namespace {

std::atomic<uint32_t> g_lastSleep{0};

void recordSleep(uint32_t milliseconds)
{
    g_lastSleep = milliseconds;
}

} // namespace

TEST(KitTimer, LoadSetsAOneMillisecondSleep)
{
    kittest::CapturingLogSvc::Scope log;
    EXPECT_EQ(Timer::sleepResolution(), 0xFFFF);
    EXPECT_EQ(TestAccess::loadTimer(), SdkError::Success);
    EXPECT_EQ(Timer::sleepResolution(), 1);
    const auto before = std::chrono::steady_clock::now();
    utils::Thread::sleep(5);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(5));
    TestAccess::unloadTimer();
    EXPECT_EQ(Timer::sleepResolution(), 0xFFFF);
    TestAccess::restorePlainSleep();
    EXPECT_EQ(log->count("D Utils: (Timer.cpp:"), 2u);
    EXPECT_EQ(log->count("timer loaded."), 1u);
    EXPECT_EQ(log->count("timer unloaded."), 1u);
}

TEST(KitTimer, ThreadSleepGoesThroughTheLibraryWideFunction)
{
    {
        const utils::_impl::ScopedSleepFunction recording(recordSleep);
        utils::Thread::sleep(1234);
    }
    EXPECT_EQ(g_lastSleep, 1234u);
}

TEST(KitTimer, CountsInItsUnitAndCopiesReadOnTheirOwn)
{
    // The microseconds start first and are read last, so that they cover the milliseconds' span
    // however long the thread waits between the two.
    Timer micros(utils::TimerStart::instance, Timer::Unit::Microsecond), millis(utils::TimerStart::instance);
    utils::Thread::sleep(20);
    const uint64_t ms = millis.count(), us = micros.count();
    EXPECT_GE(ms, 20u);
    EXPECT_GE(us, 20000u);
    EXPECT_GE(us, ms * 1000) << "read after the milliseconds";

    Timer copy = millis;
    millis.start();
    EXPECT_GE(copy.count(), 20u) << "the copy keeps its start";
    EXPECT_LT(millis.count(), copy.count());
}

TEST(KitFunctionTimeMeasure, LogsTheCostOfItsScope)
{
    kittest::CapturingLogSvc::Scope log;
    {
        utils::FunctionTimeMeasure measure("load", "Utils", Timer::Unit::Millisecond, utils::LogLevel::Debug);
        utils::Thread::sleep(20);
    }
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_THAT(log->lines()[0], testing::MatchesRegex("D Utils: load finished, cost [0-9]+ ms\\."));
    const int cost = std::stoi(log->lines()[0].substr(log->lines()[0].find("cost ") + 5));
    EXPECT_GE(cost, 20);
}

TEST(KitTimeMeasureType, KeepsTheCostOfOneCallInItsUnit)
{
    using Measured = utils::TimeMeasureType<void>;
    int calls = 0;
    const Measured micro = Measured::measure(
        [&calls] {
            ++calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        },
        Timer::Unit::Microsecond);
    EXPECT_EQ(calls, 1);
    EXPECT_GE(micro.cost(), 20000u);
    const Measured milli = Measured::measure([] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
    EXPECT_GE(milli.cost(), 5u);
    EXPECT_LT(milli.cost(), micro.cost()) << "milliseconds, not microseconds";

    static_assert(sizeof(Measured) == sizeof(uint64_t));
    Measured copy;
    copy = micro;
    EXPECT_EQ(copy.cost(), micro.cost());
    Measured moved;
    moved = std::move(copy);
    EXPECT_EQ(moved.cost(), micro.cost());
}
