#include "log/LogRepeatFilter.h"

#include "utils/time/TimeDate.h"

namespace utils::_impl {

bool LogRepeatFilter::admit(LogLevel level, const char* module, const std::string& text, std::vector<LeftOut>& ended)
{
    const int64_t now = clock_ ? clock_() : TimeDate::getMonotonicTimestamp();
    for (auto it = followed_.begin(); it != followed_.end();) {
        if (now - it->second.start < kWindowMs) {
            ++it;
            continue;
        }
        report(it->second, ended);
        it = followed_.erase(it);
    }
    const std::string tag = module ? module : "";
    std::string key(1, static_cast<char>(level));
    key.append(tag).append(1, '\0').append(text);
    const auto found = followed_.find(key);
    if (found == followed_.end()) {
        if (followed_.size() < kMaxTracked)
            followed_.emplace(std::move(key), Followed{now, 1, 0, level, tag, text});
        return true;
    }
    Followed& line = found->second;
    if (line.written < kBurst) {
        ++line.written;
        return true;
    }
    ++line.leftOut;
    return false;
}

void LogRepeatFilter::flush(std::vector<LeftOut>& ended)
{
    for (const auto& [key, line] : followed_)
        report(line, ended);
    followed_.clear();
}

void LogRepeatFilter::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

void LogRepeatFilter::report(const Followed& line, std::vector<LeftOut>& ended)
{
    if (line.leftOut > 0)
        ended.push_back({line.level, line.module, "(left out " + std::to_string(line.leftOut) + " more times) " + line.text});
}

} // namespace utils::_impl
