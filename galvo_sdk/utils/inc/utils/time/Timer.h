#pragma once

#include "utils/InitParam.h"
#include "utils/UtilsFriends.h"
#include "utils/debug/SdkError.h"

#include <cstdint>
#include <memory>

namespace utils {

// The tag of the Timer constructor that starts at once.
struct TimerStart {
    static const TimerStart instance;
};

// A stopwatch on the steady clock, read in milliseconds or microseconds; and the library-wide
// sleep function, through which every short wait of the kit goes. Before the library's start
// that is the system's plain sleep; Timer::load switches it to a 1 ms-resolution sleep on the
// monotonic clock.
class Timer {
public:
    enum class Unit : uint32_t {
        Millisecond = 0,
        Microsecond = 1,
    };

    explicit Timer(Unit unit = Unit::Millisecond);
    Timer(TimerStart, Unit unit = Unit::Millisecond);
    Timer(const Timer& other);
    Timer& operator=(const Timer& other);
    virtual ~Timer();

    void start();
    // The time since the last start, in the unit, the fraction dropped.
    uint64_t count();

    // 0xFFFF before load.
    static uint16_t sleepResolution();
    static void sleep(uint32_t milliseconds);

private:
    friend struct _impl::TestAccess;
    friend SdkError utils::load(InitParam);
    friend void utils::unload();
    // Called by the library's start and stop only.
    static SdkError load(InitParam param);
    static void unload();

    struct Counter;
    Unit unit_;
    std::unique_ptr<Counter> counter_;
};

} // namespace utils
