#include "device/CameraZOffset.h"

#include <gtest/gtest.h>

namespace {

struct Heights : SurfaceHeightSource {
    bool supportShown = false, materialShown = false;
    float support = 12.5f, material = 3.25f;
    bool isSupportHeightShown() const override { return supportShown; }
    float supportHeight() const override { return support; }
    bool isMaterialHeightShown() const override { return materialShown; }
    float materialHeight() const override { return material; }
};

} // namespace

TEST(CameraZOffset, AddsOnlyTheHeightsWhoseBoxesAreShown)
{
    Heights heights;
    EXPECT_EQ(currentCameraZOffset(), 0.0f); // no main window
    setSurfaceHeightSource(&heights);
    struct Case { bool support, material; float expected; };
    for (const Case c : {Case{false, false, 0}, Case{true, false, 12.5f}, Case{false, true, 3.25f},
                         Case{true, true, 15.75f}}) {
        heights.supportShown = c.support;
        heights.materialShown = c.material;
        EXPECT_EQ(currentCameraZOffset(), c.expected);
        EXPECT_EQ(heightBoxesShown(), c.support || c.material);
    }
    setSurfaceHeightSource(nullptr);
    EXPECT_EQ(currentCameraZOffset(), 0.0f);
    EXPECT_FALSE(heightBoxesShown());
}
