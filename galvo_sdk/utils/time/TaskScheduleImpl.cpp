#include "time/TaskScheduleImpl.h"

#include "log/UtilsLog.h"
#include "utils/log/LoggerGuard.h"
#include "utils/thread/StopPointGuards.h"
#include "utils/time/Timer.h"

namespace utils {

namespace {

// Releases the schedule's lock in the mode it is held in when the scope ends.
class UpgradeHold {
public:
    explicit UpgradeHold(SharedMutex& lock) : lock_(lock) { lock_.lockUpgrade(); }
    ~UpgradeHold() { lock_.unlockUpgrade(); }
    UpgradeHold(const UpgradeHold&) = delete;
    UpgradeHold& operator=(const UpgradeHold&) = delete;

private:
    SharedMutex& lock_;
};

} // namespace

TaskScheduleImpl::TaskScheduleImpl(TaskSchedule::Clock clock, std::chrono::milliseconds passInterval)
    : clock_(std::move(clock)), passInterval_(passInterval)
{
    for (uint64_t id = 1; id <= kMaxTasks; ++id)
        freeIds_.push(id);
    start();
}

TaskScheduleImpl::~TaskScheduleImpl()
{
    stopAndJoin();
    pool_.waitAll();
    uint64_t id = 0;
    while (freeIds_.pop(id)) {
    }
}

uint64_t TaskScheduleImpl::add(int64_t next, int64_t period, int64_t expire, TaskSchedule::Task&& task)
{
    uint64_t id = 0;
    if (!freeIds_.pop(id)) {
        UTILS_LOG(Error).printf("max task count exceed, only %d tasks supportted.", static_cast<int>(kMaxTasks));
        return TaskSchedule::invalidTaskID;
    }
    lock_.lock();
    table_[id] = Entry{std::move(task), next, period, expire};
    lock_.unlock();
    return id;
}

bool TaskScheduleImpl::remove(uint64_t id)
{
    UpgradeHold hold(lock_);
    const auto found = table_.find(id);
    if (found == table_.end())
        return false;
    eraseUpgraded(found);
    return true;
}

std::optional<int64_t> TaskScheduleImpl::nextRun(uint64_t id)
{
    UpgradeHold hold(lock_);
    const auto found = table_.find(id);
    return found == table_.end() ? std::nullopt : std::optional<int64_t>(found->second.next);
}

TaskScheduleImpl::Table::iterator TaskScheduleImpl::eraseUpgraded(Table::iterator at)
{
    UnstoppableGuard unstoppable;
    lock_.unlockUpgradeAndLock();
    const uint64_t id = at->first;
    const auto next = table_.erase(at);
    freeIds_.push(id);
    lock_.unlockAndLockUpgrade();
    return next;
}

void TaskScheduleImpl::run()
{
    LoggerGuard guard(LogLevel::Debug, _impl::kUtilsModule, "run", __FILE_NAME__, __LINE__);
    UTILS_LOG(Debug).write("TaskSchedule service start...");
    auto deadline = std::chrono::steady_clock::now() + passInterval_;
    while (!shouldStop()) {
        pass();
        while (std::chrono::steady_clock::now() < deadline && !shouldStop())
            Timer::sleep(1);
        deadline += passInterval_;
    }
}

void TaskScheduleImpl::pass()
{
    const int64_t time = now();
    UpgradeHold hold(lock_);
    for (auto at = table_.begin(); at != table_.end();) {
        setStopPoint();
        Entry& entry = at->second;
        bool done = entry.expire > 0 && entry.expire <= time;
        if (entry.next <= time) {
            UnstoppableGuard unstoppable;
            entry.next += entry.period;
            pool_.pushTask(entry.task);
            done = done || entry.period == 0;
        }
        at = done ? eraseUpgraded(at) : std::next(at);
    }
}

} // namespace utils
