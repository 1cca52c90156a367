#pragma once

#include "utils/time/Timer.h"

#include <cstdint>
#include <utility>

namespace utils {

// The cost of one measured call, in the unit of the Timer that measured it.
template <typename Result>
class TimeMeasureType;

// The form for calls that give no result: the cost alone, one 64-bit word.
template <>
class TimeMeasureType<void> {
public:
    TimeMeasureType() = default;
    explicit TimeMeasureType(uint64_t cost) : cost_(cost) {}

    // Runs the call once and keeps how long it took.
    template <typename Call>
    static TimeMeasureType measure(Call&& call, Timer::Unit unit = Timer::Unit::Millisecond)
    {
        Timer timer(TimerStart::instance, unit);
        std::forward<Call>(call)();
        return TimeMeasureType(timer.count());
    }

    uint64_t cost() const { return cost_; }

private:
    uint64_t cost_ = 0;
};

} // namespace utils
