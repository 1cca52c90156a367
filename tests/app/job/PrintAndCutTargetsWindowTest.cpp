// The window's print-and-cut commands fill the one target record, show its
// state in their check marks and drop the targets when their shapes change.
#include "CoreGui/job/HeadPositionDriver.h"
#include "app/ShapesWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "AppStartupRecord.h"
#include "device/UserDevice.h"
#include "job/JobPanel.h"
#include "job/JobRoad.h"
#include "job/PrintAndCutTargets.h"
#include "undo/UndoDeleteShapes.h"

namespace {

class PrintAndCutTargetsWindow : public ShapesWindowFixture
{
protected:
    void SetUp() override
    {
        ShapesWindowFixture::SetUp();
        device.EnableProcessOffset = true;
        device.ProcessOffsetX = 2;
        device.ProcessOffsetY = 3;
        appStartupRecord().device = &device;
        setCurrentProtocol(&driver);
    }
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        ShapesWindowFixture::TearDown();
    }
    void setTarget(Shape* shape, Point2 head, QAction* action)
    {
        select({shape});
        driver.head = head;
        action->trigger();
    }

    HeadPositionDriver driver;
    UserDevice device;
};

} // namespace

TEST_F(PrintAndCutTargetsWindow, TargetsFillTheRecordAndFollowTheirShapes)
{
    RectShape* first = addRect(10, 10, 4, 4);
    RectShape* second = addRect(100, 10, 4, 4);
    setTarget(first, {100, 50}, form().actionSet_First_Target_Position);
    setTarget(second, {190, 50}, form().actionSet_Second_Target_Position);

    const PrintAndCutTargets& record = printAndCutTargets();
    EXPECT_EQ(record.actual1, Point2(98, 47)) << "the process offset is taken off";
    EXPECT_EQ(record.target2, Point2(102, 12));
    EXPECT_TRUE(form().actionSet_First_Target_Position->isChecked());
    EXPECT_TRUE(form().actionSet_Second_Target_Position->isChecked());
    EXPECT_TRUE(windowParts(*window).jobPanel()->road().printAndCut.bothValid()) << "the alignment reads the same pairs";

    form().actionAlign_Output_to_Targets->trigger();
    EXPECT_TRUE(record.alignScaled);

    // Deleting the first target's shape drops both pairs and runs the reset.
    undoHistory().push(new UndoDeleteShapes(currentDocument(), first));
    sendLaserEvent(LE_ShapesAddedRemoved);
    EXPECT_FALSE(record.valid1 || record.valid2);
    EXPECT_FALSE(record.alignScaled) << "the reset cleared the record";
    EXPECT_FALSE(form().actionSet_First_Target_Position->isChecked());
    EXPECT_FALSE(form().actionSet_Second_Target_Position->isChecked());
    EXPECT_FALSE(form().actionAlign_Output_to_Targets->isChecked());
    EXPECT_FALSE(windowParts(*window).jobPanel()->road().printAndCut.bothValid());
}

TEST_F(PrintAndCutTargetsWindow, TargetsTooCloseLeaveTheSecondUnchecked)
{
    RectShape* first = addRect(10, 10, 4, 4);
    RectShape* second = addRect(100, 10, 4, 4);
    setTarget(first, {100, 50}, form().actionSet_First_Target_Position);
    setTarget(second, {100.5f, 50}, form().actionSet_Second_Target_Position);
    EXPECT_TRUE(form().actionSet_First_Target_Position->isChecked());
    EXPECT_FALSE(form().actionSet_Second_Target_Position->isChecked());
    EXPECT_FALSE(windowParts(*window).jobPanel()->road().printAndCut.bothValid());
}
