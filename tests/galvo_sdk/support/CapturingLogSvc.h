#pragma once

// A log service that keeps the lines it is handed, for the kit's tests: each line as
// "SIGN TAG: text" (its level's sign, its module tag, its pieces joined). install() makes a
// fresh one the current service for one test; the destructor of the Scope removes it.
#include "UtilsTestAccess.h"
#include "utils/log/LogSvc.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kittest {

class CapturingLogSvc : public utils::LogSvc {
public:
    CapturingLogSvc() : LogSvc(utils::LogType::Console, kDefaultTimeFormat, defaultLevelSigns()) {}

    void startWrite(utils::LogLevel level, const char* module) override
    {
        ++starts_;
        open_ = getLevelSign()[static_cast<size_t>(level)] + " " + module + ": ";
    }
    SdkError write(const char* text, uint64_t length) override
    {
        open_.append(text, length);
        return SdkError::Success;
    }
    void finishWrite() override
    {
        std::lock_guard guard(lock_);
        lines_.push_back(open_);
        open_.clear();
    }

    std::vector<std::string> lines() const
    {
        std::lock_guard guard(lock_);
        return lines_;
    }
    // Lines that contain the text.
    size_t count(const std::string& text) const
    {
        const auto all = lines();
        return std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
    }
    int starts() const { return starts_; }

    // The current service for one scope.
    struct Scope {
        std::shared_ptr<CapturingLogSvc> log = std::make_shared<CapturingLogSvc>();
        Scope() { utils::_impl::TestAccess::setLogService(log); }
        ~Scope() { utils::_impl::TestAccess::setLogService(nullptr); }
        CapturingLogSvc* operator->() const { return log.get(); }
    };

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
    std::string open_;
    std::atomic<int> starts_ = 0;
};

} // namespace kittest
