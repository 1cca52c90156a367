#include "support/CapturingLogSvc.h"
#include "support/WaitFor.h"
#include "utils/time/TaskSchedule.h"
#include "utils/time/TimeDate.h"

#include <gtest/gtest.h>

#include <atomic>

using utils::TaskSchedule;
using utils::_impl::TestAccess;
using namespace std::chrono_literals;

namespace {

constexpr int64_t kNow = 1'700'000'000;

// A schedule on a clock the test sets, making a pass every few milliseconds (or, with a long
// interval, only its first pass when it starts, before any task exists).
struct ScheduleOnFakeClock {
    explicit ScheduleOnFakeClock(std::chrono::milliseconds interval = 5ms)
        : schedule([c = clock] { return c->load(); }, interval)
    {
    }
    std::shared_ptr<std::atomic<int64_t>> clock = std::make_shared<std::atomic<int64_t>>(kNow);
    TaskSchedule schedule;
    void setTime(int64_t t) { *clock = t; }
};

} // namespace

TEST(KitTaskSchedule, IdsComeFromAQueueOf128)
{
    kittest::CapturingLogSvc::Scope log;
    ScheduleOnFakeClock s;
    const int64_t later = kNow + 100000;
    EXPECT_EQ(s.schedule.addSingleShotTask(later, [] {}), 1u);
    EXPECT_EQ(s.schedule.addSingleShotTask(later, [] {}), 2u);
    for (uint64_t id = 3; id <= 10; ++id)
        ASSERT_EQ(s.schedule.addSingleShotTask(later, [] {}), id);
    EXPECT_TRUE(s.schedule.removeTask(5));
    EXPECT_EQ(s.schedule.addSingleShotTask(later, [] {}), 11u) << "the ids free before 5 come first";
    for (uint64_t id = 12; id <= 128; ++id)
        ASSERT_EQ(s.schedule.addSingleShotTask(later, [] {}), id);
    EXPECT_EQ(s.schedule.addSingleShotTask(later, [] {}), 5u);
    EXPECT_EQ(s.schedule.addPeriodicTask(later, 60, [] {}, 0), TaskSchedule::invalidTaskID);
    EXPECT_EQ(log->count("E Utils: (TaskScheduleImpl.cpp:"), 1u);
    EXPECT_EQ(log->count("max task count exceed, only 128 tasks supportted."), 1u);
    EXPECT_FALSE(s.schedule.removeTask(TaskSchedule::invalidTaskID));
    EXPECT_FALSE(s.schedule.removeTask(129));
}

TEST(KitTaskSchedule, APeriodicTaskCatchesUpToNow)
{
    ScheduleOnFakeClock s(1h);
    const struct {
        int64_t start;
        int64_t next;
    } cases[] = {
        {kNow - 3600, kNow},         // a whole number of periods
        {kNow - 90, kNow + 30},
        {kNow - 1000001, kNow + 19}, // 16667 periods and 19 seconds
        {kNow + 5, kNow + 5},        // ahead: as given
    };
    for (const auto& c : cases) {
        const uint64_t id = s.schedule.addPeriodicTask(c.start, TaskSchedule::minutely, [] {}, TaskSchedule::neverExpire);
        EXPECT_EQ(TestAccess::nextRunOf(s.schedule, id), c.next) << c.start - kNow;
    }
}

TEST(KitTaskSchedule, APeriodOfZeroWithAPastStartIsRefused)
{
    kittest::CapturingLogSvc::Scope log;
    ScheduleOnFakeClock s;
    EXPECT_EQ(s.schedule.addPeriodicTask(kNow - 10, 0, [] {}, 0), TaskSchedule::invalidTaskID);
    EXPECT_EQ(s.schedule.addPeriodicTask(kNow - 10, -5, [] {}, 0), TaskSchedule::invalidTaskID);
    EXPECT_EQ(log->count("E Utils: "), 2u);
    EXPECT_EQ(s.schedule.addSingleShotTask(kNow + 100, [] {}), 1u) << "a refused task takes no id";
}

