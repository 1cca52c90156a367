#pragma once

#include <array>
#include <cstdint>

namespace param {

// Which of eight axes get their pulse counts cleared; all by default.
struct AxisClearParam {
    std::array<bool, 8> clear{true, true, true, true, true, true, true, true};
};

} // namespace param
