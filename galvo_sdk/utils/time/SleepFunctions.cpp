#include "time/SleepFunctions.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <time.h>

namespace utils::_impl {

void plainSleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void monotonicSleep(uint32_t milliseconds)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000;
    if (deadline.tv_nsec >= 1'000'000'000) {
        ++deadline.tv_sec;
        deadline.tv_nsec -= 1'000'000'000;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

std::atomic<SleepFunction>& sleepFunction()
{
    static std::atomic<SleepFunction> function{plainSleep};
    return function;
}

std::atomic<uint32_t>& sleepResolution()
{
    static std::atomic<uint32_t> resolution{kResolutionNotLoaded};
    return resolution;
}

} // namespace utils::_impl
