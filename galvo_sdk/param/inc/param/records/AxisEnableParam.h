#pragma once

#include <array>
#include <cstdint>

namespace param {

// Which of eight axes the two mask bytes of the enable command set (bit i for axis i).
struct AxisEnableParam {
    std::array<bool, 8> enable{};
    std::array<bool, 8> enable2{};
};

} // namespace param
