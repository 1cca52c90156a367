#include "job/RepeatMarkAxis.h"

#include "base/DisplayUnits.h"

#include <gtest/gtest.h>

namespace {

GalvoRotaryConfig axisRecord(bool rotary, float steps, bool reverse = false)
{
    GalvoRotaryConfig record;
    record.isRotary = rotary;
    record.stepsPerUnit = steps;
    record.reverseDirection = reverse;
    return record;
}

} // namespace

TEST(RepeatMarkAxis, RunTargetsAndReturns)
{
    struct Case {
        const char* name;
        bool rotary;
        float steps;
        bool reverse;
        float increment;
        int zero;
        QList<int> targets;
        int back; // the return move from the last target
    };
    const Case cases[] = {
        {"90 degrees at 3600", true, 3600, false, 90, 0, {0, 900, 1800, 2700}, 900},
        {"90 degrees at 5000", true, 5000, false, 90, 0, {0, 1250, 2500, 3750}, 1250},
        {"reversed from 100", true, 5000, true, 90, 100, {100, -1150, -2400, -3650}, -1250},
        {"linear 12.5 mm at 100", false, 100, false, 12.5f, 0, {0, 1250, 2500, 3750}, -3750},
        {"half turns", true, 5000, false, 180, 0, {0, 2500}, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RepeatMarkAxis axis(axisRecord(c.rotary, c.steps, c.reverse));
        QList<int> targets;
        for (int i = 0; i < c.targets.size(); ++i)
            targets << axis.runTarget(c.increment, i, c.zero);
        EXPECT_EQ(targets, c.targets);
        EXPECT_EQ(axis.returnMove(c.zero, targets.last()), c.back);
    }
}

TEST(RepeatMarkAxis, UsableOnlyWithWholeStepsAndNeverDividesByZero)
{
    EXPECT_TRUE(RepeatMarkAxis(axisRecord(true, 1.0f)).isUsable());
    EXPECT_FALSE(RepeatMarkAxis(axisRecord(true, 0.5f)).isUsable());
    EXPECT_FALSE(RepeatMarkAxis(axisRecord(true, 0.0f)).isUsable());
    EXPECT_TRUE(RepeatMarkAxis(axisRecord(false, 0.5f)).isUsable());
    EXPECT_FALSE(RepeatMarkAxis(axisRecord(false, 0.0f)).isUsable());
    EXPECT_FALSE(RepeatMarkAxis(axisRecord(false, -3.0f)).isUsable());
    const RepeatMarkAxis broken(axisRecord(true, 0.5f));
    EXPECT_EQ(broken.returnMove(0, 1234), 0);
    EXPECT_EQ(broken.positionOf(100), 0.0);
}

TEST(RepeatMarkAxis, JogsAndPositionTexts)
{
    DisplayUnits mm;
    mm.setMode(0);
    DisplayUnits inches;
    inches.setMode(2);
    const RepeatMarkAxis rotary(axisRecord(true, 3600));
    const double at = rotary.jogged(0.0, 10.0);
    EXPECT_EQ(rotary.stepsBetween(0.0, at), 100);
    EXPECT_EQ(rotary.positionText(at, mm), QStringLiteral("Pos: 10.0deg"));
    EXPECT_EQ(rotary.positionText(at, inches), QStringLiteral("Pos: 10.0deg")); // degrees are never scaled
    const RepeatMarkAxis linear(axisRecord(false, 100));
    const double there = linear.jogged(0.0, 25.4);
    EXPECT_EQ(linear.stepsBetween(0.0, there), 2540);
    EXPECT_EQ(linear.positionText(there, mm), QStringLiteral("Pos: 25.40mm"));
    EXPECT_EQ(linear.positionText(there, inches), QStringLiteral("Pos: 1.00") + inches.unitAbbrev);
    EXPECT_DOUBLE_EQ(linear.positionOf(1250), 12.5);
}
