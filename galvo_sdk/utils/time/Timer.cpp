#include "utils/time/Timer.h"

#include "log/UtilsLog.h"
#include "time/SleepFunctions.h"

#include <chrono>

namespace utils {

const TimerStart TimerStart::instance{};

struct Timer::Counter {
    int64_t startCount = 0;
    int64_t lastCount = 0;
    int64_t frequency = 1'000'000'000;  // steady-clock ticks (nanoseconds) a second
};

namespace {

int64_t steadyTicks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Timer::Timer(Unit unit) : unit_(unit), counter_(std::make_unique<Counter>()) {}

Timer::Timer(TimerStart, Unit unit) : Timer(unit)
{
    start();
}

Timer::Timer(const Timer& other) : unit_(other.unit_), counter_(std::make_unique<Counter>(*other.counter_)) {}

Timer& Timer::operator=(const Timer& other)
{
    unit_ = other.unit_;
    *counter_ = *other.counter_;
    return *this;
}

Timer::~Timer() = default;

void Timer::start()
{
    counter_->startCount = steadyTicks();
}

uint64_t Timer::count()
{
    counter_->lastCount = steadyTicks();
    double elapsed = static_cast<double>(counter_->lastCount - counter_->startCount) * 1000.0 /
                     static_cast<double>(counter_->frequency);
    if (unit_ != Unit::Millisecond)
        elapsed *= 1000.0;
    return static_cast<uint64_t>(elapsed);
}

uint16_t Timer::sleepResolution()
{
    return static_cast<uint16_t>(_impl::sleepResolution().load() & 0xFFFF);
}

void Timer::sleep(uint32_t milliseconds)
{
    _impl::sleepFunction().load()(milliseconds);
}

SdkError Timer::load(InitParam)
{
    if (_impl::sleepResolution().load() == _impl::kResolutionNotLoaded) {
        _impl::sleepResolution() = 1;
        _impl::sleepFunction() = _impl::monotonicSleep;
    }
    UTILS_LOG(Debug).write("timer loaded.");
    return SdkError::Success;
}

void Timer::unload()
{
    _impl::sleepResolution() = _impl::kResolutionNotLoaded;
    UTILS_LOG(Debug).write("timer unloaded.");
}

} // namespace utils
