#pragma once

#include <cstdint>

// Uniformly distributed numbers between two bounds (min <= max) from one generator for the
// process (MT19937, seeded once from the system's random device). Integers lie in [min, max];
// floating-point values are min + (max - min) * u with u in [0, 1).
namespace utils::random {

int16_t rand(int16_t min, int16_t max);
uint16_t rand(uint16_t min, uint16_t max);
int32_t rand(int32_t min, int32_t max);
uint32_t rand(uint32_t min, uint32_t max);
int64_t rand(int64_t min, int64_t max);
uint64_t rand(uint64_t min, uint64_t max);
float rand(float min, float max);
double rand(double min, double max);

} // namespace utils::random
