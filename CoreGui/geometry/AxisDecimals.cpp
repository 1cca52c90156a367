#include "geometry/AxisDecimals.h"

#include <cmath>

float roundToAxisDecimals(std::span<const qint32> axisDecimals, float value, quint8 axis)
{
    if (axis >= axisDecimals.size())
        return value;
    const double scale = std::pow(10.0, double(axisDecimals[axis]));
    return float(std::round(double(value) * scale) / scale);
}
