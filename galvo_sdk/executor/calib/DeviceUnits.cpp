#include "calib/DeviceUnits.h"

#include <cmath>
#include <limits>

namespace executor::lens {

int32_t truncatedUnits(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int32_t scaledUnits(double v, double unitsPerMm, int32_t centre)
{
    return truncatedUnits(std::round(v * unitsPerMm) + centre);
}

} // namespace executor::lens
