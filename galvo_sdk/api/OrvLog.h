#pragma once

#include "utils/log/Logger.h"

namespace orv {

// Every line of the list-command library goes under this module tag.
inline constexpr const char* kModule = "Unknown";

inline utils::Logger line(utils::LogLevel level = utils::LogLevel::Debug)
{
    return utils::Logger(level, kModule);
}

} // namespace orv
