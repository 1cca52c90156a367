#include "log/LogRepeatFilter.h"

#include "utils/time/TimeDate.h"

namespace utils::_impl {

namespace {

// The text with each run of decimal digits as one '#': lines that differ only in their counters,
// sequence numbers or addresses are one line to the filter.
void appendFolded(std::string& key, const std::string& text)
{
    bool inNumber = false;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit)
            key.push_back(c);
        else if (!inNumber)
            key.push_back('#');
        inNumber = digit;
    }
}

} // namespace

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
    key.append(tag).append(1, '\0');
    appendFolded(key, text);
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
