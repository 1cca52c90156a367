#pragma once

#include <string>

namespace utils::debug {

// The kit has no stack walker: the text says so, for callers that put it into a report.
std::string getStacktrace();

} // namespace utils::debug
