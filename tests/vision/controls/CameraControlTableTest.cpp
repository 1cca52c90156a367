#include "controls/CameraControlTable.h"

#include <gtest/gtest.h>

TEST(CameraControlTable, DisplayMappingsFollowEachControlsRow)
{
    struct Case {
        int id;
        int value;
        int min;
        int max;
        int def;
        double display;
    };
    const Case cases[] = {
        {6, 128, 0, 255, 128, 0},    {6, 0, 0, 255, 128, -100}, {6, 255, 0, 255, 128, 100},
        {9, 1, 1, 500, 100, 0.1},    {9, 500, 1, 500, 100, 5.0}, {1, -7, -13, -1, -7, -7},
        {11, 255, 0, 255, 0, 100},   {42, 17, 0, 255, 0, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " value " << c.value);
        EXPECT_NEAR(cameraControlToDisplay(c.id, c.value, c.min, c.max, c.def), c.display, 1e-9);
    }
    EXPECT_EQ(cameraControlFromDisplay(9, 1.0, 1, 500, 100), 92) << "92.65 truncated";
    EXPECT_EQ(cameraControlFromDisplay(6, 0, 0, 255, 128), 128);
    EXPECT_EQ(cameraControlFromDisplay(6, -100, 0, 255, 128), 0);
    EXPECT_EQ(cameraControlFromDisplay(6, 100, 0, 255, 128), 255);
    EXPECT_EQ(cameraControlFromDisplay(6, 50, 0, 255, -1), 191) << "without a default the centre is mid-range";
    EXPECT_EQ(cameraControlFromDisplay(42, 3.9, 0, 10, 0), 3);
}

TEST(CameraControlTable, ValueLabelsOfExposureAndAntiFlicker)
{
    const auto powers = cameraControlValueLabels(1, -13, -1);
    ASSERT_EQ(powers.size(), 13);
    EXPECT_EQ(powers.front(), std::make_pair(-1, QStringLiteral("1/2 s")));
    EXPECT_EQ(powers.back(), std::make_pair(-13, QStringLiteral("1/8192 s")));

    const auto tenths = cameraControlValueLabels(1, 1, 5000);
    ASSERT_EQ(tenths.size(), 13);
    EXPECT_EQ(tenths.front(), std::make_pair(5000, QStringLiteral("1/2 s")));
    EXPECT_EQ(tenths.back(), std::make_pair(1, QStringLiteral("1/8192 s")));

    const auto longer = cameraControlValueLabels(1, -1, 2);
    ASSERT_EQ(longer.size(), 4);
    EXPECT_EQ(longer.at(0), std::make_pair(2, QStringLiteral("4 s")));
    EXPECT_EQ(longer.at(2), std::make_pair(0, QStringLiteral("1 s")));
    EXPECT_TRUE(cameraControlValueLabels(1, 0, 100).isEmpty());

    const auto flicker = cameraControlValueLabels(13, 0, 2);
    ASSERT_EQ(flicker.size(), 3);
    EXPECT_EQ(flicker.at(0).second, "Off");
    EXPECT_EQ(flicker.at(1).second, "50 Hz");
    EXPECT_EQ(flicker.at(2), std::make_pair(2, QStringLiteral("60 Hz")));
    EXPECT_TRUE(cameraControlValueLabels(6, 0, 255).isEmpty());
}

TEST(CameraControlTable, NamesLabelsViewsAndRanges)
{
    EXPECT_EQ(cameraControlId("Brightness"), 6) << "names compare without case";
    EXPECT_EQ(cameraControlId("powerlinefrequency"), 13);
    EXPECT_EQ(cameraControlId("pan"), 14);
    EXPECT_EQ(cameraControlName(12), "backlightcompensation");
    EXPECT_TRUE(cameraControlName(14).isEmpty());
    EXPECT_EQ(cameraControlLabel(13), "Anti-Flicker");
    EXPECT_EQ(cameraControlLabel(15), "Property 15");
    EXPECT_EQ(cameraControlIdsForView(0), (QList<int>{1, 5, 2, 3, 13}));
    EXPECT_EQ(cameraControlIdsForView(1), (QList<int>{1, 5, 13}));
    EXPECT_EQ(cameraControlIdsForView(2), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_TRUE(cameraControlIdsForView(3).isEmpty());

    const CameraControlRange gamma = cameraControlRange(9);
    EXPECT_EQ(gamma.display, ControlDisplay::Decimal);
    EXPECT_EQ(gamma.mapping, ControlMapping::Linear);
    EXPECT_DOUBLE_EQ(gamma.displayDefault, 1.0);
    EXPECT_TRUE(cameraControlRange(1).hasAuto);
    EXPECT_FALSE(cameraControlRange(1).resetWithoutAuto);
    const CameraControlRange none = cameraControlRange(20);
    EXPECT_EQ(none.mapping, ControlMapping::Linear);
    EXPECT_DOUBLE_EQ(none.displayMax, 100);
    EXPECT_TRUE(none.resetWithoutAuto);
}
