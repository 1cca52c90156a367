#include "log/LogRepeatFilter.h"

#include "utils/time/TimeDate.h"

namespace utils::_impl {

namespace {

bool isDecimal(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isWordCharacter(char c)
{
    return isHex(c) || (c >= 'g' && c <= 'z') || (c >= 'G' && c <= 'Z');
}

// A word that is a number as a card or the kit writes one: hexadecimal digits ("1AE5", "0005"),
// with or without "0x".
bool isHexWord(const std::string& text, size_t begin, size_t end)
{
    if (end - begin > 2 && text[begin] == '0' && (text[begin + 1] == 'x' || text[begin + 1] == 'X'))
        begin += 2;
    for (size_t i = begin; i < end; ++i) {
        if (!isHex(text[i]))
            return false;
    }
    return true;
}

// The text with each hexadecimal word and each other run of decimal digits as one '#': lines that
// differ only in their counters, sequence numbers, command codes or addresses are one line to the
// filter ("cmd check fail 0005<=>1AE5" and "... 0005<=>00C3" are one line).
void appendFolded(std::string& key, const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        if (!isWordCharacter(text[at])) {
            key.push_back(text[at++]);
            continue;
        }
        size_t end = at;
        while (end < text.size() && isWordCharacter(text[end]))
            ++end;
        if (isHexWord(text, at, end)) {
            key.push_back('#');
            at = end;
            continue;
        }
        for (bool inNumber = false; at < end; ++at) {
            const bool digit = isDecimal(text[at]);
            if (!digit)
                key.push_back(text[at]);
            else if (!inNumber)
                key.push_back('#');
            inNumber = digit;
        }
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
