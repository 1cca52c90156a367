#pragma once

#include "utils/log/LogLevel.h"

#include <atomic>
#include <memory>

namespace utils {

// The process-wide level of the kit's log lines. The single manager lives from library load to
// unload and starts at Debug, so every line passes until the configuration raises it.
class LogMgr {
public:
    LogMgr() = default;  // Info: the class's own default
    explicit LogMgr(LogLevel level) : level_(level) {}
    LogMgr(const LogMgr& other) : level_(other.getLogLevel()) {}
    LogMgr& operator=(const LogMgr& other)
    {
        setLogLevel(other.getLogLevel());
        return *this;
    }

    // Never empty.
    static std::shared_ptr<LogMgr> instance();

    void setLogLevel(LogLevel level) { level_.store(level, std::memory_order_relaxed); }
    LogLevel getLogLevel() const { return level_.load(std::memory_order_relaxed); }

private:
    std::atomic<LogLevel> level_{LogLevel::Info};
};

} // namespace utils
