#include "shell/DisplaySleepWatch.h"

#include <gtest/gtest.h>

namespace {

// The display's states over time, as the watch polls them on its clock.
struct WatchCase {
    const char* name;
    bool wanted;
    // Each step: the display's state, then the clock moved on (ms), then polled.
    std::vector<std::pair<DisplayState, qint64>> steps;
    DisplayState now; // what the display answers when Start asks
    bool asleep;
};

void PrintTo(const WatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplaySleepWatchTable : public ::testing::TestWithParam<WatchCase>
{
};

constexpr qint64 grace = DisplaySleepWatch::wakeGraceMs;

} // namespace

TEST_P(DisplaySleepWatchTable, StartCountsTheDisplayAsleepWhileOffAndForTheGraceAfter)
{
    const WatchCase& c = GetParam();
    DisplayState display = DisplayState::On;
    qint64 clock = 10000;
    DisplaySleepWatch watch([&] { return display; }, [&] { return c.wanted; }, [&] { return clock; });
    EXPECT_TRUE(watch.canTell());
    for (const auto& [state, later] : c.steps) {
        display = state;
        clock += later;
        watch.poll();
    }
    display = c.now;
    EXPECT_EQ(watch.wasAsleep(), c.asleep);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySleepWatchTable,
    ::testing::Values(
        WatchCase{"OffNow", true, {}, DisplayState::Off, true},
        WatchCase{"AwakeAllAlong", true, {{DisplayState::On, 0}, {DisplayState::On, 500}}, DisplayState::On, false},
        // The key press that woke the display arrives when it is lit again.
        WatchCase{"WokenByThePress", true, {{DisplayState::Off, 0}, {DisplayState::On, 400}}, DisplayState::On, true},
        WatchCase{"AtTheGraceEnd", true, {{DisplayState::Off, 0}, {DisplayState::On, grace}}, DisplayState::On, true},
        WatchCase{"AwakeBeyondTheGrace", true, {{DisplayState::Off, 0}, {DisplayState::On, grace + 1}},
                  DisplayState::On, false},
        WatchCase{"UnknownCountsAwake", true, {{DisplayState::Unknown, 0}}, DisplayState::Unknown, false},
        // The setting off: nothing is watched, and what was seen is forgotten.
        WatchCase{"NotWanted", false, {{DisplayState::Off, 0}}, DisplayState::Off, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplaySleepWatch, WithoutAProbeTheDisplayIsNeverAsleep)
{
    DisplaySleepWatch watch({}, [] { return true; });
    EXPECT_FALSE(watch.canTell());
    watch.poll();
    EXPECT_FALSE(watch.wasAsleep());
}

TEST(DisplaySleepWatch, TurningTheSettingOffForgetsWhatWasSeen)
{
    bool wanted = true;
    qint64 clock = 0;
    DisplayState display = DisplayState::Off;
    DisplaySleepWatch watch([&] { return display; }, [&] { return wanted; }, [&] { return clock; });
    watch.poll();
    display = DisplayState::On;
    wanted = false;
    watch.poll();
    wanted = true;
    EXPECT_FALSE(watch.wasAsleep()) << "seen off before the setting was on again";
}
