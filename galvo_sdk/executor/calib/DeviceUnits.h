#pragma once

#include <cstdint>

// Device coordinates from computed values: truncated toward zero, saturated at the ends of the
// int range, and 0 for a value that is not a number (a conversion of such values would be
// undefined).
namespace executor::lens {

int32_t truncatedUnits(double value);

// trunc(nearest(v * unitsPerMm) + centre), nearest rounding halves away from zero.
int32_t scaledUnits(double v, double unitsPerMm, int32_t centre);

} // namespace executor::lens
