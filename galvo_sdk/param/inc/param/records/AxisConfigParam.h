#pragma once

#include <array>
#include <cstdint>

namespace param {

// The axis configuration: group g gives the g-th mask byte of the command, bit i for axis i.
struct AxisConfigParam {
    std::array<std::array<bool, 8>, 4> config{};
};

} // namespace param
