#include "base/DisplayUnits.h"


#include <gtest/gtest.h>

TEST(DisplayUnits, ModesSetFactorsAndTexts)
{
    struct Case {
        int mode;
        double mm;   // 25.4 mm shown
        double mmps; // 10 mm/s shown
        const char* abbrev;
        const char* speedUnit;
        const char* speedShort;
    };
    const Case cases[] = {
        {0, 25.4, 10.0, "mm", "mm/sec", "mm/s"},        {1, 25.4, 600.0, "mm", "mm/min", "mm/min"},
        {2, 1.0, 0.3937008, "in", "in/sec", "in/s"},     {3, 1.0, 23.622048, "in", "in/min", "in/min"},
        {4, 1.0, 10.0, "in", "mm/sec", "mm/s"},          {5, 1.0, 600.0, "in", "mm/min", "mm/min"},
    };
    for (const Case& c : cases) {
        DisplayUnits u;
        u.setMode(c.mode);
        EXPECT_NEAR(25.4f * u.distanceFactor, c.mm, 1e-5) << c.mode;
        EXPECT_NEAR(10.0f * u.speedFactor, c.mmps, 1e-5) << c.mode;
        EXPECT_EQ(u.unitAbbrev, QLatin1String(c.abbrev)) << c.mode;
        EXPECT_EQ(u.unitName, QLatin1String(c.mode < 2 ? "millimeters" : "inches")) << c.mode;
        EXPECT_EQ(u.speedUnit, QLatin1String(c.speedUnit)) << c.mode;
        EXPECT_EQ(u.speedUnitShort, QLatin1String(c.speedShort)) << c.mode;
        EXPECT_EQ(u.isMetric(), c.mode < 2);
    }
}

TEST(DisplayUnits, UnknownModeKeepsThePreviousFactorsAndLabels)
{
    DisplayUnits u;
    EXPECT_EQ(u.mode, 0);
    EXPECT_EQ(u.speedUnit, QLatin1String("mm/sec"));
    u.setMode(3);
    u.setMode(7);
    EXPECT_EQ(u.mode, 7);
    EXPECT_FLOAT_EQ(u.speedFactor, 60.0f / 25.4f);
    EXPECT_EQ(u.speedUnit, QLatin1String("in/min"));
    EXPECT_EQ(u.speedLabel(), QLatin1String("in/min"));
    u.setMode(-1);
    EXPECT_EQ(u.unitAbbrev, QLatin1String("in"));

    u.setMode(4);
    EXPECT_EQ(u.speedLabel(), QLatin1String("in / mm/sec"));
}
