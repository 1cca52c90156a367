// The metal-tray rewrite of the Vexlar 2 focus test: every number after a "Z"
// raised, the clearance height kept, everything else copied.
#include "vendor/Vexlar2CalibrationJob.h"

#include <gtest/gtest.h>

TEST(Vexlar2CalibrationJob, TheMetalTrayRaisesEveryZButTheClearance)
{
    const struct {
        const char* text;
        const char* raised;
    } cases[] = {
        {"G0 X218 Y136 Z0\r\n", "G0 X218 Y136 Z16\r\n"},
        {"G1 X282 Z16 F1000 S.80\r\n", "G1 X282 Z32 F1000 S.80\r\n"},
        {"G0 Z50\r\n", "G0 Z50\r\n"},
        {"G0 Z5\r\nG0 Z500\r\n", "G0 Z21\r\nG0 Z516\r\n"},
        {"G0 Z-2", "G0 Z16-2"},   // no digits read as 0; the sign is copied
        {"G0 Z1.5", "G0 Z17.5"},  // only the digits before the point
        {"; label +6\r\n", "; label +6\r\n"},
        {"Z", "Z16"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vexlar2calibration::raiseZ(c.text, 16, 50), QByteArray(c.raised)) << c.text;
}

TEST(Vexlar2CalibrationJob, TheResourceIsTheMatsJobAndTheTrayJobDiffersOnlyInItsHeights)
{
    const std::optional<QByteArray> mats = vexlar2calibration::job(vexlar2calibration::Support::SiliconeMats);
    const std::optional<QByteArray> tray = vexlar2calibration::job(vexlar2calibration::Support::MetalTray);
    ASSERT_TRUE(mats && tray);
    EXPECT_EQ(*tray, vexlar2calibration::raiseZ(*mats, 16, 50));
    EXPECT_EQ(mats->split('\n').size(), tray->split('\n').size());
    EXPECT_TRUE(mats->endsWith("M2\r\n"));
    EXPECT_TRUE(tray->contains("\r\nG0 Z50\r\n"));
}
