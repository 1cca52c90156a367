#include "laser/gcode/CustomGCodeProfiles.h"

#include <gtest/gtest.h>

TEST(CustomGCodeProfiles, FallsBackToBaseDialectThenDefault)
{
    CustomGCodeProfiles profiles;
    CustomGCodeCommProfile fallback;
    fallback.AllowComms = true;
    EXPECT_EQ(profiles.profileFor(3), fallback);

    CustomGCodeCommProfile base;
    base.IsTextBased = true;
    base.BaudRate = 115200;
    CustomGCodeCommProfile grbl = base;
    grbl.AllowComms = true;
    grbl.S_Scale = 1000;
    profiles.commTable.insert(0, base);
    profiles.commTable.insert(1, grbl);
    EXPECT_EQ(profiles.profileFor(1), grbl);
    EXPECT_EQ(profiles.profileFor(17), base);
    EXPECT_EQ(profiles.profileFor(-1), base);

    profiles.commTable.remove(0);
    EXPECT_EQ(profiles.profileFor(17), fallback);
}
