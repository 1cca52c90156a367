#pragma once

// utils' own log lines: the module tag "Utils" and the location prefix "(file:line) " of the
// source that writes the line (the bare file name, the same in every checkout).
#include "utils/log/Logger.h"

namespace utils::_impl {
inline constexpr const char* kUtilsModule = "Utils";
}

#define UTILS_LOG(level) \
    ::utils::Logger(::utils::LogLevel::level, ::utils::_impl::kUtilsModule).printf("(%s:%d) ", __FILE_NAME__, __LINE__)
