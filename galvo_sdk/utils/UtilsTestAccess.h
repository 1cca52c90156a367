#pragma once

// The tests' door to what the library keeps private: the installers that only the library's
// start and stop call. Not part of the exported interface (it sits outside inc/).
#include "log/LogRepeatFilter.h"
#include "utils/DataRecorder.h"
#include "utils/debug/ErrorHandle.h"
#include "utils/functional/LibraryLoader.h"
#include "utils/log/LogMgr.h"
#include "utils/log/LogSvc.h"
#include "utils/log/LogTxtFile.h"
#include "utils/log/Logger.h"
#include "time/SleepFunctions.h"
#include "time/TaskScheduleImpl.h"
#include "utils/time/Timer.h"

#include <functional>
#include <memory>
#include <string>
#include <optional>

namespace utils::_impl {

struct TestAccess {
    static SdkError setLogService(std::shared_ptr<LogSvc> service) { return Logger::setLogSerivce(std::move(service)); }
    static std::shared_ptr<LogSvc> createLogService(LogType type, const std::string& config)
    {
        return LogMgr::createService(type, config);
    }
    static SdkError loadLogMgr(InitParam param) { return LogMgr::load(std::move(param)); }
    // The text-file service's day: eight digits, as the local date would give them.
    static void setToday(LogTxtFile& service, std::function<std::string()> today) { service.today_ = std::move(today); }
    // The size at which the text-file service starts a new file.
    static void setMaxFileBytes(LogTxtFile& service, uint64_t bytes) { service.maxFileBytes_ = bytes; }
    // The clock of the filter of repeated log lines (steady milliseconds); nullptr: the steady clock.
    static void setLogRepeatClock(std::function<int64_t()> clock) { Logger::setRepeatClock(std::move(clock)); }

    static SdkError loadErrorHandle() { return ErrorHandle::load(InitParam()); }
    static void unloadErrorHandle() { ErrorHandle::unload(); }

    static SdkError loadTimer() { return Timer::load(InitParam()); }
    static void unloadTimer() { Timer::unload(); }
    // The library-wide sleep function (Timer::unload leaves it as load set it).
    static void setSleepFunction(SleepFunction function) { sleepFunction() = function; }
    static void restorePlainSleep() { sleepFunction() = plainSleep; }

    // How often a loader's library was asked for a symbol (its copies share the count).
    static uint64_t systemLookupsOf(const LibraryLoader& loader);

    // The local time as a recorder reads it.
    static void setClock(dataRecorder& recorder, std::function<TimeDate()> now) { recorder.now_ = std::move(now); }

    static SdkError loadTaskSchedule() { return TaskSchedule::load(InitParam()); }
    static void unloadTaskSchedule() { TaskSchedule::unload(); }
    // When a schedule's task runs next, if it exists.
    static std::optional<int64_t> nextRunOf(TaskSchedule& schedule, uint64_t id) { return schedule.impl_->nextRun(id); }
};

// A sleep function in force for a scope: the one before it is back however the scope ends, so
// that no later case of the same process sleeps through it.
class ScopedSleepFunction {
public:
    explicit ScopedSleepFunction(SleepFunction function) : before_(sleepFunction().exchange(function)) {}
    ~ScopedSleepFunction() { sleepFunction() = before_; }
    ScopedSleepFunction(const ScopedSleepFunction&) = delete;
    ScopedSleepFunction& operator=(const ScopedSleepFunction&) = delete;

private:
    SleepFunction before_;
};

// The clock of the filter of repeated log lines for a scope; the steady clock is back however
// the scope ends.
class ScopedLogRepeatClock {
public:
    explicit ScopedLogRepeatClock(std::function<int64_t()> clock) { TestAccess::setLogRepeatClock(std::move(clock)); }
    ~ScopedLogRepeatClock() { TestAccess::setLogRepeatClock(nullptr); }
    ScopedLogRepeatClock(const ScopedLogRepeatClock&) = delete;
    ScopedLogRepeatClock& operator=(const ScopedLogRepeatClock&) = delete;
};

} // namespace utils::_impl
