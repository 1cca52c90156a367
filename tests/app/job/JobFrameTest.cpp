// Framing on the fake controller: the job bounds traced with the beam off,
// and the beam only for a Shift-click, never for a shortcut that holds Shift.
#include "JobWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "NextModalDialog.h"

#include "job/FrameContinuous.h"
#include "job/JobFrame.h"

#include <QElapsedTimer>
#include <QPushButton>

namespace {

bool visits(const QList<Point2>& moves, const Point2& corner)
{
    return std::any_of(moves.begin(), moves.end(),
                       [&](const Point2& p) { return std::hypot(p.x - corner.x, p.y - corner.y) < 0.01f; });
}

} // namespace

class JobFraming : public JobWindowFixture
{
protected:
    void SetUp() override
    {
        JobWindowFixture::SetUp();
        connectGrbl();
        addSquare(60.0f, 50.0f, 30.0f);
        addSquare(120.0f, 70.0f, 10.0f);
    }

    // Beam settings of a device that test-fires at 30 %.
    void enableLaserFire(bool frameWithLaser)
    {
        record.Settings.insert("LaserFire_Enable", true);
        record.Settings.insert("LaserFire_Power", 30.0);
        record.Settings.insert("LaserFrame_Enable", frameWithLaser);
    }
};

TEST_F(JobFraming, FrameTracesTheCornersOfTheJobBoundsWithTheBeamOff)
{
    QTest::mouseClick(form().pbFrame, Qt::LeftButton);
    const QList<QByteArray> lines = received(5);
    const QList<Point2> moves = targets(lines);
    for (const Point2& corner : {Point2(60.0f, 50.0f), Point2(130.0f, 50.0f), Point2(130.0f, 80.0f), Point2(60.0f, 80.0f)})
        EXPECT_TRUE(visits(moves, corner)) << corner.x << ", " << corner.y << ": " << joinedLines(lines);
    EXPECT_EQ(largestPower(lines), 0.0f) << joinedLines(lines);
}

TEST_F(JobFraming, TheRubberBandShortcutNeverFiresTheBeam)
{
    enableLaserFire(false);
    QTest::keyClick(window.get(), Qt::Key_R, Qt::AltModifier | Qt::ShiftModifier);
    const QList<QByteArray> lines = received(5);
    ASSERT_GE(targets(lines).size(), 4) << joinedLines(lines);
    EXPECT_EQ(largestPower(lines), 0.0f) << joinedLines(lines);
}

TEST_F(JobFraming, AShiftClickFramesAtTheFirePower)
{
    enableLaserFire(false);
    QTest::mouseClick(form().pbOFrame, Qt::LeftButton, Qt::ShiftModifier);
    const QList<QByteArray> lines = received(5);
    ASSERT_GE(targets(lines).size(), 4) << joinedLines(lines);
    EXPECT_GT(largestPower(lines), 0.0f) << joinedLines(lines);
}

TEST_F(JobFraming, AClickWithoutShiftKeepsTheBeamOff)
{
    enableLaserFire(false);
    QTest::mouseClick(form().pbOFrame, Qt::LeftButton);
    const QList<QByteArray> lines = received(5);
    ASSERT_GE(targets(lines).size(), 4) << joinedLines(lines);
    EXPECT_EQ(largestPower(lines), 0.0f) << joinedLines(lines);
}

// Status reports of a head at x = 10 + i * step, y = 20, for i = 0, 1, 2 ...
QList<QByteArray> headRamp(float step)
{
    QList<QByteArray> reports;
    for (int i = 0; i < 2000; ++i)
        reports << QStringLiteral("<Idle|MPos:%1,20.000,0.000|FS:0,0>").arg(10.0 + i * double(step), 0, 'f', 3).toLatin1();
    return reports;
}

TEST_F(JobFraming, ContinuousFramingTracesAgainWhileTheHeadStandsStill)
{
    record.Settings.insert("ContinuousFrame", true);
    struct Case {
        const char* name;
        float step; // between two status reports
        bool frames;
    };
    for (const Case& c : {Case{"standing", 0.0f, true}, Case{"0.05 mm", 0.05f, true}, Case{"0.1 mm", 0.1f, false}}) {
        SCOPED_TRACE(c.name);
        fake.setStatusReportCycle(headRamp(c.step));
        // The last case's dialog may close with a frame handed over that the
        // driver has not begun (it is idle meanwhile): a line waited for goes
        // out only after it, so this case counts its own frames alone.
        ASSERT_TRUE(waitUntil([&] { return driver->IsIdle() && driver->SendCommand("\n", true); }, 20000));
        fake.clearRecord();
        QString title;
        qsizetype moves = -1;
        onNextModalDialog<FrameContinuous>([&](FrameContinuous& dialog) {
            title = dialog.windowTitle();
            // Two frames' worth of moves, or the time that two would take:
            // the count is checked below either way.
            (void)QTest::qWaitFor([&] { return targets(commands()).size() >= 8; }, 2000);
            moves = targets(commands()).size();
            dialog.accept();
        });
        QTest::mouseClick(form().pbFrame, Qt::LeftButton);
        EXPECT_EQ(title, "Framing");
        if (c.frames)
            EXPECT_GE(moves, 8) << "the frame again and again: " << joinedLines(commands());
        else
            EXPECT_EQ(moves, 0) << joinedLines(commands());
    }
}

TEST_F(JobFraming, UnpluggingTheControllerClosesTheFramingDialog)
{
    record.Settings.insert("ContinuousFrame", true);
    bool opened = false;
    onNextModalDialog<FrameContinuous>([&](FrameContinuous&) {
        opened = true;
        fake.unplug();
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form().pbFrame, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog closed itself";
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST(JobFrameHull, TheHullKeepsTheOuterPointsOnly)
{
    const QList<Point2> hull = JobFrame::convexHull(
        {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 1}, {10, 0}, {2, 8}});
    EXPECT_EQ(hull, QList<Point2>({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}
