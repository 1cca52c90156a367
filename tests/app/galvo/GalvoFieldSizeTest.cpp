#include "galvo/GalvoFieldSize.h"

#include <gtest/gtest.h>

// The galvo field's sizing rules: the offered calibration box, "Maximize
// working area" and the rescaling for a new field size.

namespace {

using namespace GalvoFieldSize;

TEST(GalvoFieldSize, TheOfferedBoxIsAbout85PercentInTensOfMillimetres)
{
    const std::pair<float, int> cases[] = {{300, 260}, {110, 100}, {175, 150}, {10, 10}, {2000, 1710}};
    for (const auto& [field, box] : cases)
        EXPECT_EQ(defaultBoxSize(field), box) << field;
}

TEST(GalvoFieldSize, MaximizingTakesTheLargestEvenFieldTheLargerScaleAllows)
{
    // 300 / 0.97 = 309.3: down to the even 308, both scales in proportion.
    const Scaled enlarged = maximized(300, 0.97f, 0.95f);
    EXPECT_FLOAT_EQ(enlarged.field, 308.0f);
    EXPECT_FLOAT_EQ(enlarged.scale1, 0.97f * 308.0f / 300.0f);
    EXPECT_FLOAT_EQ(enlarged.scale2, 0.95f * 308.0f / 300.0f);
    // The larger scale rules whichever galvo has it.
    EXPECT_FLOAT_EQ(maximized(300, 0.95f, 0.97f).field, 308.0f);
    // A larger scale of 1.0 or more changes nothing.
    for (const float larger : {1.0f, 1.02f}) {
        const Scaled kept = maximized(300, larger, 0.9f);
        EXPECT_FLOAT_EQ(kept.field, 300.0f) << larger;
        EXPECT_FLOAT_EQ(kept.scale1, larger);
        EXPECT_FLOAT_EQ(kept.scale2, 0.9f);
    }
}

TEST(GalvoFieldSize, ANewFieldRescalesBothScalesWithinTheMaximum)
{
    struct Case {
        float scale1, scale2, maximum, newScale1, newScale2;
    } cases[] = {{1.05f, 1.0f, 285.714f, 1.0f, 0.95238f}, {0.90f, 0.95f, 315.789f, 0.94737f, 1.0f}};
    for (const Case& c : cases) {
        const float maximum = maximumField(300, c.scale1, c.scale2);
        EXPECT_NEAR(maximum, c.maximum, 0.001f);
        const Scaled chosen = rescaled(maximum, maximum, 300, c.scale1, c.scale2);
        EXPECT_NEAR(chosen.scale1, c.newScale1, 0.00001f);
        EXPECT_NEAR(chosen.scale2, c.newScale2, 0.00001f);
        // Beyond the maximum is limited to it.
        EXPECT_FLOAT_EQ(rescaled(maximum + 50, maximum, 300, c.scale1, c.scale2).field, maximum);
    }
    // A maximum below 1 still gives a field of 1.
    const Scaled tiny = rescaled(10, 0.5f, 300, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(tiny.field, 1.0f);
    EXPECT_FLOAT_EQ(tiny.scale1, 1.0f / 300.0f);
    // No positive scale: the field itself is the maximum.
    EXPECT_FLOAT_EQ(maximumField(300, 0.0f, 0.0f), 300.0f);
}

} // namespace
