#pragma once

#include "utils/log/LogLevel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace utils::_impl {

// Lines the log would write again and again (one per malformed frame from a card, say) go out a
// limited number of times: of one line (the same level, module and text, its numbers aside: a
// failure counter, a sequence number or a hexadecimal command code in it makes no new line) at most kBurst in a window of
// kWindowMs from its first; the rest of that window are counted, and once the window has ended a
// line says how many were left out (with the text of the window's first). At most kMaxTracked lines are followed at a time; others
// pass (the daily file's cap bounds them). Used under the log lock.
class LogRepeatFilter {
public:
    using Clock = std::function<int64_t()>;  // steady milliseconds

    static constexpr uint32_t kBurst = 100;
    static constexpr int64_t kWindowMs = 60000;
    static constexpr size_t kMaxTracked = 64;

    // A line whose window has ended with lines left out, and the words that say so.
    struct LeftOut {
        LogLevel level;
        std::string module;
        std::string text;  // "(left out N more times) " and the line's text
    };

    // Whether the line goes out; the lines of windows that have ended are appended to `ended`.
    bool admit(LogLevel level, const char* module, const std::string& text, std::vector<LeftOut>& ended);
    // Every line with lines left out, as if its window had ended; nothing is followed afterwards.
    void flush(std::vector<LeftOut>& ended);

    // nullptr: the steady clock.
    void setClock(Clock clock);

private:
    struct Followed {
        int64_t start = 0;
        uint32_t written = 0;
        uint64_t leftOut = 0;
        LogLevel level = LogLevel::Debug;
        std::string module;
        std::string text;
    };
    static void report(const Followed& line, std::vector<LeftOut>& ended);

    std::unordered_map<std::string, Followed> followed_;
    Clock clock_;
};

} // namespace utils::_impl
