#pragma once

#include "utils/thread/SharedMutex.h"
#include "utils/thread/Thread.h"
#include "utils/thread/ThreadPool.h"
#include "utils/time/TaskSchedule.h"

#include <boost/lockfree/queue.hpp>

#include <chrono>
#include <map>
#include <optional>

namespace utils {

// The schedule's service thread, its task table and its free ids.
class TaskScheduleImpl : public Thread {
public:
    static constexpr uint64_t kMaxTasks = 128;

    TaskScheduleImpl(TaskSchedule::Clock clock, std::chrono::milliseconds passInterval);
    ~TaskScheduleImpl() override;

    uint64_t add(int64_t next, int64_t period, int64_t expire, TaskSchedule::Task&& task);
    bool remove(uint64_t id);
    int64_t now() const { return clock_(); }
    // When the task runs next, if it exists.
    std::optional<int64_t> nextRun(uint64_t id);

protected:
    void run() override;

private:
    struct Entry {
        TaskSchedule::Task task;
        int64_t next = 0;
        int64_t period = 0;  // 0: single shot
        int64_t expire = 0;  // 0: never
    };
    using Table = std::map<uint64_t, Entry>;

    void pass();
    // Under the upgrade lock: becomes the writer for the removal and the upgrader again after.
    Table::iterator eraseUpgraded(Table::iterator at);

    TaskSchedule::Clock clock_;
    std::chrono::milliseconds passInterval_;
    Table table_;
    ThreadPool pool_;
    SharedMutex lock_;
    boost::lockfree::queue<uint64_t, boost::lockfree::fixed_sized<true>> freeIds_{kMaxTasks};
};

} // namespace utils
