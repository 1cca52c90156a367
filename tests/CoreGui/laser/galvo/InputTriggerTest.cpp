#include "laser/galvo/InputTrigger.h"

#include <gtest/gtest.h>

namespace inputtriggertest {

// The input's state at each millisecond stamp, fed in order.
struct Step {
    qint64 at;
    bool on;
};

// What the consumer reads after each step.
QList<bool> reads(InputTrigger& trigger, const QList<Step>& steps)
{
    QList<bool> out;
    for (const Step& s : steps) {
        trigger.update(s.on, s.at);
        out << consumeGalvoThreadFlag(trigger);
    }
    return out;
}


TEST(InputTrigger, LevelPulseAndLatchAsTheBoardInputsUseThem)
{
    struct Case {
        const char* name;
        bool pulse;
        bool latched;
        QList<Step> steps;
        QList<bool> expected;
    };
    const QList<Step> held = {{0, true}, {20, true}, {50, true}, {60, true}, {70, false}, {100, false}, {120, false}};
    const QList<Case> cases = {
        // Frame: fires once per activation, read once.
        {"latched level", false, true, held, {false, false, true, false, false, false, false}},
        // Stop and Door: true while the input stays on, and a little after.
        {"unlatched level", false, false, held, {false, false, true, true, true, true, false}},
        // Mark in pulse mode: fires when an activation longer than the hold time ends.
        {"latched pulse", true, true, held, {false, false, false, false, true, false, false}},
        {"a blip shorter than the hold time", false, false, {{0, true}, {30, false}, {100, false}},
         {false, false, false}},
        {"a short pulse is ignored", true, true, {{0, true}, {30, false}, {100, false}}, {false, false, false}},
    };
    for (const Case& c : cases) {
        InputTrigger trigger(QStringLiteral("Test"), 40, c.pulse, c.latched);
        EXPECT_EQ(reads(trigger, c.steps), c.expected) << c.name;
    }
}

} // namespace inputtriggertest
