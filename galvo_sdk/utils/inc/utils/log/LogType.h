#pragma once

#include <cstdint>

namespace utils {

// The kind of a log service; any value but these names a log plug-in.
enum class LogType : uint8_t {
    Console = 1,
    TxtFile = 2,
};

} // namespace utils
