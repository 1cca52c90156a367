// Framing on the fake controller: the job bounds traced with the beam off,
// and the beam only for a Shift-click, never for a shortcut that holds Shift.
#include "JobWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "job/JobFrame.h"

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

TEST(JobFrameHull, TheHullKeepsTheOuterPointsOnly)
{
    const QList<Point2> hull = JobFrame::convexHull(
        {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 1}, {10, 0}, {2, 8}});
    EXPECT_EQ(hull, QList<Point2>({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}
