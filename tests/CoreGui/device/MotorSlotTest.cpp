#include "device/MotorSlot.h"

#include <gtest/gtest.h>

TEST(MotorSlot, AxesTakeTheirSlotsInTheBoardsOrder)
{
    struct Row {
        int axis, slot;
    } rows[] = {{1, 0}, {3, 1}, {2, 2}, {4, 3}, {5, 4}, {6, 5}, {0, -1}, {7, -1}, {-3, -1}};
    for (const Row& row : rows)
        EXPECT_EQ(MotorSlot::ofAxis(row.axis), row.slot) << row.axis;
    EXPECT_EQ(MotorSlot::key(1, QLatin1StringView("EnableLimit")), "motor1_EnableLimit");
    EXPECT_EQ(MotorSlot::key(MotorSlot::ofAxis(4), QLatin1StringView("HomeDirPos")), "motor3_HomeDirPos");
}
