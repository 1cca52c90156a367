// Print-and-cut alignment: the targets map the design onto the material, and
// targets too close together are refused instead of giving NaN coordinates.
#include "app/MainWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "job/JobPanel.h"
#include "job/JobRoad.h"
#include "job/PrintAndCut.h"
#include "move/LaserStatus.h"

#include <cmath>

namespace {

PrintAndCut targets(Point2 d1, Point2 d2, Point2 a1, Point2 a2)
{
    PrintAndCut state;
    state.targets[0] = {d1, a1, true};
    state.targets[1] = {d2, a2, true};
    return state;
}

void expectNear(const Point2& got, const Point2& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

} // namespace

TEST(PrintAndCutAlignment, TheFirstTargetLandsOnItsPlaceAndTheSecondOnItsDirection)
{
    // Targets 100 mm apart; the material lies turned by 90 degrees and 2 % larger.
    const PrintAndCut state = targets({10, 10}, {110, 10}, {200, 50}, {200, 152});
    const XForm scaled = *state.alignment(true, Point2(0, 0));
    expectNear(scaled.map({10, 10}), {200, 50});
    expectNear(scaled.map({110, 10}), {200, 152});
    const XForm unscaled = *state.alignment(false, Point2(0, 0));
    expectNear(unscaled.map({10, 10}), {200, 50});
    expectNear(unscaled.map({110, 10}), {200, 150});
    const XForm offset = *state.alignment(false, Point2(1.5f, -2.0f));
    expectNear(offset.map({10, 10}), {201.5f, 48});
}

TEST(PrintAndCutAlignment, CoincidentTargetsGiveNoTransform)
{
    EXPECT_FALSE(targets({10, 10}, {10, 10}, {20, 20}, {50, 20}).alignment(true, Point2(0, 0)));
    EXPECT_FALSE(targets({10, 10}, {40, 10}, {20, 20}, {20.5f, 20}).alignment(false, Point2(0, 0)));
}

class PrintAndCutWindow : public MainWindowFixture
{
};

TEST_F(PrintAndCutWindow, AligningToCoincidentTargetsWarnsAndSwitchesBothActionsOff)
{
    windowParts(*window).jobPanel()->road().printAndCut = targets({10, 10}, {10, 10.5f}, {30, 30}, {60, 30});
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    form().actionAlign_Output_to_Targets->trigger();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Print and Cut");
    EXPECT_FALSE(form().actionAlign_Output_to_Targets->isChecked());
    EXPECT_FALSE(form().actionAlign_Output_to_Targets_no_scaling->isChecked());
    EXPECT_TRUE(windowParts(*window).jobPanel()->road().jobOriginMarkerXform.isIdentity());
}

TEST_F(PrintAndCutWindow, AligningToGoodTargetsSetsTheMarkerAndResetClearsIt)
{
    windowParts(*window).jobPanel()->road().printAndCut = targets({10, 10}, {110, 10}, {20, 30}, {120, 30});
    form().actionAlign_Output_to_Targets->trigger();
    EXPECT_TRUE(form().actionAlign_Output_to_Targets->isChecked());
    expectNear(windowParts(*window).jobPanel()->road().jobOriginMarkerXform.map({10, 10}), {20, 30});
    form().actionReset_Print_Cut->trigger();
    EXPECT_FALSE(form().actionAlign_Output_to_Targets->isChecked());
    EXPECT_FALSE(windowParts(*window).jobPanel()->road().printAndCut.bothValid());
    EXPECT_TRUE(windowParts(*window).jobPanel()->road().jobOriginMarkerXform.isIdentity());
}
