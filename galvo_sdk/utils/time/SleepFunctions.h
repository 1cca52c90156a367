#pragma once

#include <atomic>
#include <cstdint>

// The library-wide sleep function and its resolution (Timer::sleep, Timer::sleepResolution).
namespace utils::_impl {

using SleepFunction = void (*)(uint32_t milliseconds);

inline constexpr uint32_t kResolutionNotLoaded = 0xFFFFFFFF;

// The system's plain sleep, the function before the library's start.
void plainSleep(uint32_t milliseconds);
// Until a deadline on the monotonic clock (clock_nanosleep), resumed after signals: 1 ms steps.
void monotonicSleep(uint32_t milliseconds);

std::atomic<SleepFunction>& sleepFunction();
std::atomic<uint32_t>& sleepResolution();

} // namespace utils::_impl
