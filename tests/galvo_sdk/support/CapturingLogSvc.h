#pragma once

// A log service that keeps the lines it is handed, for the kit's tests: each line as
// "SIGN TAG: text" (its level's sign, its module tag, its pieces joined). Copies keep their
// lines in one shared record, so a copy made by a log plug-in reports to the test's object.
// Scope makes a fresh one the current service for one test through the library's private
// installer; StartedKit.h starts the library with one through the plug-in registry.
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
        ++record_->starts;
        open_ = getLevelSign()[static_cast<size_t>(level)] + " " + module + ": ";
    }
    SdkError write(const char* text, uint64_t length) override
    {
        open_.append(text, length);
        return SdkError::Success;
    }
    void finishWrite() override
    {
        std::lock_guard guard(record_->lock);
        record_->lines.push_back(open_);
        open_.clear();
    }

    std::vector<std::string> lines() const
    {
        std::lock_guard guard(record_->lock);
        return record_->lines;
    }
    // Lines that contain the text.
    size_t count(const std::string& text) const
    {
        const auto all = lines();
        return std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
    }
    int starts() const { return record_->starts; }

    // The current service for one scope.
    struct Scope {
        std::shared_ptr<CapturingLogSvc> log = std::make_shared<CapturingLogSvc>();
        Scope() { utils::_impl::TestAccess::setLogService(log); }
        ~Scope() { utils::_impl::TestAccess::setLogService(nullptr); }
        CapturingLogSvc* operator->() const { return log.get(); }
    };

private:
    SdkError loadFromJson(const utils::JsonObject&) override { return SdkError::Success; }
    SdkError saveToJson(utils::JsonObject&) const override { return SdkError::Success; }

    struct Record {
        std::mutex lock;
        std::vector<std::string> lines;
        std::atomic<int> starts = 0;
    };
    std::shared_ptr<Record> record_ = std::make_shared<Record>();
    std::string open_;
};

} // namespace kittest
