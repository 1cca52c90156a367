// The run tools reached from the window: Laser Tools → Repeat Marking on a
// galvo marker, and the job road's split marking branch.
#include "RunToolFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "laser/gcode/Protocol_GRBL.h"
#include "runtools/RepeatMarking_Galvo.h"
#include "runtools/SplitMarkRunner_Galvo.h"

class RunToolWindow : public RunToolFixture
{
};

TEST_F(RunToolWindow, RepeatMarkingIsAGalvoCommand)
{
    QAction* action = form().actionRepeat_Marking;
    EXPECT_TRUE(action->isVisible());
    EXPECT_TRUE(action->isEnabled());
    QString title;
    onNextModalDialog<RepeatMarking_Galvo>([&](RepeatMarking_Galvo& dialog) {
        title = dialog.windowTitle();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    action->trigger();
    EXPECT_EQ(title, "Repeat Marking");

    Protocol_GRBL grbl;
    setCurrentProtocol(&grbl);
    windowParts(*window).deviceSwitchSteps().apply();
    EXPECT_FALSE(action->isVisible());
    EXPECT_FALSE(action->isEnabled());
    setCurrentProtocol(&marker);
    windowParts(*window).deviceSwitchSteps().apply();
}

TEST_F(RunToolWindow, RotaryModeKeepsRepeatMarkingClosed)
{
    marker.rotaryOn = true;
    MessageBoxDriver boxes({MessageBoxDriver::clickButton("OK")});
    form().actionRepeat_Marking->trigger();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Rotary mode enabled");
    EXPECT_EQ(boxes.seen()[0].text,
              "You currently have rotary mode enabled.\nPlease disable rotary mode to use Repeat Marking.");
    EXPECT_EQ(marker.count("MoveMotor"), 0);
}

TEST_F(RunToolWindow, StartWithSplitMarkingOpensTheSplitRunner)
{
    marker.splitMarkingSupported = true;
    marker.splitMarking = true;
    marker.device.Settings.insert("external0_Steps", 80.0);
    addSquare(40, 40, 10);
    QString title;
    qsizetype planned = -1;
    onNextModalDialog<SplitMarkRunner_Galvo>([&](SplitMarkRunner_Galvo& runner) {
        title = runner.windowTitle();
        planned = marker.count("GenerateCuts");
        runner.reject();
    });
    EXPECT_FALSE(road().confirmStart()); // the runner sends the job itself
    EXPECT_EQ(title, "Split Marking (single axis)");
    EXPECT_EQ(planned, 0);
    EXPECT_EQ(marker.count("GenerateCuts"), 0);
}

// The table carries the job under the field: a job longer than the field is
// within bounds along the split axis, not across it.
TEST_F(RunToolWindow, SplitMarkingUnboundsOnlyTheSplitAxis)
{
    marker.splitMarkingSupported = true;
    marker.splitMarking = true;
    marker.device.Settings.insert("external0_Steps", 80.0);
    addPath(pathfix::polyline({{3, 50}, {303, 50}, {303, 60}, {3, 60}}, true));
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Escape)});
    bool opened = false;
    onNextModalDialog<SplitMarkRunner_Galvo>([&](SplitMarkRunner_Galvo& runner) {
        opened = true;
        runner.reject();
    });
    road().confirmStart();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(boxes.seen().isEmpty());

    marker.device.Settings.insert("external0_Axis", 1);
    EXPECT_FALSE(road().workRect(marker).contains(Rect2(3, 50, 300, 10), 0.0f));
    EXPECT_TRUE(road().workRect(marker).contains(Rect2(50, 3, 10, 300), 0.0f));
}
