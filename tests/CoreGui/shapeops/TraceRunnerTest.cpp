#include "shapeops/TraceRunner.h"

#include "shapes/path/PathShape.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// White, with a black square at (10, 10) of side 30 and a mid-grey one at (60, 10).
QImage twoSquares()
{
    QImage image(100, 50, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 10; y < 40; ++y) {
        for (int x = 10; x < 40; ++x)
            image.scanLine(y)[x] = 0;
        for (int x = 60; x < 90; ++x)
            image.scanLine(y)[x] = 150;
    }
    return image;
}

QList<Rect2> boundsOf(const QList<PathShape*>& paths)
{
    QList<Rect2> out;
    for (PathShape* p : paths)
        out.append(p->Bounds());
    return out;
}

TraceRunner::Settings band(int cutoff, int threshold)
{
    TraceRunner::Settings s;
    s.cutoff = cutoff;
    s.threshold = threshold;
    return s;
}

} // namespace

TEST(TraceRunner, TracesOffTheCallersThreadAndOnlyTheNewestOfQuickRequestsIsShown)
{
    TraceRunner runner;
    runner.setImage(twoSquares(), nullptr);
    QSignalSpy traced(&runner, &TraceRunner::traced);
    // The first trace starts at once; the second waits and the third replaces it.
    runner.request(band(0, 128));
    runner.request(band(0, 255));
    runner.request(band(100, 200));
    EXPECT_TRUE(runner.busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.busy(); }, 10000));
    ASSERT_EQ(traced.size(), 1) << "the first trace was obsolete when it ended";
    EXPECT_TRUE(traced.first().first().toBool());
    const QList<Rect2> shown = boundsOf(runner.paths());
    ASSERT_EQ(shown.size(), 1) << "only the grey square lies in 100..200";
    EXPECT_NEAR(shown.first().x, 60.0f, 0.5f);
    EXPECT_NEAR(shown.first().w, 30.0f, 0.5f);
}

TEST(TraceRunner, FinishWaitsForTheNewestSettings)
{
    TraceRunner runner;
    runner.setImage(twoSquares(), nullptr);
    const struct {
        TraceRunner::Settings settings;
        int paths;
    } rows[] = {{band(0, 128), 1}, {band(0, 200), 2}, {band(100, 200), 1}, {band(200, 254), 0}};
    for (const auto& row : rows) {
        runner.request(band(0, 255)); // superseded by the row's settings while it runs
        runner.request(row.settings);
        runner.finish();
        EXPECT_FALSE(runner.busy());
        EXPECT_EQ(runner.paths().size(), row.paths) << row.settings.cutoff << ".." << row.settings.threshold;
    }
    // The queued end of a trace that finish() handled changes nothing.
    const QList<PathShape*> before = runner.paths();
    QTest::qWait(20);
    EXPECT_EQ(runner.paths(), before);
}

TEST(TraceRunner, ABoundaryLimitsTheTraceAndTakenPathsOutliveTheRunner)
{
    QList<PathShape*> taken;
    {
        TraceRunner runner;
        runner.setImage(twoSquares(), nullptr);
        TraceRunner::Settings s = band(0, 200);
        s.boundary = QRectF(50, 0, 50, 50);
        s.useBoundary = true;
        runner.request(s);
        runner.finish();
        taken = runner.takePaths();
        EXPECT_TRUE(runner.paths().isEmpty());
        // A runner destroyed mid-trace waits for its worker.
        runner.request(band(0, 255));
    }
    ASSERT_EQ(taken.size(), 1);
    EXPECT_NEAR(taken.first()->Bounds().x, 60.0f, 0.5f);
    qDeleteAll(taken);
}

TEST(TraceRunner, AnImageWithoutPixelsReportsAFailedTrace)
{
    TraceRunner runner;
    runner.setImage(QImage(), nullptr);
    QSignalSpy traced(&runner, &TraceRunner::traced);
    runner.request(band(0, 128));
    ASSERT_TRUE(traced.wait(10000));
    EXPECT_FALSE(traced.first().first().toBool());
    EXPECT_TRUE(runner.paths().isEmpty());
}
