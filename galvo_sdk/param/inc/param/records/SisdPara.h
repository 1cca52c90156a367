#pragma once

#include <cstdint>

namespace param {

// The values of an immediate analog, power or PWM output command: three data values, in order,
// and the flag of bit 0 of its flag byte. Plain values with no JSON form.
template <typename Value, int Output>
struct SisdPara {
    Value value1 = 0;
    Value value2 = 0;
    Value value3 = 0;
    bool flag = true;
};

using DASISDPara = SisdPara<uint16_t, 0>;
using PowerSISDPara = SisdPara<uint16_t, 1>;
using PWMSISDPara = SisdPara<uint32_t, 2>;

} // namespace param
