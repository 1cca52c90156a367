#pragma once

#include "utils/log/Logger.h"

// The module tag of the board drivers' log lines.
namespace executor {
inline constexpr const char* kDriverModule = "Executor";

// One fixed text at the error level.
inline void logDriverError(const char* text)
{
    utils::Logger(utils::LogLevel::Error, kDriverModule, "%s", text);
}
} // namespace executor
