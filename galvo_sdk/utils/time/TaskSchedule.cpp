#include "utils/time/TaskSchedule.h"

#include "log/UtilsLog.h"
#include "time/TaskScheduleImpl.h"
#include "utils/time/TimeDate.h"

#include <mutex>

namespace utils {

namespace {

struct ScheduleSlot {
    std::mutex lock;
    std::unique_ptr<TaskSchedule> schedule;
};

ScheduleSlot& scheduleSlot()
{
    static ScheduleSlot slot;
    return slot;
}

} // namespace

TaskSchedule::TaskSchedule() : TaskSchedule(TimeDate::getTimestampSeconds, std::chrono::seconds(1)) {}

TaskSchedule::TaskSchedule(Clock clock, std::chrono::milliseconds passInterval)
    : impl_(std::make_unique<TaskScheduleImpl>(std::move(clock), passInterval))
{
}

TaskSchedule::~TaskSchedule() = default;

TaskSchedule* TaskSchedule::instance()
{
    TaskSchedule* schedule = nullptr;
    {
        std::lock_guard guard(scheduleSlot().lock);
        schedule = scheduleSlot().schedule.get();
    }
    if (!schedule)
        UTILS_LOG(Error).write("please call TaskSchedule::load first!");
    return schedule;
}

SdkError TaskSchedule::load(InitParam)
{
    std::lock_guard guard(scheduleSlot().lock);
    if (!scheduleSlot().schedule)
        scheduleSlot().schedule = std::make_unique<TaskSchedule>();
    return SdkError::Success;
}

void TaskSchedule::unload()
{
    std::unique_ptr<TaskSchedule> schedule;
    {
        std::lock_guard guard(scheduleSlot().lock);
        schedule = std::move(scheduleSlot().schedule);
    }
    schedule.reset();
    UTILS_LOG(Debug).write("TaskSchedule unloaded.");
}

uint64_t TaskSchedule::addSingleShotTask(int64_t at, Task&& task)
{
    return impl_->add(at, 0, 0, std::move(task));
}

uint64_t TaskSchedule::addPeriodicTask(int64_t start, int64_t period, Task&& task, int64_t expire)
{
    const int64_t now = impl_->now();
    if (start < now) {
        if (period <= 0) {
            UTILS_LOG(Error).printf("a periodic task needs a period above 0 to catch up from its start, got %lld",
                                    static_cast<long long>(period));
            return invalidTaskID;
        }
        // Whole periods up to now at the latest: the first run that is not in the past.
        start += (now - start + period - 1) / period * period;
    }
    return impl_->add(start, period, expire, std::move(task));
}

bool TaskSchedule::removeTask(uint64_t id)
{
    return impl_->remove(id);
}

} // namespace utils
