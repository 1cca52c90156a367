#include "machinehead/HeadPosition.h"
#include "machinehead/ToolModel.h"
#include "machinehead/ToolState.h"

#include <gtest/gtest.h>

namespace {
void expectAt(const ToolPosition& p, float x, float y, float z, float a)
{
    EXPECT_FLOAT_EQ(p.value(ToolPosition::X), x);
    EXPECT_FLOAT_EQ(p.value(ToolPosition::Y), y);
    EXPECT_FLOAT_EQ(p.value(ToolPosition::Z), z);
    EXPECT_FLOAT_EQ(p.value(ToolPosition::A), a);
}
} // namespace

TEST(HeadPosition, RelativeXMovesOnlyXOfTheProgramsHead)
{
    ToolState& state = toolModel().state();
    state.reset();
    state.updateFromStatus(ToolPosition(5.0f, 6.0f, 7.0f, 8.0f), nullptr);
    EXPECT_TRUE(setHeadX(10.0f, OriginRelative));
    expectAt(state.position(OriginMachine), 15.0f, 6.0f, 7.0f, 8.0f);
    EXPECT_FALSE(setHeadY(6.0f, OriginMachine)) << "no axis changed";
    EXPECT_TRUE(setHeadA(1.5f, OriginMachine));
    expectAt(state.position(OriginMachine), 15.0f, 6.0f, 7.0f, 1.5f);
    state.reset();
}

TEST(HeadPosition, WorkFrameGoesThroughTheWorkOffset)
{
    ToolState state;
    state.setWorkOffset(ToolPosition(100.0f, 50.0f, 0.0f, 0.0f), nullptr);
    ToolPosition work;
    work.set(ToolPosition::Y, 20.0f);
    EXPECT_TRUE(setHeadPosition(state, work, OriginWork));
    // Work Y 20 is machine Y 70; X was 0 in the work frame, so machine 100.
    EXPECT_FLOAT_EQ(state.position(OriginMachine).value(ToolPosition::Y), 70.0f);
    EXPECT_FLOAT_EQ(state.position(OriginMachine).value(ToolPosition::X), 100.0f);
}
