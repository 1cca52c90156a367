#pragma once

#include <cstdint>

namespace utils {

// Ordered by importance: a line is written when its level is at least the manager's.
enum class LogLevel : uint8_t {
    Debug = 0,
    Info = 1,
    Warning = 2,
    Error = 3,
};

} // namespace utils
