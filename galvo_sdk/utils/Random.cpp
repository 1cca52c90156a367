#include "utils/Random.h"

#include <mutex>
#include <random>

namespace utils::random {

namespace {

// The generator is shared by every caller; the lock lets them call from any thread.
struct Generator {
    std::mutex lock;
    std::mt19937 engine{std::random_device()()};
};

Generator& generator()
{
    static Generator shared;
    return shared;
}

template <typename Int>
Int uniformInteger(Int min, Int max)
{
    std::lock_guard guard(generator().lock);
    return std::uniform_int_distribution<Int>(min, max)(generator().engine);
}

// u in [0, 1) from as many random bits as the type's mantissa holds, so that it never rounds
// up to 1.
float unitFloat()
{
    std::lock_guard guard(generator().lock);
    return static_cast<float>(generator().engine() >> 8) * 0x1p-24f;
}

double unitDouble()
{
    std::lock_guard guard(generator().lock);
    const uint64_t low = generator().engine(), high = generator().engine();
    return static_cast<double>(((high << 32) | low) >> 11) * 0x1p-53;
}

} // namespace

int16_t rand(int16_t min, int16_t max) { return uniformInteger(min, max); }
uint16_t rand(uint16_t min, uint16_t max) { return uniformInteger(min, max); }
int32_t rand(int32_t min, int32_t max) { return uniformInteger(min, max); }
uint32_t rand(uint32_t min, uint32_t max) { return uniformInteger(min, max); }
int64_t rand(int64_t min, int64_t max) { return uniformInteger(min, max); }
uint64_t rand(uint64_t min, uint64_t max) { return uniformInteger(min, max); }
float rand(float min, float max) { return min + (max - min) * unitFloat(); }
double rand(double min, double max) { return min + (max - min) * unitDouble(); }

} // namespace utils::random