TEST(KitTaskSchedule, ATaskExpiringInTwoSecondsRunsThreeTimes)
{
    ScheduleOnFakeClock s;
    std::atomic<int> runs{0};
    const uint64_t id = s.schedule.addPeriodicTask(kNow, 1, [&] { ++runs; }, kNow + 2);
    ASSERT_TRUE(kittest::waitFor([&] { return runs == 1; }));
    s.setTime(kNow + 1);
    ASSERT_TRUE(kittest::waitFor([&] { return runs == 2; }));
    s.setTime(kNow + 2);
    ASSERT_TRUE(kittest::waitFor([&] { return runs == 3; }));
    EXPECT_FALSE(s.schedule.removeTask(id)) << "gone from the table with its last run";
    s.setTime(kNow + 3);
    const uint64_t sentinel = s.schedule.addSingleShotTask(kNow + 3, [] {});
    ASSERT_TRUE(kittest::waitFor([&] { return !TestAccess::nextRunOf(s.schedule, sentinel); }));
    EXPECT_EQ(runs, 3);
}

TEST(KitTaskSchedule, ASingleShotTaskRunsOnceAndItsIdReturns)
{
    ScheduleOnFakeClock s;
    std::atomic<int> runs{0};
    const uint64_t id = s.schedule.addSingleShotTask(kNow + 1, [&] { ++runs; });
    EXPECT_EQ(id, 1u);
    s.setTime(kNow + 1);
    ASSERT_TRUE(kittest::waitFor([&] { return runs == 1; }));
    ASSERT_TRUE(kittest::waitFor([&] { return !TestAccess::nextRunOf(s.schedule, id); }));
    // Passes go on at the same time; a later task shows they did, without a second run.
    s.setTime(kNow + 2);
    std::atomic<bool> later{false};
    s.schedule.addSingleShotTask(kNow + 2, [&] { later = true; });
    ASSERT_TRUE(kittest::waitFor([&] { return later.load(); }));
    EXPECT_EQ(runs, 1);
    // Ids 2 to 128 were free before it, then 1 again.
    for (uint64_t expected = 3; expected <= 128; ++expected)
        ASSERT_EQ(s.schedule.addSingleShotTask(kNow + 1000, [] {}), expected);
    EXPECT_EQ(s.schedule.addSingleShotTask(kNow + 1000, [] {}), 1u);
}

TEST(KitTaskSchedule, TheLibrarysScheduleNeedsLoad)
{
    kittest::CapturingLogSvc::Scope log;
    EXPECT_EQ(TaskSchedule::instance(), nullptr);
    EXPECT_EQ(TestAccess::loadTaskSchedule(), SdkError::Success);
    TaskSchedule* schedule = TaskSchedule::instance();
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(TestAccess::loadTaskSchedule(), SdkError::Success);
    EXPECT_EQ(TaskSchedule::instance(), schedule);
    std::atomic<bool> ran{false};
    schedule->addSingleShotTask(utils::TimeDate::getTimestampSeconds(), [&] { ran = true; });
    EXPECT_TRUE(kittest::waitFor([&] { return ran.load(); })) << "on the wall clock, within about a second";
    ASSERT_TRUE(kittest::waitFor([&] { return log->count("TaskSchedule service start...") == 1; }));
    TestAccess::unloadTaskSchedule();
    TestAccess::unloadTaskSchedule();
    EXPECT_EQ(TaskSchedule::instance(), nullptr);
    EXPECT_EQ(log->count("please call TaskSchedule::load first!"), 2u);
    EXPECT_EQ(log->count("TaskSchedule unloaded."), 2u);
    EXPECT_EQ(log->count("D Utils: (TaskScheduleImpl.cpp:"), 3u) << "begin run, the start line, run finished";
    EXPECT_EQ(log->count("begin run, file: TaskScheduleImpl.cpp"), 1u);
    EXPECT_EQ(log->count("run finished"), 1u);
}
