#include "base/DebugLogFlag.h"
#include "base/InputDebouncer.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QThread>

#include <vector>

namespace {

struct Step {
    qint64 atMs;
    bool input;
    int stage;      // expected after the step
    bool triggered; // expected after the step
};

struct Scenario {
    const char* name;
    bool triggerOnRelease;
    bool latch;
    std::vector<Step> steps;
};

// The driver threads' four inputs: Frame (on hold, latched), Mark (on
// release, latched), Stop and Door (on hold, self-clearing). Hold time 40 ms.
const Scenario scenarios[] = {
    {"hold triggers after more than the hold time", false, false,
     {{0, true, 1, false}, {20, true, 1, false}, {40, true, 1, false}, {41, true, 3, true}, {500, true, 3, true}}},
    {"press of exactly the hold time never triggers", false, false,
     {{0, true, 1, false}, {40, true, 1, false}, {40, false, 0, false}, {100, false, 0, false}}},
    {"self-clearing trigger clears after a long enough release", false, false,
     {{0, true, 1, false}, {41, true, 3, true}, {50, false, 4, true}, {90, false, 4, true}, {91, false, 0, false}}},
    {"latched trigger stays set after the release", false, true,
     {{0, true, 1, false}, {41, true, 3, true}, {50, false, 4, true}, {91, false, 0, true}}},
    {"bounce in the release returns to held without a new trigger", false, false,
     {{0, true, 1, false}, {41, true, 3, true}, {50, false, 4, true}, {60, true, 3, true}, {70, false, 4, true},
      {111, false, 0, false}}},
    {"on release: holding forever never triggers", true, true,
     {{0, true, 1, false}, {41, true, 1, false}, {10000, true, 1, false}}},
    {"on release: long press triggers on the next off step", true, true,
     {{0, true, 1, false}, {30, true, 1, false}, {41, false, 2, false}, {42, false, 0, true}, {60, false, 0, true}}},
    {"on release: short press resets", true, true,
     {{0, true, 1, false}, {40, false, 0, false}, {100, false, 0, false}}},
    {"on release: pressed again before the trigger step resets", true, true,
     {{0, true, 1, false}, {41, false, 2, false}, {45, true, 0, false}, {46, true, 1, false}}},
};

} // namespace

TEST(InputDebouncer, Scenarios)
{
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        qint64 now = 0;
        InputDebouncer input("Frame", [&now] { return now; });
        input.triggerOnRelease = s.triggerOnRelease;
        input.latchTrigger = s.latch;
        for (const Step& step : s.steps) {
            now = step.atMs;
            input.update(step.input);
            EXPECT_EQ(input.stage, step.stage) << "at " << step.atMs << " ms";
            EXPECT_EQ(input.triggered, step.triggered) << "at " << step.atMs << " ms";
        }
    }
}

TEST(InputDebouncer, ConsumerClearsALatchedTrigger)
{
    qint64 now = 0;
    InputDebouncer frame("Frame", [&now] { return now; });
    frame.latchTrigger = true;
    frame.update(true);
    now = 41;
    frame.update(true);
    ASSERT_TRUE(frame.triggered);
    frame.triggered = false; // the driver acted on it
    now = 1000;
    frame.update(true); // still held: no second trigger
    EXPECT_FALSE(frame.triggered);
}

TEST(InputDebouncer, DebugMessagesOnlyWhenDiagnosticsOn)
{
    qint64 now = 0;
    InputDebouncer door("Door", [&now] { return now; });
    MessageCapture capture;
    door.update(true);
    EXPECT_TRUE(capture.messages().isEmpty());

    setDebounceDiagnostics(true);
    now = 41;
    door.update(true);
    setDebounceDiagnostics(false);
    EXPECT_EQ(capture.messages(), (QStringList{"Door Stage 1...", "  bit on", "Trigger - go to Stage 3"}));

    setDebugLogFlag(true);
    door.update(false);
    setDebugLogFlag(false);
    EXPECT_EQ(capture.messages().mid(3), (QStringList{"Door Stage 3...", "  bit off - go Stage 4"}));
}

TEST(InputDebouncer, RealClockByDefault)
{
    InputDebouncer stop("Stop");
    stop.holdTimeMs = 1;
    stop.update(true);
    QThread::msleep(5);
    stop.update(true);
    EXPECT_TRUE(stop.triggered);
}
