#pragma once

#include "utils/InitParam.h"
#include "utils/UtilsFriends.h"
#include "utils/debug/SdkError.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace utils {

class TaskScheduleImpl;

// Runs functions at given times, once or periodically: a service thread makes one pass a
// second and hands the due tasks to a thread pool. Times are whole seconds since 1970 on the
// local wall clock (TimeDate::getTimestampSeconds). At most 128 tasks exist at a time; a removed
// task's id is handed out again after the ids that were free before it.
class TaskSchedule {
public:
    using Task = std::function<void()>;
    // The current time in seconds; replaceable, with the pass interval, for tests.
    using Clock = std::function<int64_t()>;

    static constexpr uint64_t invalidTaskID = UINT64_MAX;
    static constexpr int64_t minutely = 60;
    static constexpr int64_t hourly = 3600;
    static constexpr int64_t daily = 86400;
    static constexpr int64_t neverExpire = 0;

    // An instance of its own, independent of the library's one; its service thread starts here.
    TaskSchedule();
    TaskSchedule(Clock clock, std::chrono::milliseconds passInterval);
    ~TaskSchedule();
    TaskSchedule(const TaskSchedule&) = delete;
    TaskSchedule& operator=(const TaskSchedule&) = delete;

    // The library's schedule, or null (with an Error line) when it is not started.
    static TaskSchedule* instance();

    // Runs once at the time, then its id is free again.
    uint64_t addSingleShotTask(int64_t at, Task&& task);
    // Runs at start, moved forward by whole periods to now at the latest, then every period
    // until the expiry time (neverExpire: never). A period of 0 or less with a start in the past
    // is refused with an Error line.
    uint64_t addPeriodicTask(int64_t start, int64_t period, Task&& task, int64_t expire);
    bool removeTask(uint64_t id);

private:
    friend struct _impl::TestAccess;
    friend SdkError utils::load(InitParam);
    friend void utils::unload();
    // Called by the library's start and stop only.
    static SdkError load(InitParam param);
    static void unload();

    std::unique_ptr<TaskScheduleImpl> impl_;
};

} // namespace utils
