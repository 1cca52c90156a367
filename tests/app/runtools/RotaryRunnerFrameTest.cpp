// The rotary framing dialog on the fake galvo marker: stepping through the
// slices, the motor it turns, empty outlines, and the centre line's nudges.
#include "RunToolFixture.h"
#include "Screenshots.h"

#include "job/FrameSlicePlanner.h"
#include "runtools/RotaryRunner_Frame.h"

#include <QPushButton>

class RotaryFraming : public RunToolFixture
{
protected:
    static FrameSlice slice(int target, bool withOutline = true)
    {
        FrameSlice s;
        s.targetSteps = target;
        if (withOutline)
            s.outline = {{{0, 0}}, {{float(target) / 100, 0}}, {{0, 5}}, {{0, 0}}};
        return s;
    }
    std::unique_ptr<RotaryRunner_Frame> open(const QList<FrameSlice>& slices)
    {
        auto frame = std::make_unique<RotaryRunner_Frame>(window.get());
        frame->setDriver(&marker);
        GalvoRotaryConfig record;
        record.axis = 1;  // the galvo direction, not the motor
        record.motor = 2; // the rotary's port
        frame->setAxis(record.motor, record, true);
        frame->setSlices(slices);
        frame->show();
        return frame;
    }
};

TEST_F(RotaryFraming, StepsWrapAndMoveTheRunnersMotor)
{
    const auto frame = open({slice(100), slice(200), slice(300)});
    EXPECT_EQ(frame->currentIndex(), 0);
    click(*frame, "pbPrevSlice");
    EXPECT_EQ(frame->currentIndex(), 2);
    EXPECT_EQ(text(*frame, "lblStatus"), "Framing segment 3 of 3");
    click(*frame, "pbNextSlice");
    EXPECT_EQ(frame->currentIndex(), 0);
    QTest::keyClick(frame.get(), Qt::Key_PageUp);
    EXPECT_EQ(frame->currentIndex(), 1);
    QTest::keyClick(child<QPushButton>(*frame, "pbNextSlice"), Qt::Key_Down); // through the arrow-key filter
    EXPECT_EQ(frame->currentIndex(), 0);
    EXPECT_EQ(intArgs("MoveMotor", 4), (QList<int>{100, 300, 100, 200, 100}));
    EXPECT_EQ(intArgs("MoveMotor", 0), QList<int>(5, 2));
    EXPECT_EQ(marker.count("LoadRotaryDriveSettings"), 5);
    EXPECT_EQ(marker.lastOutline, slice(100).outline);
    frame->reject();
}

TEST_F(RotaryFraming, EmptyOutlinesGoButOneSliceStaysAndTheSameSliceMovesNothing)
{
    auto frame = open({slice(100, false), slice(200, false), slice(300, false)});
    EXPECT_EQ(frame->sliceCount(), 1);
    EXPECT_EQ(marker.count("MoveMotor"), 1);
    click(*frame, "pbNextSlice");
    click(*frame, "pbPrevSlice");
    EXPECT_EQ(marker.count("MoveMotor"), 1);
    frame.reset();
    frame = open({slice(100, false), slice(200), slice(300, false)});
    EXPECT_EQ(frame->sliceCount(), 1);
    EXPECT_EQ(intArgs("MoveMotor", 4).last(), 200);
}

TEST_F(RotaryFraming, ARefusedMoveIsAskedAgainAndTheStopInputCloses)
{
    marker.motorAccepted = false;
    const auto frame = open({slice(100), slice(200)});
    EXPECT_EQ(marker.count("SetFramePath"), 1); // traced anyway
    marker.motorAccepted = true;
    click(*frame, "pbNextSlice");
    click(*frame, "pbPrevSlice");
    EXPECT_EQ(intArgs("MoveMotor", 4), (QList<int>{100, 200, 100}));
    marker.stopInput = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, 3000));
    EXPECT_EQ(marker.ops().last(), "StopMarking");
}

TEST_F(RotaryFraming, TheCentreLineMovesWithinTheWorkspace)
{
    auto frame = std::make_unique<RotaryRunner_Frame>(window.get());
    frame->setDriver(&marker);
    DisplayUnits mm;
    mm.setMode(0);
    frame->setWorkspace(110.0f, mm);
    frame->setCenterMode(FrameSlicePlanner::centreLine(55.0f, 1, 110.0f), 55.0f, 1);
    frame->show();
    EXPECT_EQ(child<QPushButton>(*frame, "pbNextSlice")->text(), ">>");
    EXPECT_EQ(marker.lastOutline.positions(), (QList<Point2>{{10, 55}, {100, 55}, {10, 55}}));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int presses;
        const char* shown;
    };
    const Case cases[] = {
        {Qt::Key_Left, Qt::ShiftModifier, 2, "Center offset = 45.00"},
        {Qt::Key_Right, Qt::ControlModifier, 1, "Center offset = 45.50"},
        {Qt::Key_Up, Qt::NoModifier, 1, "Center offset = 46.50"},
        {Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, 10, "Center offset = 110.00"},
        {Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier, 20, "Center offset = 0.00"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(frame.get(), c.key, c.modifiers);
        EXPECT_EQ(text(*frame, "lblStatus"), c.shown);
    }
    EXPECT_FLOAT_EQ(frame->centre(), 0.0f);
    EXPECT_EQ(marker.lastOffset, Point2(0.0f, -55.0f));
    EXPECT_EQ(marker.count("MoveMotor"), 0);
    EXPECT_EQ(marker.count("StopMarking"), 0);
    frame.reset();
    EXPECT_EQ(marker.ops().last(), "StopMarking");
}
